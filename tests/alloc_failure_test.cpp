// SPDX-License-Identifier: Zlib
// Allocation failure at every site in turn. For each operation that
// allocates (the polygon intersection buffer, pie and Bezier working
// arrays, glyph surfaces, zoom step tables, temporary and target surfaces)
// the k-th malloc or realloc fails, and separately the k-th
// SDL_CreateRGBSurface, for k = 1, 2, ... until the operation makes fewer
// than k such calls. Each failure must give -1 (drawing) or NULL (surface
// making), write nothing to the target, leave the source as it was, leak
// nothing, and keep the intersection buffer as it was.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "draw/polygons_p.h"
#include "interpose.h"
#include "pelgra_draw.h"
#include "pelgra_image.h"
#include "pelgra_transform.h"
#include "surfaces.h"

using namespace pgtest;

namespace {

// A zigzag of more vertices than the intersection buffer holds, so that
// every fill has to grow it.
struct Growing {
    std::vector<Sint16> x, y;
    Growing()
    {
        const int n = pelgra::intersectionCapacity() + 5;
        for (int i = 0; i < n; ++i) {
            x.push_back(Sint16(i * 37 % 41 - 1));
            y.push_back(Sint16(i * 11 % 31 - 1));
        }
    }
    int n() const { return int(x.size()); }
};

// True when the surface-making call failed (NULL); frees a result.
bool nullResult(SDL_Surface *r)
{
    if (r == nullptr)
        return true;
    SDL_FreeSurface(r);
    return false;
}

struct Operation {
    const char *name;
    const char *format;  // of the target (drawing) or the source (surface making)
    bool makesSurface;
    // Runs the operation; true when it reports failure.
    std::function<bool(SDL_Surface *)> run;
    int allocSites, surfaceSites;  // at least that many of each
    std::function<void()> prepare = [] {};  // before each run, uncounted
};

const std::vector<Operation> &operations()
{
    static TestSurface pattern(formatNamed("argb8888"), 4, 4, 90);
    static const std::vector<Operation> ops = {
        {"filled polygon", "argb8888", false,
         [](SDL_Surface *s) {
             Growing p;
             return filledPolygonColor(s, p.x.data(), p.y.data(), p.n(), 0x11223380) == -1;
         },
         1, 0},
        {"textured polygon", "rgb565", false,
         [](SDL_Surface *s) {
             Growing p;
             return texturedPolygon(s, p.x.data(), p.y.data(), p.n(), pattern, 3, -2) == -1;
         },
         1, 0},
        {"filled pie", "pal8", false,
         [](SDL_Surface *s) {
             // Radius enough for more vertices than the buffer holds.
             const int rad = pelgra::intersectionCapacity() * 3 / 6 + 12;
             return filledPieColor(s, 20, 15, Sint16(rad), 0, 359, 0x445566FF) == -1;
         },
         2, 0},
        {"pie", "rgb888", false, [](SDL_Surface *s) { return pieColor(s, 20, 15, 12, 30, 300, 0x778899FF) == -1; },
         1, 0},
        {"bezier", "xrgb8888", false,
         [](SDL_Surface *s) {
             const Sint16 vx[] = {0, 30, 5, 39}, vy[] = {0, 10, 29, 3};
             return bezierColor(s, vx, vy, 4, 5, 0xAABBCCFF) == -1;
         },
         2, 0},
        {"character", "argb1555", false,
         [](SDL_Surface *s) { return characterColor(s, 3, 4, 'G', 0xDDEEFFFF) == -1; }, 0, 1,
         // An empty glyph cache: the glyph is made anew.
         [] { pelgraPrimitivesSetFont(nullptr, 8, 8); }},
        {"zoom", "argb8888", true, [](SDL_Surface *s) { return nullResult(zoomSurface(s, 1.7, -0.6, 0)); }, 2, 1},
        {"zoom of a 16-bit copy", "rgb565", true, [](SDL_Surface *s) { return nullResult(zoomSurface(s, 2.0, 2.0, 1)); },
         2, 2},
        {"zoom 8-bit", "pal8", true, [](SDL_Surface *s) { return nullResult(zoomSurface(s, 1.5, 0.5, 0)); }, 2, 1},
        {"rotozoom of a 24-bit copy", "bgr888", true,
         [](SDL_Surface *s) { return nullResult(rotozoomSurface(s, 33.0, 1.2, 1)); }, 0, 2},
        {"rotozoom unturned", "argb8888", true,
         [](SDL_Surface *s) { return nullResult(rotozoomSurfaceXY(s, 0.0005, 1.5, -1.0, 1)); }, 2, 1},
        {"rotozoom 8-bit", "pal8", true, [](SDL_Surface *s) { return nullResult(rotozoomSurface(s, -20.0, 1.0, 0)); },
         0, 1},
        {"shrink of a 16-bit copy", "argb1555", true, [](SDL_Surface *s) { return nullResult(shrinkSurface(s, 2, 3)); },
         0, 2},
        {"quarter turn", "rgb888", true, [](SDL_Surface *s) { return nullResult(pelgra_rotate90(s, 1)); }, 0, 1},
        {"flip", "pal8", true, [](SDL_Surface *s) { return nullResult(pelgra_flip(s, 1, 1)); }, 0, 1},
        {"scale", "rgb565", false, [](SDL_Surface *s) { return pelgra_scale(pattern, s, PELGRA_FILTER_LANCZOS3) == -1; },
         3, 0},
        {"scale by pixels", "pal8", false, [](SDL_Surface *s) { return pelgra_scale(pattern, s, PELGRA_FILTER_SCALE3X) == -1; },
         1, 0},
        {"convolution in place", "argb8888", false,
         [](SDL_Surface *s) {
             const Sint16 k[9] = {1, 2, 1, 2, 4, 2, 1, 2, 1};
             return pelgra_convolve_surface(s, s, k, 3, 3, 16, 0) == -1;
         },
         1, 0},
    };
    return ops;
}

// Fails the k-th call of one kind for k = 1, 2, ... and checks every
// failure; returns the number of sites failed.
int failEachSite(const Operation &op, bool surfaces)
{
    int sites = 0;
    for (long k = 1;; ++k) {
        SCOPED_TRACE(std::string(op.name) + (surfaces ? ", surface creation " : ", allocation ") + std::to_string(k));
        TestSurface s(formatNamed(op.format), 40, 30, uint64_t(k));
        const Sint32 *buffer = pelgra::intersectionBuffer();
        const int capacity = pelgra::intersectionCapacity();
        op.prepare();
        InterposeScope scope;
        (surfaces ? interpose.failCreateSurfaceAt : interpose.failAllocAt) = k;
        const bool failed = op.run(s);
        if ((surfaces ? interpose.createSurfaceCalls : interpose.allocCalls) < k) {
            EXPECT_FALSE(failed) << "failed with no failing call";
            return sites;
        }
        ++sites;
        EXPECT_TRUE(failed);
        EXPECT_TRUE(s.unchanged());
        EXPECT_EQ(0, s.get()->locked);
        EXPECT_EQ(0, interpose.liveBlocks) << "blocks leaked";
        EXPECT_EQ(interpose.createdSurfaces, interpose.freeSurfaceCalls) << "surfaces leaked";
        EXPECT_EQ(buffer, pelgra::intersectionBuffer());
        EXPECT_EQ(capacity, pelgra::intersectionCapacity());
        if (k > 16) {
            ADD_FAILURE() << "more sites than any operation has";
            return sites;
        }
    }
}

} // namespace

TEST(AllocFailure, EverySiteInTurnFailsCleanly)
{
    for (const Operation &op : operations()) {
        EXPECT_GE(failEachSite(op, false), op.allocSites) << op.name;
        EXPECT_GE(failEachSite(op, true), op.surfaceSites) << op.name;
    }
    pelgraPrimitivesSetFont(nullptr, 8, 8);
}
