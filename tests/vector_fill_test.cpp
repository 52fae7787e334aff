// SPDX-License-Identifier: Zlib
// The public fills and paths: modes on every format through a fill,
// clipping and locking, paths against the one-call shapes, the hostile
// table (bad numbers, far coordinates, huge paths), allocation failure at
// every site, and calls from several threads.
#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "interpose.h"
#include "pelgra_vector.h"
#include "surfaces.h"
#include "vector/edges_p.h"
#include "vector/path_p.h"
#include "vector/shapes_p.h"
#include "vector_testing.h"

using namespace pgtest;

namespace {

pelgra_paint paintOf(Uint32 color, int blend = PELGRA_BLEND_OVER, int aa = 1)
{
    pelgra_paint p = pelgra_paint_color(color);
    p.blend = blend;
    p.antialias = aa;
    return p;
}

const int kModes[] = {PELGRA_BLEND_OVER, PELGRA_BLEND_SOURCE, PELGRA_BLEND_ADD, PELGRA_BLEND_MULTIPLY,
                      PELGRA_BLEND_SCREEN};

// Coverage of the box [2.25, 7.75] x [1.375, 4.875]: quarters and eighths
// of pixels, whose products never round on a half.
int boxCoverage(int x, int y)
{
    const double cx = x == 2 || x == 7 ? 0.75 : x > 2 && x < 7 ? 1 : 0;
    const double cy = y == 1 ? 0.625 : y == 4 ? 0.875 : y > 1 && y < 4 ? 1 : 0;
    return int(std::lround(255 * cx * cy));
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

struct PathDeleter {
    void operator()(pelgra_path *p) const { pelgra_path_destroy(p); }
};
using Path = std::unique_ptr<pelgra_path, PathDeleter>;
Path newPath() { return Path(pelgra_path_create()); }

} // namespace

// Every mode on every format, each pixel composited with its coverage.
TEST(Fill, ModesOnEveryFormatCompositeEachPixelByItsCoverage)
{
    Rng rng(11);
    for (const Format &fmt : allFormats())
        for (int mode : kModes)
            for (Uint32 alpha : {255u, 128u, 0u, 1u}) {
                SCOPED_TRACE(testing::Message() << fmt.name << " mode " << mode << " alpha " << alpha);
                TestSurface s(fmt, 10, 7, rng.next());
                const std::vector<Uint32> before = pixelsOf(s);
                const Uint32 color = (rng.u32() & 0xFFFFFF00u) | alpha;
                const pelgra_paint paint = paintOf(color, mode);
                ASSERT_EQ(0, pelgra_fill_rounded_box(s, 2.25, 1.375, 5.5, 3.5, 0, &paint));
                for (int y = 0; y < 7; ++y)
                    for (int x = 0; x < 10; ++x)
                        ASSERT_TRUE(composedAs(fmt, s, Blend(mode), color, boxCoverage(x, y),
                                               before[std::size_t(y * 10 + x)], s.pixel(x, y)))
                            << "pixel (" << x << ", " << y << ")";
                EXPECT_TRUE(s.unchangedOutside(SDL_Rect{2, 1, 6, 4}));
            }
}

// Without anti-aliasing the same box covers the pixels whose centres it
// holds, each with coverage 255.
TEST(Fill, AliasedFillsCoverWholePixels)
{
    TestSurface s(formatNamed("xrgb8888"), 10, 7, 1);
    s.fillPixels(0);
    const pelgra_paint paint = paintOf(0xFFFFFFFF, PELGRA_BLEND_OVER, 0);
    ASSERT_EQ(0, pelgra_fill_rounded_box(s, 2.25, 1.375, 5.5, 3.5, 0, &paint));
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool in = x >= 2 && x <= 7 && y >= 1 && y <= 4;
            EXPECT_EQ(in ? 0xFFFFFFu : 0u, s.pixel(x, y)) << x << "," << y;
        }
}

