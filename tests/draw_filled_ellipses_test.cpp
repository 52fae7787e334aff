// SPDX-License-Identifier: Zlib
// Filled circles and ellipses: the spans each shape draws, one per row of
// the shape for every radius, per-span locking and its failures, and
// clipping. Hostile arguments for every form: draw_ellipses_test.
#include <functional>

#include <gtest/gtest.h>

#include "interpose.h"
#include "pelgra_draw.h"
#include "surfaces.h"

using namespace pgtest;

namespace {

// A span of half-width hw around the centre column on the row y + dy.
struct Span {
    int hw, dy;
};

void replay(SDL_Surface *s, int x, int y, const std::vector<Span> &spans, Uint32 color)
{
    for (const Span &sp : spans)
        hlineColor(s, Sint16(x - sp.hw), Sint16(x + sp.hw), Sint16(y + sp.dy), color);
}

using Fill = std::function<int(SDL_Surface *, Sint16 x, Sint16 y, Uint32 color)>;

Fill circle(int rad)
{
    return [rad](SDL_Surface *s, Sint16 x, Sint16 y, Uint32 c) { return filledCircleColor(s, x, y, Sint16(rad), c); };
}

Fill ellipse(int rx, int ry)
{
    return [rx, ry](SDL_Surface *s, Sint16 x, Sint16 y, Uint32 c) {
        return filledEllipseColor(s, x, y, Sint16(rx), Sint16(ry), c);
    };
}

// The spans of two small shapes, in drawing order.
const std::vector<Span> kCircle2 = {{0, 2}, {0, -2}, {2, 0}, {2, -1}, {2, 1}};
const std::vector<Span> kEllipse5x3 = {{0, 3}, {0, -3}, {5, 0}, {2, 2}, {2, -2}, {4, 1}, {4, -1}};

// The value one blend of kOnce leaves on a zeroed argb8888 pixel.
constexpr Uint32 kOnce = 0xFFFFFF80;
Uint32 blendedOnce()
{
    SurfaceOptions opt;
    opt.randomFill = false;
    TestSurface one(formatNamed("argb8888"), 1, 1, 0, opt);
    pixelColor(one, 0, 0, kOnce);
    return one.pixel(0, 0);
}

} // namespace

// The fills draw exactly these spans; the top and bottom rows keep the
// width of the first step that reached them.
TEST(Fills, DrawExactlyTheirSpans)
{
    struct Case {
        const char *what;
        int rx, ry;  // rx 0: a circle of radius ry
        std::vector<Span> spans;
    };
    const Case cases[] = {
        {"circle 1", 0, 1, {{0, 1}, {0, -1}, {1, 0}}},
        {"circle 2", 0, 2, kCircle2},
        // The top row is one pixel and y - 7 is x-3..x+3, where the outline
        // has x-2..x+2 and x-4..x+4.
        {"circle 8", 0, 8, {{0, 8}, {0, -8}, {8, 0}, {8, -1}, {8, 1}, {8, -2}, {8, 2}, {3, 7}, {3, -7},
                            {7, -3}, {7, 3}, {7, -4}, {7, 4}, {5, 6}, {5, -6}, {6, -5}, {6, 5}}},
        {"ellipse 5x3", 5, 3, kEllipse5x3},
        {"ellipse 3x5", 3, 5, {{0, 5}, {0, -5}, {3, 0}, {3, 1}, {3, -1}, {1, 4}, {1, -4}, {2, 2}, {2, -2},
                               {2, 3}, {2, -3}}},
    };
    const int x = 10, y = 9;
    for (const Case &c : cases) {
        for (const Format &fmt : allFormats()) {
            for (Uint32 color : {0x5599DDFFu, 0x5599DD70u}) {
                SCOPED_TRACE(std::string(c.what) + " " + fmt.name + " alpha " + std::to_string(color & 0xFF));
                TestSurface a(fmt, 21, 19, 50, mustLock()), b(fmt, 21, 19, 50), twin(fmt, 21, 19, 50);
                const Uint8 r = Uint8(color >> 24), g = Uint8(color >> 16), bl = Uint8(color >> 8), al = Uint8(color);
                InterposeScope scope;
                if (c.rx == 0) {
                    EXPECT_EQ(0, filledCircleColor(a, x, y, Sint16(c.ry), color));
                    filledCircleRGBA(twin, x, y, Sint16(c.ry), r, g, bl, al);
                } else {
                    EXPECT_EQ(0, filledEllipseColor(a, x, y, Sint16(c.rx), Sint16(c.ry), color));
                    filledEllipseRGBA(twin, x, y, Sint16(c.rx), Sint16(c.ry), r, g, bl, al);
                }
                // No lock of its own: one per span.
                EXPECT_EQ(long(c.spans.size()), interpose.lockCalls);
                EXPECT_EQ(long(c.spans.size()), interpose.unlockCalls);
                replay(b, x, y, c.spans, color);
                EXPECT_TRUE(samePixels(a, b));
                EXPECT_TRUE(samePixels(a, twin));
                EXPECT_TRUE(a.unchangedOutside(SDL_Rect{0, 0, 21, 19}));
            }
        }
    }
}

