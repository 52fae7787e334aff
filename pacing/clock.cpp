// SPDX-License-Identifier: Zlib
// The pacer's clock and sleep: the OS monotonic clock, and an absolute
// sleep on it, so that time spent being woken does not add to the wait.
#include <cerrno>
#include <ctime>

#include "pacing/pacer_p.h"

namespace pelgra {
namespace {

int64_t monotonicNow(void *)
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void monotonicSleepUntil(void *, int64_t deadline)
{
    if (deadline <= 0)
        return;
    timespec ts{};
    ts.tv_sec = time_t(deadline / 1000000000);
    ts.tv_nsec = long(deadline % 1000000000);
    // clock_nanosleep returns its error rather than setting errno; an
    // interrupted sleep is resumed, any other failure returns early and the
    // pacer polls.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

constexpr PacerClock kSystemClock{monotonicNow, monotonicSleepUntil, nullptr};

} // namespace

const PacerClock &systemClock() { return kSystemClock; }

} // namespace pelgra
