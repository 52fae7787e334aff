// SPDX-License-Identifier: Zlib
// Circle and ellipse outlines: the points each shape writes and how often,
// the early reject and the single lock per shape. Also what every circle and
// ellipse form (outline, filled, anti-aliased) shares: zero and negative
// radii and the largest radii.
#include <functional>

#include <gtest/gtest.h>

#include "interpose.h"
#include "pelgra_draw.h"
#include "surfaces.h"

using namespace pgtest;

namespace {

using Points = std::vector<std::pair<int, int>>;

// The four-way plot of each offset pair around (x, y), in write order: four
// images, or two on the centre row.
Points plotted(int x, int y, const std::vector<std::pair<int, int>> &offsets)
{
    Points out;
    for (const auto &o : offsets) {
        const int ox = o.first, oy = o.second;
        if (oy > 0)
            out.insert(out.end(), {{x - ox, y + oy}, {x + ox, y + oy}, {x - ox, y - oy}, {x + ox, y - oy}});
        else
            out.insert(out.end(), {{x - ox, y}, {x + ox, y}});
    }
    return out;
}

// What the outline's writer does with each point: a plain store of the
// mapped colour when opaque, a blend by pixelColorNolock otherwise.
void replay(SDL_Surface *s, const Points &pts, Uint32 color)
{
    const Uint32 pixel = SDL_MapRGBA(s->format, Uint8(color >> 24), Uint8(color >> 16), Uint8(color >> 8), 255);
    for (const auto &p : pts) {
        if ((color & 0xFF) == 0xFF)
            fastPixelColorNolock(s, Sint16(p.first), Sint16(p.second), pixel);
        else
            pixelColorNolock(s, Sint16(p.first), Sint16(p.second), color);
    }
}

Uint8 red(Uint32 c) { return Uint8(c >> 24); }
Uint8 green(Uint32 c) { return Uint8(c >> 16); }
Uint8 blue(Uint32 c) { return Uint8(c >> 8); }
Uint8 alpha(Uint32 c) { return Uint8(c); }

} // namespace

// Each shape writes exactly these points, as often as they appear: a
// translucent colour blends a point once per write.
TEST(Outlines, WriteTheirPointsAsOftenAsTraced)
{
    struct Case {
        const char *what;
        bool circle;
        int rx, ry;
        std::vector<std::pair<int, int>> offsets;
        size_t writes, distinct;
    };
    const Case cases[] = {
        {"circle 1", true, 1, 1, {{0, 1}, {1, 0}}, 6, 4},
        {"circle 2", true, 2, 2, {{0, 2}, {2, 0}, {1, 2}, {2, 1}}, 14, 12},
        // The last step has p = q: both plots write the diagonal points.
        {"circle 3", true, 3, 3, {{0, 3}, {3, 0}, {1, 3}, {3, 1}, {2, 2}, {2, 2}}, 22, 16},
        {"circle 5", true, 5, 5, {{0, 5}, {5, 0}, {1, 5}, {5, 1}, {2, 5}, {5, 2}, {3, 4}, {4, 3}}, 30, 28},
        {"ellipse 5x5", false, 5, 5, {{0, 5}, {5, 0}, {1, 5}, {5, 1}, {2, 4}, {4, 2}, {3, 4}, {4, 3}}, 30, 28},
        // Flat: a step is plotted whenever its scaled offsets differ, so
        // (x +- 4, y +- 1) is written three times.
        {"ellipse 5x3", false, 5, 3,
         {{0, 3}, {5, 0}, {1, 3}, {5, 0}, {2, 2}, {4, 1}, {3, 2}, {4, 1}, {4, 1}, {3, 2}}, 36, 20},
        // Tall: a step whose b was plotted and whose a was plotted or equals
        // b is skipped; the narrow axis is scaled as rx * offset / ry.
        {"ellipse 3x5", false, 3, 5, {{0, 5}, {3, 0}, {0, 5}, {3, 1}, {1, 4}, {2, 2}, {1, 4}, {2, 3}}, 30, 20},
    };
    const int x = 9, y = 8;
    for (const Case &c : cases) {
        const Points pts = plotted(x, y, c.offsets);
        ASSERT_EQ(c.writes, pts.size()) << c.what;
        for (const Format &fmt : allFormats()) {
            for (Uint32 color : {0x3366CCFFu, 0x3366CC80u}) {
                SCOPED_TRACE(std::string(c.what) + " " + fmt.name + " alpha " + std::to_string(color & 0xFF));
                TestSurface a(fmt, 19, 17, 40), b(fmt, 19, 17, 40), twin(fmt, 19, 17, 40);
                if (c.circle) {
                    EXPECT_EQ(0, circleColor(a, x, y, Sint16(c.rx), color));
                    circleRGBA(twin, x, y, Sint16(c.rx), red(color), green(color), blue(color), alpha(color));
                } else {
                    EXPECT_EQ(0, ellipseColor(a, x, y, Sint16(c.rx), Sint16(c.ry), color));
                    ellipseRGBA(twin, x, y, Sint16(c.rx), Sint16(c.ry), red(color), green(color), blue(color),
                                alpha(color));
                }
                replay(b, pts, color);
                EXPECT_TRUE(samePixels(a, b));
                EXPECT_TRUE(samePixels(a, twin));
                EXPECT_TRUE(a.unchangedOutside(SDL_Rect{Sint16(x - c.rx), Sint16(y - c.ry), Uint16(2 * c.rx + 1),
                                                        Uint16(2 * c.ry + 1)}));
                if (fmt.name == std::string("xrgb8888") && (color & 0xFF) == 0xFF) {
                    // Every store clears the byte no mask covers.
                    a.fillPixels(0xFF000000);
                    a.snapshot();
                    c.circle ? circleColor(a, x, y, Sint16(c.rx), color)
                             : ellipseColor(a, x, y, Sint16(c.rx), Sint16(c.ry), color);
                    EXPECT_EQ(c.distinct, a.changedPixels().size());
                }
            }
        }
    }
}

