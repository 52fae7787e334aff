/* SPDX-License-Identifier: Zlib */
/* Pelgra pacing: the frame-rate manager, which holds a render loop to a
 * fixed frame rate on SDL's millisecond timer, and the precise pacer
 * (pelgra_pacer, below).
 *
 * A loop that calls SDL_framerateDelay once per frame gets its frames at a
 * fixed rate on SDL's millisecond timer: frame n after the base is due at
 * baseTicks + trunc(n * msPerFrame), and the call sleeps until then. Every
 * due time is measured from the same base, so the truncation to whole
 * milliseconds never accumulates. A late frame does not catch up: counting
 * restarts from the current tick. All state lives in the caller's record;
 * a record must not be used by two threads at once.
 *
 * Call SDL_Init first (any flags, 0 will do): SDL 1.2 starts its
 * millisecond clock there. Before it, classic SDL 1.2's SDL_GetTicks counts
 * the wall clock's milliseconds modulo 2^32, which jump when the system
 * time is set; the manager then still works, but its frames move with the
 * jumps. */
#ifndef PELGRA_PACING_H
#define PELGRA_PACING_H

#include "SDL.h"
#include "pelgra_api.h"

PELGRA_BEGIN_DECLS

/* The state of one render loop, owned by the caller (any storage); valid
 * after SDL_initFramerate. There is nothing to release. */
typedef struct FramerateManager {
    Uint32 frameCount; /* frames counted since baseTicks */
    float msPerFrame;  /* 1000 / rate, rounded to single precision */
    Uint32 baseTicks;  /* SDL_GetTicks when counting last (re)started */
    Uint32 rate;       /* frames per second, 1 to 200 */
} FramerateManager;

/* Sets up a record: frameCount 0, rate 30, msPerFrame 1000.0f / 30
 * (33.333332), baseTicks the current SDL_GetTicks. manager must not be
 * NULL. */
PELGRA_API void SDL_initFramerate(FramerateManager *manager) PELGRA_NOEXCEPT;
/* Changes the rate to 1..200 frames per second: msPerFrame = 1000.0f /
 * rate and frameCount 0; baseTicks is kept, so the next frame is due one new
 * frame time after the old base (late if that has passed). Returns 0, or -1
 * for a rate outside 1..200, leaving the record unchanged. */
PELGRA_API int SDL_setFramerate(FramerateManager *manager, int rate) PELGRA_NOEXCEPT;
/* Returns the rate, or -1 when manager is NULL. */
PELGRA_API int SDL_getFramerate(FramerateManager *manager) PELGRA_NOEXCEPT;
/* Counts one frame and sleeps with SDL_Delay until it is due (SDL_Delay(0)
 * at the due tick itself). A frame is late when now > due, compared
 * unsigned (so also when due has wrapped past 2^32 and now not yet), or when
 * due lies 2^31 ms or more ahead of now (the timer has wrapped past it; a
 * sleep would last weeks). A late frame restarts the count at 0 from a
 * second reading of the timer and returns without sleeping. */
PELGRA_API void SDL_framerateDelay(FramerateManager *manager) PELGRA_NOEXCEPT;

/* ---- The precise pacer -------------------------------------------------- */

/* pelgra_pacer times frames on the OS monotonic clock in nanoseconds. Frame
 * n after the base is due at base + n / fps, rounded to the nanosecond, so
 * the long-run rate is the requested one; a wait sleeps with the OS's
 * sleep until about a millisecond before the due time and polls the clock
 * for the rest. The record also keeps the statistics of the last
 * PELGRA_PACER_WINDOW frames and a fixed-time-step accumulator. All state
 * lives in the caller's record; a record must not be used by two threads
 * at once. Times cross the API in seconds. */

/* Frames kept for the statistics. */
#define PELGRA_PACER_WINDOW 120

/* What a wait does with a frame that comes after its due time. */
enum pelgra_pacer_policy {
    /* Return at once and restart the schedule from now (the default). */
    PELGRA_PACER_RESTART = 0,
    /* Return at once and keep the schedule: the next frames wait less until
     * it is met again. A frame more than a second behind restarts it. */
    PELGRA_PACER_CATCH_UP = 1,
    /* Skip the slots that have passed and wait for the next one, keeping
     * the schedule's phase. */
    PELGRA_PACER_DROP = 2
};

