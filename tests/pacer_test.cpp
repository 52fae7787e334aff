// SPDX-License-Identifier: Zlib
// The precise pacer on a fake clock: the schedule at several rates, the
// late-frame policies, the statistics, the fixed-step accumulator, clocks
// that jump, stall or go back, and bad arguments; once on the real clock,
// that it really sleeps.
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "pacing/pacer_p.h"
#include "pelgra_pacing.h"
#include "surfaces.h"

using namespace pelgra;

namespace {

constexpr int64_t kMs = 1000000;

// Every reading moves the clock on by readStep; a sleep wakes oversleep
// after its deadline (or at once, if that has passed). A sleep whose
// deadline is not ahead of the clock is a fault of the pacer.
struct FakeClock {
    int64_t now = 0;
    int64_t readStep = 1000;
    int64_t oversleep = 0;
    long reads = 0;
    std::vector<int64_t> sleeps;
    bool sleptBackwards = false;

    PacerClock clock() { return PacerClock{read, sleep, this}; }
    void work(int64_t ns) { now += ns; }

    static int64_t read(void *c)
    {
        auto &f = *static_cast<FakeClock *>(c);
        ++f.reads;
        const int64_t t = f.now;
        f.now = int64_t(uint64_t(f.now) + uint64_t(f.readStep));
        return t;
    }
    static void sleep(void *c, int64_t deadline)
    {
        auto &f = *static_cast<FakeClock *>(c);
        f.sleeps.push_back(deadline);
        if (deadline <= f.now)
            f.sleptBackwards = true;
        else
            f.now = deadline + f.oversleep;
    }
};

// A pacer set up on fc at its current time.
pelgra_pacer startOn(FakeClock &fc, double fps, int policy = PELGRA_PACER_RESTART)
{
    pelgra_pacer p;
    EXPECT_EQ(0, pacerInit(&p, fps, fc.clock()));
    EXPECT_EQ(0, pelgra_pacer_set_policy(&p, policy));
    return p;
}

// The frame's end, from the time the wait returned (its last reading, made
// one readStep before fc.now).
int64_t endOf(const FakeClock &fc) { return fc.now - fc.readStep; }

pelgra_frame_stats statsOf(const pelgra_pacer &p)
{
    pelgra_frame_stats s;
    EXPECT_EQ(0, pelgra_pacer_stats(&p, &s));
    return s;
}

} // namespace

// Frames end at base + round(n * 1e9 * den / num) exactly (to the polling
// step), whatever the load, so the run keeps the rate to the nanosecond;
// the wait sleeps until a millisecond before the due time and polls the rest.
TEST(Pacer, ScheduleAtSeveralRates)
{
    struct Rate {
        double fps;
        int64_t num, den;  // fps = num / den
        int frames;
    };
    const Rate rates[] = {{59.94, 5994, 100, 600}, {60.0, 60, 1, 600}, {144.0, 144, 1, 600}, {1.0, 1, 1, 12}};
    for (const Rate &r : rates) {
        SCOPED_TRACE(r.fps);
        FakeClock fc;
        fc.now = 7000 * kMs;
        fc.readStep = 2000;
        const int64_t base = fc.now;
        pelgra_pacer p = startOn(fc, r.fps);
        pgtest::Rng rng(uint64_t(r.num));
        int64_t lastEnd = base;
        for (int n = 1; n <= r.frames; ++n) {
            // Up to three quarters of a frame of work, and a sleep that
            // wakes up to half a millisecond late.
            const int64_t period = 1000000000 * r.den / r.num;
            fc.work(int64_t(rng.next() % uint64_t(period * 3 / 4)));
            fc.oversleep = int64_t(rng.next() % 500000);
            fc.sleeps.clear();
            const int64_t exact = int64_t(n) * 1000000000 * r.den;
            const int64_t due = base + (2 * exact + r.num) / (2 * r.num);
            const int64_t before = fc.now;
            const double elapsed = pacerWait(&p, fc.clock());
            const int64_t end = endOf(fc);
            ASSERT_GE(end, due) << n;
            ASSERT_LT(end, due + fc.readStep) << n;
            EXPECT_DOUBLE_EQ(double(end - lastEnd) * 1e-9, elapsed);
            lastEnd = end;
            if (due - before > kPacerPollNs) {
                ASSERT_EQ(1u, fc.sleeps.size());
                EXPECT_EQ(due - kPacerPollNs, fc.sleeps[0]);
            } else {
                EXPECT_TRUE(fc.sleeps.empty());
            }
        }
        EXPECT_FALSE(fc.sleptBackwards);
        const pelgra_frame_stats s = statsOf(p);
        EXPECT_EQ(0u, s.missed);
        EXPECT_NEAR(r.fps, s.rate, r.fps * 1e-4);
    }
}

