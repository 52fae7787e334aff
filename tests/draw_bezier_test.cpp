// SPDX-License-Identifier: Zlib
// Bezier curves: the segments of the worked example, the evaluator at and
// beyond its ends and against the Bernstein form, bad input and the
// steps * n overflow, allocation failures, and locking.
#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "interpose.h"
#include "pelgra_draw.h"
#include "surfaces.h"

using namespace pgtest;

namespace {

const Sint16 kVx[] = {0, 10, 20}, kVy[] = {0, 20, 0};

} // namespace

// (0,0), (10,20), (20,0) with 2 steps per point: seven segments, the last
// from the end point to itself, each its own lineColor call (a translucent
// colour shows every joint blended twice, and the end point three times).
TEST(Bezier, ExampleIsSevenLineSegments)
{
    const int segments[7][4] = {{0, 0, 3, 5},    {3, 5, 6, 8},    {6, 8, 10, 10}, {10, 10, 13, 8},
                                {13, 8, 16, 5}, {16, 5, 20, 0}, {20, 0, 20, 0}};
    for (const Format &fmt : allFormats()) {
        for (Uint32 color : {0x4A7DB0FFu, 0x4A7DB060u}) {
            SCOPED_TRACE(std::string(fmt.name) + " alpha " + std::to_string(color & 0xFF));
            TestSurface a(fmt, 24, 14, 100), b(fmt, 24, 14, 100), twin(fmt, 24, 14, 100);
            EXPECT_EQ(0, bezierColor(a, kVx, kVy, 3, 2, color));
            EXPECT_EQ(0, bezierRGBA(twin, kVx, kVy, 3, 2, Uint8(color >> 24), Uint8(color >> 16),
                                    Uint8(color >> 8), Uint8(color)));
            for (const auto &s : segments)
                lineColor(b, Sint16(s[0]), Sint16(s[1]), Sint16(s[2]), Sint16(s[3]), color);
            EXPECT_TRUE(samePixels(b, a));
            EXPECT_TRUE(samePixels(b, twin));
        }
    }
}

TEST(EvaluateBezier, EndsAndMiddleAreExact)
{
    double c[] = {1.0, 2.0, 5.0};
    const double inf = std::numeric_limits<double>::infinity();
    for (double p : {-inf, -1e300, -1.0, -1e-300, -0.0, 0.0})
        EXPECT_EQ(1.0, evaluateBezier(c, 3, p)) << p;
    for (double p : {3.0, 3.0000001, 1e300, inf})
        EXPECT_EQ(5.0, evaluateBezier(c, 3, p)) << p;
    // (a + 2b + c) / 4 at the middle.
    EXPECT_EQ(2.5, evaluateBezier(c, 3, 1.5));
    // A single coordinate is the whole curve.
    double one[] = {-7.0};
    for (double p : {-1.0, 0.0, 0.5, 1.0, 9.0})
        EXPECT_EQ(-7.0, evaluateBezier(one, 1, p));
    // No coordinates: 0.0, nothing read.
    EXPECT_EQ(0.0, evaluateBezier(nullptr, 0, 0.5));
    EXPECT_EQ(0.0, evaluateBezier(nullptr, INT_MIN, -1.0));
}

// The folded coefficients give the Bernstein weights C(N, k) mu^k
// (1 - mu)^(N - k): one unit coordinate at a time picks out a weight.
TEST(EvaluateBezier, MatchesTheBernsteinForm)
{
    for (int count : {3, 4, 6, 9}) {
        const int N = count - 1;
        for (int k = 0; k <= N; ++k) {
            std::vector<double> c(std::size_t(count), 0.0);
            c[std::size_t(k)] = 1.0;
            for (double position : {0.3, 1.0, 2.25, count - 0.5}) {
                const double mu = position / count;
                const double weight = std::tgamma(N + 1.0) / (std::tgamma(k + 1.0) * std::tgamma(N - k + 1.0)) *
                                      std::pow(mu, k) * std::pow(1 - mu, N - k);
                EXPECT_NEAR(weight, evaluateBezier(c.data(), count, position), 1e-14)
                    << "count " << count << " k " << k << " position " << position;
            }
        }
    }
}

