// SPDX-License-Identifier: Zlib
// Rectangle outlines and boxes: extents after ordering and clamping, one
// blend per pixel, and results and locking of the composed outline.
#include <functional>

#include <gtest/gtest.h>

#include "interpose.h"
#include "pelgra_draw.h"
#include "surfaces.h"

using namespace pgtest;

namespace {

using Pixels = std::vector<std::pair<int, int>>;

// The rectangle is half-open: columns x to x + w - 1, rows y to y + h - 1. A zero width or height
// gives an empty list, which is how the box cases state that nothing may be drawn.
Pixels filled(const SDL_Rect &r)
{
    Pixels v;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            v.emplace_back(x, y);
    return v;
}

// The border pixels of the rectangle with corners (x1, y1), (x2, y2) that lie
// inside clip, in row order.
Pixels outline(int x1, int y1, int x2, int y2, const SDL_Rect &clip)
{
    // The corners may come in either order, and they are ints, so values such as -32768 and 32767
    // are compared without wrapping.
    const int l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
    Pixels v;
    // Only the loop bounds are clipped; the border test still uses the unclipped corners, so a
    // clip edge never counts as a side. For (0, 0)-(12, 9) with clip columns 5..24 and rows 4..13,
    // that leaves row 9 from x 5 to 12 and column 12 from y 4 to 9: 13 pixels, the corner (12, 9)
    // listed once.
    for (int y = std::max(t, int(clip.y)); y <= std::min(b, clip.y + clip.h - 1); ++y)
        for (int x = std::max(l, int(clip.x)); x <= std::min(r, clip.x + clip.w - 1); ++x)
            if (y == t || y == b || x == l || x == r)
                v.emplace_back(x, y);
    return v;
}

// Draws on one surface and writes each expected pixel once with pixelColor
// on a twin: equal surfaces mean each pixel was stored or blended exactly
// once, and nothing else was touched.
void expectDrawnOnce(const Format &fmt, const SDL_Rect &clip, Uint32 color, const Pixels &expected,
                     const std::function<int(SDL_Surface *)> &draw)
{
    // Both surfaces need the same size and seed, since the comparison below covers untouched
    // pixels too. Only the first gets the clip rectangle, so the expected list must already be
    // clipped.
    TestSurface a(fmt, 40, 30, 50), b(fmt, 40, 30, 50);
    a.setClip(clip.x, clip.y, clip.w, clip.h);
    EXPECT_EQ(0, draw(a));
    for (const auto &p : expected)
        pixelColor(b, Sint16(p.first), Sint16(p.second), color);
    // A mismatch ends this helper only; the calling test goes on with its next case.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(b.pixel(x, y), a.pixel(x, y)) << "(" << x << "," << y << ")";
    EXPECT_TRUE(a.unchangedOutsideClip());
}

} // namespace