// A frame 35 ms into a 60 fps schedule, due at 16.67 ms: two slots have
// passed. Restart returns at once and counts from now; catch-up returns at
// once and keeps the old due times, so the next frame, also behind, comes at
// once too; drop waits for the next slot of the old phase.
TEST(Pacer, LateFramePolicies)
{
    struct Case {
        int policy;
        int64_t end1;         // when the late frame ends
        int64_t due2;         // when the next frame is due
        Uint32 missedAfter1, missedAfter2;
    };
    const int64_t slot1 = 16666667, slot3 = 50000000;
    const Case cases[] = {
        {PELGRA_PACER_RESTART, 35 * kMs, 35 * kMs + slot1, 2, 2},
        {PELGRA_PACER_CATCH_UP, 35 * kMs, 35 * kMs + 1000, 1, 2},  // frame 2 (due slot2) is late too
        {PELGRA_PACER_DROP, slot3, slot3 + slot1, 2, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.policy);
        FakeClock fc;
        fc.readStep = 1000;
        pelgra_pacer p = startOn(fc, 60.0, c.policy);
        fc.now = 35 * kMs;
        pacerWait(&p, fc.clock());
        EXPECT_EQ(c.end1, endOf(fc));
        EXPECT_EQ(c.missedAfter1, statsOf(p).missed);
        pacerWait(&p, fc.clock());
        const int64_t end2 = endOf(fc);
        EXPECT_GE(end2, c.due2);
        EXPECT_LT(end2, c.due2 + fc.readStep);
        EXPECT_EQ(c.missedAfter2, statsOf(p).missed);
        if (c.policy == PELGRA_PACER_CATCH_UP) {
            // Frame 3, due at slot3, is waited for: the schedule is met again.
            pacerWait(&p, fc.clock());
            EXPECT_GE(endOf(fc), slot3);
            EXPECT_LT(endOf(fc), slot3 + fc.readStep);
            EXPECT_EQ(2u, statsOf(p).missed);
        }
    }
}

// Catching up is for short stalls: a frame more than a second behind
// restarts the schedule, and counts every slot it missed.
TEST(Pacer, CatchUpGivesUpAfterASecond)
{
    FakeClock fc;
    pelgra_pacer p = startOn(fc, 100.0, PELGRA_PACER_CATCH_UP);
    fc.now = 1010 * kMs + 5 * kMs;  // frame 1, due at 10 ms, 1.005 s behind
    pacerWait(&p, fc.clock());
    const int64_t end1 = endOf(fc);
    EXPECT_EQ(101u, statsOf(p).missed);
    pacerWait(&p, fc.clock());
    EXPECT_GE(endOf(fc), end1 + 10 * kMs);
    EXPECT_EQ(101u, statsOf(p).missed);
}

// Frames of known length (every frame late at 1000 fps, so each lasts just
// its work): the window keeps the last PELGRA_PACER_WINDOW of them.
TEST(Pacer, Statistics)
{
    FakeClock fc;
    fc.readStep = 0;
    pelgra_pacer p = startOn(fc, 1000.0);
    pelgra_frame_stats s = statsOf(p);
    EXPECT_EQ(0, s.frames);
    EXPECT_EQ(0.0, s.last);
    EXPECT_EQ(0.0, s.rate);

    const int total = PELGRA_PACER_WINDOW + 30;
    for (int n = 1; n <= total; ++n) {
        // 2 ms, 3 ms, ... 6 ms, 2 ms, ...; the last frame 10 ms.
        const int64_t ms = n == total ? 10 : 2 + (n - 1) % 5;
        fc.work(ms * kMs);
        EXPECT_DOUBLE_EQ(double(ms) * 1e-3, pacerWait(&p, fc.clock()));
        if (n == 3) {
            s = statsOf(p);
            EXPECT_EQ(3, s.frames);
            EXPECT_DOUBLE_EQ(4e-3, s.last);
            EXPECT_DOUBLE_EQ(2e-3, s.min);
            EXPECT_DOUBLE_EQ(4e-3, s.max);
            EXPECT_DOUBLE_EQ(3e-3, s.mean);
            EXPECT_DOUBLE_EQ(1000.0 / 3.0, s.rate);
        }
    }
    s = statsOf(p);
    EXPECT_EQ(PELGRA_PACER_WINDOW, s.frames);
    EXPECT_DOUBLE_EQ(10e-3, s.last);
    EXPECT_DOUBLE_EQ(2e-3, s.min);
    EXPECT_DOUBLE_EQ(10e-3, s.max);
    // The window: frames 31..149 run the 2..6 ms cycle from 3 ms, then 10 ms.
    double sum = 0.01;
    for (int n = 31; n < total; ++n)
        sum += double(2 + (n - 1) % 5) * 1e-3;
    EXPECT_NEAR(sum / PELGRA_PACER_WINDOW, s.mean, 1e-12);
    EXPECT_NEAR(PELGRA_PACER_WINDOW / sum, s.rate, 1e-9);
    // Every frame was late by at least one slot: 1 ms work past a 1 ms slot.
    EXPECT_GE(s.missed, Uint32(total));
}