// Too few points or steps, or more segments than an int counts: -1 before
// anything is allocated, read or drawn.
TEST(Bezier, BadInputDrawsNothing)
{
    TestSurface s(formatNamed("argb8888"), 24, 14, 101);
    struct Case {
        int n, steps;
    };
    const Case cases[] = {{2, 5},       {0, 5},          {INT_MIN, 5},   {3, 1},        {3, 0},
                          {3, INT_MIN}, {3, INT_MAX / 2}, {INT_MAX, 2}, {65536, 32768}, {INT_MAX, INT_MAX}};
    InterposeScope scope;
    for (const Case &c : cases) {
        EXPECT_EQ(-1, bezierColor(s, kVx, kVy, c.n, c.steps, 0x102030FF)) << c.n << " x " << c.steps;
        EXPECT_EQ(-1, bezierRGBA(s, kVx, kVy, c.n, c.steps, 1, 2, 3, 4)) << c.n << " x " << c.steps;
    }
    EXPECT_EQ(0, interpose.allocCalls);
    EXPECT_TRUE(s.unchanged());
}

// A failed x or y array gives -1 with nothing drawn and nothing left
// allocated; a huge n fails its allocation before any point is read.
TEST(Bezier, AllocationFailuresLeakNothing)
{
    TestSurface s(formatNamed("rgb888"), 24, 14, 102);
    for (long failAt : {1, 2}) {
        SCOPED_TRACE(failAt == 1 ? "x array" : "y array");
        InterposeScope scope;
        interpose.failAllocAt = failAt;
        EXPECT_EQ(-1, bezierColor(s, kVx, kVy, 3, 2, 0x102030FF));
        EXPECT_EQ(failAt, interpose.allocCalls);
        EXPECT_EQ(failAt - 1, interpose.freeCalls);
        EXPECT_TRUE(s.unchanged());
    }
    InterposeScope scope;
    interpose.failAllocAt = 1;
    EXPECT_EQ(-1, bezierColor(s, nullptr, nullptr, INT_MAX / 2, 2, 0x102030FF));
    EXPECT_EQ(0, interpose.freeCalls);
    resetInterpose();
    EXPECT_EQ(0, bezierColor(s, kVx, kVy, 3, 2, 0x102030FF));
    EXPECT_EQ(2, interpose.allocCalls);
    EXPECT_EQ(2, interpose.freeCalls);
}

// No lock of its own: each segment locks for itself, and a failing lock
// gives -1 while the other segments are still drawn.
TEST(Bezier, SegmentsLockForThemselves)
{
    TestSurface s(formatNamed("argb8888"), 24, 14, 103, mustLock());
    InterposeScope scope;
    EXPECT_EQ(0, bezierColor(s, kVx, kVy, 3, 2, 0x102030FF));
    EXPECT_EQ(7, interpose.lockCalls);

    TestSurface f(formatNamed("argb8888"), 24, 14, 103, mustLock());
    resetInterpose();
    interpose.failLocks = 1;
    EXPECT_EQ(-1, bezierColor(f, kVx, kVy, 3, 2, 0x102030FF));
    EXPECT_EQ(7, interpose.lockCalls);
    // The first segment is missing, the other six are there.
    const auto all = s.changedPixels(), rest = f.changedPixels();
    EXPECT_LT(rest.size(), all.size());
    const auto rowOrder = [](const std::pair<int, int> &a, const std::pair<int, int> &b) {
        return a.second != b.second ? a.second < b.second : a.first < b.first;
    };
    EXPECT_TRUE(std::includes(all.begin(), all.end(), rest.begin(), rest.end(), rowOrder));
    EXPECT_NE(rest.end(), std::find(rest.begin(), rest.end(), std::make_pair(20, 0)));
}