// A circle and the ellipse with equal radii differ only where the midpoint
// rule and the rotation round differently: at radius 5 among these.
TEST(Outlines, CircleAndRoundEllipseShareTheirPixels)
{
    for (int rad : {1, 2, 3, 5, 6, 7, 8, 9}) {
        SCOPED_TRACE(rad);
        TestSurface c(formatNamed("xrgb8888"), 21, 21, 41), e(formatNamed("xrgb8888"), 21, 21, 41);
        c.fillPixels(0xFF000000);
        e.fillPixels(0xFF000000);
        c.snapshot();
        e.snapshot();
        circleColor(c, 10, 10, Sint16(rad), 0xFFFFFFFF);
        ellipseColor(e, 10, 10, Sint16(rad), Sint16(rad), 0xFFFFFFFF);
        if (rad != 5) {
            EXPECT_EQ(c.changedPixels(), e.changedPixels());
            continue;
        }
        Points onlyCircle, onlyEllipse;
        for (const auto &p : c.changedPixels())
            if (e.pixel(p.first, p.second) == 0xFF000000)
                onlyCircle.push_back(p);
        for (const auto &p : e.changedPixels())
            if (c.pixel(p.first, p.second) == 0xFF000000)
                onlyEllipse.push_back(p);
        EXPECT_EQ((Points{{8, 5}, {12, 5}, {5, 8}, {15, 8}, {5, 12}, {15, 12}, {8, 15}, {12, 15}}), onlyCircle);
        EXPECT_EQ((Points{{8, 6}, {12, 6}, {6, 8}, {14, 8}, {6, 12}, {14, 12}, {8, 14}, {12, 14}}), onlyEllipse);
    }
}

