// SPDX-License-Identifier: Zlib
// The circle and ellipse fast paths (outlines stored through carried row
// addresses, fills drawn row by row through the span writer) against their
// reference paths (see fastpath_harness.h).
#include <gtest/gtest.h>

#include "draw/ellipses_p.h"
#include "fastpath_harness.h"
#include "pelgra_draw.h"

using namespace pgtest;

namespace {

// Mostly radii that reach over the canvas' edges now and then; sometimes
// 0 or 1, larger ones than a fill gathers, and (rarely, as they cost the
// most) ones whose traces wrap.
Sint16 radius(Rng &rng)
{
    const int kind = rng.range(0, 255);
    if (kind < 8)
        return Sint16(rng.range(0, 1));
    if (kind < 12)
        return Sint16(rng.range(1000, 3000));
    if (kind == 12)
        return Sint16(rng.range(16300, 32767));
    return Sint16(rng.range(1, 70));
}

// Opaque colours for half of the cases, the other half cycling through
// every alpha.
Uint32 shapeColor(Rng &rng, long &n)
{
    const long k = n++;
    return randomColor(rng, k % 2 == 0 ? 255 : Uint32(k / 2 % 256));
}

} // namespace

TEST(FastPathExact, CircleOutlines)
{
    long n = 0;
    runCases("circles", {90, 60}, [&n](Rng &rng, SDL_Surface *s) -> Draw {
        const Sint16 x = coordinate(rng, s->w), y = coordinate(rng, s->h), r = radius(rng);
        const Uint32 color = shapeColor(rng, n);
        return [=](SDL_Surface *d, std::ostream &os) {
            os << "circleColor(" << x << ", " << y << ", " << r << ", 0x" << std::hex << color << ")";
            return circleColor(d, x, y, r, color);
        };
    });
}

TEST(FastPathExact, FilledCirclesAndEllipses)
{
    long n = 0;
    runCases("fills", {90, 60}, [&n](Rng &rng, SDL_Surface *s) -> Draw {
        const Sint16 x = coordinate(rng, s->w), y = coordinate(rng, s->h), rx = radius(rng), ry = radius(rng);
        const Uint32 color = shapeColor(rng, n);
        const bool circle = rng.range(0, 1) == 0;
        return [=](SDL_Surface *d, std::ostream &os) {
            os << (circle ? "filledCircleColor(" : "filledEllipseColor(") << x << ", " << y << ", " << rx;
            if (!circle)
                os << ", " << ry;
            os << ", 0x" << std::hex << color << ")";
            return circle ? filledCircleColor(d, x, y, rx, color) : filledEllipseColor(d, x, y, rx, ry, color);
        };
    });
}

// The outline's kernels serve opaque colours on 1-, 2- and 4-byte pixels
// where no point wraps; the fills' span writer serves surfaces that need
// no lock.
TEST(FastPathExact, CirclePathsServeTheirCalls)
{
    using namespace pelgra;
    struct Outline {
        const char *format;
        Sint16 x, rad;
        Uint32 color;
        CircleOutlineFn fast;
    };
    const Outline outlines[] = {
        {"pal8", 10, 5, 0x112233FF, outline_circle_8},
        {"rgb565", 10, 5, 0x112233FF, outline_circle_16},
        {"rgb888", 10, 5, 0x112233FF, outline_circle},
        {"argb8888", 10, 5, 0x112233FF, outline_circle},
        {"xrgb8888", 10, 5, 0x112233FE, outline_circle},
        {"xrgb8888", 10, 16387, 0x112233FF, outline_circle},
        {"xrgb8888", 32000, 800, 0x112233FF, outline_circle},
    };
    TestSurface plain(formatNamed("xrgb8888"), 8, 8, 1), locked(formatNamed("xrgb8888"), 8, 8, 1, mustLock());
    for (int level = 0; level <= int(cpuPathLevel()); ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const PathLevel l = PathLevel(level);
        for (const Outline &o : outlines) {
            TestSurface s(formatNamed(o.format), 4, 4, 1);
            EXPECT_EQ(level == 0 ? outline_circle : o.fast,
                      choosePath(kCircleOutlinePaths, formatsOf(s.get()->format), l, s.get(), o.x, 2, o.rad, o.color))
                << o.format << " radius " << o.rad;
        }
        EXPECT_EQ(level == 0 ? fill_circle : fill_circle_spans,
                  choosePath(kFilledCirclePaths, Formats::Any, l, plain.get(), 2, 2, 3, Uint32(0x11223344)));
        EXPECT_EQ(fill_circle, choosePath(kFilledCirclePaths, Formats::Any, l, locked.get(), 2, 2, 3, Uint32(0x11223344)));
        EXPECT_EQ(level == 0 ? fill_ellipse : fill_ellipse_spans,
                  choosePath(kFilledEllipsePaths, Formats::Any, l, plain.get(), 2, 2, 3, 2, Uint32(0x11223344)));
        EXPECT_EQ(fill_ellipse,
                  choosePath(kFilledEllipsePaths, Formats::Any, l, locked.get(), 2, 2, 3, 2, Uint32(0x11223344)));
    }
}
