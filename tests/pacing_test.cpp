// SPDX-License-Identifier: Zlib
// The frame-rate manager on a fake clock: set-up and rates, due times and
// their truncation, late frames, the wrap of the 32-bit timer, long runs;
// and once on the real clock, that it really sleeps.
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "interpose.h"
#include "pelgra_pacing.h"
#include "surfaces.h"

using namespace pgtest;

namespace {

using Delays = std::vector<Uint32>;

Uint32 bitsOf(float f)
{
    Uint32 u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// A record set up at tick base and switched to rate, on the fake clock
// with no delays recorded yet.
FramerateManager startAt(Uint32 base, int rate)
{
    interpose.fakeClock = true;
    interpose.now = base;
    interpose.delays.clear();
    FramerateManager m;
    SDL_initFramerate(&m);
    EXPECT_EQ(0, SDL_setFramerate(&m, rate));
    return m;
}

// One frame with SDL_GetTicks reading `at` (and again `at`, if it is late).
void frameAt(FramerateManager &m, Uint32 at)
{
    interpose.now = at;
    SDL_framerateDelay(&m);
}

} // namespace

TEST(Pacing, InitSetsUpThirtyFramesFromNow)
{
    InterposeScope scope;
    interpose.fakeClock = true;
    interpose.now = 1234;
    FramerateManager m;
    std::memset(&m, 0xAB, sizeof m);
    SDL_initFramerate(&m);
    EXPECT_EQ(0u, m.frameCount);
    EXPECT_EQ(30u, m.rate);
    EXPECT_EQ(0x42055555u, bitsOf(m.msPerFrame));
    EXPECT_EQ(1234u, m.baseTicks);
    EXPECT_EQ(1, interpose.getTicksCalls);
    EXPECT_EQ(30, SDL_getFramerate(&m));
    EXPECT_EQ(-1, SDL_getFramerate(nullptr));
}

TEST(Pacing, SetFramerateTakesOneTo200AndKeepsTheBase)
{
    InterposeScope scope;
    FramerateManager m = startAt(500, 30);
    for (int rate = 1; rate <= 200; ++rate) {
        m.frameCount = 9;
        ASSERT_EQ(0, SDL_setFramerate(&m, rate));
        EXPECT_EQ(0u, m.frameCount);
        EXPECT_EQ(Uint32(rate), m.rate);
        EXPECT_EQ(1000.0f / float(rate), m.msPerFrame) << rate;
        EXPECT_EQ(500u, m.baseTicks);
        EXPECT_EQ(rate, SDL_getFramerate(&m));
    }
    SDL_setFramerate(&m, 1);
    EXPECT_EQ(1000.0f, m.msPerFrame);
    SDL_setFramerate(&m, 200);
    EXPECT_EQ(5.0f, m.msPerFrame);
    SDL_setFramerate(&m, 60);
    EXPECT_EQ(16.666666f, m.msPerFrame);
    EXPECT_EQ(0x41855555u, bitsOf(m.msPerFrame));

    m.frameCount = 17;
    FramerateManager before = m;
    for (int rate : {0, 201, -5, INT_MIN, INT_MAX}) {
        EXPECT_EQ(-1, SDL_setFramerate(&m, rate)) << rate;
        EXPECT_EQ(0, std::memcmp(&before, &m, sizeof m)) << rate;
    }
}

TEST(Pacing, FramesAreDueAtTruncatedMultiplesFromTheBase)
{
    InterposeScope scope;
    // Called exactly when due, every frame sleeps 0: the due ticks are
    // 16, 33, 49 (3 x 16.666666 = 49.999998), 66, 83, 99.
    FramerateManager m = startAt(0, 60);
    for (Uint32 due : {16u, 33u, 49u, 66u, 83u, 99u})
        frameAt(m, due);
    EXPECT_EQ(Delays({0, 0, 0, 0, 0, 0}), interpose.delays);
    EXPECT_EQ(6u, m.frameCount);

    // Early calls sleep the rest of the way.
    m = startAt(0, 60);
    for (Uint32 at : {5u, 16u, 17u, 40u, 41u})
        frameAt(m, at);
    EXPECT_EQ(Delays({11, 17, 32, 26, 42}), interpose.delays);

    // Frame 6 at 100 is one tick late: no sleep, counting restarts at 100
    // and the next frame is due at 116.
    frameAt(m, 100);
    EXPECT_EQ(5u, interpose.delays.size());
    EXPECT_EQ(0u, m.frameCount);
    EXPECT_EQ(100u, m.baseTicks);
    frameAt(m, 110);
    EXPECT_EQ(6u, interpose.delays.back());

    // Frame 3 at 50 is late, which it would not be with rounding.
    m = startAt(0, 60);
    frameAt(m, 16);
    frameAt(m, 33);
    frameAt(m, 50);
    EXPECT_EQ(Delays({0, 0}), interpose.delays);
    EXPECT_EQ(0u, m.frameCount);
}

TEST(Pacing, LateFrameRestartsFromASecondReading)
{
    InterposeScope scope;
    FramerateManager m = startAt(0, 30);
    const long readsBefore = interpose.getTicksCalls;
    interpose.ticks = {40, 43};  // frame 1 is due at 33
    SDL_framerateDelay(&m);
    EXPECT_TRUE(interpose.delays.empty());
    EXPECT_EQ(2, interpose.getTicksCalls - readsBefore);
    EXPECT_EQ(0u, m.frameCount);
    EXPECT_EQ(43u, m.baseTicks);
    frameAt(m, 50);
    EXPECT_EQ(Delays({26}), interpose.delays);  // due at 43 + 33
}

TEST(Pacing, NewRateRunsFromTheOldBase)
{
    InterposeScope scope;
    FramerateManager m = startAt(1000, 30);
    frameAt(m, 1010);
    ASSERT_EQ(0, SDL_setFramerate(&m, 10));
    frameAt(m, 1030);  // due at 1000 + 100
    ASSERT_EQ(0, SDL_setFramerate(&m, 10));
    frameAt(m, 1101);  // due at 1100 again: late
    EXPECT_EQ(Delays({23, 70}), interpose.delays);
    EXPECT_EQ(1101u, m.baseTicks);
}

TEST(Pacing, TimerWrap)
{
    InterposeScope scope;
    // Due has wrapped, now has not: late, as the unsigned comparison says.
    FramerateManager m = startAt(0xFFFFFFF6u, 60);  // frame 1 due at 6
    frameAt(m, 0xFFFFFFFBu);
    EXPECT_TRUE(interpose.delays.empty());
    EXPECT_EQ(0xFFFFFFFBu, m.baseTicks);

    // Both have wrapped: an ordinary wait.
    m = startAt(0xFFFFFFF6u, 60);
    frameAt(m, 2);
    EXPECT_EQ(Delays({4}), interpose.delays);

    // Now has wrapped past a due tick that has not: late, not a sleep of
    // 2^32 - 19 ms.
    m = startAt(0xFFFFFFE0u, 60);  // frame 1 due at 0xFFFFFFF0
    frameAt(m, 3);
    EXPECT_TRUE(interpose.delays.empty());
    EXPECT_EQ(0u, m.frameCount);
    EXPECT_EQ(3u, m.baseTicks);
}

// After 2^32 frames at one a second the product is near 2^42: only its low
// 32 bits count, taken without an out-of-range conversion.
TEST(Pacing, LongRunsTakeTheLowBitsOfTheProduct)
{
    InterposeScope scope;
    for (Uint32 count : {4294967u, 4294968u, 0x7FFFFFFFu, 0xFFFFFFFEu}) {
        FramerateManager m = startAt(123456, 1);
        m.frameCount = count;
        const Uint32 due = Uint32(123456 + (uint64_t(count) + 1) * 1000);
        frameAt(m, due - 7);
        EXPECT_EQ(Delays({7}), interpose.delays) << count;
    }
    // Nor does a record with a wild frame time trap.
    for (float ms : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), -1.0f, 1e30f}) {
        FramerateManager m = startAt(0, 30);
        m.msPerFrame = ms;
        frameAt(m, 5);
    }
}