TEST(Box, FillsTheClampedCornersOnce)
{
    struct Case {
        const char *what;
        int x1, y1, x2, y2;
        SDL_Rect clip, expected;
    };
    // The inner clip covers columns 5..24 and rows 4..13.
    const SDL_Rect full{0, 0, 40, 30}, inner{5, 4, 20, 10}, none{0, 0, 0, 0};
    // Both corners belong to the box, so x 10..20 is 11 wide and y 10..15 is 6 high. Clamping "one
    // row" to the inner clip turns x 8..30 into 8..24, 17 wide, and y 13..40 into row 13 alone.
    // The last two cases miss the clip by a single pixel: x ends at 4, y starts at 14.
    const Case cases[] = {
        {"ordered", 10, 10, 20, 15, full, {10, 10, 11, 6}},
        {"swapped", 20, 15, 10, 10, full, {10, 10, 11, 6}},
        {"mixed", 20, 10, 10, 15, full, {10, 10, 11, 6}},
        {"beyond every side", -50, -50, 500, 500, inner, inner},
        {"hostile corners", 32767, -32768, -32768, 32767, inner, inner},
        {"one column after clamping", -10, 3, 5, 8, inner, {5, 4, 1, 5}},
        {"one row after clamping", 8, 13, 30, 40, inner, {8, 13, 17, 1}},
        {"one pixel", 7, 7, 7, 7, full, {7, 7, 1, 1}},
        {"left of the clip", -10, 0, 4, 10, inner, none},
        {"below the clip", 0, 14, 10, 50, inner, none},
    };
    for (const Format &fmt : allFormats()) {
        for (const Case &c : cases) {
            // An opaque colour written twice looks the same as once; the translucent one exposes a
            // repeat, because a second blend moves the pixel again.
            for (Uint32 color : {0x3366CCFFu, 0x3366CC70u}) {
                SCOPED_TRACE(std::string(fmt.name) + " " + c.what + " alpha " + std::to_string(color & 0xFF));
                expectDrawnOnce(fmt, c.clip, color, filled(c.expected), [&](SDL_Surface *s) {
                    return boxColor(s, Sint16(c.x1), Sint16(c.y1), Sint16(c.x2), Sint16(c.y2), color);
                });
            }
        }
    }
    // The twin packs its components.
    expectDrawnOnce(formatNamed("rgb565"), full, 0x10203040, filled({1, 1, 3, 3}),
                    [](SDL_Surface *s) { return boxRGBA(s, 1, 1, 3, 3, 0x10, 0x20, 0x30, 0x40); });
}

TEST(Box, EmptyClipRectangleDrawsNothingAndTakesNoLock)
{
    TestSurface s(formatNamed("argb8888"), 10, 10, 51, mustLock());
    InterposeScope scope;
    s.setClipRaw(2, 2, 0, 5);
    EXPECT_EQ(0, boxColor(s, 0, 0, 9, 9, 0xFFFFFFFF));
    s.setClipRaw(2, 2, 5, 0);
    EXPECT_EQ(0, boxColor(s, 0, 0, 9, 9, 0xFFFFFF80));
    // Here the clip is not empty, but the box starts at column 10, one past the last. The lock
    // count is read once at the end and covers all three calls.
    s.setClipRaw(0, 0, 10, 10);
    EXPECT_EQ(0, boxColor(s, 10, 0, 20, 9, 0xFFFFFFFF));
    EXPECT_EQ(0, interpose.lockCalls);
    EXPECT_TRUE(s.unchanged());
}

TEST(Rectangle, DrawsEachOutlinePixelOnce)
{
    struct Case {
        const char *what;
        int x1, y1, x2, y2;
        SDL_Rect clip;
    };
    const SDL_Rect full{0, 0, 40, 30}, inner{5, 4, 20, 10};
    // With two rows the top and bottom take everything; with three, the sides add one pixel each
    // on row 1. A single row, column or pixel makes opposite sides coincide, which must not blend
    // twice. In the last two cases each side lies outside the clip, so the expected list is empty.
    const Case cases[] = {
        {"two rows, no sides", 0, 0, 9, 1, full},
        {"three rows", 0, 0, 9, 2, full},
        {"reversed corners", 30, 20, 3, 2, full},
        {"one column", 5, 9, 5, 2, full},
        {"one row", 20, 4, 2, 4, full},
        {"one pixel", 6, 6, 6, 6, full},
        {"clipped on two sides", 0, 0, 12, 9, inner},
        {"beyond every side", -1, -1, 40, 30, full},
        {"hostile corners", -32768, -32768, 32767, 32767, inner},
    };
    for (const Format &fmt : allFormats()) {
        for (const Case &c : cases) {
            for (Uint32 color : {0xC08040FFu, 0xC0804090u}) {
                SCOPED_TRACE(std::string(fmt.name) + " " + c.what + " alpha " + std::to_string(color & 0xFF));
                expectDrawnOnce(fmt, c.clip, color, outline(c.x1, c.y1, c.x2, c.y2, c.clip),
                                [&](SDL_Surface *s) {
                                    return rectangleColor(s, Sint16(c.x1), Sint16(c.y1), Sint16(c.x2),
                                                          Sint16(c.y2), color);
                                });
            }
        }
    }
    expectDrawnOnce(formatNamed("bgr888"), full, 0x102030FF, outline(1, 1, 4, 5, full),
                    [](SDL_Surface *s) { return rectangleRGBA(s, 1, 1, 4, 5, 0x10, 0x20, 0x30, 0xFF); });
}

