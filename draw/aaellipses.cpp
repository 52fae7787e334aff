// SPDX-License-Identifier: Zlib
// Anti-aliased ellipse and circle outlines.
//
// The curve is traced in two regions with a midpoint decision value d: the
// first steps one column per step from the top point toward the side, the
// second one row per step from there toward the centre row. They meet where
// the slope is 45 degrees and each runs od + 1 steps past it (aaRegions), so
// pixels near that point are written, and blended, by both. Every step
// writes an on-curve pixel and its neighbour across the curve in all four
// quadrants; the neighbour's share of the opacity is the weight
// w = floor(255 * |d| / |g|) (255 once |d| > |g| or g is 0), g being the
// gradient term of the region (s in the first, t in the second), and the
// on-curve pixel gets 255 - w. A write with weight k blends with opacity
// (alpha * k) >> 8, so even an opaque colour stays translucent here; only
// the four first writes, the top and bottom points twice each, use the
// colour unchanged.
//
// The weight is taken in double, the product first. The terms grow with
// rx^2 ry and ry^2 rx and are kept in 64 bits: for Sint16 radii s, t and d
// stay below 2^50 (about 9.3e14 at 32767 by 32767). In 32 bits some
// intermediate sums overflow from a circle of radius 848 on and the pixels
// change from 967 on; wherever 32 bits suffice the pixels are the same. The
// second region's length is likewise a plain count: wrapped to 16 bits it
// would turn negative for ry near 32767 and drop the whole region.
// Positions and mirror images (2 x - xp, 2 y - yp) are formed in 16 bits, as
// everywhere in this family.
#include <cmath>

#include "draw/ellipses_p.h"

namespace pelgra {

namespace {

// Nearest integer, halves to even (the default rounding mode). Every value
// rounded here lies between 0 and 32767.
int32_t nearestEven(double v) { return int32_t(std::nearbyint(v)); }

Uint32 neighbourWeight(int64_t d, int64_t g)
{
    const int64_t ad = d < 0 ? -d : d, ag = g < 0 ? -g : g;
    if (ag == 0 || ad > ag)
        return 255;
    return Uint32(255.0 * double(ad) / double(ag));
}

} // namespace

AARegions aaRegions(Sint16 rx, Sint16 ry)
{
    // The sum of squares stays below 2^31 for any Sint16 radii.
    const int32_t a2 = int32_t(rx) * rx, b2 = int32_t(ry) * ry;
    const double sab = std::sqrt(double(a2 + b2));
    const int32_t od = nearestEven(sab * 0.01);
    return {od, nearestEven(a2 / sab) + od + 1, nearestEven(b2 / sab) + od + 1};
}

} // namespace pelgra

using namespace pelgra;

extern "C" {

int aaellipseColor(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rx, Sint16 ry, Uint32 color) noexcept
{
    int result;
    if (settledEllipse(dst, x, y, rx, ry, color, result))
        return result;
    const AARegions steps = aaRegions(rx, ry);
    if (!lockSurface(dst))
        return -1;

    // Writes outside the clip rectangle are dropped before the colour is
    // mapped; that only saves work on shapes that lie mostly outside.
    const ClipBounds clip(dst);
    const auto put = [dst, color, &clip](Sint16 px, Sint16 py, Uint32 weight) {
        if (clip.contains(px, py))
            putColor(dst, px, py, weightColor(color, weight));
    };
    const int64_t a2 = int64_t(rx) * rx, b2 = int64_t(ry) * ry;
    const int64_t ds = 2 * a2, dt = 2 * b2;
    const Sint16 xc2 = wrap16(2 * x), yc2 = wrap16(2 * y);
    int64_t s = -ds * ry, t = 0, d = 0;
    Sint16 xp = x, yp = wrap16(y - ry);

    // Weight 256 keeps the colour's alpha.
    put(xp, yp, 256);
    put(wrap16(xc2 - xp), yp, 256);
    put(xp, wrap16(yc2 - yp), 256);
    put(wrap16(xc2 - xp), wrap16(yc2 - yp), 256);

    for (int32_t i = 0; i < steps.first; ++i) {
        xp = wrap16(xp - 1);
        d += t - b2;
        Sint16 ys;
        if (d >= 0) {
            ys = wrap16(yp - 1);
        } else if (d - s - a2 > 0) {
            if (2 * d - s - a2 >= 0) {
                ys = wrap16(yp + 1);
            } else {
                ys = yp;
                yp = wrap16(yp + 1);
                d -= s + a2;
                s += ds;
            }
        } else {
            yp = wrap16(yp + 1);
            ys = wrap16(yp + 1);
            d -= s + a2;
            s += ds;
        }
        t -= dt;
        const Uint32 w = neighbourWeight(d, s), on = 255 - w;
        const Sint16 xm = wrap16(xc2 - xp);
        put(xp, yp, on);
        put(xm, yp, on);
        put(xp, ys, w);
        put(xm, ys, w);
        put(xp, wrap16(yc2 - yp), on);
        put(xm, wrap16(yc2 - yp), on);
        put(xp, wrap16(yc2 - ys), w);
        put(xm, wrap16(yc2 - ys), w);
    }

    for (int32_t i = 0; i < steps.second; ++i) {
        yp = wrap16(yp + 1);
        d -= s + a2;
        Sint16 xs;
        if (d <= 0) {
            xs = wrap16(xp + 1);
        } else if (d + t - b2 >= 0) {
            xp = wrap16(xp - 1);
            xs = wrap16(xp - 1);
            d += t - b2;
            t -= dt;
        } else if (2 * d + t - b2 > 0) {
            xs = xp;
            xp = wrap16(xp - 1);
            d += t - b2;
            t -= dt;
        } else {
            xs = wrap16(xp - 1);
        }
        s += ds;
        const Uint32 w = neighbourWeight(d, t), on = 255 - w;
        const Sint16 ym = wrap16(yc2 - yp);
        put(xp, yp, on);
        put(wrap16(xc2 - xp), yp, on);
        put(xp, ym, on);
        put(wrap16(xc2 - xp), ym, on);
        put(xs, yp, w);
        put(wrap16(xc2 - xs), yp, w);
        put(xs, ym, w);
        put(wrap16(xc2 - xs), ym, w);
    }

    unlockSurface(dst);
    return 0;
}

int aaellipseRGBA(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rx, Sint16 ry, Uint8 r, Uint8 g, Uint8 b, Uint8 a) noexcept
{
    return aaellipseColor(dst, x, y, rx, ry, packColor(r, g, b, a));
}

int aacircleColor(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rad, Uint32 color) noexcept
{
    return aaellipseColor(dst, x, y, rad, rad, color);
}

int aacircleRGBA(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rad, Uint8 r, Uint8 g, Uint8 b, Uint8 a) noexcept
{
    return aaellipseColor(dst, x, y, rad, rad, packColor(r, g, b, a));
}

} // extern "C"
