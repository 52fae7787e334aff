// SPDX-License-Identifier: Zlib
// Polygons and trigons: the fill's inclusion, rounding and even-odd rules
// on the shapes that show them, rows wider than the comparison's range, the
// intersection buffer's growth and failures, the outlines as chains of
// lines, the anti-aliased outline's single vertex writes, and locking.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "draw/polygons_p.h"
#include "interpose.h"
#include "pelgra_draw.h"
#include "surfaces.h"

using namespace pgtest;

namespace {

struct Span {
    int y, left, right;  // as handed to hlineColor: left > right is allowed
};

struct Shape {
    const char *name;
    std::vector<Sint16> vx, vy;
};

// A polygon of n vertices on a small circle, for buffer sizes.
Shape ring(int n)
{
    Shape s{"ring", {}, {}};
    for (int i = 0; i < n; ++i) {
        s.vx.push_back(Sint16(10 + (i * 7) % 9));
        s.vy.push_back(Sint16(2 + (i * 5) % 11));
    }
    return s;
}

} // namespace

// The fill equals hlineColor over exactly the listed spans, in order: every
// pixel of the expected extent, a translucent colour blended once per span.
TEST(FilledPolygon, InclusionRoundingAndEvenOddRules)
{
    struct Case {
        Shape shape;
        std::vector<Span> spans;
    };
    std::vector<Span> square, triangle, needle, bowTie;
    for (int y = 0; y <= 10; ++y) {
        if (y <= 9)
            square.push_back({y, 0, 9});
        triangle.push_back({y, 0, 10 - y});
        needle.push_back(y <= 4 ? Span{y, 0, 2} : Span{y, 1, 1});
        const int reach = y <= 5 ? y : 10 - y;
        bowTie.push_back({y, 0, reach});
        bowTie.push_back({y, 10 - reach, 10});
    }
    const Case cases[] = {
        // Last column and last row filled too.
        {{"square", {0, 9, 9, 0}, {0, 0, 9, 9}}, square},
        // The last row counts the edges ending on it: the single pixel (0, 10).
        {{"right triangle", {0, 10, 0}, {0, 0, 10}}, triangle},
        // Row 5 crosses at 0.5 and 1.5; both ends round inward to 1.
        {{"needle", {0, 1, 2}, {0, 10, 0}}, needle},
        // On row 5 the left edge crosses at 2.49998 (one unit below a
        // half), which the inward unit tips up to column 3.
        {{"wedge", {0, 3, 8}, {0, 6, 0}},
         {{0, 0, 8}, {1, 0, 7}, {2, 1, 6}, {3, 2, 5}, {4, 2, 5}, {5, 3, 4}, {6, 3, 3}}},
        // Every second point of a pentagon: the central pentagon stays empty.
        {{"pentagram", {12, 18, 2, 22, 6}, {1, 21, 9, 9, 21}},
         {{1, 12, 12},  {2, 12, 12},  {3, 11, 13},  {4, 11, 13},  {5, 11, 13},  {6, 11, 13},  {7, 10, 14},
          {8, 10, 14},  {9, 2, 10},   {9, 14, 22},  {10, 3, 9},   {10, 15, 21}, {11, 5, 9},   {11, 15, 19},
          {12, 6, 9},   {12, 15, 18}, {13, 7, 8},   {13, 16, 17}, {14, 8, 9},   {14, 15, 16}, {15, 8, 10},
          {15, 14, 16}, {16, 8, 11},  {16, 13, 16}, {17, 7, 11},  {17, 13, 17}, {18, 7, 10},  {18, 14, 17},
          {19, 7, 9},   {19, 15, 17}, {20, 6, 7},   {20, 17, 18}, {21, 6, 6},   {21, 18, 18}}},
        // Two spans a row; on row 5 both contain column 5.
        {{"bow-tie", {0, 10, 10, 0}, {0, 10, 0, 10}}, bowTie},
        // Crossing at (0.5, 1): row 1 rounds to left 1, right 0.
        {{"small bow-tie", {0, 1, 0, 1}, {0, 2, 2, 0}}, {{0, 0, 1}, {1, 1, 0}, {2, 0, 1}}},
    };
    for (const Format &fmt : allFormats()) {
        for (const Case &c : cases) {
            for (Uint32 color : {0x2468ACFFu, 0x2468AC90u}) {
                SCOPED_TRACE(std::string(fmt.name) + " " + c.shape.name + " alpha " + std::to_string(color & 0xFF));
                const int n = int(c.shape.vx.size());
                TestSurface a(fmt, 24, 23, 40), b(fmt, 24, 23, 40);
                EXPECT_EQ(0, n == 3 ? filledTrigonColor(a, c.shape.vx[0], c.shape.vy[0], c.shape.vx[1],
                                                        c.shape.vy[1], c.shape.vx[2], c.shape.vy[2], color)
                                    : filledPolygonColor(a, c.shape.vx.data(), c.shape.vy.data(), n, color));
                for (const Span &s : c.spans)
                    hlineColor(b, Sint16(s.left), Sint16(s.right), Sint16(s.y), color);
                EXPECT_TRUE(samePixels(b, a));
                EXPECT_TRUE(a.unchangedOutside(SDL_Rect{0, 0, 24, 23}));

                TestSurface t(fmt, 24, 23, 40);
                EXPECT_EQ(0, n == 3 ? filledTrigonRGBA(t, c.shape.vx[0], c.shape.vy[0], c.shape.vx[1],
                                                       c.shape.vy[1], c.shape.vx[2], c.shape.vy[2],
                                                       0x24, 0x68, 0xAC, Uint8(color))
                                    : filledPolygonRGBA(t, c.shape.vx.data(), c.shape.vy.data(), n, 0x24, 0x68,
                                                        0xAC, Uint8(color)));
                EXPECT_TRUE(samePixels(b, t));
            }
        }
    }
}

