// SPDX-License-Identifier: Zlib
// Segment clipping and lines: the clipper's cut points and its behaviour on
// hostile end points, the exact pixels of the opaque and translucent walks,
// stores and blends on every format, and locking (clip_guard_test draws
// random hostile ones).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

#include "draw/lines_p.h"
#include "interpose.h"
#include "pelgra_draw.h"
#include "surfaces.h"

using namespace pgtest;

namespace {

using Pixels = std::vector<std::pair<int, int>>;

Pixels sorted(Pixels v)
{
    std::sort(v.begin(), v.end(), [](const auto &a, const auto &b) {
        return a.second != b.second ? a.second < b.second : a.first < b.first;
    });
    return v;
}

// The pixels a walk must produce, from its closed form. Opaque: pixel i lies
// i steps along the major axis (x on a diagonal) and floor(i * M / N) along
// the minor one, with N and M the major and minor lengths plus one.
// Translucent (x-major only when |dx| > |dy|): the pixel nearest the line at
// each major position, an exact half stepping on when the major direction is
// positive.
Pixels walkPixels(int x1, int y1, int x2, int y2, bool translucent)
{
    const int dx = x2 - x1, dy = y2 - y1, sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const bool xMajor = translucent ? std::abs(dx) > std::abs(dy) : std::abs(dx) >= std::abs(dy);
    const int maj = xMajor ? std::abs(dx) : std::abs(dy), mnr = xMajor ? std::abs(dy) : std::abs(dx);
    const bool up = (xMajor ? sx : sy) > 0;
    Pixels v;
    for (int i = 0; i <= maj; ++i) {
        const int k = translucent ? (2 * i * mnr + maj - (up ? 0 : 1)) / (2 * maj) : i * (mnr + 1) / (maj + 1);
        v.emplace_back(xMajor ? x1 + i * sx : x1 + k * sx, xMajor ? y1 + k * sy : y1 + i * sy);
    }
    return sorted(v);
}

// A surface on which every write shows: all bits set, also the top byte no
// mask covers, so even a blend that keeps the channels clears it.
struct Probe : TestSurface {
    Probe(int w, int h) : TestSurface(formatNamed("xrgb8888"), w, h, 1)
    {
        fillPixels(0xFFFFFFFF);
        snapshot();
    }
};

// Black at alpha 128 over white, blended once.
constexpr Uint32 kHalfBlack = 0x00000080, kOnceOverWhite = 0x007F7F7F;

bool inside(const SDL_Rect &c, int x, int y)
{
    return x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
}

// Whether the exact segment meets the rectangle l..r x t..b (Liang-Barsky).
bool segmentMeets(double x1, double y1, double x2, double y2, double l, double t, double r, double b)
{
    if (l > r || t > b)
        return false;
    const double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy}, q[4] = {x1 - l, r - x1, y1 - t, b - y1};
    double u0 = 0, u1 = 1;
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0)
                return false;
        } else if (p[k] < 0) {
            u0 = std::max(u0, q[k] / p[k]);
        } else {
            u1 = std::min(u1, q[k] / p[k]);
        }
    }
    return u0 <= u1;
}

} // namespace

