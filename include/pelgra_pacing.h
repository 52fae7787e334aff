/* SPDX-License-Identifier: Zlib */
/* Pelgra frame-rate manager: holds a render loop to a fixed frame rate.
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

PELGRA_END_DECLS

#endif