// A row whose crossings lie 32768 columns or more apart is out of reach of
// the wrapped comparison; it is still sorted by value and paired with its
// true neighbours: a comb whose teeth reach far beyond both sides.
TEST(FilledPolygon, RowsWiderThanTheComparisonPairTrueNeighbours)
{
    const Sint16 vx[] = {-20000, 20000, 20000, 15, 15, 5, 5, -20000};
    const Sint16 vy[] = {0, 0, 10, 10, 5, 5, 10, 10};
    TestSurface a(formatNamed("argb8888"), 30, 12, 41), b(formatNamed("argb8888"), 30, 12, 41);
    EXPECT_EQ(0, filledPolygonColor(a, vx, vy, 8, 0x80808080));
    for (int y = 0; y <= 10; ++y) {
        if (y < 5) {
            hlineColor(b, 0, 29, Sint16(y), 0x80808080);
        } else {
            hlineColor(b, 0, 5, Sint16(y), 0x80808080);
            hlineColor(b, 15, 29, Sint16(y), 0x80808080);
        }
    }
    EXPECT_TRUE(samePixels(b, a));
}

// Every row between the lowest and highest vertex is visited; rows and
// columns beyond the clip rectangle are dropped by the spans, which take a
// lock only for what they draw.
TEST(FilledPolygon, FarOutsidePolygonsFillExactlyTheClip)
{
    const Sint16 vx[] = {-30000, 30000, 30000, -30000}, vy[] = {-32768, -32768, 32767, 32767};
    TestSurface s(formatNamed("rgb565"), 20, 16, 42, mustLock());
    s.setClip(3, 4, 9, 7);
    InterposeScope scope;
    EXPECT_EQ(0, filledPolygonColor(s, vx, vy, 4, 0xFFFFFFFF));
    EXPECT_EQ(7, interpose.lockCalls);
    EXPECT_TRUE(s.unchangedOutsideClip());
    EXPECT_EQ(std::size_t(9 * 7), s.changedPixels().size());
}

