// SPDX-License-Identifier: Zlib
// The polygon fill's fast paths (spans written with the colour mapped once,
// quotients carried from row to row, short rows sorted by insertion)
// against the reference fill (see fastpath_harness.h).
#include <vector>

#include <gtest/gtest.h>

#include "draw/polygons_p.h"
#include "fastpath_harness.h"
#include "pelgra_draw.h"

using namespace pgtest;

TEST(FastPathExact, FilledPolygons)
{
    long n = 0;
    runCases("polygons", {40, 24}, [&n](Rng &rng, SDL_Surface *s) -> Draw {
        const Uint32 color = randomColor(rng, n % 3 == 0 ? 255 : Uint32(n % 256));
        ++n;
        // Now and then far-off vertices (edges too tall for the carried
        // quotient) or more vertices than its edge state holds.
        const bool far = rng.range(0, 4095) == 0;
        const int kind = rng.range(0, 63);
        const int count = far ? rng.range(3, 4) : kind == 0 ? rng.range(65, 70) : kind < 5 ? rng.range(30, 45)
                                                                                          : rng.range(3, 12);
        std::vector<Sint16> vx(static_cast<std::size_t>(count)), vy(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            vx[std::size_t(i)] = far ? rng.hostile16(0, s->w) : Sint16(rng.range(-20, s->w + 20));
            vy[std::size_t(i)] = far && i == 0 ? Sint16(rng.range(0, 1) ? 32767 : -32768) : Sint16(rng.range(-20, s->h + 20));
        }
        return [=](SDL_Surface *d, std::ostream &os) {
            os << "filledPolygonColor(" << count << " vertices from (" << vx[0] << ", " << vy[0] << "), 0x" << std::hex
               << color << ")";
            return filledPolygonColor(d, vx.data(), vy.data(), count, color);
        };
    });
}


// The fill and the sort each take their fast path where it serves: the
// carried quotients for polygons their state holds on a surface that needs
// no lock, the plain fast spans for taller edges or more vertices, and the
// reference through hlineColor on a surface that must be locked.
TEST(FastPathExact, PolygonPathsServeTheirCalls)
{
    using namespace pelgra;
    TestSurface plain(formatNamed("xrgb8888"), 8, 8, 1), locked(formatNamed("xrgb8888"), 8, 8, 1, mustLock());
    const Sint16 vx[] = {0, 7, 3}, vy[] = {0, 2, 7}, tallY[] = {-20000, 2, 20000};
    std::vector<Sint16> manyX(65), manyY(65);
    for (int i = 0; i < 65; ++i) {
        manyX[std::size_t(i)] = Sint16(i % 8);
        manyY[std::size_t(i)] = Sint16(i % 5);
    }
    Sint32 buffer[65];
    struct Expect {
        SDL_Surface *dst;
        const Sint16 *vx, *vy;
        int n;
        PolygonFillFn fast;
    };
    const Expect table[] = {
        {plain, vx, vy, 3, fill_polygon_carried},
        {plain, vx, tallY, 3, fill_polygon_spans},
        {plain, manyX.data(), manyY.data(), 65, fill_polygon_spans},
        {locked, vx, vy, 3, fill_polygon},
    };
    for (int level = 0; level <= int(cpuPathLevel()); ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        for (const Expect &e : table)
            EXPECT_EQ(level == 0 ? fill_polygon : e.fast,
                      choosePath(kPolygonFillPaths, Formats::Any, PathLevel(level), e.dst, e.vx, e.vy, e.n, buffer,
                                 Uint32(0x11223344)));
        EXPECT_EQ(level == 0 ? sort_intersections : sort_intersections_by_value,
                  choosePath(kSortPaths, Formats::Any, PathLevel(level)));
    }
}
