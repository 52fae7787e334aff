// SPDX-License-Identifier: Zlib
// The precise pacer. Frame n after the base is due at
//   base + round(n * period)
// nanoseconds, the product formed in double: every due time is measured
// from the same base, so rounding never accumulates and a long run keeps
// the requested rate to the nanosecond.
//
// A wait sleeps on the OS until kPacerPollNs before the due time, then
// polls the clock until it is reached: the OS wakes a sleeper late by a
// varying fraction of a millisecond, polling does not. The polls are
// bounded in number, and no wait aims further than one period past the
// clock's reading, so a clock that stalls or jumps cannot hang a caller.
//
// A frame is late when the clock has passed its due time; every slot that
// passes without its frame counts as missed, and the policy decides what
// comes next. A
// clock that reads less than at the end of the last frame has gone back:
// the schedule restarts from the reading.
//
// All arithmetic on nanoseconds saturates, so hostile readings near the
// ends of int64_t cannot overflow.
#include <climits>
#include <cmath>

#include "core/saturate_p.h"
#include "pacing/pacer_p.h"

namespace pelgra {
namespace {

constexpr double kMinFps = 0.001, kMaxFps = 10000.0;
constexpr double kMinStep = 1e-4, kMaxStep = 1000.0;
constexpr int kDefaultMaxSteps = 8;
// A catching-up schedule further behind than this restarts instead.
constexpr int64_t kMaxCatchUpNs = 1000000000;
// Clock readings one wait may make while polling: far more than the poll
// window takes on any real clock, few enough to end a wait on a stalled one.
constexpr long kMaxPolls = 1L << 20;

bool goodFps(double fps) { return fps >= kMinFps && fps <= kMaxFps; } // false for NaN

// x rounded to the nearest whole number, held to the int64_t range.
int64_t roundSat(double x)
{
    if (!(x < 9.2e18))
        return INT64_MAX;
    if (!(x > -9.2e18))
        return INT64_MIN;
    return std::llround(x);
}

int64_t dueOf(const pelgra_pacer &p, int64_t frame)
{
    return satAdd(p.base_ns, roundSat(double(frame) * p.period_ns));
}

void restartAt(pelgra_pacer &p, int64_t now)
{
    p.base_ns = now;
    p.frame = 0;
}

void setRate(pelgra_pacer &p, double fps, int64_t now)
{
    p.fps = fps;
    p.period_ns = 1e9 / fps;
    restartAt(p, now);
}

void cpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
    __asm__ __volatile__("yield");
#endif
}

// Waits until the clock reads `due` (at most one period past `now`) and
// returns the last reading.
int64_t waitUntil(const pelgra_pacer &p, const PacerClock &clock, int64_t now, int64_t due)
{
    const int64_t limit = satAdd(now, roundSat(std::ceil(p.period_ns)));
    if (due > limit)
        due = limit;
    for (long polls = 0; now < due && polls < kMaxPolls; ++polls) {
        if (satSub(due, now) > kPacerPollNs)
            clock.sleepUntil(clock.context, due - kPacerPollNs);
        else
            cpuRelax();
        now = clock.now(clock.context);
    }
    return now;
}

// A frame that comes at `now`, after its due time `due`: counts what it
// missed and applies the policy. Returns the frame's end.
int64_t lateFrame(pelgra_pacer &p, const PacerClock &clock, int64_t now, int64_t due)
{
    const int64_t behind = satSub(now, due);
    // The slots of the schedule that have passed, this frame's included.
    const int64_t slots = roundSat(std::floor(double(behind) / p.period_ns) + 1.0);
    const bool catchUp = p.policy == PELGRA_PACER_CATCH_UP && behind <= kMaxCatchUpNs;
    // Catching up, the frames of those slots still come, each late and each
    // counted as it comes; otherwise the slots are given up now.
    const int64_t missed = catchUp ? 1 : slots;
    p.missed = missed >= int64_t(UINT32_MAX - p.missed) ? UINT32_MAX : p.missed + Uint32(missed);
    if (catchUp)
        return now;
    if (p.policy == PELGRA_PACER_DROP) {
        // The first slot still ahead becomes the base, which keeps the
        // numbers small after a long stall.
        p.base_ns = dueOf(p, satAdd(p.frame, slots));
        p.frame = 0;
        return waitUntil(p, clock, now, p.base_ns);
    }
    restartAt(p, now);
    return now;
}

void record(pelgra_pacer &p, int64_t elapsed)
{
    p.window_ns[p.window_next] = elapsed;
    p.window_next = (p.window_next + 1) % PELGRA_PACER_WINDOW;
    if (p.window_count < PELGRA_PACER_WINDOW)
        ++p.window_count;
    p.accumulated_ns = satAdd(p.accumulated_ns, elapsed);
}

} // namespace