// Coordinates at the ends of Sint16, edges spanning up to 65535 rows: the
// fixed-point arithmetic wraps (without a trap) and whatever spans come out
// are clipped like any others.
TEST(FilledPolygon, ExtremeCoordinatesWrapSafely)
{
    const std::vector<std::vector<Sint16>> polygons = {
        {-32768, -32768, 32767, 32767, 0, 32767},
        {32767, -32768, -32768, 32767, 5, 5, -32768, -32768},
        {-32768, 0, 32767, -32768, 32767, 32767, 3, 2},
        {0, -32768, 9, 32767, -32768, 0, 32767, 0, 4, -32768},
    };
    for (const Format &fmt : allFormats()) {
        SCOPED_TRACE(fmt.name);
        TestSurface s(fmt, 13, 9, 50);
        s.setClip(2, 1, 9, 6);
        for (const auto &p : polygons) {
            std::vector<Sint16> vx, vy;
            for (std::size_t i = 0; i < p.size(); i += 2) {
                vx.push_back(p[i]);
                vy.push_back(p[i + 1]);
            }
            EXPECT_EQ(0, filledPolygonColor(s, vx.data(), vy.data(), int(vx.size()), 0x9988776F));
            EXPECT_TRUE(s.unchangedOutsideClip());
        }
    }
}

// All vertices on one row: every edge is horizontal, the fill draws nothing
// and succeeds, while the outlines still draw. Fewer than 3 vertices: -1
// from every form, nothing drawn, the buffer neither touched nor grown.
TEST(Polygon, DegenerateInput)
{
    const Sint16 vx[] = {2, 9, 5, 1}, vy[] = {4, 4, 4, 4};
    for (const Format &fmt : allFormats()) {
        SCOPED_TRACE(fmt.name);
        TestSurface s(fmt, 12, 8, 43);
        EXPECT_EQ(0, filledPolygonColor(s, vx, vy, 4, 0x123456FF));
        EXPECT_TRUE(s.unchanged());
        EXPECT_EQ(0, polygonColor(s, vx, vy, 4, 0x123456FF));
        EXPECT_FALSE(s.changedPixels().empty());
        s.snapshot();
        EXPECT_EQ(0, aapolygonColor(s, vx, vy, 4, 0x65432180));
        EXPECT_FALSE(s.changedPixels().empty());
        s.snapshot();

        const int capacity = pelgra::intersectionCapacity();
        InterposeScope scope;
        for (int n : {2, 1, 0, -1, INT_MIN}) {
            EXPECT_EQ(-1, polygonColor(s, vx, vy, n, 0x123456FF));
            EXPECT_EQ(-1, polygonRGBA(s, vx, vy, n, 1, 2, 3, 4));
            EXPECT_EQ(-1, aapolygonColor(s, vx, vy, n, 0x123456FF));
            EXPECT_EQ(-1, aapolygonRGBA(s, vx, vy, n, 1, 2, 3, 4));
            EXPECT_EQ(-1, filledPolygonColor(s, vx, vy, n, 0x123456FF));
            EXPECT_EQ(-1, filledPolygonRGBA(s, vx, vy, n, 1, 2, 3, 4));
        }
        EXPECT_EQ(0, interpose.allocCalls);
        EXPECT_EQ(capacity, pelgra::intersectionCapacity());
        EXPECT_TRUE(s.unchanged());
    }
}

// The buffer grows to exactly the largest n seen, with one allocation, and
// is reused (no allocation) for any smaller or equal n.
TEST(IntersectionBuffer, GrowsToTheLargestCountAndIsReused)
{
    TestSurface s(formatNamed("xrgb8888"), 24, 16, 44);
    const int base = pelgra::intersectionCapacity();
    InterposeScope scope;
    const Shape big = ring(base + 40), bigger = ring(base + 41);
    EXPECT_EQ(0, filledPolygonColor(s, big.vx.data(), big.vy.data(), base + 40, 0x102030FF));
    EXPECT_EQ(1, interpose.allocCalls);
    EXPECT_EQ(base + 40, pelgra::intersectionCapacity());
    const Sint32 *kept = pelgra::intersectionBuffer();

    resetInterpose();
    EXPECT_EQ(0, filledTrigonColor(s, 0, 0, 5, 9, 9, 2, 0x102030FF));
    EXPECT_EQ(0, filledPolygonColor(s, big.vx.data(), big.vy.data(), base + 40, 0x102030FF));
    EXPECT_EQ(0, interpose.allocCalls);
    EXPECT_EQ(base + 40, pelgra::intersectionCapacity());
    EXPECT_EQ(kept, pelgra::intersectionBuffer());

    resetInterpose();
    EXPECT_EQ(0, filledPolygonColor(s, bigger.vx.data(), bigger.vy.data(), base + 41, 0x102030FF));
    EXPECT_EQ(1, interpose.allocCalls);
    EXPECT_EQ(base + 41, pelgra::intersectionCapacity());
}