TEST(ClipSegment, CutsAtTheEdgesAndReportsTheOrder)
{
    struct Case {
        const char *what;
        Sint16 x1, y1, x2, y2;
        SDL_Rect clip;
        int result;
        Sint16 cx1, cy1, cx2, cy2;
    };
    const SDL_Rect c100{0, 0, 100, 100};
    const Case cases[] = {
        {"inside", 10, 20, 30, 40, c100, 1, 10, 20, 30, 40},
        {"first outside", -10, 50, 60, 60, c100, 1, 0, 51, 60, 60},
        {"both outside, exchanged", -10, 50, 110, 60, c100, 1, 99, 59, 0, 50},
        {"second outside, exchanged", 50, 50, 150, 80, c100, 1, 99, 65, 50, 50},
        {"misses the corner", -5, 3, 3, -5, c100, 0, 0, 0, 0, 0},
        {"touches the corner", -5, 5, 5, -5, c100, 1, 0, 0, 0, 0},
        {"beyond one edge", 100, 0, 200, 99, c100, 0, 0, 0, 0, 0},
        {"vertical through", 40, -500, 40, 500, c100, 1, 40, 99, 40, 0},
        {"offsets beyond 16 bits", -32768, -32768, 32767, 32767, c100, 1, 99, 99, 0, 0},
        {"shallow from afar", -32768, 0, 32767, 99, c100, 1, 99, 50, 0, 49},
        {"far corner to corner", -30000, 30000, 30000, -30000, c100, 1, 0, 0, 0, 0},
        {"clip as large as it gets", -32768, -32768, 32767, 32767, SDL_Rect{-32768, -32768, 65535, 65535}, 1,
         32766, 32766, -32768, -32768},
        {"empty clip", 0, 12, 20, 12, SDL_Rect{10, 10, 0, 5}, 0, 0, 0, 0, 0},
    };
    TestSurface s(formatNamed("xrgb8888"), 1, 1, 2);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        s.setClipRaw(c.clip.x, c.clip.y, c.clip.w, c.clip.h);
        Sint16 x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        ASSERT_EQ(c.result, pelgra::clipSegment(s, &x1, &y1, &x2, &y2));
        if (c.result == 1) {
            EXPECT_EQ(c.cx1, x1);
            EXPECT_EQ(c.cy1, y1);
            EXPECT_EQ(c.cx2, x2);
            EXPECT_EQ(c.cy2, y2);
        }
    }
}

// Any pair of Sint16 end points on any clip rectangle: accepted segments come
// back inside the clip, on the segment (within the truncations), exchanged
// exactly when the second end point was outside; a rejected segment really
// misses the clip rectangle.
TEST(ClipSegment, HostileSegmentsComeBackInsideOrMissTheClip)
{
    Rng rng(3);
    TestSurface s(formatNamed("xrgb8888"), 1, 1, 4);
    for (int i = 0; i < 100000; ++i) {
        const bool huge = rng.range(0, 3) == 0;
        const Sint16 cx = huge ? rng.hostile16() : Sint16(rng.range(-50, 150));
        const Sint16 cy = huge ? rng.hostile16() : Sint16(rng.range(-50, 150));
        const Uint16 cw = Uint16(huge ? rng.range(0, 65535) : rng.range(0, 120));
        const Uint16 ch = Uint16(huge ? rng.range(0, 65535) : rng.range(0, 120));
        s.setClipRaw(cx, cy, cw, ch);
        const SDL_Rect &c = s.get()->clip_rect;
        const int l = c.x, t = c.y, r = c.x + c.w - 1, b = c.y + c.h - 1;
        const Sint16 ox1 = rng.hostile16(l, r + 1), oy1 = rng.hostile16(t, b + 1);
        const Sint16 ox2 = rng.hostile16(l, r + 1), oy2 = rng.hostile16(t, b + 1);
        Sint16 x1 = ox1, y1 = oy1, x2 = ox2, y2 = oy2;
        const int result = pelgra::clipSegment(s, &x1, &y1, &x2, &y2);
        SCOPED_TRACE(::testing::Message() << "case " << i << ": (" << ox1 << "," << oy1 << ")-(" << ox2 << ","
                                          << oy2 << ") clip " << l << ".." << r << " x " << t << ".." << b);
        if (result == 0) {
            ASSERT_FALSE(segmentMeets(ox1, oy1, ox2, oy2, l + 2, t + 2, r - 2, b - 2));
            continue;
        }
        ASSERT_EQ(1, result);
        ASSERT_TRUE(inside(c, x1, y1) && inside(c, x2, y2));
        // An end point inside stays where it was: second when it was the
        // second, and second too when only the second was outside.
        const bool firstIn = inside(c, ox1, oy1), secondIn = inside(c, ox2, oy2);
        if (secondIn) {
            ASSERT_TRUE(x2 == ox2 && y2 == oy2);
        } else if (firstIn) {
            ASSERT_TRUE(x2 == ox1 && y2 == oy1);
        }
        if (firstIn && secondIn) {
            ASSERT_TRUE(x1 == ox1 && y1 == oy1);
        }
        const double dx = ox2 - ox1, dy = oy2 - oy1, len = std::hypot(dx, dy);
        for (const auto &p : {std::pair<int, int>{x1, y1}, std::pair<int, int>{x2, y2}}) {
            ASSERT_GE(p.first, std::min(ox1, ox2));
            ASSERT_LE(p.first, std::max(ox1, ox2));
            ASSERT_GE(p.second, std::min(oy1, oy2));
            ASSERT_LE(p.second, std::max(oy1, oy2));
            if (len > 0) {
                ASSERT_LE(std::fabs((p.first - ox1) * dy - (p.second - oy1) * dx) / len, 2.0);
            }
        }
    }
}