/* The state of one paced loop, owned by the caller (any storage); valid
 * after pelgra_pacer_init. Its fields are private: read them through the
 * functions below. There is nothing to release. */
typedef struct pelgra_pacer {
    double fps;
    double period_ns;
    Sint64 base_ns;    /* when the schedule (re)started */
    Sint64 frame;      /* frames due since base_ns */
    Sint64 last_ns;    /* when the last frame ended */
    int policy;
    Uint32 missed;
    Sint64 window_ns[PELGRA_PACER_WINDOW];
    int window_count;
    int window_next;
    Sint64 step_ns;
    Sint64 accumulated_ns;
    int max_steps;
} pelgra_pacer;

/* The statistics of the last frames, in seconds. */
typedef struct pelgra_frame_stats {
    double last;    /* the last frame */
    double mean;    /* mean, least and greatest frame of the window */
    double min;
    double max;
    double rate;    /* frames per second measured over the window */
    int frames;     /* frames in the window, 0 to PELGRA_PACER_WINDOW */
    Uint32 missed;  /* schedule slots missed since init (saturates) */
} pelgra_frame_stats;

/* Sets up a record for fps frames per second (0.001 to 10000) from now:
 * policy PELGRA_PACER_RESTART, empty statistics, a fixed step of one frame
 * (rounded down to the nanosecond) and at most 8 steps a frame. Returns 0;
 * -1 for a NULL pacer or an fps that is NaN or out of range, leaving the
 * record unchanged. */
PELGRA_API int pelgra_pacer_init(pelgra_pacer *pacer, double fps) PELGRA_NOEXCEPT;
/* Changes the rate (0.001 to 10000 frames per second) and restarts the
 * schedule from now; statistics, policy and the fixed step are kept.
 * Returns 0, or -1 (record unchanged) for a NULL pacer or a bad fps. */
PELGRA_API int pelgra_pacer_set_rate(pelgra_pacer *pacer, double fps) PELGRA_NOEXCEPT;
/* Chooses what happens to late frames (enum pelgra_pacer_policy). Returns
 * 0, or -1 (record unchanged) for a NULL pacer or an unknown policy. */
PELGRA_API int pelgra_pacer_set_policy(pelgra_pacer *pacer, int policy) PELGRA_NOEXCEPT;
/* Ends a frame: counts it and waits until it is due. A frame that comes
 * late is handled by the policy; every slot of the schedule that passes
 * without its frame counts as missed. Returns the frame's time in seconds, from the end of the
 * last frame (or init) to now; -1 for a NULL pacer. A clock seen going
 * back restarts the schedule without waiting and returns 0 (that frame is
 * left out of the statistics); no wait lasts longer than one frame. */
PELGRA_API double pelgra_pacer_wait(pelgra_pacer *pacer) PELGRA_NOEXCEPT;
/* Fills *stats from the window of the last PELGRA_PACER_WINDOW frames
 * (all 0 before the first frame). Returns 0, or -1 for a NULL argument. */
PELGRA_API int pelgra_pacer_stats(const pelgra_pacer *pacer, pelgra_frame_stats *stats) PELGRA_NOEXCEPT;
/* Sets the fixed time step for pelgra_pacer_steps: step_seconds (1e-4 to
 * 1000, rounded down to the nanosecond) and the most steps one call may
 * ask for (1 or more). The accumulated time is kept. Returns 0, or -1
 * (record unchanged) for a NULL pacer or a bad argument. */
PELGRA_API int pelgra_pacer_set_step(pelgra_pacer *pacer, double step_seconds, int max_steps) PELGRA_NOEXCEPT;
/* The fixed-time-step accumulator: every wait adds its frame's time; this
 * takes out as many whole steps as it holds and returns that count, the
 * number of updates to run now. Past max_steps the count is max_steps and
 * the surplus whole steps are dropped, so a stall cannot snowball. *alpha
 * (when alpha is not NULL) gets the leftover as a fraction of a step,
 * 0 <= alpha < 1, for interpolating the drawing. Returns -1 for a NULL
 * pacer. */
PELGRA_API int pelgra_pacer_steps(pelgra_pacer *pacer, double *alpha) PELGRA_NOEXCEPT;

PELGRA_END_DECLS

#endif
