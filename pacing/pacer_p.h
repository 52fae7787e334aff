// SPDX-License-Identifier: Zlib
// Internal side of the precise pacer: the seam through which it reaches the
// clock and the sleep, so that tests can drive it on a clock of their own.
#ifndef PELGRA_PACING_PACER_P_H
#define PELGRA_PACING_PACER_P_H

#include <cstdint>

#include "pelgra_pacing.h"

namespace pelgra {

struct PacerClock {
    // Nanoseconds on a clock that does not go back (the OS's monotonic clock).
    int64_t (*now)(void *context);
    // Sleeps until now() reaches deadline; may return early (the pacer
    // reads the clock again and decides).
    void (*sleepUntil)(void *context, int64_t deadline);
    void *context;
};

// CLOCK_MONOTONIC and clock_nanosleep.
const PacerClock &systemClock();

// The public calls on a given clock.
int pacerInit(pelgra_pacer *pacer, double fps, const PacerClock &clock);
int pacerSetRate(pelgra_pacer *pacer, double fps, const PacerClock &clock);
double pacerWait(pelgra_pacer *pacer, const PacerClock &clock);

// A wait sleeps until this long before the due time and polls the clock
// for the rest.
constexpr int64_t kPacerPollNs = 1000000;

} // namespace pelgra

#endif
