// SPDX-License-Identifier: Zlib
// The frame-rate manager. Frame n after the base is due at
//   baseTicks + trunc(n * msPerFrame)
// with the product of the count and the single-precision frame time formed
// in double and truncated toward zero; only its low 32 bits are added, in
// unsigned 32-bit arithmetic, so due ticks wrap with SDL_GetTicks. The
// product exceeds 2^32 after long runs, so its low bits are taken with an
// exact fmod rather than by converting an out-of-range double.
//
// A frame is late when now > due (unsigned), or when due - now is 2^31 or
// more: the timer has then wrapped past due while due has not wrapped, and
// the difference is no wait but weeks of sleep. A late frame restarts the
// count from a second reading of the timer; otherwise the call sleeps
// due - now, also when that is 0.
#include <bit>
#include <cmath>

#include "pelgra_pacing.h"

namespace {

constexpr float kMsPerSecond = 1000.0f;
constexpr int kMinRate = 1, kMaxRate = 200;
constexpr Uint32 kDefaultRate = 30;
constexpr float kDefaultMsPerFrame = kMsPerSecond / float(kDefaultRate);
static_assert(std::bit_cast<Uint32>(kDefaultMsPerFrame) == 0x42055555u, "33.333332f");

// The low 32 bits of trunc(x) in two's complement. fmod is exact, so this
// holds for any finite x; an infinite or NaN product (only from a record
// that was never set up) counts as 0.
Uint32 low32OfTrunc(double x)
{
    if (!std::isfinite(x))
        return 0;
    constexpr double k2to32 = 4294967296.0;
    double r = std::fmod(std::trunc(x), k2to32);  // a whole number, |r| < 2^32
    if (r < 0)
        r += k2to32;
    return static_cast<Uint32>(r);
}

} // namespace

extern "C" {

void SDL_initFramerate(FramerateManager *manager) noexcept
{
    manager->frameCount = 0;
    manager->rate = kDefaultRate;
    manager->msPerFrame = kDefaultMsPerFrame;
    manager->baseTicks = SDL_GetTicks();
}

int SDL_setFramerate(FramerateManager *manager, int rate) noexcept
{
    if (rate < kMinRate || rate > kMaxRate)
        return -1;
    manager->frameCount = 0;
    manager->rate = Uint32(rate);
    manager->msPerFrame = kMsPerSecond / float(rate);
    return 0;
}

int SDL_getFramerate(FramerateManager *manager) noexcept
{
    if (manager == nullptr)
        return -1;
    return int(manager->rate);
}

void SDL_framerateDelay(FramerateManager *manager) noexcept
{
    ++manager->frameCount;
    const Uint32 now = SDL_GetTicks();
    const Uint32 due =
        manager->baseTicks + low32OfTrunc(double(manager->frameCount) * double(manager->msPerFrame));
    const Uint32 wait = due - now;
    if (now > due || wait >= 0x80000000u) {
        manager->frameCount = 0;
        manager->baseTicks = SDL_GetTicks();
        return;
    }
    SDL_Delay(wait);
}

} // extern "C"