// Shapes anywhere, clip rectangles anywhere: nothing outside the clip.
TEST(Fill, NothingOutsideTheClipRectangleOnAnyFormat)
{
    Rng rng(12);
    guardEveryFormat(rng, 30, 20, true, int(casesHere(60, 5)), [&](TestSurface &s, int i) {
        s.setClip(rng.range(-5, 25), rng.range(-5, 15), rng.range(0, 30), rng.range(0, 20));
        if (i % 7 == 0)  // a clip rectangle SDL never makes, past the surface
            s.setClipRaw(Sint16(rng.range(-40, 40)), Sint16(rng.range(-40, 40)), Uint16(rng.range(0, 80)),
                         Uint16(rng.range(0, 80)));
        const pelgra_paint paint = paintOf(rng.u32(), kModes[i % 5], i % 3 != 0);
        const double x = rng.range(-40, 70) / 2.0, y = rng.range(-40, 50) / 2.0;
        int r;
        switch (i % 4) {
        case 0: r = pelgra_fill_circle(s, x, y, rng.range(0, 60) / 3.0, &paint); break;
        case 1: r = pelgra_fill_ellipse(s, x, y, rng.range(0, 60) / 3.0, rng.range(0, 30) / 3.0, i * 17.0, &paint); break;
        case 2: r = pelgra_fill_pie(s, x, y, rng.range(0, 40), i * 31.0, i * 73.0, &paint); break;
        default: {
            std::vector<double> xy;
            for (int k = 0; k < 12; ++k)
                xy.push_back(rng.range(-20, 60) + rng.u8() / 256.0);
            r = pelgra_fill_polygon(s, xy.data(), 6, i % 2, &paint);
        }
        }
        ASSERT_EQ(0, r);
        ASSERT_TRUE(s.unchangedOutside(clipWithin(s.get()->clip_rect, 30, 20)));
    });
}

TEST(Fill, LocksOnceAndDrawsNothingWhenTheLockFails)
{
    InterposeScope scope;
    TestSurface s(formatNamed("argb8888"), 16, 16, 3, mustLock());
    const pelgra_paint paint = paintOf(0x336699FF);
    ASSERT_EQ(0, pelgra_fill_circle(s, 8, 8, 5, &paint));
    EXPECT_EQ(1, interpose.lockCalls);
    EXPECT_EQ(1, interpose.unlockCalls);
    EXPECT_TRUE(s.unchangedOutsideClip());
    EXPECT_FALSE(s.changedPixels().empty());
    s.snapshot();
    interpose.failLocks = 1;
    EXPECT_EQ(-1, pelgra_fill_circle(s, 8, 8, 6, &paint));
    EXPECT_TRUE(s.unchanged());
    EXPECT_EQ(1, interpose.unlockCalls);
}

// A path gives the bytes of the one-call shape it holds; curves come close
// to the areas they bound.
TEST(Paths, PathsFillAsTheOneCallShapes)
{
    struct Pair {
        const char *name;
        std::function<int(pelgra_path *)> add;
        std::function<int(SDL_Surface *, const pelgra_paint *)> fill;
    };
    const double tri[] = {2.5, 1.25, 27.75, 9.5, 6, 18.125, 14, -3};
    const std::vector<Pair> pairs = {
        {"circle", [](pelgra_path *p) { return pelgra_path_add_ellipse(p, 12.3, 9.7, 7.6, 7.6, 0); },
         [](SDL_Surface *s, const pelgra_paint *q) { return pelgra_fill_circle(s, 12.3, 9.7, 7.6, q); }},
        {"ellipse", [](pelgra_path *p) { return pelgra_path_add_ellipse(p, 15, 10, 12, 4.5, 30); },
         [](SDL_Surface *s, const pelgra_paint *q) { return pelgra_fill_ellipse(s, 15, 10, 12, 4.5, 30, q); }},
        {"pie", [](pelgra_path *p) { return pelgra_path_add_pie(p, 14, 10, 9, 300, 45); },
         [](SDL_Surface *s, const pelgra_paint *q) { return pelgra_fill_pie(s, 14, 10, 9, 300, 45, q); }},
        {"rounded box", [](pelgra_path *p) { return pelgra_path_add_rounded_rect(p, 3.5, 2, 20, 14.5, 40); },
         [](SDL_Surface *s, const pelgra_paint *q) { return pelgra_fill_rounded_box(s, 3.5, 2, 20, 14.5, 40, q); }},
        {"polygon", [&](pelgra_path *p) { return pelgra_path_add_polygon(p, tri, 4); },
         [&](SDL_Surface *s, const pelgra_paint *q) { return pelgra_fill_polygon(s, tri, 4, PELGRA_FILL_NONZERO, q); }},
    };
    for (const Pair &pair : pairs)
        for (int aa : {1, 0}) {
            SCOPED_TRACE(pair.name);
            TestSurface a(formatNamed("rgb565"), 30, 20, 4), b(formatNamed("rgb565"), 30, 20, 4);
            const pelgra_paint paint = paintOf(0xC0FFEE80, PELGRA_BLEND_OVER, aa);
            Path path = newPath();
            ASSERT_EQ(0, pair.add(path.get()));
            ASSERT_EQ(0, pelgra_fill_path(a, path.get(), PELGRA_FILL_NONZERO, &paint));
            ASSERT_EQ(0, pair.fill(b, &paint));
            EXPECT_TRUE(samePixels(a, b));
            EXPECT_FALSE(a.changedPixels().empty());
        }
}