// With a translucent colour every pixel of the shape is blended exactly
// once, every row from y - ry to y + ry has one symmetric run, and the runs
// narrow away from the centre row, for a range of radii and proportions.
TEST(Fills, EveryRowGetsExactlyOneSpan)
{
    const Uint32 once = blendedOnce();
    std::vector<std::pair<int, int>> shapes;  // rx 0: circle of radius ry
    for (int r = 1; r <= 120; ++r)
        shapes.emplace_back(0, r);
    for (int rx = 1; rx <= 40; ++rx)
        for (int ry = 1; ry <= 40; ++ry)
            shapes.emplace_back(rx, ry);
    for (const auto &e : std::vector<std::pair<int, int>>{
             {200, 1}, {1, 200}, {200, 7}, {7, 200}, {150, 149}, {149, 150}, {255, 100}, {100, 255}})
        shapes.push_back(e);

    SurfaceOptions opt;
    opt.randomFill = false;
    for (const auto &shape : shapes) {
        const int rx = shape.first ? shape.first : shape.second, ry = shape.second;
        const int w = 2 * rx + 3, h = 2 * ry + 3, x = rx + 1, y = ry + 1;
        SCOPED_TRACE((shape.first ? "ellipse " : "circle ") + std::to_string(rx) + "x" + std::to_string(ry));
        TestSurface s(formatNamed("argb8888"), w, h, 0, opt);
        const int result = shape.first ? filledEllipseColor(s, Sint16(x), Sint16(y), Sint16(rx), Sint16(ry), kOnce)
                                       : filledCircleColor(s, Sint16(x), Sint16(y), Sint16(rx), kOnce);
        ASSERT_EQ(0, result);
        int previous = rx;
        for (int row = 0; row < h; ++row) {
            int first = -1, last = -1;
            for (int col = 0; col < w; ++col) {
                const Uint32 v = s.pixel(col, row);
                ASSERT_TRUE(v == 0 || v == once) << "pixel (" << col << "," << row << ") blended more than once";
                if (v == once) {
                    if (first < 0)
                        first = col;
                    ASSERT_TRUE(last < 0 || last == col - 1) << "row " << row << " has a gap";
                    last = col;
                }
            }
            const int dy = row - y;
            if (dy < -ry || dy > ry) {
                ASSERT_EQ(-1, first) << "row " << row << " lies outside the shape";
                continue;
            }
            ASSERT_NE(-1, first) << "row " << row << " got no span";
            ASSERT_EQ(x - first, last - x) << "row " << row << " is not symmetric";
            const int hw = last - x;
            if (dy == 0) {
                ASSERT_EQ(rx, hw);
            }
            // Widths grow toward the centre row and shrink after it.
            if (dy <= 0) {
                ASSERT_GE(hw, dy == -ry ? 0 : previous) << "row " << row;
            } else {
                ASSERT_LE(hw, previous) << "row " << row;
            }
            previous = hw;
        }
    }
}

// The same rule for radii far beyond what a surface shows: every span
// covers the centre column, so on a surface one pixel wide each row of the
// shape must be blended exactly once.
TEST(Fills, EveryRowGetsExactlyOneSpanAtLargeRadii)
{
    const Uint32 once = blendedOnce();
    std::vector<std::pair<int, int>> shapes;
    for (int r = 121; r <= 16386; r += r < 600 ? 1 : 197)
        shapes.emplace_back(0, r);
    for (int r : {16383, 16384, 16385, 16386})
        shapes.emplace_back(0, r);
    for (int rx = 1; rx <= 100; ++rx)
        for (int ry = 1; ry <= 100; ++ry)
            shapes.emplace_back(rx, ry);
    Rng rng(51);
    for (int i = 0; i < 60; ++i)
        shapes.emplace_back(rng.range(1, 32767), rng.range(1, 32767));
    for (const auto &e : std::vector<std::pair<int, int>>{
             {32767, 32767}, {32767, 1}, {1, 32767}, {32767, 32766}, {32766, 32767}, {32767, 16383}})
        shapes.push_back(e);

    SurfaceOptions opt;
    opt.randomFill = false;
    opt.slack = 0;
    for (const auto &shape : shapes) {
        const int rx = shape.first ? shape.first : shape.second, ry = shape.second;
        SCOPED_TRACE((shape.first ? "ellipse " : "circle ") + std::to_string(rx) + "x" + std::to_string(ry));
        // Rows beyond 32767 cannot be addressed: the upper half and the
        // centre row then stand for the whole, whose halves mirror.
        const int h = 2 * ry + 1 <= 32767 ? 2 * ry + 1 : ry + 1;
        TestSurface s(formatNamed("argb8888"), 1, h, 0, opt);
        const int result = shape.first ? filledEllipseColor(s, 0, Sint16(ry), Sint16(rx), Sint16(ry), kOnce)
                                       : filledCircleColor(s, 0, Sint16(ry), Sint16(rx), kOnce);
        ASSERT_EQ(0, result);
        for (int row = 0; row < h; ++row)
            ASSERT_EQ(once, s.pixel(0, row)) << "row " << row;
    }
}

