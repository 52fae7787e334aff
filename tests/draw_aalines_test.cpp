// SPDX-License-Identifier: Zlib
// Anti-aliased lines: the exact pixel pairs and opacities, the end point
// that lastPixel leaves out (also where lines of a chain cross the clip
// boundary), the delegated straight cases, and the blends on every format.
#include <algorithm>

#include <gtest/gtest.h>

#include "draw/lines_p.h"
#include "pelgra_draw.h"
#include "surfaces.h"

using namespace pgtest;

namespace {

struct Write {
    int x, y, opacity;
    bool operator==(const Write &o) const { return x == o.x && y == o.y && opacity == o.opacity; }
};

std::ostream &operator<<(std::ostream &os, const Write &w)
{
    return os << "(" << w.x << "," << w.y << ")@" << w.opacity;
}

// Black drawn over white on a 32-bit surface with all bits set: a write
// with opacity o leaves 255 - o in each channel and clears the top byte, so
// every write shows, even one with opacity 0.
struct Probe : TestSurface {
    Probe(int w, int h) : TestSurface(formatNamed("xrgb8888"), w, h, 1)
    {
        fillPixels(0xFFFFFFFF);
        snapshot();
    }
    // The writes made since the snapshot, in row order.
    std::vector<Write> writes() const
    {
        std::vector<Write> out;
        for (const auto &p : changedPixels())
            out.push_back({p.first, p.second, 255 - int(pixel(p.first, p.second) & 0xFF)});
        return out;
    }
    int opacityAt(int x, int y) const
    {
        return pixel(x, y) == 0xFFFFFFFF ? -1 : 255 - int(pixel(x, y) & 0xFF);
    }
};

std::vector<Write> rowOrder(std::vector<Write> v)
{
    std::sort(v.begin(), v.end(), [](const Write &a, const Write &b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    return v;
}

} // namespace

// Each line with both end points written (lastPixel 1) and without its
// second one (lastPixel 0).
TEST(AALine, PairsAndOpacitiesAreExact)
{
    struct Case {
        int x1, y1, x2, y2, alpha;
        std::vector<Write> writes;  // including both end points
    };
    const Case cases[] = {
        {0, 0, 4, 1, 255,
         {{0, 0, 255}, {1, 0, 190}, {1, 1, 63}, {2, 0, 126}, {2, 1, 127}, {3, 0, 62}, {3, 1, 191}, {4, 1, 255}}},
        {4, 1, 0, 0, 255,
         {{0, 0, 255}, {1, 0, 190}, {1, 1, 63}, {2, 0, 126}, {2, 1, 127}, {3, 0, 62}, {3, 1, 191}, {4, 1, 255}}},
        {0, 0, 5, 2, 255,
         {{0, 0, 255}, {1, 0, 152}, {1, 1, 101}, {2, 0, 50}, {2, 1, 203}, {3, 1, 203}, {3, 2, 50}, {4, 1, 101},
          {4, 2, 152}, {5, 2, 255}}},
        {0, 0, 1, 3, 128, {{0, 0, 128}, {0, 1, 85}, {1, 1, 42}, {0, 2, 42}, {1, 2, 85}, {1, 3, 128}}},
        {0, 0, 1, 2, 255, {{0, 0, 255}, {0, 1, 126}, {1, 1, 127}, {1, 2, 255}}},
        // The walk runs from the end with the smaller y; the minor axis
        // then runs toward smaller x.
        {4, 0, 0, 1, 255,
         {{4, 0, 255}, {3, 0, 190}, {3, 1, 63}, {2, 0, 126}, {2, 1, 127}, {1, 0, 62}, {1, 1, 191}, {0, 1, 255}}},
        {2, 4, 3, 0, 255,
         {{3, 0, 255}, {3, 1, 190}, {2, 1, 63}, {3, 2, 126}, {2, 2, 127}, {3, 3, 62}, {2, 3, 191}, {2, 4, 255}}},
        {0, 0, 3, 1, 200, {{0, 0, 200}, {1, 0, 132}, {1, 1, 66}, {2, 0, 66}, {2, 1, 132}, {3, 1, 200}}},
    };
    for (const Case &c : cases) {
        for (int lastPixel : {1, 0}) {
            SCOPED_TRACE(::testing::Message() << "(" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2
                                              << ") alpha " << c.alpha << " lastPixel " << lastPixel);
            std::vector<Write> expected;
            for (const Write &w : c.writes)
                if (lastPixel || w.x != c.x2 || w.y != c.y2)
                    expected.push_back(w);
            Probe p(6, 5);
            EXPECT_EQ(0, aalineColorInt(p, Sint16(c.x1), Sint16(c.y1), Sint16(c.x2), Sint16(c.y2),
                                        Uint32(c.alpha), lastPixel));
            EXPECT_EQ(rowOrder(expected), p.writes());
        }
    }
}

// On long lines the increment's truncation to 16 fractional bits shows: at
// step k the accumulator holds k * increment modulo 2^32, the pair has moved
// floor(k * increment / 2^32) minor steps, and the top byte is the weight.
TEST(AALine, LongLinesKeepTheTruncatedIncrement)
{
    struct Case {
        int x1, y1, x2, y2;
    };
    for (const Case &c : {Case{0, 0, 700, 233}, Case{2, 699, 500, 0}}) {
        SCOPED_TRACE(::testing::Message() << "(" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ")");
        const int xs = c.y1 <= c.y2 ? c.x1 : c.x2, xe = c.y1 <= c.y2 ? c.x2 : c.x1, ys = std::min(c.y1, c.y2);
        const int dx = std::abs(xe - xs), dy = std::abs(c.y2 - c.y1), xdir = xe >= xs ? 1 : -1;
        const bool xMajor = dx > dy;
        const uint64_t major = xMajor ? dx : dy, increment = ((uint64_t(xMajor ? dy : dx) << 16) / major) << 16;
        std::vector<Write> expected{{c.x1, c.y1, 255}, {c.x2, c.y2, 255}};
        for (uint64_t k = 1; k < major; ++k) {
            const int moved = int(k * increment >> 32), w = int((k * increment & 0xFFFFFFFF) >> 24);
            const int x = xMajor ? xs + int(k) * xdir : xs + moved * xdir, y = xMajor ? ys + moved : ys + int(k);
            expected.push_back({x, y, (255 - w) * 255 >> 8});
            expected.push_back({xMajor ? x : x + xdir, xMajor ? y + 1 : y, w * 255 >> 8});
        }
        Probe p(701, 700);
        aalineColor(p, Sint16(c.x1), Sint16(c.y1), Sint16(c.x2), Sint16(c.y2), 0x000000FF);
        ASSERT_EQ(rowOrder(expected), p.writes());
    }
}

// Horizontal, vertical and exactly diagonal lines (also one that clipping
// leaves as a single point) are the plain writers' lines, complete whatever
// lastPixel says.
TEST(AALine, StraightLinesAreDrawnWholeByThePlainWriters)
{
    struct Case {
        const char *what;
        Sint16 x1, y1, x2, y2;
    };
    const Case cases[] = {
        {"horizontal", 9, 3, 1, 3},    {"vertical", 4, 1, 4, 8},         {"diagonal", 8, 1, 2, 7},
        {"anti-diagonal", 1, 7, 7, 1}, {"clipped to a corner", -5, 5, 5, -5}, {"one point", 3, 3, 3, 3},
    };
    for (const Format &fmt : allFormats()) {
        for (const Case &c : cases) {
            for (Uint32 color : {0x4080C0FFu, 0x4080C060u}) {
                SCOPED_TRACE(std::string(fmt.name) + " " + c.what + " alpha " + std::to_string(color & 0xFF));
                TestSurface a(fmt, 10, 9, 60), b(fmt, 10, 9, 60);
                EXPECT_EQ(0, aalineColorInt(a, c.x1, c.y1, c.x2, c.y2, color, 0));
                lineColor(b, c.x1, c.y1, c.x2, c.y2, color);
                for (int y = 0; y < 9; ++y)
                    for (int x = 0; x < 10; ++x)
                        ASSERT_EQ(b.pixel(x, y), a.pixel(x, y)) << "(" << x << "," << y << ")";
            }
        }
    }
}

// A closed chain of lines with lastPixel 0 whose middle vertices lie outside
// the clip rectangle: every vertex inside is written exactly once (at the
// colour's opacity, not blended twice), and every point where clipping cut a
// line is drawn, also where the clipper hands the end points back exchanged.
TEST(AALine, ChainsCrossingTheClipWriteEachVertexOnce)
{
    const int vx[] = {5, 30, 45, 20, 6}, vy[] = {5, 8, 20, 35, 25};
    const int n = 5;
    Probe p(50, 40);
    p.setClip(0, 0, 40, 30);
    const Uint32 color = 0x00000080;
    std::vector<std::pair<int, int>> cuts;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        EXPECT_EQ(0, aalineColorInt(p, Sint16(vx[i]), Sint16(vy[i]), Sint16(vx[j]), Sint16(vy[j]), color, 0));
        Sint16 x1 = Sint16(vx[i]), y1 = Sint16(vy[i]), x2 = Sint16(vx[j]), y2 = Sint16(vy[j]);
        ASSERT_EQ(1, pelgra::clipSegment(p, &x1, &y1, &x2, &y2));
        for (const auto &e : {std::pair<int, int>{x1, y1}, std::pair<int, int>{x2, y2}})
            if (!((e.first == vx[i] && e.second == vy[i]) || (e.first == vx[j] && e.second == vy[j])))
                cuts.push_back(e);
    }
    EXPECT_EQ(4u, cuts.size());
    for (int i : {0, 1, 4})
        EXPECT_EQ(128, p.opacityAt(vx[i], vy[i])) << "vertex " << i;
    for (const auto &c : cuts)
        EXPECT_EQ(128, p.opacityAt(c.first, c.second)) << "cut point (" << c.first << "," << c.second << ")";
    EXPECT_TRUE(p.unchangedOutsideClip());
}

// Random clipped lines on every format equal their writes replayed one by
// one through pixelColorNolock with the opacities seen on a probe.
TEST(AALine, BlendsLikeThePixelWritersOnEveryFormat)
{
    Rng rng(61);
    for (const Format &fmt : allFormats()) {
        SCOPED_TRACE(fmt.name);
        for (int i = 0; i < 150; ++i) {
            const Sint16 x1 = Sint16(rng.range(-20, 60)), y1 = Sint16(rng.range(-20, 50));
            const Sint16 x2 = Sint16(rng.range(-20, 60)), y2 = Sint16(rng.range(-20, 50));
            const int cx = rng.range(0, 10), cy = rng.range(0, 10), cw = rng.range(20, 30), ch = rng.range(15, 20);
            const Uint32 color = rng.u32() | (i % 2 ? 0xFF : 0);
            const int lastPixel = rng.range(0, 1);
            Probe probe(40, 30);
            probe.setClip(cx, cy, cw, ch);
            aalineColorInt(probe, x1, y1, x2, y2, color & 0xFF, lastPixel);
            TestSurface a(fmt, 40, 30, 62), b(fmt, 40, 30, 62);
            a.setClip(cx, cy, cw, ch);
            if (lastPixel)
                aalineRGBA(a, x1, y1, x2, y2, Uint8(color >> 24), Uint8(color >> 16), Uint8(color >> 8),
                           Uint8(color));
            else
                aalineColorInt(a, x1, y1, x2, y2, color, 0);
            for (const Write &w : probe.writes())
                pixelColorNolock(b, Sint16(w.x), Sint16(w.y), (color & 0xFFFFFF00) | Uint32(w.opacity));
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 40; ++x)
                    ASSERT_EQ(b.pixel(x, y), a.pixel(x, y)) << "case " << i << " at (" << x << "," << y << ")";
            ASSERT_TRUE(a.unchangedOutsideClip());
        }
    }
}