// Total coverage against the area: the region between a quadratic curve
// and its chord is 2/3 of the triangle of its control points; a cubic
// through the corners of a quarter circle bounds almost its area.
TEST(Paths, CurvesBoundTheirAreas)
{
    auto total = [](const std::function<void(pelgra_path *)> &build) {
        TestSurface s(formatNamed("xrgb8888"), 64, 64, 1);
        s.fillPixels(0);
        Path p = newPath();
        build(p.get());
        const pelgra_paint paint = paintOf(0xFF0000FF);
        EXPECT_EQ(0, pelgra_fill_path(s, p.get(), PELGRA_FILL_EVENODD, &paint));
        double sum = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                sum += (s.pixel(x, y) >> 16) / 255.0;
        return sum;
    };
    const double quad = total([](pelgra_path *p) {
        pelgra_path_move_to(p, 4, 50);
        pelgra_path_quad_to(p, 30, -10, 60, 50);
        pelgra_path_close(p);
    });
    EXPECT_NEAR(2.0 / 3 * (0.5 * 56 * 60), quad, 0.5);
    // Control points 0.5523 r along the tangents: area within 0.03% of pi r^2 / 4.
    const double k = 0.5522847498 * 50;
    const double cubic = total([&](pelgra_path *p) {
        pelgra_path_move_to(p, 5, 5);
        pelgra_path_line_to(p, 55, 5);
        pelgra_path_cubic_to(p, 55, 5 + k, 5 + k, 55, 5, 55);
    });
    EXPECT_NEAR(M_PI * 2500 / 4, cubic, 0.0004 * M_PI * 2500 / 4 + 0.5);
}

// Line, arc and close semantics: a line without a current point starts a
// subpath, an arc joins the current point by a line, close returns to the
// start and the next line starts from there.
TEST(Paths, SubpathsStartAndCloseAsDocumented)
{
    auto draw = [](const std::function<void(pelgra_path *)> &build) {
        auto s = std::make_unique<TestSurface>(formatNamed("xrgb8888"), 24, 24, 1);
        s->fillPixels(0);
        Path p = newPath();
        build(p.get());
        const pelgra_paint paint = paintOf(0xFFFFFFFF);
        EXPECT_EQ(0, pelgra_fill_path(*s, p.get(), PELGRA_FILL_NONZERO, &paint));
        return s;
    };
    const double sq[] = {2, 2, 12, 2, 12, 12, 2, 12};
    const auto square = draw([&](pelgra_path *p) { pelgra_path_add_polygon(p, sq, 4); });
    // line_to first, no close: the same square.
    const auto lines = draw([](pelgra_path *p) {
        pelgra_path_line_to(p, 2, 2);
        pelgra_path_line_to(p, 12, 2);
        pelgra_path_line_to(p, 12, 12);
        pelgra_path_line_to(p, 2, 12);
    });
    EXPECT_TRUE(samePixels(*square, *lines));
    // A half disc from an arc joined to its centre: the pie of 0..180.
    const auto half = draw([](pelgra_path *p) {
        pelgra_path_move_to(p, 12, 12);
        pelgra_path_arc(p, 12, 12, 8, 8, 0, 180);
    });
    TestSurface pie(formatNamed("xrgb8888"), 24, 24, 1);
    pie.fillPixels(0);
    const pelgra_paint paint = paintOf(0xFFFFFFFF);
    ASSERT_EQ(0, pelgra_fill_pie(pie, 12, 12, 8, 0, 180, &paint));
    EXPECT_TRUE(samePixels(*half, pie));
    // After close, the current point is the start: the second triangle
    // shares it.
    const auto two = draw([](pelgra_path *p) {
        pelgra_path_move_to(p, 2, 2);
        pelgra_path_line_to(p, 12, 2);
        pelgra_path_line_to(p, 2, 12);
        pelgra_path_close(p);
        pelgra_path_line_to(p, 20, 20);
        pelgra_path_line_to(p, 2, 20);
    });
    EXPECT_EQ(0xFFFFFFu, two->pixel(3, 3));
    EXPECT_EQ(0xFFFFFFu, two->pixel(4, 17));
    EXPECT_EQ(0u, two->pixel(11, 10));
    // Clearing keeps nothing of what was there.
    Path p = newPath();
    pelgra_path_add_rect(p.get(), 0, 0, 24, 24);
    pelgra_path_clear(p.get());
    pelgra_path_add_polygon(p.get(), sq, 4);
    TestSurface again(formatNamed("xrgb8888"), 24, 24, 1);
    again.fillPixels(0);
    ASSERT_EQ(0, pelgra_fill_path(again, p.get(), PELGRA_FILL_NONZERO, &paint));
    EXPECT_TRUE(samePixels(*square, again));
}

