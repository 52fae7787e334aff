// SPDX-License-Identifier: Zlib
// Anti-aliased ellipses and circles: the writes and weights of small
// circles, the region lengths, large shapes traced on the true curve, and
// the single lock per shape. Hostile arguments for every form:
// draw_ellipses_test.
#include <algorithm>
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "draw/ellipses_p.h"
#include "interpose.h"
#include "pelgra_draw.h"
#include "surfaces.h"

using namespace pgtest;

namespace {

// One step of the first region: the on-curve pixel (xp, yp), the neighbour
// row ys and the neighbour's weight w; of the second region: the on-curve
// pixel (xp, yp), the neighbour column xs and w. Offsets from the centre.
struct ColumnStep {
    int xp, yp, ys, w;
};
struct RowStep {
    int xp, yp, xs, w;
};

struct Write {
    int x, y;
    Uint32 weight;  // 256: the colour unchanged
};

// The writes of a trace around (x, y), in the order the shape makes them.
std::vector<Write> writes(int x, int y, int ry, const std::vector<ColumnStep> &first,
                          const std::vector<RowStep> &second)
{
    std::vector<Write> out = {{x, y - ry, 256}, {x, y - ry, 256}, {x, y + ry, 256}, {x, y + ry, 256}};
    for (const ColumnStep &s : first) {
        const Uint32 on = Uint32(255 - s.w), w = Uint32(s.w);
        out.insert(out.end(), {{x + s.xp, y + s.yp, on}, {x - s.xp, y + s.yp, on}, {x + s.xp, y + s.ys, w},
                               {x - s.xp, y + s.ys, w}, {x + s.xp, y - s.yp, on}, {x - s.xp, y - s.yp, on},
                               {x + s.xp, y - s.ys, w}, {x - s.xp, y - s.ys, w}});
    }
    for (const RowStep &s : second) {
        const Uint32 on = Uint32(255 - s.w), w = Uint32(s.w);
        out.insert(out.end(), {{x + s.xp, y + s.yp, on}, {x - s.xp, y + s.yp, on}, {x + s.xp, y - s.yp, on},
                               {x - s.xp, y - s.yp, on}, {x + s.xs, y + s.yp, w}, {x - s.xs, y + s.yp, w},
                               {x + s.xs, y - s.yp, w}, {x - s.xs, y - s.yp, w}});
    }
    return out;
}

void replay(SDL_Surface *s, const std::vector<Write> &ws, Uint32 color)
{
    for (const Write &w : ws) {
        if (w.weight == 256)
            pixelColorNolock(s, Sint16(w.x), Sint16(w.y), color);
        else
            pixelColorWeightNolock(s, Sint16(w.x), Sint16(w.y), color, w.weight);
    }
}

} // namespace

