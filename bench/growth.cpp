// SPDX-License-Identifier: Zlib
// How the cost of one call grows with its work: fills and blends over areas,
// polygons over vertex counts, Bezier curves over control points, zoom and
// rotation over image sizes, strings over lengths.
#include <cmath>
#include <cstring>

#include "bench.h"
#include "pelgra_draw.h"
#include "pelgra_transform.h"

namespace pbench {
namespace {

// Large enough for the biggest box of the growth cases, which covers 10 to 1009 in both
// directions, so no box is clipped and the size stated is the size filled.
SDL_Surface *square()
{
    static SDL_Surface *s = makeXrgb(1024, 1024);
    return s;
}

// Wide enough to give each of the 1000 characters of the longest string 8 pixels.
SDL_Surface *wideStrip()
{
    static SDL_Surface *s = makeXrgb(8192, 16);
    return s;
}

std::string sideLabel(int side)
{
    return std::to_string(side) + "x" + std::to_string(side);
}

// An overload of the shared boxes() without arguments, which returns the workload data. This one
// registers a case for each side, and size is the area: side 16 counts as 256 pixels.
void boxes(const std::string &family, Uint32 color)
{
    for (int side : {4, 16, 64, 256, 1000}) {
        GrowthCase g;
        g.family = family;
        g.unit = "pixel";
        g.size = double(side) * side;
        g.label = sideLabel(side);
        g.run = [side, color] { boxColor(square(), 10, 10, Sint16(10 + side - 1), Sint16(10 + side - 1), color); };
        addGrowth(std::move(g));
    }
}

void strings()
{
    // Static because the lambdas use it after this function has returned. All lengths share it, so
    // a case's prepare must come right before its own runs.
    static std::string text;
    for (int n : {1, 10, 100, 1000}) {
        GrowthCase g;
        g.family = "stringColor";
        g.unit = "char";
        g.size = n;
        g.label = std::to_string(n);
        g.prepare = [n] {
            text.clear();
            // Cycles through the printable ASCII characters without the space: i = 93 gives 0x7E,
            // and i = 94 starts again at 0x21.
            for (int i = 0; i < n; ++i)
                text.push_back(char(0x21 + i % 94));
        };
        g.run = [] { stringColor(wideStrip(), 0, 4, text.c_str(), 0x3399CCFF); };
        addGrowth(std::move(g));
    }
}

using ZoomFn = SDL_Surface *(SDL_Surface *, double, double, int) noexcept;

// Random vertices inside the 1024x768 area, as in the polygon workload.
void vertices(int n, uint64_t seed, std::vector<Sint16> &vx, std::vector<Sint16> &vy)
{
    // x and y are drawn in turn from a fixed seed, so a shorter list is the beginning of a longer
    // one and the sizes stay comparable.
    SplitMix64 rng(seed);
    vx.resize(std::size_t(n));
    vy.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        vx[std::size_t(i)] = Sint16(rng.range(0, kWidth - 1));
        vy[std::size_t(i)] = Sint16(rng.range(0, kHeight - 1));
    }
}

void polygons()
{
    // Shared by all vertex counts, like the text of the string cases: prepare refills both arrays
    // for the n that run then passes.
    static std::vector<Sint16> vx, vy;
    for (int n : {3, 10, 30, 100, 300, 1000}) {
        GrowthCase g;
        g.family = "filledPolygonColor";
        g.unit = "vertex";
        g.size = n;
        g.label = std::to_string(n);
        g.prepare = [n] { vertices(n, 20, vx, vy); };
        g.run = [n] { filledPolygonColor(target(), vx.data(), vy.data(), n, 0x3399CCFF); };
        addGrowth(std::move(g));
    }
}

void beziers()
{
    static std::vector<Sint16> vx, vy;
    for (int n : {3, 5, 10, 20, 50, 100, 400, 2000}) {
        GrowthCase g;
        g.family = "bezierColor (10 steps)";
        g.unit = "point";
        g.size = n;
        g.label = std::to_string(n);
        g.prepare = [n] { vertices(n, 21, vx, vy); };
        // The step count stays at 10, so only the number of control points changes from case to
        // case.
        g.run = [n] { bezierColor(target(), vx.data(), vy.data(), n, 10, 0x3399CCFF); };
        addGrowth(std::move(g));
    }
}

// Keeps one noise image per side and hands out the same surface again. The list retains ownership,
// so callers must not free what they get.
SDL_Surface *imageOfSide(int side)
{
    static std::vector<SDL_Surface *> made;
    for (SDL_Surface *s : made)
        if (s->w == side)
            return s;
    SDL_Surface *s = makeXrgb(side, side);
    SplitMix64 rng{uint64_t(side)};
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const Uint32 v = Uint32(rng.next()) & 0x00FFFFFF;
            std::memcpy(static_cast<Uint8 *>(s->pixels) + std::ptrdiff_t(y) * s->pitch + x * 4, &v, 4);
        }
    made.push_back(s);
    return s;
}

// Zoom by 2 (size: target pixels) or rotation by 30 degrees (size: source
// pixels), nearest and smooth, over sides 64 to 2048.
void transforms(const char *fn, ZoomFn *f, bool rotate)
{
    for (int smooth : {0, 1})
        for (int side : {64, 128, 256, 512, 1024, 2048}) {
            GrowthCase g;
            g.family = std::string(fn) + (rotate ? " 30" : " 2x") + (smooth ? " smooth" : " nearest");
            g.unit = "pixel";
            g.size = double(side) * side;
            g.label = sideLabel(side);
            // The label names the target when zooming, so the source has half its side: 1024x1024
            // starts from 512x512. Rotation counts source pixels and takes the side as it is.
            const int from = rotate ? side : side / 2;
            // Builds the image outside the timed part; the run then merely looks it up.
            g.prepare = [from] { imageOfSide(from); };
            g.run = [f, from, smooth, rotate] {
                // The two double arguments mean angle and zoom for rotation, but the x and y
                // factors for zooming. Each call returns a new surface, so freeing it is part of
                // the measured cost.
                SDL_FreeSurface(rotate ? f(imageOfSide(from), 30.0, 1.0, smooth) : f(imageOfSide(from), 2.0, 2.0, smooth));
            };
            addGrowth(std::move(g));
        }
}

} // namespace

void registerGrowth()
{
    boxes("boxColor opaque", 0x3399CCFF);
    boxes("boxColor alpha 128", 0x3399CC80);
    polygons();
    beziers();
    transforms("zoomSurface", zoomSurface, false);
    transforms("rotozoomSurface", rotozoomSurface, true);
    strings();
}

} // namespace pbench