// Bad numbers and bad pointers: -1, nothing drawn, nothing allocated;
// zero areas: 0 and nothing drawn.
TEST(Hostile, BadArgumentsAreRefusedBeforeAnything)
{
    InterposeScope scope;
    TestSurface s(formatNamed("argb8888"), 16, 16, 1);
    Path path = newPath();
    const pelgra_paint good = paintOf(0xFFFFFFFF);
    pelgra_paint badMode = good, badMode2 = good;
    badMode.blend = 5;
    badMode2.blend = -1;
    const double poly[] = {1, 1, 10, 2, 5, kNaN};
    const double flat[] = {1, 1, 10, 1, 5, 1};
    struct Case {
        const char *what;
        int want;
        std::function<int()> call;
    };
    const std::vector<Case> cases = {
        {"circle NaN x", -1, [&] { return pelgra_fill_circle(s, kNaN, 5, 3, &good); }},
        {"circle inf r", -1, [&] { return pelgra_fill_circle(s, 5, 5, kInf, &good); }},
        {"circle r < 0", -1, [&] { return pelgra_fill_circle(s, 5, 5, -1, &good); }},
        {"circle r -0", 0, [&] { return pelgra_fill_circle(s, 5, 5, -0.0, &good); }},
        {"circle r 0", 0, [&] { return pelgra_fill_circle(s, 5, 5, 0, &good); }},
        {"circle NULL dst", -1, [&] { return pelgra_fill_circle(nullptr, 5, 5, 3, &good); }},
        {"circle NULL paint", -1, [&] { return pelgra_fill_circle(s, 5, 5, 3, nullptr); }},
        {"circle mode 5", -1, [&] { return pelgra_fill_circle(s, 5, 5, 3, &badMode); }},
        {"circle mode -1", -1, [&] { return pelgra_fill_circle(s, 5, 5, 3, &badMode2); }},
        {"zero circle mode 5", -1, [&] { return pelgra_fill_circle(s, 5, 5, 0, &badMode); }},
        {"ellipse NaN angle", -1, [&] { return pelgra_fill_ellipse(s, 5, 5, 3, 2, kNaN, &good); }},
        {"ellipse -inf angle", -1, [&] { return pelgra_fill_ellipse(s, 5, 5, 3, 2, -kInf, &good); }},
        {"ellipse ry < 0", -1, [&] { return pelgra_fill_ellipse(s, 5, 5, 3, -2, 0, &good); }},
        {"ellipse ry 0", 0, [&] { return pelgra_fill_ellipse(s, 5, 5, 3, 0, 10, &good); }},
        {"pie NaN end", -1, [&] { return pelgra_fill_pie(s, 5, 5, 3, 0, kNaN, &good); }},
        {"pie equal angles", 0, [&] { return pelgra_fill_pie(s, 5, 5, 3, 40, 40, &good); }},
        {"pie r < 0", -1, [&] { return pelgra_fill_pie(s, 5, 5, -3, 0, 90, &good); }},
        {"box w < 0", -1, [&] { return pelgra_fill_rounded_box(s, 1, 1, -5, 5, 1, &good); }},
        {"box r < 0", -1, [&] { return pelgra_fill_rounded_box(s, 1, 1, 5, 5, -1, &good); }},
        {"box inf y", -1, [&] { return pelgra_fill_rounded_box(s, 1, kInf, 5, 5, 1, &good); }},
        {"box h 0", 0, [&] { return pelgra_fill_rounded_box(s, 1, 1, 5, 0, 1, &good); }},
        {"polygon NaN", -1, [&] { return pelgra_fill_polygon(s, poly, 3, PELGRA_FILL_NONZERO, &good); }},
        {"polygon n < 0", -1, [&] { return pelgra_fill_polygon(s, flat, -1, PELGRA_FILL_NONZERO, &good); }},
        {"polygon NULL", -1, [&] { return pelgra_fill_polygon(s, nullptr, 3, PELGRA_FILL_NONZERO, &good); }},
        {"polygon rule 2", -1, [&] { return pelgra_fill_polygon(s, flat, 3, 2, &good); }},
        {"polygon two points", 0, [&] { return pelgra_fill_polygon(s, flat, 2, PELGRA_FILL_NONZERO, &good); }},
        {"polygon flat", 0, [&] { return pelgra_fill_polygon(s, flat, 3, PELGRA_FILL_EVENODD, &good); }},
        {"path NULL", -1, [&] { return pelgra_fill_path(s, nullptr, PELGRA_FILL_NONZERO, &good); }},
        {"path rule 7", -1, [&] { return pelgra_fill_path(s, path.get(), 7, &good); }},
        {"empty path", 0, [&] { return pelgra_fill_path(s, path.get(), PELGRA_FILL_NONZERO, &good); }},
    };
    for (const Case &c : cases) {
        interpose.allocCalls = 0;
        EXPECT_EQ(c.want, c.call()) << c.what;
        EXPECT_TRUE(s.unchanged()) << c.what;
        if (c.want == -1) {
            EXPECT_EQ(0, interpose.allocCalls) << c.what;
        }
    }
    // Surfaces the compositor does not take: packed 1- and 4-bit pixels,
    // over bytes of the test's own (some SDL 1.2s make 8-bit surfaces when
    // SDL_CreateRGBSurface is asked for fewer bits).
    for (int depth : {1, 4}) {
        Uint8 bytes[32] = {};
        SDL_Surface *packed = SDL_CreateRGBSurfaceFrom(bytes, 16, 4, depth, 16 * depth / 8, 0, 0, 0, 0);
        ASSERT_NE(nullptr, packed);
        EXPECT_EQ(-1, pelgra_fill_circle(packed, 5, 2, 2, &good)) << depth;
        SDL_FreeSurface(packed);
    }
}

