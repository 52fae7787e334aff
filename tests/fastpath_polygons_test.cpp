// SPDX-License-Identifier: Zlib
// The polygon fill's fast paths (spans written with the colour mapped once,
// quotients carried from row to row, short rows sorted by insertion)
// against the reference fill (see fastpath_harness.h).
#include <vector>

#include <gtest/gtest.h>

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