// The accumulator: a step of one frame gives exactly one update a frame,
// however late each wake-up comes; a finer step gives the whole steps the
// frame holds and the rest as alpha; a stall gives at most max_steps and
// drops the surplus.
TEST(Pacer, FixedStep)
{
    FakeClock fc;
    fc.readStep = 500;
    pelgra_pacer p = startOn(fc, 60.0);
    double alpha = -1;
    EXPECT_EQ(0, pelgra_pacer_steps(&p, &alpha));
    EXPECT_EQ(0.0, alpha);
    pgtest::Rng rng(60);
    for (int n = 1; n <= 600; ++n) {
        fc.work(int64_t(rng.next() % 10000000));
        fc.oversleep = int64_t(rng.next() % 900000);
        pacerWait(&p, fc.clock());
        ASSERT_EQ(1, pelgra_pacer_steps(&p, &alpha)) << n;
        ASSERT_GE(alpha, 0.0);
        ASSERT_LT(alpha, 1.0);
    }

    // Steps of 4 ms, at most 5 a frame: frames of known length (late at
    // 1000 fps, so each lasts its work).
    FakeClock f2;
    f2.readStep = 0;
    pelgra_pacer q = startOn(f2, 1000.0);
    ASSERT_EQ(0, pelgra_pacer_set_step(&q, 0.004, 5));
    struct Frame {
        int64_t ms;
        int steps;
        double alpha;
    };
    const Frame frames[] = {{3, 0, 0.75}, {3, 1, 0.5}, {10, 3, 0.0}, {2, 0, 0.5}, {50, 5, 0.0}, {6, 1, 0.5}};
    for (const Frame &f : frames) {
        f2.work(f.ms * kMs);
        pacerWait(&q, f2.clock());
        EXPECT_EQ(f.steps, pelgra_pacer_steps(&q, &alpha)) << f.ms;
        EXPECT_DOUBLE_EQ(f.alpha, alpha) << f.ms;
        EXPECT_EQ(0, pelgra_pacer_steps(&q, nullptr)) << "a second call finds nothing left";
    }
}

// Clocks that misbehave: a jump back restarts the schedule and returns 0;
// far jumps forward, up to the end of the clock's range, return at once
// under every policy; a stalled clock ends the wait after bounded polling.
// No sleep ever aims behind the clock, and no frame time is negative.
TEST(Pacer, ClockJumpsAndStalls)
{
    for (int policy : {PELGRA_PACER_RESTART, PELGRA_PACER_CATCH_UP, PELGRA_PACER_DROP}) {
        SCOPED_TRACE(policy);
        FakeClock fc;
        fc.now = 5000 * kMs;
        pelgra_pacer p = startOn(fc, 60.0, policy);
        pacerWait(&p, fc.clock());

        fc.now = 100 * kMs;  // back by almost 5 s
        EXPECT_EQ(0.0, pacerWait(&p, fc.clock()));
        EXPECT_EQ(1, statsOf(p).frames) << "the frame across the jump is left out";
        pacerWait(&p, fc.clock());
        EXPECT_GE(endOf(fc), 100 * kMs + 16666667);
        EXPECT_LT(endOf(fc), 100 * kMs + 16666667 + fc.readStep);

        for (int64_t to : {fc.now + 3600000 * kMs, INT64_MAX / 2, INT64_MAX - 20 * kMs, INT64_MAX - 1000}) {
            fc.now = to;
            const long reads = fc.reads;
            const double t = pacerWait(&p, fc.clock());
            EXPECT_GE(t, 0.0);
            if (policy != PELGRA_PACER_DROP) {
                EXPECT_LE(fc.reads - reads, 2);
            }
            // The next frame waits at most one period.
            const long before = fc.reads;
            const double u = pacerWait(&p, fc.clock());
            EXPECT_GE(u, 0.0);
            EXPECT_LE(u, 1.0 / 60 + 1e-3);
            EXPECT_LT(fc.reads - before, 100000);
        }
        EXPECT_FALSE(fc.sleptBackwards);
    }

    // A schedule that lies far ahead of the clock (a record carried over
    // from another clock) still waits no longer than one period.
    FakeClock ahead;
    pelgra_pacer q = startOn(ahead, 60.0);
    q.base_ns = 3600000 * kMs;
    const double t = pacerWait(&q, ahead.clock());
    EXPECT_GE(t, 1.0 / 60);
    EXPECT_LE(t, 1.0 / 60 + 1e-5);

    // A clock that never moves: neither readings nor sleeps advance it.
    FakeClock stuck;
    stuck.readStep = 0;
    pelgra_pacer p = startOn(stuck, 60.0);
    struct Stuck {
        static void sleep(void *, int64_t) {}
    };
    const PacerClock frozen{FakeClock::read, Stuck::sleep, &stuck};
    EXPECT_EQ(0.0, pacerWait(&p, frozen));
    EXPECT_LT(stuck.reads, 10000000);
}