TEST(Hostile, PathAppendersRefuseBadNumbersAndLeaveThePath)
{
    Path p = newPath();
    ASSERT_EQ(0, pelgra_path_move_to(p.get(), 1, 1));
    const std::size_t verbs = p->verbCount, coords = p->coordCount;
    const double bad[] = {0, 0, 1, kInf, 2, 2};
    const std::vector<std::function<int()>> calls = {
        [&] { return pelgra_path_move_to(p.get(), kNaN, 0); },
        [&] { return pelgra_path_line_to(p.get(), 0, kInf); },
        [&] { return pelgra_path_quad_to(p.get(), 0, 0, kNaN, 1); },
        [&] { return pelgra_path_cubic_to(p.get(), 0, 0, 1, 1, 2, -kInf); },
        [&] { return pelgra_path_arc(p.get(), 0, 0, 1, 1, 0, kNaN); },
        [&] { return pelgra_path_arc(p.get(), 0, 0, -1, 1, 0, 90); },
        [&] { return pelgra_path_add_rect(p.get(), 0, 0, -1, 1); },
        [&] { return pelgra_path_add_rounded_rect(p.get(), 0, 0, 1, 1, -1); },
        [&] { return pelgra_path_add_rounded_rect4(p.get(), 0, 0, 4, 4, 1, 1, kNaN, 1); },
        [&] { return pelgra_path_add_ellipse(p.get(), 0, 0, 1, 1, kInf); },
        [&] { return pelgra_path_add_pie(p.get(), 0, 0, -2, 0, 90); },
        [&] { return pelgra_path_add_polygon(p.get(), bad, 3); },
        [&] { return pelgra_path_add_polygon(p.get(), nullptr, 3); },
        [&] { return pelgra_path_add_polygon(p.get(), bad, -1); },
        [&] { return pelgra_path_move_to(nullptr, 0, 0); },
        [&] { return pelgra_path_close(nullptr); },
    };
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(-1, calls[i]()) << "call " << i;
        EXPECT_EQ(verbs, p->verbCount) << "call " << i;
        EXPECT_EQ(coords, p->coordCount) << "call " << i;
    }
    // Zero areas add nothing and succeed.
    EXPECT_EQ(0, pelgra_path_add_rect(p.get(), 0, 0, 0, 5));
    EXPECT_EQ(0, pelgra_path_add_ellipse(p.get(), 0, 0, 3, 0, 0));
    EXPECT_EQ(0, pelgra_path_add_pie(p.get(), 0, 0, 3, 10, 10));
    EXPECT_EQ(0, pelgra_path_add_polygon(p.get(), nullptr, 0));
    EXPECT_EQ(verbs, p->verbCount);
    pelgra_path_destroy(nullptr);
    pelgra_path_clear(nullptr);
}