// The outline is four calls with a lock each: a failed one makes the result
// -1 but does not stop the others.
TEST(Rectangle, AFailedSideStillLetsTheOthersDraw)
{
    const SurfaceOptions opt = mustLock();
    const SDL_Rect full{0, 0, 12, 10};
    for (Uint32 color : {0x112233FFu, 0x11223380u}) {
        SCOPED_TRACE(color & 0xFF);
        TestSurface s(formatNamed("xrgb8888"), 12, 10, 52, opt), ref(formatNamed("xrgb8888"), 12, 10, 52, opt);
        InterposeScope scope;
        interpose.failLocks = 1;  // the top side
        EXPECT_EQ(-1, rectangleColor(s, 2, 1, 9, 7, color));
        // The counts must be read before the reference is drawn, because its surface locks as well
        // and would add to them.
        EXPECT_EQ(4, interpose.lockCalls);
        EXPECT_EQ(3, interpose.unlockCalls);
        // The reference holds the three surviving sides. The verticals run over rows 2..6, between
        // top row 1 and bottom row 7, so the corners belong to the horizontal sides and the failed
        // top leaves (2, 1) and (9, 1) untouched.
        hlineColor(ref, 2, 9, 7, color);
        vlineColor(ref, 2, 2, 6, color);
        vlineColor(ref, 9, 2, 6, color);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x)
                ASSERT_EQ(ref.pixel(x, y), s.pixel(x, y)) << "(" << x << "," << y << ")";
        EXPECT_TRUE(s.unchangedOutside(full));

        resetInterpose();
        interpose.failLocks = -1;
        // The surface already carries three sides from the first call, so a new baseline is needed
        // before checking that nothing changes.
        s.snapshot();
        EXPECT_EQ(-1, rectangleColor(s, 2, 1, 9, 7, color));
        EXPECT_EQ(-1, rectangleColor(s, 2, 1, 2, 7, color));  // one column: one call
        EXPECT_TRUE(s.unchanged());
    }
}

TEST(Box, LocksOnceAndFailsCleanly)
{
    const std::vector<std::pair<const char *, std::function<int(SDL_Surface *)>>> draws = {
        {"opaque", [](SDL_Surface *s) { return boxColor(s, 1, 1, 4, 4, 0x112233FF); }},
        {"translucent", [](SDL_Surface *s) { return boxColor(s, 1, 1, 4, 4, 0x11223380); }},
        {"one column", [](SDL_Surface *s) { return boxColor(s, 2, 0, 2, 5, 0x112233FF); }},
        {"one pixel", [](SDL_Surface *s) { return boxRGBA(s, 3, 3, 3, 3, 1, 2, 3, 200); }},
    };
    for (const Format &fmt : allFormats()) {
        for (const auto &d : draws) {
            SCOPED_TRACE(std::string(fmt.name) + " " + d.first);
            TestSurface s(fmt, 6, 6, 53, mustLock());
            InterposeScope scope;
            interpose.failLocks = 1;
            EXPECT_EQ(-1, d.second(s));
            EXPECT_TRUE(s.unchanged());
            // Clears the failed attempt's count, so the single lock and unlock expected below
            // belong to the second call alone.
            resetInterpose();
            EXPECT_EQ(0, d.second(s));
            EXPECT_EQ(1, interpose.lockCalls);
            EXPECT_EQ(1, interpose.unlockCalls);
            EXPECT_TRUE(s.unchangedOutside(SDL_Rect{0, 0, 6, 6}));
            // Without this, a call that locked once, drew nothing and returned 0 would pass.
            EXPECT_FALSE(s.changedPixels().empty());
        }
    }
}