// Radius 3: 52 writes, the end points at full opacity, then (x+-1, y+-3) at
// opacity 212 with (x+-1, y+-2) at 41, (x+-2, y+-2) at 191 with (x+-2, y+-3)
// at 62, and on through both regions. Radius 1: 36 writes whose overdraw
// reaches (x+-2, y+-2) and (x+-1, y+-3) at opacity 254 and writes (x+-1, y)
// at opacity 0. An opaque colour blends everywhere but at the end points.
TEST(AAEllipse, WritesOfSmallCircles)
{
    struct Case {
        int rad;
        std::vector<ColumnStep> first;
        std::vector<RowStep> second;
        size_t count;
    };
    const Case cases[] = {
        {3, {{-1, -3, -2, 42}, {-2, -2, -3, 63}, {-3, -1, 0, 127}},
         {{-3, 0, -2, 0}, {-3, 1, -2, 42}, {-3, 2, -2, 170}}, 52},
        {1, {{-1, 0, 1, 255}, {-2, 1, 2, 255}}, {{-2, 2, -1, 255}, {-2, 3, -1, 255}}, 36},
    };
    const int x = 7, y = 6;
    for (const Case &c : cases) {
        const std::vector<Write> expected = writes(x, y, c.rad, c.first, c.second);
        ASSERT_EQ(c.count, expected.size());
        for (const Format &fmt : allFormats()) {
            for (Uint32 color : {0xE0A040FFu, 0xE0A04090u}) {
                SCOPED_TRACE("rad " + std::to_string(c.rad) + " " + fmt.name + " alpha " +
                             std::to_string(color & 0xFF));
                TestSurface a(fmt, 15, 13, 60), b(fmt, 15, 13, 60), e(fmt, 15, 13, 60), twin(fmt, 15, 13, 60);
                EXPECT_EQ(0, aacircleColor(a, x, y, Sint16(c.rad), color));
                EXPECT_EQ(0, aaellipseColor(e, x, y, Sint16(c.rad), Sint16(c.rad), color));
                aacircleRGBA(twin, x, y, Sint16(c.rad), Uint8(color >> 24), Uint8(color >> 16), Uint8(color >> 8),
                             Uint8(color));
                replay(b, expected, color);
                EXPECT_TRUE(samePixels(a, b));
                EXPECT_TRUE(samePixels(a, e));
                EXPECT_TRUE(samePixels(a, twin));
                EXPECT_TRUE(a.unchangedOutside(SDL_Rect{0, 0, 15, 13}));
            }
        }
    }
    TestSurface a(formatNamed("rgba8888"), 15, 13, 61), b(formatNamed("rgba8888"), 15, 13, 61);
    aaellipseRGBA(a, 7, 6, 5, 2, 10, 20, 30, 200);
    aaellipseColor(b, 7, 6, 5, 2, 0x0A141EC8);
    EXPECT_TRUE(samePixels(a, b));
}

// One extra step per region for every 100 pixels of sqrt(rx^2 + ry^2),
// halves rounded to even; no length wraps, whatever the radii.
TEST(AAEllipse, RegionLengths)
{
    struct Case {
        int rx, ry;
        int overdraw, first, second;
    };
    const Case cases[] = {
        {1, 1, 0, 2, 2},       {3, 3, 0, 3, 3},        {20, 5, 0, 20, 2},     {5, 20, 0, 2, 20},
        {60, 40, 1, 52, 24},   {35, 35, 0, 26, 26},    {36, 35, 1, 28, 26},
        // sqrt = 50, 150 and 250 exactly: 0.5, 1.5 and 2.5 go to even.
        {30, 40, 0, 19, 33},   {90, 120, 2, 57, 99},   {150, 200, 2, 93, 163},
        {32767, 32767, 463, 23634, 23634},
        // 32767 + 329 steps: held in 16 bits this would turn negative.
        {1, 32767, 328, 329, 33096}, {32767, 1, 328, 33096, 329},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.rx) + "x" + std::to_string(c.ry));
        const pelgra::AARegions r = pelgra::aaRegions(Sint16(c.rx), Sint16(c.ry));
        EXPECT_EQ(c.overdraw, r.overdraw);
        EXPECT_EQ(c.first, r.first);
        EXPECT_EQ(c.second, r.second);
    }
}