// Coordinates far outside: clipped, never wrapped, and cheap. A circle of
// radius 10^9 crossing the surface is flattened only where it shows.
TEST(Hostile, FarCoordinatesAreClippedAndCheap)
{
    const SDL_Rect clip{0, 0, 64, 48};
    pelgra::vector::EdgeList edges(clip);
    pelgra::vector::EdgeBuilder b{edges};
    // Centre 10^9 below the middle of the top row: the arc runs through row 0.
    pelgra::vector::ellipseShape(b, 32, 1e9 + 0.5, 1e9, 1e9, 0);
    edges.finish();
    EXPECT_LT(edges.size(), 400u);

    TestSurface s(formatNamed("xrgb8888"), 64, 48, 1);
    s.fillPixels(0);
    const pelgra_paint paint = paintOf(0xFFFFFFFF);
    ASSERT_EQ(0, pelgra_fill_circle(s, 32, 1e9 + 0.5, 1e9, &paint));
    // Row 0 is half covered (the arc is flat to 1/2000 px across the
    // surface), every row below wholly.
    for (int x = 0; x < 64; ++x) {
        EXPECT_NEAR(128, double(s.pixel(x, 0) >> 16), 1.0) << x;
        EXPECT_EQ(0xFFFFFFu, s.pixel(x, 47)) << x;
    }
    // Triangles with vertices at 1e9, 1e18, 1e300 and the largest double
    // that cover the whole surface, or pass beside it.
    for (double far : {1e9, 1e18, 1e300, DBL_MAX}) {
        SCOPED_TRACE(far);
        s.fillPixels(0);
        const double cover[] = {-far, -far, far, -far, 0, far};
        ASSERT_EQ(0, pelgra_fill_polygon(s, cover, 3, PELGRA_FILL_NONZERO, &paint));
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                ASSERT_EQ(0xFFFFFFu, s.pixel(x, y)) << x << "," << y;
        s.fillPixels(0);
        const double beside[] = {-far, -far, -far, far, -1, 0};
        ASSERT_EQ(0, pelgra_fill_polygon(s, beside, 3, PELGRA_FILL_EVENODD, &paint));
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                ASSERT_EQ(0u, s.pixel(x, y)) << x << "," << y;
        // Far curves: a quadratic and a cubic bulging far out of the
        // surface and coming back.
        Path p = newPath();
        pelgra_path_move_to(p.get(), 10, 10);
        pelgra_path_quad_to(p.get(), far, -far, 50, 10);
        pelgra_path_cubic_to(p.get(), -far, far, far, far, 10, 40);
        pelgra_path_arc(p.get(), 30, 30, far, far, 10, 350);
        EXPECT_EQ(0, pelgra_fill_path(s, p.get(), PELGRA_FILL_NONZERO, &paint));
    }
}