// A fill that finds the shared buffer held, as one on another thread
// would, works in a buffer of its own, allocated and freed in the call, and
// draws what it draws alone; the shared buffer is left as it was. Without
// that buffer it refuses, drawing nothing.
TEST(IntersectionBuffer, AFillThatFindsItHeldUsesItsOwn)
{
    const Format &fmt = formatNamed("argb8888");
    TestSurface alone(fmt, 24, 16, 46), beside(fmt, 24, 16, 46), pattern(fmt, 3, 3, 47);
    const Shape warm = ring(8);
    TestSurface scratch(fmt, 24, 16, 49);
    filledPolygonColor(scratch, warm.vx.data(), warm.vy.data(), 8, 0x102030FF);
    const int capacity = pelgra::intersectionCapacity();
    const Sint32 *kept = pelgra::intersectionBuffer();
    const Shape big = ring(capacity + 10);
    const int n = capacity + 10;
    {
        const pelgra::Intersections held(3);
        InterposeScope scope;
        EXPECT_EQ(0, filledPolygonColor(beside, big.vx.data(), big.vy.data(), n, 0x40C08080));
        EXPECT_EQ(0, texturedPolygon(beside, big.vx.data(), big.vy.data(), n, pattern, 1, 2));
        EXPECT_EQ(2, interpose.allocCalls);
        EXPECT_EQ(2, interpose.freeCalls);
        EXPECT_EQ(kept, held.get());

        TestSurface refused(fmt, 24, 16, 48);
        resetInterpose();
        interpose.failAllocsFrom = 1;
        EXPECT_EQ(-1, filledPolygonColor(refused, big.vx.data(), big.vy.data(), n, 0x40C08080));
        EXPECT_EQ(-1, texturedPolygon(refused, big.vx.data(), big.vy.data(), n, pattern, 1, 2));
        EXPECT_TRUE(refused.unchanged());
    }
    EXPECT_EQ(capacity, pelgra::intersectionCapacity());
    EXPECT_EQ(kept, pelgra::intersectionBuffer());
    EXPECT_EQ(0, filledPolygonColor(alone, big.vx.data(), big.vy.data(), n, 0x40C08080));
    EXPECT_EQ(0, texturedPolygon(alone, big.vx.data(), big.vy.data(), n, pattern, 1, 2));
    EXPECT_FALSE(beside.changedPixels().empty());
    EXPECT_TRUE(samePixels(alone, beside));
}

// When the buffer cannot grow the fill returns -1 before drawing anything,
// and the previous buffer and capacity stay in use; a later fill that fits
// them needs no allocation.
TEST(IntersectionBuffer, FailedGrowthKeepsThePreviousBuffer)
{
    TestSurface s(formatNamed("argb8888"), 24, 16, 45);
    const Shape warm = ring(8);
    filledPolygonColor(s, warm.vx.data(), warm.vy.data(), 8, 0x102030FF);
    const int capacity = pelgra::intersectionCapacity();
    const Sint32 *kept = pelgra::intersectionBuffer();
    const Shape big = ring(capacity + 1);
    s.snapshot();
    {
        InterposeScope scope;
        interpose.failAllocAt = 1;
        EXPECT_EQ(-1, filledPolygonColor(s, big.vx.data(), big.vy.data(), capacity + 1, 0x102030FF));
        EXPECT_EQ(1, interpose.allocCalls);
        EXPECT_EQ(0, interpose.freeCalls);
        EXPECT_TRUE(s.unchanged());
        EXPECT_EQ(capacity, pelgra::intersectionCapacity());
        EXPECT_EQ(kept, pelgra::intersectionBuffer());

        resetInterpose();
        interpose.failAllocsFrom = 1;
        EXPECT_EQ(0, filledPolygonColor(s, warm.vx.data(), warm.vy.data(), 8, 0xA0B0C0FF));
        EXPECT_EQ(0, interpose.allocCalls);
        EXPECT_FALSE(s.changedPixels().empty());
    }
    // A huge count fails the same way, before any vertex is read.
    s.snapshot();
    InterposeScope scope;
    interpose.failAllocsFrom = 1;
    EXPECT_EQ(-1, filledPolygonColor(s, nullptr, nullptr, INT_MAX, 0x102030FF));
    EXPECT_EQ(capacity, pelgra::intersectionCapacity());
    EXPECT_TRUE(s.unchanged());
}

