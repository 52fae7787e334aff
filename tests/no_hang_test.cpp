// SPDX-License-Identifier: Zlib
// Work that must stay proportional to what a call can draw. The scanline
// fill, reference and fast path alike, visits only the rows inside the clip
// rectangle, so a pie of the largest radius (some 68000 vertices over 65535
// rows) or a polygon zigzagging over 32000 rows costs what its visible rows
// cost, not billions of edge tests. Every test binary also runs under the
// CTest time limit, which turns a hang into a failure; the fuzz corpus
// holds such inputs for the fuzz runs' 2 s limit.
#include <climits>
#include <cmath>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "core/pathlevel_p.h"
#include "draw/polygons_p.h"
#include "pelgra_draw.h"
#include "surfaces.h"

using namespace pgtest;

namespace {

using Spans = std::vector<std::tuple<int, int, int>>;  // y, left, right

Spans fill(const std::vector<Sint16> &vx, const std::vector<Sint16> &vy, int32_t top, int32_t bottom)
{
    const int n = int(vx.size());
    const pelgra::Intersections buffer(n);
    Spans spans;
    pelgra::fillScanlines(vx.data(), vy.data(), n, buffer.get(), top, bottom, [&](Sint16 left, Sint16 right, Sint16 y) {
        spans.emplace_back(y, left, right);
        return 0;
    });
    return spans;
}

} // namespace

// Restricted to a band of rows, the fill gives exactly the spans that the
// whole fill gives on those rows: the polygon's own last row still decides
// which edges count there.
TEST(NoHang, FillVisitsOnlyTheRowsItCanDraw)
{
    struct Polygon {
        std::vector<Sint16> x, y;
    };
    const Polygon polygons[] = {
        {{-32768, 32767, 0}, {-32768, 0, 32767}},   // every row of Sint16
        {{0, 30, 5, 12, 20}, {0, 3, 15, 9, 15}},    // last row 15, two edges ending there
        {{10, 0, 20}, {-40, 15, 15}},
    };
    struct Band {
        int32_t top, bottom;
    };
    const Band bands[] = {{10, 20}, {-5, 15}, {15, 15}, {0, 0}, {100, 50}, {-32768, -32760}, {32760, 32767}};
    for (const Polygon &p : polygons) {
        const Spans whole = fill(p.x, p.y, INT32_MIN, INT32_MAX);
        for (const Band &b : bands) {
            SCOPED_TRACE(::testing::Message() << "rows " << b.top << ".." << b.bottom);
            Spans expected;
            for (const auto &s : whole)
                if (std::get<0>(s) >= b.top && std::get<0>(s) <= b.bottom)
                    expected.push_back(s);
            EXPECT_EQ(expected, fill(p.x, p.y, b.top, b.bottom));
        }
    }
}

TEST(NoHang, PieOfTheLargestRadiusOnASmallSurface)
{
    for (const char *name : {"argb8888", "pal8"}) {
        SCOPED_TRACE(name);
        TestSurface s(formatNamed(name), 64, 48, 1);
        const Uint32 pixel = mapRGBA(s, 0x20, 0x40, 0x60, 0xFF);
        EXPECT_EQ(0, filledPieColor(s, 0, 0, 32767, 0, 359, 0x204060FF));
        // The quadrant right of and below the centre lies inside the pie.
        for (int y = 1; y < 48; ++y)
            for (int x = 1; x < 64; ++x)
                ASSERT_EQ(pixel, s.pixel(x, y)) << x << "," << y;
        EXPECT_TRUE(s.unchangedOutside(SDL_Rect{0, 0, 64, 48}));
    }
    // The same polygon, textured, has the same rows to visit.
    TestSurface s(formatNamed("xrgb8888"), 64, 48, 2);
    TestSurface pattern(formatNamed("xrgb8888"), 3, 3, 3);
    std::vector<Sint16> vx{0}, vy{0};
    for (int a = 0; a < 68000; ++a) {
        const double t = a * (3.0 / 32767);
        vx.push_back(Sint16(32767 * std::cos(t)));
        vy.push_back(Sint16(32767 * std::sin(t)));
    }
    EXPECT_EQ(0, texturedPolygon(s, vx.data(), vy.data(), int(vx.size()), pattern, 0, 0));
    EXPECT_NE(0u, s.changedPixels().size());
}

// Edges of almost 32768 rows met first far below their upper end: the fast
// path starts their carried quotients on the first visible row, and must
// draw what the reference draws there.
TEST(NoHang, TallPolygonsOnASmallClipAtEveryLevel)
{
    std::vector<Sint16> vx, vy;
    for (int i = 0; i < 40; ++i) {
        vx.push_back(Sint16(i * 997 % 300 - 150));
        vy.push_back(Sint16(i % 2 ? 16000 : -16000 + i));
    }
    std::vector<Uint32> reference;
    for (pelgra::PathLevel level : {pelgra::PathLevel::Reference, pelgra::PathLevel::Scalar, pelgra::PathLevel::Sse2,
                                    pelgra::PathLevel::Avx2}) {
        SCOPED_TRACE(int(level));
        pelgra::limitPathLevel(level);
        TestSurface s(formatNamed("argb8888"), 40, 30, 4);
        s.setClip(0, 10, 40, 10);
        EXPECT_EQ(0, filledPolygonColor(s, vx.data(), vy.data(), int(vx.size()), 0x336699C0));
        std::vector<Uint32> pixels;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                pixels.push_back(s.pixel(x, y));
        if (reference.empty())
            reference = pixels;
        EXPECT_EQ(reference, pixels);
        EXPECT_TRUE(s.unchangedOutsideClip());
    }
    pelgra::limitPathLevel(pelgra::PathLevel::Avx2);
}