// A path of a million segments: a regular polygon that is all but the
// circle through its corners.
TEST(Hostile, PathOfAMillionSegments)
{
    const int n = 1000000;
    std::vector<double> xy(2 * std::size_t(n));
    for (int i = 0; i < n; ++i) {
        const double t = 2 * M_PI * i / n;
        xy[2 * std::size_t(i)] = 40 + 30 * std::cos(t);
        xy[2 * std::size_t(i) + 1] = 40 + 30 * std::sin(t);
    }
    TestSurface a(formatNamed("xrgb8888"), 80, 80, 1), b(formatNamed("xrgb8888"), 80, 80, 1);
    a.fillPixels(0);
    b.fillPixels(0);
    const pelgra_paint paint = paintOf(0xFFFFFFFF);
    Path p = newPath();
    ASSERT_EQ(0, pelgra_path_add_polygon(p.get(), xy.data(), n));
    ASSERT_EQ(0, pelgra_fill_path(a, p.get(), PELGRA_FILL_NONZERO, &paint));
    ASSERT_EQ(0, pelgra_fill_circle(b, 40, 40, 30, &paint));
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
            ASSERT_NEAR(double(a.pixel(x, y) & 0xFF), double(b.pixel(x, y) & 0xFF), 5.0) << x << "," << y;
}

// The k-th allocation fails, for every k a call makes: -1, nothing drawn,
// the path as it was, nothing leaked.
TEST(Hostile, AllocationFailureAtEverySite)
{
    Path p = newPath();
    for (int i = 0; i < 40; ++i)
        pelgra_path_add_ellipse(p.get(), 10 + i, 12, 8, 5, i * 9.0);
    const double tri[] = {0, 0, 30, 5, 5, 30};
    const std::vector<DrawCall> calls = {
        {"path", [&](SDL_Surface *s) {
             const pelgra_paint paint = paintOf(0x80808080);
             return pelgra_fill_path(s, p.get(), PELGRA_FILL_EVENODD, &paint);
         }},
        {"circle", [](SDL_Surface *s) {
             const pelgra_paint paint = paintOf(0x80808080);
             return pelgra_fill_circle(s, 20, 20, 15, &paint);
         }},
        {"polygon", [&](SDL_Surface *s) {
             const pelgra_paint paint = paintOf(0x80808080, PELGRA_BLEND_OVER, 0);
             return pelgra_fill_polygon(s, tri, 3, PELGRA_FILL_NONZERO, &paint);
         }},
    };
    const std::size_t verbs = p->verbCount;
    expectEveryAllocationFailureRefused(calls, 2, [&] { EXPECT_EQ(verbs, p->verbCount); });
    // The appenders: each reservation fails in turn, and the path stays.
    for (long k = 1; k <= 2; ++k) {
        InterposeScope scope;
        Path q = newPath();
        ASSERT_EQ(0, pelgra_path_move_to(q.get(), 1, 2));
        interpose.allocCalls = 0;
        interpose.failAllocAt = k;
        std::vector<double> big(4000, 1.0);
        EXPECT_EQ(-1, pelgra_path_add_polygon(q.get(), big.data(), 2000)) << k;
        EXPECT_EQ(1u, q->verbCount);
        EXPECT_EQ(2u, q->coordCount);
    }
    InterposeScope scope;
    interpose.failAllocAt = 1;
    EXPECT_EQ(nullptr, pelgra_path_create());
}

// Fills on separate surfaces from several threads give what one thread
// gives: no shared state.
TEST(Threads, SeparateSurfacesFromSeveralThreads)
{
    auto draw = [](SDL_Surface *s, int seed) {
        Rng rng{uint64_t(seed)};
        for (int i = 0; i < 200; ++i) {
            const pelgra_paint paint = paintOf(rng.u32(), kModes[i % 5], i % 4 != 0);
            pelgra_fill_ellipse(s, rng.range(0, 64), rng.range(0, 64), rng.range(1, 30), rng.range(1, 30), i, &paint);
        }
    };
    std::vector<std::unique_ptr<TestSurface>> alone, together;
    for (int t = 0; t < 4; ++t) {
        alone.push_back(std::make_unique<TestSurface>(allFormats()[std::size_t(t * 2)], 64, 64, 9));
        together.push_back(std::make_unique<TestSurface>(allFormats()[std::size_t(t * 2)], 64, 64, 9));
        draw(*alone.back(), t);
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] { draw(*together[std::size_t(t)], t); });
    for (std::thread &th : threads)
        th.join();
    for (int t = 0; t < 4; ++t)
        EXPECT_TRUE(samePixels(*alone[std::size_t(t)], *together[std::size_t(t)])) << t;
}