TEST(CompareInt, ReturnsTheWrappedDifference)
{
    struct Case {
        Sint32 first, second;
        int expected;
    };
    const Case cases[] = {
        {1, 2, -1},           {2, 1, 1},           {-7, -7, 0},         {65536, -65536, 131072},
        {INT_MIN, 1, INT_MAX}, {INT_MAX, -1, INT_MIN}, {INT_MIN, INT_MAX, 1}, {-1, INT_MAX, INT_MIN},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.expected, pelgraPrimitivesCompareInt(&c.first, &c.second)) << c.first << " - " << c.second;
    std::vector<Sint32> v = {5 << 16, -3 << 16, 0, 32767 << 16, -1, 7};
    std::qsort(v.data(), v.size(), sizeof(Sint32), pelgraPrimitivesCompareInt);
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
}

// The outlines are their chains of lines, closing edge last: a translucent
// colour shows each vertex blended by both of its plain edges, and by the
// anti-aliased edge leaving it only.
TEST(PolygonOutline, IsTheChainOfItsEdges)
{
    const std::vector<Sint16> vx = {2, 20, 17, 4, -6}, vy = {1, 5, 14, 16, 8};
    const int n = int(vx.size());
    for (const Format &fmt : allFormats()) {
        for (Uint32 color : {0x3C5A78FFu, 0x3C5A7870u}) {
            SCOPED_TRACE(std::string(fmt.name) + " alpha " + std::to_string(color & 0xFF));
            const Uint8 r = Uint8(color >> 24), g = Uint8(color >> 16), b = Uint8(color >> 8), a = Uint8(color);
            TestSurface plain(fmt, 22, 18, 46), plainRef(fmt, 22, 18, 46), twin(fmt, 22, 18, 46);
            TestSurface aa(fmt, 22, 18, 46), aaRef(fmt, 22, 18, 46), aaTwin(fmt, 22, 18, 46);
            EXPECT_EQ(0, polygonColor(plain, vx.data(), vy.data(), n, color));
            EXPECT_EQ(0, polygonRGBA(twin, vx.data(), vy.data(), n, r, g, b, a));
            EXPECT_EQ(0, aapolygonColor(aa, vx.data(), vy.data(), n, color));
            EXPECT_EQ(0, aapolygonRGBA(aaTwin, vx.data(), vy.data(), n, r, g, b, a));
            for (int i = 1; i <= n; ++i) {
                const int p = i - 1, q = i % n;
                lineColor(plainRef, vx[p], vy[p], vx[q], vy[q], color);
                aalineColorInt(aaRef, vx[p], vy[p], vx[q], vy[q], color, 0);
            }
            EXPECT_TRUE(samePixels(plainRef, plain));
            EXPECT_TRUE(samePixels(plainRef, twin));
            EXPECT_TRUE(samePixels(aaRef, aa));
            EXPECT_TRUE(samePixels(aaRef, aaTwin));

            TestSurface t(fmt, 22, 18, 46), tTwin(fmt, 22, 18, 46), at(fmt, 22, 18, 46), atTwin(fmt, 22, 18, 46);
            TestSurface tRef(fmt, 22, 18, 46), atRef(fmt, 22, 18, 46);
            const Sint16 tx[] = {vx[0], vx[1], vx[2]}, ty[] = {vy[0], vy[1], vy[2]};
            EXPECT_EQ(0, trigonColor(t, tx[0], ty[0], tx[1], ty[1], tx[2], ty[2], color));
            EXPECT_EQ(0, trigonRGBA(tTwin, tx[0], ty[0], tx[1], ty[1], tx[2], ty[2], r, g, b, a));
            EXPECT_EQ(0, aatrigonColor(at, tx[0], ty[0], tx[1], ty[1], tx[2], ty[2], color));
            EXPECT_EQ(0, aatrigonRGBA(atTwin, tx[0], ty[0], tx[1], ty[1], tx[2], ty[2], r, g, b, a));
            polygonColor(tRef, tx, ty, 3, color);
            aapolygonColor(atRef, tx, ty, 3, color);
            EXPECT_TRUE(samePixels(tRef, t));
            EXPECT_TRUE(samePixels(tRef, tTwin));
            EXPECT_TRUE(samePixels(atRef, at));
            EXPECT_TRUE(samePixels(atRef, atTwin));
        }
    }
}