// Rows outside the clip rectangle are dropped by the spans without a lock;
// a fill beside the clip rectangle calls nothing; one that encloses it
// still covers every clip row once.
TEST(Fills, ClippedRejectedAndEnclosingFills)
{
    struct Case {
        const char *what;
        Fill fill;
        int x, y;
        long locks;
    };
    // The clip rectangle is columns 10..29, rows 5..24.
    const Case cases[] = {
        {"circle over the top edge", circle(8), 20, 8, 12},
        {"circle over the left edge", circle(8), 12, 15, 17},
        {"ellipse over the bottom edge", ellipse(5, 3), 20, 23, 5},
        {"circle beside the left", circle(8), 1, 15, 0},
        {"ellipse beside the bottom", ellipse(3, 5), 20, 30, 0},
        {"circle enclosing the clip", circle(100), 20, 15, 20},
        {"ellipse enclosing the clip", ellipse(300, 40), 20, 15, 20},
    };
    for (const Format &fmt : {formatNamed("pal8"), formatNamed("rgb888"), formatNamed("rgba8888")}) {
        for (const Case &c : cases) {
            for (Uint32 color : {0x336699FFu, 0x33669966u}) {
                SCOPED_TRACE(std::string(fmt.name) + " " + c.what + " alpha " + std::to_string(color & 0xFF));
                TestSurface a(fmt, 40, 30, 52, mustLock()), b(fmt, 40, 30, 52);
                a.setClip(10, 5, 20, 20);
                b.setClip(10, 5, 20, 20);
                InterposeScope scope;
                EXPECT_EQ(0, c.fill(a, Sint16(c.x), Sint16(c.y), color));
                EXPECT_EQ(c.locks, interpose.lockCalls);
                EXPECT_EQ(c.locks, interpose.unlockCalls);
                EXPECT_TRUE(a.unchangedOutsideClip());
                // The same fill unclipped, cut to the clip rectangle.
                TestSurface full(fmt, 40, 30, 52);
                c.fill(full, Sint16(c.x), Sint16(c.y), color);
                for (int y = 5; y < 25; ++y)
                    for (int x = 10; x < 30; ++x)
                        b.setPixel(x, y, full.pixel(x, y));
                EXPECT_TRUE(samePixels(a, b));
            }
        }
    }
}

// A span whose lock fails makes the result -1; the other spans are drawn.
TEST(Fills, FailedSpanLocksAreReportedAndTheRestDrawn)
{
    struct Case {
        const char *what;
        Fill fill;
        std::vector<Span> spans;
        int failing;  // leading spans whose lock fails; -1: all
    };
    const Case cases[] = {
        {"circle, first span", circle(2), kCircle2, 1},
        {"circle, every span", circle(2), kCircle2, -1},
        {"ellipse, two spans", ellipse(5, 3), kEllipse5x3, 2},
    };
    for (const Case &c : cases) {
        for (Uint32 color : {0x123456FFu, 0x12345680u}) {
            SCOPED_TRACE(std::string(c.what) + " alpha " + std::to_string(color & 0xFF));
            TestSurface a(formatNamed("argb1555"), 15, 11, 53, mustLock()), b(formatNamed("argb1555"), 15, 11, 53);
            InterposeScope scope;
            interpose.failLocks = c.failing;
            EXPECT_EQ(-1, c.fill(a, 7, 5, color));
            const size_t failed = c.failing < 0 ? c.spans.size() : size_t(c.failing);
            EXPECT_EQ(long(c.spans.size()), interpose.lockCalls);
            EXPECT_EQ(long(c.spans.size() - failed), interpose.unlockCalls);
            replay(b, 7, 5, std::vector<Span>(c.spans.begin() + long(failed), c.spans.end()), color);
            EXPECT_TRUE(samePixels(a, b));
            EXPECT_TRUE(a.unchangedOutside(SDL_Rect{0, 0, 15, 11}));
        }
    }
}