// A shape wholly beside the clip rectangle is rejected before the lock; one
// that touches it, encloses it or has a box edge that wraps round in 16 bits
// is locked and traced once, each point clipped.
TEST(Outlines, EarlyRejectAndOneLockPerShape)
{
    struct Case {
        const char *what;
        std::function<int(SDL_Surface *)> draw;
        long locks;
        Points visible;
    };
    const Uint32 opaque = 0xC0FFEEFF, translucent = 0xC0FFEE80;
    // The clip rectangle is columns 10..29, rows 5..24.
    const Case cases[] = {
        {"circle left, reaching 9", [&](SDL_Surface *s) { return circleColor(s, 5, 15, 4, opaque); }, 0, {}},
        {"circle left, reaching 10", [&](SDL_Surface *s) { return circleColor(s, 5, 15, 5, translucent); }, 1,
         {{10, 13}, {10, 14}, {10, 15}, {10, 16}, {10, 17}}},
        {"circle right", [&](SDL_Surface *s) { return circleColor(s, 33, 15, 3, opaque); }, 0, {}},
        {"circle above", [&](SDL_Surface *s) { return circleColor(s, 20, 0, 4, opaque); }, 0, {}},
        {"circle below", [&](SDL_Surface *s) { return circleColor(s, 20, 28, 3, translucent); }, 0, {}},
        {"circle touching the bottom", [&](SDL_Surface *s) { return circleColor(s, 20, 28, 4, opaque); }, 1,
         {{19, 24}, {20, 24}, {21, 24}}},
        {"circle enclosing the clip", [&](SDL_Surface *s) { return circleColor(s, 20, 15, 40, translucent); }, 1,
         {}},
        {"ellipse left, reaching 9", [&](SDL_Surface *s) { return ellipseColor(s, 5, 15, 4, 9, opaque); }, 0, {}},
        {"ellipse left, reaching 10", [&](SDL_Surface *s) { return ellipseColor(s, 5, 15, 5, 5, opaque); }, 1,
         {{10, 14}, {10, 15}, {10, 16}}},
        {"ellipse above", [&](SDL_Surface *s) { return ellipseColor(s, 20, 2, 30, 2, translucent); }, 0, {}},
        {"ellipse enclosing the clip", [&](SDL_Surface *s) { return ellipseColor(s, 20, 15, 300, 200, opaque); },
         1, {}},
        // x + rad wraps to -32759, so the box is not beside the clip.
        {"circle with a wrapped edge", [&](SDL_Surface *s) { return circleColor(s, 32767, 15, 10, opaque); }, 1,
         {}},
        {"ellipse with a wrapped edge",
         [&](SDL_Surface *s) { return ellipseRGBA(s, 20, -32760, 3, 20, 1, 2, 3, 4); }, 1, {}},
    };
    for (const Format &fmt : {formatNamed("pal8"), formatNamed("argb8888")}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(fmt.name) + " " + c.what);
            TestSurface s(fmt, 40, 30, 42, mustLock());
            s.setClip(10, 5, 20, 20);
            InterposeScope scope;
            EXPECT_EQ(0, c.draw(s));
            EXPECT_EQ(c.locks, interpose.lockCalls);
            EXPECT_EQ(c.locks, interpose.unlockCalls);
            EXPECT_EQ(c.visible, s.changedPixels());
            EXPECT_TRUE(s.unchangedOutsideClip());
        }
    }
}

TEST(Outlines, FailedLockDrawsNothing)
{
    const std::pair<const char *, std::function<int(SDL_Surface *)>> shapes[] = {
        {"circle", [](SDL_Surface *s) { return circleColor(s, 8, 8, 5, 0x123456FF); }},
        {"circle translucent", [](SDL_Surface *s) { return circleRGBA(s, 8, 8, 5, 1, 2, 3, 4); }},
        {"flat ellipse", [](SDL_Surface *s) { return ellipseColor(s, 8, 8, 7, 2, 0x12345680); }},
        {"tall ellipse", [](SDL_Surface *s) { return ellipseRGBA(s, 8, 8, 2, 7, 1, 2, 3, 255); }},
    };
    for (const auto &shape : shapes) {
        SCOPED_TRACE(shape.first);
        TestSurface s(formatNamed("rgb565"), 17, 17, 43, mustLock());
        InterposeScope scope;
        interpose.failLocks = 1;
        EXPECT_EQ(-1, shape.second(s));
        EXPECT_EQ(1, interpose.lockCalls);
        EXPECT_EQ(0, interpose.unlockCalls);
        EXPECT_TRUE(s.unchanged());
    }
}

