// SPDX-License-Identifier: Zlib
// Pies: the vertex lists, radius lines and centre pixels of the worked
// examples (seen by comparing with the polygon, line and pixel calls they
// must make), angle reduction, the early reject, allocation failures, the
// bound on the vertex count, and locking.
#include <cmath>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "draw/polygons_p.h"
#include "interpose.h"
#include "pelgra_draw.h"
#include "surfaces.h"

using namespace pgtest;

namespace {

constexpr Sint16 kX = 15, kY = 14;

} // namespace

// Each pie drawn at (15, 14) equals the one call it must hand the drawing
// to: the polygon through the listed vertex offsets (centre first), the
// line to one offset, or the centre pixel.
TEST(Pie, ExamplesDrawTheirVertexLists)
{
    enum Kind { kPolygon, kLine, kPixel };
    struct Case {
        const char *what;
        Sint16 rad, start, end;
        Kind kind;
        std::vector<std::pair<int, int>> offsets;
    };
    const Case cases[] = {
        {"quarter, stops short of 90 degrees", 10, 0, 90, kPolygon,
         {{0, 0}, {10, 0}, {9, 2}, {8, 5}, {6, 7}, {3, 9}, {0, 9}}},
        {"90 to 0 goes round through 360", 10, 90, 0, kPolygon,
         {{0, 0},  {0, 10},  {-2, 9},  {-5, 8},  {-7, 6},  {-9, 3}, {-9, 0}, {-9, -2}, {-8, -5},
          {-6, -7}, {-4, -9}, {-1, -9}, {1, -9}, {4, -8}, {6, -7}, {8, -4}, {9, -2}}},
        {"0 to 360 is one radius line", 10, 0, 360, kLine, {{10, 0}}},
        {"10 to 370 is the radius line at 10 degrees", 10, 10, 370, kLine, {{9, 1}}},
        {"a step longer than the arc", 1, 0, 90, kLine, {{1, 0}}},
        {"rad 3 takes one step", 3, 0, 90, kPolygon, {{0, 0}, {3, 0}, {1, 2}}},
        {"an arc ending before it starts", 10, 359, -359, kPixel, {}},
        {"rad 0", 0, 40, 80, kPixel, {}},
    };
    for (const Format &fmt : allFormats()) {
        for (const Case &c : cases) {
            for (Uint8 filled : {0, 1}) {
                for (Uint32 color : {0x5080B0FFu, 0x5080B070u}) {
                    SCOPED_TRACE(std::string(fmt.name) + " " + c.what + (filled ? " filled" : " outline") +
                                 " alpha " + std::to_string(color & 0xFF));
                    TestSurface a(fmt, 32, 30, 70), b(fmt, 32, 30, 70);
                    EXPECT_EQ(0, doPieColor(a, kX, kY, c.rad, c.start, c.end, color, filled));
                    std::vector<Sint16> vx, vy;
                    for (const auto &o : c.offsets) {
                        vx.push_back(Sint16(kX + o.first));
                        vy.push_back(Sint16(kY + o.second));
                    }
                    if (c.kind == kPixel)
                        pixelColor(b, kX, kY, color);
                    else if (c.kind == kLine)
                        lineColor(b, kX, kY, vx[0], vy[0], color);
                    else if (filled)
                        filledPolygonColor(b, vx.data(), vy.data(), int(vx.size()), color);
                    else
                        polygonColor(b, vx.data(), vy.data(), int(vx.size()), color);
                    EXPECT_TRUE(samePixels(b, a));
                }
            }
        }
    }
}

// Angles are reduced by a truncating % 360, keeping their sign; the
// wrappers pass their colour and style on.
TEST(Pie, AnglesReduceAndTwinsAgree)
{
    struct Pair {
        Sint16 start, end, reducedStart, reducedEnd;
    };
    const Pair pairs[] = {{370, 460, 10, 100}, {-400, 370, -40, 10}, {-90, 32767, -90, 7}, {-32768, 100, -8, 100}};
    const Format &fmt = formatNamed("bgr888");
    for (const Pair &p : pairs) {
        SCOPED_TRACE(::testing::Message() << p.start << ", " << p.end);
        TestSurface a(fmt, 32, 30, 71), b(fmt, 32, 30, 71);
        EXPECT_EQ(0, filledPieColor(a, kX, kY, 12, p.start, p.end, 0x30609080));
        EXPECT_EQ(0, filledPieColor(b, kX, kY, 12, p.reducedStart, p.reducedEnd, 0x30609080));
        EXPECT_TRUE(samePixels(b, a));
    }
    TestSurface a(fmt, 32, 30, 72), b(fmt, 32, 30, 72), c(fmt, 32, 30, 72), d(fmt, 32, 30, 72);
    EXPECT_EQ(0, pieColor(a, kX, kY, 13, 20, 250, 0x30609080));
    EXPECT_EQ(0, pieRGBA(b, kX, kY, 13, 20, 250, 0x30, 0x60, 0x90, 0x80));
    EXPECT_EQ(0, filledPieColor(c, kX, kY, 13, 20, 250, 0x30609080));
    EXPECT_EQ(0, filledPieRGBA(d, kX, kY, 13, 20, 250, 0x30, 0x60, 0x90, 0x80));
    EXPECT_TRUE(samePixels(a, b));
    EXPECT_TRUE(samePixels(c, d));
    EXPECT_FALSE(samePixels(a, c));
}