int pacerInit(pelgra_pacer *pacer, double fps, const PacerClock &clock)
{
    if (pacer == nullptr || !goodFps(fps))
        return -1;
    pelgra_pacer &p = *pacer;
    p = pelgra_pacer{};
    const int64_t now = clock.now(clock.context);
    setRate(p, fps, now);
    p.last_ns = now;
    p.policy = PELGRA_PACER_RESTART;
    p.step_ns = int64_t(p.period_ns);
    p.max_steps = kDefaultMaxSteps;
    return 0;
}

int pacerSetRate(pelgra_pacer *pacer, double fps, const PacerClock &clock)
{
    if (pacer == nullptr || !goodFps(fps))
        return -1;
    setRate(*pacer, fps, clock.now(clock.context));
    return 0;
}

double pacerWait(pelgra_pacer *pacer, const PacerClock &clock)
{
    if (pacer == nullptr)
        return -1.0;
    pelgra_pacer &p = *pacer;
    const int64_t now = clock.now(clock.context);
    int64_t end = now;
    if (now >= p.last_ns) {
        p.frame = satAdd(p.frame, 1);
        const int64_t due = dueOf(p, p.frame);
        end = now > due ? lateFrame(p, clock, now, due) : waitUntil(p, clock, now, due);
    }
    if (end < p.last_ns) {
        restartAt(p, end);
        p.last_ns = end;
        return 0.0;
    }
    const int64_t elapsed = end - p.last_ns;
    p.last_ns = end;
    record(p, elapsed);
    return double(elapsed) * 1e-9;
}

} // namespace pelgra

using namespace pelgra;

extern "C" {

int pelgra_pacer_init(pelgra_pacer *pacer, double fps) noexcept { return pacerInit(pacer, fps, systemClock()); }

int pelgra_pacer_set_rate(pelgra_pacer *pacer, double fps) noexcept
{
    return pacerSetRate(pacer, fps, systemClock());
}

int pelgra_pacer_set_policy(pelgra_pacer *pacer, int policy) noexcept
{
    if (pacer == nullptr || policy < PELGRA_PACER_RESTART || policy > PELGRA_PACER_DROP)
        return -1;
    pacer->policy = policy;
    return 0;
}

double pelgra_pacer_wait(pelgra_pacer *pacer) noexcept { return pacerWait(pacer, systemClock()); }

int pelgra_pacer_stats(const pelgra_pacer *pacer, pelgra_frame_stats *stats) noexcept
{
    if (pacer == nullptr || stats == nullptr)
        return -1;
    const pelgra_pacer &p = *pacer;
    pelgra_frame_stats s{};
    s.frames = p.window_count;
    s.missed = p.missed;
    if (p.window_count > 0) {
        // The window holds window_count frames ending just before window_next.
        const int newest = (p.window_next + PELGRA_PACER_WINDOW - 1) % PELGRA_PACER_WINDOW;
        int64_t lo = INT64_MAX, hi = 0;
        double sum = 0;
        for (int i = 0; i < p.window_count; ++i) {
            const int64_t t = p.window_ns[(newest + PELGRA_PACER_WINDOW - i) % PELGRA_PACER_WINDOW];
            lo = t < lo ? t : lo;
            hi = t > hi ? t : hi;
            sum += double(t);
        }
        s.last = double(p.window_ns[newest]) * 1e-9;
        s.min = double(lo) * 1e-9;
        s.max = double(hi) * 1e-9;
        s.mean = sum / p.window_count * 1e-9;
        s.rate = sum > 0 ? p.window_count / (sum * 1e-9) : 0.0;
    }
    *stats = s;
    return 0;
}

int pelgra_pacer_set_step(pelgra_pacer *pacer, double step_seconds, int max_steps) noexcept
{
    if (pacer == nullptr || !(step_seconds >= kMinStep && step_seconds <= kMaxStep) || max_steps < 1)
        return -1;
    pacer->step_ns = int64_t(step_seconds * 1e9);
    pacer->max_steps = max_steps;
    return 0;
}

int pelgra_pacer_steps(pelgra_pacer *pacer, double *alpha) noexcept
{
    if (pacer == nullptr)
        return -1;
    pelgra_pacer &p = *pacer;
    int steps = 0;
    if (p.step_ns > 0 && p.accumulated_ns > 0) {
        const int64_t whole = p.accumulated_ns / p.step_ns;
        p.accumulated_ns %= p.step_ns;
        steps = whole > p.max_steps ? p.max_steps : int(whole);
    }
    if (alpha != nullptr)
        *alpha = p.step_ns > 0 ? double(p.accumulated_ns) / double(p.step_ns) : 0.0;
    return steps;
}

} // extern "C"