// Every ellipse form, outline, filled and anti-aliased, settles negative
// radii (before anything else) and zero radii the same way; the circles
// settle rad 0 with pixelColor.
TEST(EllipseForms, ZeroAndNegativeRadii)
{
    using Ellipse = int (*)(SDL_Surface *, Sint16, Sint16, Sint16, Sint16, Uint32);
    using Circle = int (*)(SDL_Surface *, Sint16, Sint16, Sint16, Uint32);
    const std::pair<const char *, Ellipse> ellipses[] = {
        {"ellipseColor", ellipseColor}, {"filledEllipseColor", filledEllipseColor}, {"aaellipseColor", aaellipseColor}};
    const std::pair<const char *, Circle> circles[] = {
        {"circleColor", circleColor}, {"filledCircleColor", filledCircleColor}, {"aacircleColor", aacircleColor}};
    struct Case {
        int rx, ry;
        int result;
        std::function<int(SDL_Surface *, Uint32)> same;  // the call it amounts to; null: nothing drawn
    };
    const int x = 6, y = 5;
    const Case cases[] = {
        {-1, 5, -1, nullptr},
        {5, -1, -1, nullptr},
        {0, -1, -1, nullptr},
        {-32768, -32768, -1, nullptr},
        {0, 0, 0, [](SDL_Surface *s, Uint32 c) { return vlineColor(s, x, y, y, c); }},
        {0, 3, 0, [](SDL_Surface *s, Uint32 c) { return vlineColor(s, x, y - 3, y + 3, c); }},
        {3, 0, 0, [](SDL_Surface *s, Uint32 c) { return hlineColor(s, x - 3, x + 3, y, c); }},
    };
    for (const Format &fmt : allFormats()) {
        for (Uint32 color : {0x8899AAFFu, 0x8899AA40u}) {
            for (const auto &form : ellipses) {
                for (const Case &c : cases) {
                    SCOPED_TRACE(std::string(fmt.name) + " " + form.first + " " + std::to_string(c.rx) + "x" +
                                 std::to_string(c.ry) + " alpha " + std::to_string(color & 0xFF));
                    TestSurface s(fmt, 12, 11, 44, mustLock()), expected(fmt, 12, 11, 44);
                    InterposeScope scope;
                    EXPECT_EQ(c.result, form.second(s, x, y, Sint16(c.rx), Sint16(c.ry), color));
                    EXPECT_EQ(c.same ? 1 : 0, interpose.lockCalls);
                    if (c.same)
                        c.same(expected, color);
                    EXPECT_TRUE(samePixels(s, expected));
                    EXPECT_TRUE(s.unchangedOutside(SDL_Rect{0, 0, 12, 11}));
                    if (c.same) {
                        // The span's own lock failure is the result.
                        s.snapshot();
                        interpose.failLocks = 1;
                        EXPECT_EQ(-1, form.second(s, x, y, Sint16(c.rx), Sint16(c.ry), color));
                        EXPECT_TRUE(s.unchanged());
                    }
                }
            }
            for (const auto &form : circles) {
                SCOPED_TRACE(std::string(fmt.name) + " " + form.first);
                TestSurface s(fmt, 12, 11, 45, mustLock()), expected(fmt, 12, 11, 45);
                InterposeScope scope;
                EXPECT_EQ(-1, form.second(s, x, y, -1, color));
                EXPECT_EQ(-1, form.second(s, x, y, -32768, color));
                EXPECT_EQ(0, interpose.lockCalls);
                EXPECT_TRUE(s.unchanged());
                EXPECT_EQ(0, form.second(s, x, y, 0, color));
                EXPECT_EQ(1, interpose.lockCalls);
                pixelColor(expected, x, y, color);
                EXPECT_TRUE(samePixels(s, expected));
                s.snapshot();
                interpose.failLocks = 1;
                EXPECT_EQ(-1, form.second(s, x, y, 0, color));
                EXPECT_TRUE(s.unchanged());
            }
        }
    }
}

// The largest radii from the corners of the coordinate range, for every
// form: the 16-bit circle state wraps above 16386 and the outline stops
// being round, but every trace ends and nothing outside the clip changes.
TEST(EllipseForms, LargestRadiiEndAndStayInsideTheClip)
{
    const int centres[][2] = {{0, 0}, {-32768, 32767}, {32767, -32768}, {20, 12}, {-16000, 16000}, {-32768, -32768}};
    const int radii[][2] = {{16386, 16386}, {16387, 16387}, {32766, 32766}, {32767, 32767}, {32767, 1},
                            {1, 32767}, {32767, 32766}, {32766, 32767}, {20000, 30000}, {967, 32767}};
    for (const char *name : {"pal8", "bgr888", "rgba8888"}) {
        TestSurface s(formatNamed(name), 41, 25, 46);
        s.setClip(3, 2, 35, 20);
        for (const auto &c : centres) {
            for (const auto &r : radii) {
                SCOPED_TRACE(std::string(name) + " at " + std::to_string(c[0]) + "," + std::to_string(c[1]) +
                             " radii " + std::to_string(r[0]) + "," + std::to_string(r[1]));
                const Sint16 x = Sint16(c[0]), y = Sint16(c[1]), rx = Sint16(r[0]), ry = Sint16(r[1]);
                for (Uint32 color : {0x10203080u, 0x102030FFu}) {
                    EXPECT_EQ(0, circleColor(s, x, y, rx, color));
                    EXPECT_EQ(0, ellipseColor(s, x, y, rx, ry, color));
                    EXPECT_EQ(0, filledCircleColor(s, x, y, rx, color));
                    EXPECT_EQ(0, filledEllipseColor(s, x, y, rx, ry, color));
                    EXPECT_EQ(0, aaellipseColor(s, x, y, rx, ry, color));
                }
                ASSERT_TRUE(s.unchangedOutsideClip());
            }
        }
    }
}