// A negative radius is refused; a pie whose box lies wholly beside the clip
// rectangle (on 16-bit bounds) is skipped: both without allocating, locking
// or drawing. A box touching the clip rectangle, or one whose bounds wrap
// round, is drawn.
TEST(Pie, BadRadiusAndEarlyReject)
{
    TestSurface s(formatNamed("argb8888"), 30, 20, 73, mustLock());
    s.setClip(5, 4, 20, 12);  // columns 5..24, rows 4..15
    struct Case {
        const char *what;
        Sint16 x, y, rad;
        int result;
        bool drawn;
    };
    const Case cases[] = {
        {"negative radius", 15, 10, -1, -1, false},
        {"most negative radius", 15, 10, -32768, -1, false},
        {"left of the clip", -6, 10, 10, 0, false},
        {"right of the clip", 35, 10, 10, 0, false},
        {"above the clip", 15, -7, 10, 0, false},
        {"below the clip", 15, 26, 10, 0, false},
        {"touching the left edge", -5, 10, 10, 0, true},
        {"touching the bottom edge", 15, 25, 10, 0, true},
        {"enclosing the clip", 15, 10, 300, 0, true},
        {"right bound wraps round", 32760, 10, 100, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        InterposeScope scope;
        EXPECT_EQ(c.result, pieColor(s, c.x, c.y, c.rad, 0, 359, 0x102030FF));
        EXPECT_EQ(c.drawn, interpose.allocCalls == 1);
        if (!c.drawn) {
            EXPECT_EQ(0, interpose.lockCalls);
            EXPECT_TRUE(s.unchanged());
        }
        EXPECT_EQ(interpose.allocCalls, interpose.freeCalls);
        EXPECT_TRUE(s.unchangedOutsideClip());
        s.snapshot();
    }
}

// A failed vertex buffer gives -1 without drawing; a filled pie whose fill
// cannot grow the intersection buffer gives -1 too, and its vertex buffer
// is freed. Both on the longest arc of the largest radius, centred at the
// origin: from any other centre its 16-bit box would wrap round and be
// rejected.
TEST(Pie, AllocationFailuresDrawNothingAndLeakNothing)
{
    for (Uint8 filled : {0, 1}) {
        SCOPED_TRACE(filled ? "filled" : "outline");
        TestSurface s(formatNamed("rgb565"), 30, 20, 74);
        InterposeScope scope;
        interpose.failAllocAt = 1;
        EXPECT_EQ(-1, doPieColor(s, 0, 0, 32767, -359, 359, 0xFFFFFFFF, filled));
        EXPECT_EQ(1, interpose.allocCalls);
        EXPECT_EQ(0, interpose.freeCalls);
        EXPECT_TRUE(s.unchanged());
    }
    TestSurface s(formatNamed("rgb565"), 30, 20, 75);
    const int capacity = pelgra::intersectionCapacity();
    InterposeScope scope;
    interpose.failAllocAt = 2;
    EXPECT_EQ(-1, filledPieColor(s, 0, 0, 32767, -359, 359, 0xFFFFFFFF));
    EXPECT_EQ(2, interpose.allocCalls);
    EXPECT_EQ(1, interpose.freeCalls);
    EXPECT_EQ(capacity, pelgra::intersectionCapacity());
    EXPECT_TRUE(s.unchanged());
}

// The vertex count follows the arc length: one vertex per 3 pixels of arc,
// plus the centre (seen as the intersection buffer the fill grows to). The
// longest arc of the largest radius ends, and stays inside the clip.
TEST(Pie, VertexCountIsBoundedByTheArc)
{
    TestSurface s(formatNamed("xrgb8888"), 40, 30, 76);
    const double arc = 718 * 0.017453292519943295;  // -359 to 359 degrees
    const int rad = 700;
    const double steps = arc / (3.0 / rad);
    ASSERT_LT(pelgra::intersectionCapacity(), int(steps));
    InterposeScope scope;
    EXPECT_EQ(0, filledPieColor(s, 20, 15, Sint16(rad), -359, 359, 0x80808080));
    EXPECT_GE(pelgra::intersectionCapacity(), int(std::floor(steps)) + 1);
    EXPECT_LE(pelgra::intersectionCapacity(), int(std::ceil(steps)) + 2);
    EXPECT_EQ(2, interpose.allocCalls);
    EXPECT_EQ(1, interpose.freeCalls);

    for (const auto &angles : {std::pair<Sint16, Sint16>{-359, 359}, {1, 0}, {32767, -32768}}) {
        s.setClip(0, 0, 30, 20);
        s.snapshot();
        resetInterpose();
        EXPECT_EQ(0, pieColor(s, 0, 0, 32767, angles.first, angles.second, 0x102030FF));
        EXPECT_EQ(1, interpose.allocCalls);
        EXPECT_TRUE(s.unchangedOutsideClip());
    }
}

// The pie takes no lock of its own: each edge locks for itself, and a
// failing lock gives -1 while the other edges are still drawn.
TEST(Pie, EdgesLockForThemselves)
{
    for (Uint8 filled : {0, 1}) {
        SCOPED_TRACE(filled ? "filled" : "outline");
        const long pieces = filled ? 10 : 7;  // rows 14..23, or 7 edges
        TestSurface s(formatNamed("argb8888"), 32, 30, 77, mustLock());
        InterposeScope scope;
        EXPECT_EQ(0, doPieColor(s, kX, kY, 10, 0, 90, 0x123456FF, filled));
        EXPECT_EQ(pieces, interpose.lockCalls);

        TestSurface f(formatNamed("argb8888"), 32, 30, 77, mustLock());
        resetInterpose();
        interpose.failLocks = 1;
        EXPECT_EQ(-1, doPieColor(f, kX, kY, 10, 0, 90, 0x123456FF, filled));
        EXPECT_EQ(pieces, interpose.lockCalls);
        EXPECT_FALSE(f.changedPixels().empty());
        EXPECT_TRUE(f.unchangedOutside(SDL_Rect{0, 0, 32, 30}));
    }
}