// A loop whose frames take random time, some longer than a frame, runs
// across the wrap at every rate: it never sleeps longer than one frame.
TEST(Pacing, NoSleepBeyondOneFrameAcrossTheWrap)
{
    InterposeScope scope;
    Rng rng(401);
    long frames = 0, sleeps = 0;
    for (int rate = 1; rate <= 200; ++rate) {
        SCOPED_TRACE(rate);
        resetInterpose();
        const float period = 1000.0f / float(rate);
        const Uint32 span = Uint32(std::ceil(period)) * 6;
        FramerateManager m = startAt(0u - span / 2, rate);
        interpose.advanceOnDelay = true;
        while (interpose.now >= 0x80000000u || interpose.now < span / 2) {
            interpose.now += Uint32(rng.range(0, int32_t(period * 1.5f)));
            SDL_framerateDelay(&m);
            ++frames;
        }
        for (Uint32 d : interpose.delays)
            ASSERT_LE(float(d), period + 1.0f);
        sleeps += long(interpose.delays.size());
    }
    EXPECT_GT(sleeps, frames / 3);
}

TEST(Pacing, RealClockSleeps)
{
    InterposeScope scope;
    ASSERT_EQ(0, SDL_Init(SDL_INIT_TIMER));
    FramerateManager m;
    SDL_initFramerate(&m);
    ASSERT_EQ(0, SDL_setFramerate(&m, 100));
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 10; ++i)
        SDL_framerateDelay(&m);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_GE(ms.count(), 90);
    SDL_Quit();
}