TEST(LineWalk, KnownLines)
{
    struct Case {
        int x1, y1, x2, y2;
        Pixels opaque, translucent;
    };
    const Case cases[] = {
        {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
        {4, 1, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
        {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {4, 2, 0, 0, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {0, 0, 1, 4, {{0, 0}, {0, 1}, {0, 2}, {1, 3}, {1, 4}}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}}},
        {1, 4, 0, 0, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}}},
        {5, 0, 0, 2, {{4, 0}, {5, 0}, {2, 1}, {3, 1}, {0, 2}, {1, 2}}, {{4, 0}, {5, 0}, {2, 1}, {3, 1}, {0, 2}, {1, 2}}},
        {0, 3, 3, 0, {{3, 0}, {2, 1}, {1, 2}, {0, 3}}, {{3, 0}, {2, 1}, {1, 2}, {0, 3}}},
        {2, 5, 2, 1, {{2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}}, {{2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}}},
        {3, 3, 3, 3, {{3, 3}}, {{3, 3}}},
        {-5, 5, 5, -5, {{0, 0}}, {{0, 0}}},  // touches the clip rectangle's corner
    };
    for (const Case &c : cases) {
        for (bool translucent : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "(" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2
                                              << (translucent ? ") translucent" : ") opaque"));
            Probe p(8, 6);
            EXPECT_EQ(0, lineColor(p, Sint16(c.x1), Sint16(c.y1), Sint16(c.x2), Sint16(c.y2),
                                   translucent ? kHalfBlack : 0x000000FF));
            EXPECT_EQ(sorted(translucent ? c.translucent : c.opaque), p.changedPixels());
        }
    }
}

// Every line between points of a small grid, both walks: the pixels of the
// closed form, the translucent ones from either end and each blended once.
TEST(LineWalk, AllSmallLinesFollowTheirClosedForm)
{
    for (int i = 0; i < 49 * 49; ++i) {
        const int x1 = i % 7, y1 = i / 7 % 7, x2 = i / 49 % 7, y2 = i / 343;
        if (x1 == x2 && y1 == y2)
            continue;
        SCOPED_TRACE(::testing::Message() << "(" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ")");
        Probe opaque(7, 7), forth(7, 7), back(7, 7);
        lineColor(opaque, Sint16(x1), Sint16(y1), Sint16(x2), Sint16(y2), 0x000000FF);
        lineColor(forth, Sint16(x1), Sint16(y1), Sint16(x2), Sint16(y2), kHalfBlack);
        lineColor(back, Sint16(x2), Sint16(y2), Sint16(x1), Sint16(y1), kHalfBlack);
        ASSERT_EQ(walkPixels(x1, y1, x2, y2, false), opaque.changedPixels());
        const Pixels expected = walkPixels(x1, y1, x2, y2, true);
        ASSERT_EQ(expected, forth.changedPixels());
        ASSERT_EQ(expected, back.changedPixels());
        for (const auto &p : expected)
            ASSERT_EQ(kOnceOverWhite, forth.pixel(p.first, p.second));
    }
}