// A closed anti-aliased outline inside the clip whose edges are neither
// axis-parallel nor diagonal writes every vertex exactly once, at the
// colour's opacity. An axis-parallel edge is drawn whole, so the vertex it
// ends on is blended twice (by design).
TEST(AAPolygon, WritesEachVertexOnce)
{
    // Black at opacity 128 over white: once gives 0x7F, twice 0x3F.
    const auto probe = [](const std::vector<Sint16> &vx, const std::vector<Sint16> &vy) {
        TestSurface s(formatNamed("xrgb8888"), 30, 24, 47);
        s.fillPixels(0xFFFFFFFF);
        EXPECT_EQ(0, aapolygonColor(s, vx.data(), vy.data(), int(vx.size()), 0x00000080));
        std::vector<Uint32> v;
        for (std::size_t i = 0; i < vx.size(); ++i)
            v.push_back(s.pixel(vx[i], vy[i]) & 0xFF);
        return v;
    };
    EXPECT_EQ(std::vector<Uint32>(5, 0x7F), probe({3, 20, 27, 12, 1}, {2, 4, 15, 22, 13}));
    // The edge (25, 18) -> (4, 18) is horizontal: (4, 18) gets both edges.
    EXPECT_EQ((std::vector<Uint32>{0x7F, 0x7F, 0x3F}), probe({5, 25, 4}, {1, 18, 18}));
}

// The forms take no lock of their own: each line or span locks once. A
// failing lock makes the result -1 while the other pieces are still drawn.
TEST(PolygonLocks, EachPieceLocksForItselfAndFailuresDoNotStopTheRest)
{
    const Sint16 vx[] = {1, 12, 10, 2}, vy[] = {1, 3, 11, 9};
    struct Draw {
        const char *name;
        long pieces;  // line or span calls that lock
        std::function<int(SDL_Surface *)> draw;
    };
    const Draw draws[] = {
        {"outline", 4, [&](SDL_Surface *s) { return polygonColor(s, vx, vy, 4, 0x11223344); }},
        {"anti-aliased outline", 4, [&](SDL_Surface *s) { return aapolygonColor(s, vx, vy, 4, 0x112233FF); }},
        {"fill", 11, [&](SDL_Surface *s) { return filledPolygonColor(s, vx, vy, 4, 0x112233FF); }},
        {"trigon", 3, [](SDL_Surface *s) { return trigonColor(s, 0, 0, 9, 2, 3, 8, 0x112233FF); }},
        {"filled trigon", 11, [](SDL_Surface *s) { return filledTrigonColor(s, 0, 0, 10, 0, 0, 10, 0x11223380); }},
    };
    for (const Draw &d : draws) {
        SCOPED_TRACE(d.name);
        TestSurface s(formatNamed("argb8888"), 14, 13, 48, mustLock());
        InterposeScope scope;
        EXPECT_EQ(0, d.draw(s));
        EXPECT_EQ(d.pieces, interpose.lockCalls);
        EXPECT_EQ(d.pieces, interpose.unlockCalls);

        TestSurface f(formatNamed("argb8888"), 14, 13, 48, mustLock());
        resetInterpose();
        interpose.failLocks = 1;
        EXPECT_EQ(-1, d.draw(f));
        EXPECT_EQ(d.pieces, interpose.lockCalls);
        EXPECT_FALSE(f.changedPixels().empty());
        EXPECT_TRUE(f.unchangedOutside(SDL_Rect{0, 0, 14, 13}));

        TestSurface none(formatNamed("argb8888"), 14, 13, 48, mustLock());
        resetInterpose();
        interpose.failLocks = -1;
        EXPECT_EQ(-1, d.draw(none));
        EXPECT_TRUE(none.unchanged());
    }
}
