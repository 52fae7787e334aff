// SPDX-License-Identifier: Zlib
// Hostile zoom factors, angles and shrink factors on thin and tiny
// sources: every call returns NULL or a valid surface, and none asks for
// more than 256 MiB at once, neither from malloc nor as a surface (a
// request SDL refuses or the system overcommits is a fault all the same).
#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "interpose.h"
#include "pelgra_transform.h"
#include "surfaces.h"

using namespace pgtest;

namespace {

constexpr long long kLimit = 256ll << 20;

void checkResult(SDL_Surface *r, const std::string &call)
{
    EXPECT_LE(interpose.largestAlloc, std::size_t(kLimit)) << call;
    EXPECT_LE(interpose.largestSurface, kLimit) << call;
    interpose.largestAlloc = 0;
    interpose.largestSurface = 0;
    if (r == nullptr)
        return;
    EXPECT_TRUE(r->format->BitsPerPixel == 32 || r->format->BitsPerPixel == 8) << call;
    EXPECT_TRUE(r->pixels != nullptr || r->w == 0 || r->h == 0) << call;
    EXPECT_LE((long long)r->pitch * r->h, kLimit) << call;
    SDL_FreeSurface(r);
}

} // namespace

TEST(HugeFactor, NullOrAValidSurfaceAndNoRequestAbove256MiB)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double hostile[] = {0.0, -0.0, 1e-300, 0.0009, 1e6, 1e9, 1e300, inf, -inf,
                              std::numeric_limits<double>::quiet_NaN()};
    const int factors[] = {0, -1, INT_MIN, INT_MAX, 1, 2};
    struct Size {
        int w, h;
    };
    const Size sizes[] = {{1, 1}, {1, 300}, {300, 1}, {16383, 1}};
    for (const char *name : {"argb8888", "pal8", "rgb565"})
        for (const Size &sz : sizes) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(sz.w) + "x" + std::to_string(sz.h));
            TestSurface src(formatNamed(name), sz.w, sz.h, 11);
            InterposeScope scope;
            for (double u : hostile)
                for (double v : hostile) {
                    const std::string call = std::to_string(u) + ", " + std::to_string(v);
                    checkResult(zoomSurface(src, u, v, int(std::signbit(u))), "zoom " + call);
                    checkResult(rotozoomSurface(src, u, v, 0), "rotozoom " + call);
                    checkResult(rotozoomSurfaceXY(src, u, v, u, 1), "rotozoomXY " + call);
                }
            for (int fx : factors)
                for (int fy : factors)
                    checkResult(shrinkSurface(src, fx, fy), "shrink");
            EXPECT_EQ(interpose.createdSurfaces, interpose.freeSurfaceCalls);
            EXPECT_EQ(0, interpose.liveBlocks);
            EXPECT_TRUE(src.unchanged());
        }
}