// Random clipped lines on every format equal the same pixels written one by
// one with pixelColor: the walks' stores and blends are the pixel writers'.
TEST(LineWalk, StoresAndBlendsLikePixelColorOnEveryFormat)
{
    Rng rng(5);
    for (const Format &fmt : allFormats()) {
        SCOPED_TRACE(fmt.name);
        for (int i = 0; i < 150; ++i) {
            const Sint16 x1 = Sint16(rng.range(-20, 60)), y1 = Sint16(rng.range(-20, 50));
            const Sint16 x2 = Sint16(rng.range(-20, 60)), y2 = Sint16(rng.range(-20, 50));
            const SDL_Rect clip{Sint16(rng.range(0, 10)), Sint16(rng.range(0, 10)), Uint16(rng.range(20, 30)),
                                Uint16(rng.range(15, 20))};
            const Uint32 color = rng.u32() | (i % 2 ? 0xFF : 0);
            Probe probe(40, 30);
            probe.setClip(clip.x, clip.y, clip.w, clip.h);
            lineColor(probe, x1, y1, x2, y2, color);
            TestSurface a(fmt, 40, 30, 6), b(fmt, 40, 30, 6);
            a.setClip(clip.x, clip.y, clip.w, clip.h);
            EXPECT_EQ(0, lineRGBA(a, x1, y1, x2, y2, Uint8(color >> 24), Uint8(color >> 16), Uint8(color >> 8),
                                  Uint8(color)));
            for (const auto &p : probe.changedPixels())
                pixelColor(b, Sint16(p.first), Sint16(p.second), color);
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 40; ++x)
                    ASSERT_EQ(b.pixel(x, y), a.pixel(x, y)) << "case " << i << " at (" << x << "," << y << ")";
            ASSERT_TRUE(a.unchangedOutsideClip());
        }
    }
}

// Every drawn line locks once and unlocks once, whichever writer draws it,
// and a failed lock returns -1 with nothing drawn; an invisible line takes
// no lock.
TEST(LineLock, EachLineLocksOnceAndFailsCleanly)
{
    const std::vector<std::pair<const char *, std::function<int(SDL_Surface *)>>> draws = {
        {"opaque walk", [](SDL_Surface *s) { return lineColor(s, 0, 1, 5, 4, 0x112233FF); }},
        {"translucent walk", [](SDL_Surface *s) { return lineColor(s, 5, 0, 1, 5, 0x11223380); }},
        {"vertical", [](SDL_Surface *s) { return lineColor(s, 2, 5, 2, 0, 0x112233FF); }},
        {"horizontal", [](SDL_Surface *s) { return lineRGBA(s, 5, 3, 0, 3, 1, 2, 3, 200); }},
        {"point", [](SDL_Surface *s) { return lineColor(s, 3, 3, 3, 3, 0x112233FF); }},
        {"anti-aliased walk", [](SDL_Surface *s) { return aalineColor(s, 0, 0, 5, 2, 0x112233FF); }},
        {"anti-aliased, no last pixel", [](SDL_Surface *s) { return aalineColorInt(s, 1, 5, 3, 0, 0x11223380, 0); }},
        {"anti-aliased diagonal", [](SDL_Surface *s) { return aalineRGBA(s, 0, 0, 5, 5, 1, 2, 3, 255); }},
        {"anti-aliased vertical", [](SDL_Surface *s) { return aalineColorInt(s, 4, 0, 4, 5, 0x11223380, 0); }},
    };
    for (const Format &fmt : allFormats()) {
        for (const auto &d : draws) {
            SCOPED_TRACE(std::string(fmt.name) + " " + d.first);
            TestSurface s(fmt, 6, 6, 7, mustLock());
            InterposeScope scope;
            interpose.failLocks = 1;
            EXPECT_EQ(-1, d.second(s));
            EXPECT_EQ(1, interpose.lockCalls);
            EXPECT_TRUE(s.unchanged());
            resetInterpose();
            EXPECT_EQ(0, d.second(s));
            EXPECT_EQ(1, interpose.lockCalls);
            EXPECT_EQ(1, interpose.unlockCalls);
            EXPECT_TRUE(s.unchangedOutside(SDL_Rect{0, 0, 6, 6}));
            EXPECT_FALSE(s.changedPixels().empty());
        }
    }
    TestSurface s(formatNamed("argb8888"), 6, 6, 8, mustLock());
    InterposeScope scope;
    EXPECT_EQ(0, lineColor(s, -5, 3, 3, -5, 0x112233FF));
    EXPECT_EQ(0, aalineColor(s, 6, 0, 9, 5, 0x11223380));
    EXPECT_EQ(0, interpose.lockCalls);
    EXPECT_TRUE(s.unchanged());
}