// Far beyond the radius where 32-bit terms overflow, the trace stays on the
// curve. Seen through a 64x64 window at the top point, at the side point
// and, where the centre can be placed for it, at the point of slope 45
// degrees, every written pixel lies within 3 pixels of the true ellipse
// (the on-curve pixel and its neighbour) and the curve crosses the window.
// The centres keep both edges of the box inside the Sint16 range: a box
// edge that wraps round can make the 16-bit early reject drop the shape.
TEST(AAEllipse, LargeShapesStayOnTheCurve)
{
    const int shapes[][2] = {{967, 967},     {2000, 2000},   {10000, 10000}, {19000, 19000}, {32767, 32767},
                             {16000, 12000}, {12000, 16000}, {30000, 20000}, {32767, 25000}, {25000, 32767}};
    for (const auto &shape : shapes) {
        const int rx = shape[0], ry = shape[1];
        const double sab = std::sqrt(double(rx) * rx + double(ry) * ry);
        const int x45 = 32 + int(std::lround(double(rx) * rx / sab)), y45 = 32 + int(std::lround(double(ry) * ry / sab));
        std::vector<std::pair<int, int>> centres = {
            {rx == 32767 ? 0 : 32, ry},  // the top point at (32, 0), or (0, 0)
            {rx, ry == 32767 ? 0 : 32},  // the left point at (0, 32), or (0, 0)
        };
        if (x45 + rx <= 32767 && y45 + ry <= 32767)
            centres.emplace_back(x45, y45);  // the 45-degree point at (32, 32)
        for (const auto &c : centres) {
            SCOPED_TRACE(std::to_string(rx) + "x" + std::to_string(ry) + " at " + std::to_string(c.first) + "," +
                         std::to_string(c.second));
            TestSurface s(formatNamed("xrgb8888"), 64, 64, 62);
            // Every write, even at opacity 0, clears the byte no mask covers.
            s.fillPixels(0xFF000000);
            s.snapshot();
            EXPECT_EQ(0, aaellipseColor(s, Sint16(c.first), Sint16(c.second), Sint16(rx), Sint16(ry), 0xFFFFFFFF));
            std::vector<bool> columns(64, false), rows(64, false);
            for (const auto &p : s.changedPixels()) {
                const double dx = p.first - c.first, dy = p.second - c.second;
                const double a2 = double(rx) * rx, b2 = double(ry) * ry;
                const double f = dx * dx / a2 + dy * dy / b2;
                const double grad = 2 * std::sqrt(dx * dx / (a2 * a2) + dy * dy / (b2 * b2));
                EXPECT_LE(std::fabs(f - 1) / grad, 3.0) << "(" << p.first << "," << p.second << ")";
                columns[size_t(p.first)] = rows[size_t(p.second)] = true;
            }
            const auto count = [](const std::vector<bool> &v) { return std::count(v.begin(), v.end(), true); };
            EXPECT_GE(std::max(count(columns), count(rows)), 60);
        }
    }
}

// Rejected before the lock when wholly beside the clip rectangle; otherwise
// one lock and one unlock around the whole shape, or -1 and nothing drawn
// when the lock fails.
TEST(AAEllipse, EarlyRejectAndOneLockPerShape)
{
    struct Case {
        const char *what;
        std::function<int(SDL_Surface *)> draw;
        long locks;
    };
    // The clip rectangle is columns 10..29, rows 5..24.
    const Case cases[] = {
        {"inside", [](SDL_Surface *s) { return aaellipseColor(s, 20, 15, 6, 4, 0x405060FF); }, 1},
        {"circle twin", [](SDL_Surface *s) { return aacircleRGBA(s, 20, 15, 6, 1, 2, 3, 100); }, 1},
        {"ellipse twin", [](SDL_Surface *s) { return aaellipseRGBA(s, 20, 15, 2, 8, 1, 2, 3, 255); }, 1},
        {"beside the left", [](SDL_Surface *s) { return aacircleColor(s, 5, 15, 4, 0x405060FF); }, 0},
        {"touching the left", [](SDL_Surface *s) { return aacircleColor(s, 5, 15, 5, 0x40506080); }, 1},
        {"beside the right", [](SDL_Surface *s) { return aaellipseColor(s, 35, 15, 5, 30, 0x405060FF); }, 0},
        {"beside the top", [](SDL_Surface *s) { return aaellipseColor(s, 20, 0, 30, 4, 0x405060FF); }, 0},
        {"beside the bottom", [](SDL_Surface *s) { return aacircleColor(s, 20, 30, 5, 0x405060FF); }, 0},
        {"enclosing the clip", [](SDL_Surface *s) { return aacircleColor(s, 20, 15, 60, 0x40506080); }, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TestSurface s(formatNamed("argb8888"), 40, 30, 63, mustLock());
        s.setClip(10, 5, 20, 20);
        InterposeScope scope;
        EXPECT_EQ(0, c.draw(s));
        EXPECT_EQ(c.locks, interpose.lockCalls);
        EXPECT_EQ(c.locks, interpose.unlockCalls);
        EXPECT_TRUE(s.unchangedOutsideClip());
        if (c.locks == 0) {
            EXPECT_TRUE(s.unchanged());
            continue;
        }
        s.snapshot();
        resetInterpose();
        interpose.failLocks = 1;
        EXPECT_EQ(-1, c.draw(s));
        EXPECT_EQ(1, interpose.lockCalls);
        EXPECT_EQ(0, interpose.unlockCalls);
        EXPECT_TRUE(s.unchanged());
    }
}