// Bad arguments are refused and leave the record as it was.
TEST(Pacer, BadArgumentsChangeNothing)
{
    FakeClock fc;
    pelgra_pacer p = startOn(fc, 60.0);
    pelgra_pacer before;
    std::memcpy(&before, &p, sizeof p);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double fps : {nan, -nan, 0.0, -0.0, -1.0, 0.0009, 10000.001, inf, -inf}) {
        EXPECT_EQ(-1, pacerInit(&p, fps, fc.clock())) << fps;
        EXPECT_EQ(-1, pacerSetRate(&p, fps, fc.clock())) << fps;
        EXPECT_EQ(-1, pelgra_pacer_init(&p, fps)) << fps;
        EXPECT_EQ(-1, pelgra_pacer_set_rate(&p, fps)) << fps;
    }
    for (int policy : {-1, 3, INT_MAX})
        EXPECT_EQ(-1, pelgra_pacer_set_policy(&p, policy));
    for (double step : {nan, 0.0, -1.0, 9.9e-5, 1000.001, inf})
        EXPECT_EQ(-1, pelgra_pacer_set_step(&p, step, 4)) << step;
    EXPECT_EQ(-1, pelgra_pacer_set_step(&p, 0.01, 0));
    EXPECT_EQ(-1, pelgra_pacer_set_step(&p, 0.01, -3));
    EXPECT_EQ(0, std::memcmp(&before, &p, sizeof p));

    pelgra_frame_stats s;
    double alpha;
    EXPECT_EQ(-1, pelgra_pacer_init(nullptr, 60.0));
    EXPECT_EQ(-1, pelgra_pacer_set_rate(nullptr, 60.0));
    EXPECT_EQ(-1, pelgra_pacer_set_policy(nullptr, PELGRA_PACER_DROP));
    EXPECT_EQ(-1.0, pelgra_pacer_wait(nullptr));
    EXPECT_EQ(-1, pelgra_pacer_stats(nullptr, &s));
    EXPECT_EQ(-1, pelgra_pacer_stats(&p, nullptr));
    EXPECT_EQ(-1, pelgra_pacer_set_step(nullptr, 0.01, 4));
    EXPECT_EQ(-1, pelgra_pacer_steps(nullptr, &alpha));

    // The limits themselves are accepted.
    EXPECT_EQ(0, pacerInit(&p, 0.001, fc.clock()));
    EXPECT_EQ(0, pacerSetRate(&p, 10000.0, fc.clock()));
    EXPECT_EQ(0, pelgra_pacer_set_step(&p, 1e-4, 1));
    EXPECT_EQ(0, pelgra_pacer_set_step(&p, 1000.0, INT_MAX));
}

// A new rate restarts the schedule from now and keeps the statistics.
TEST(Pacer, SetRateRestartsTheSchedule)
{
    FakeClock fc;
    pelgra_pacer p = startOn(fc, 60.0);
    pacerWait(&p, fc.clock());
    fc.now = 100 * kMs;
    ASSERT_EQ(0, pacerSetRate(&p, 144.0, fc.clock()));
    pacerWait(&p, fc.clock());
    EXPECT_GE(endOf(fc), 100 * kMs + 6944444);
    EXPECT_LT(endOf(fc), 100 * kMs + 6944444 + fc.readStep);
    EXPECT_EQ(2, statsOf(p).frames);
}

// The OS clock and sleep: frames at 50 fps end no earlier than due.
TEST(Pacer, RealClockSleeps)
{
    using Clock = std::chrono::steady_clock;
    pelgra_pacer p;
    const auto start = Clock::now();
    ASSERT_EQ(0, pelgra_pacer_init(&p, 50.0));
    double sum = 0;
    for (int n = 0; n < 3; ++n) {
        const double t = pelgra_pacer_wait(&p);
        EXPECT_GE(t, 0.0);
        sum += t;
    }
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(60));
    EXPECT_GE(sum, 0.06 - 1e-6);
}
