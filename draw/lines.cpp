// SPDX-License-Identifier: Zlib
// Lines and anti-aliased lines, clipped as a whole before any pixel is drawn.
//
// Clipping. An outcode clipper: while an end point lies outside, it is
// moved along the segment onto a clip edge (a side before the top or
// bottom), with the slope m = dy / dx taken in double from the current end
// points (1 when dx = 0) and the offset truncated toward zero: y += trunc(m *
// (edge - x)) onto a side, x += trunc((edge - y) / m) onto the top or
// bottom. When only the first end point is inside, the two are exchanged, so
// the point being moved is always the first.
//
// The edge a point is moved to separates it from the other end point, so
// the moved point lies between the two: an offset can span up to 65535,
// which a 16-bit offset would wrap, but the moved coordinate is always a
// Sint16 again. The clipper therefore keeps its working coordinates in 32
// bits and adds offsets exactly; it agrees with 16-bit arithmetic wherever
// that does not wrap. A non-finite offset, one beyond that span, or more
// passes than an exact run takes (each end point moves at most twice) can
// only come from rounding gone wrong; the segment is then rejected rather
// than wrapped or looped on. End points are handed back only when both have
// outcode 0, i.e. lie inside the clip rectangle: that is what lets the walks
// below store without clipping.
//
// Opaque walk. With N = major length + 1 and M = minor length + 1 (a
// diagonal is x-major), pixel i lies i steps along the major axis and
// floor(i * M / N) steps along the minor one: an error e gains M per pixel
// and the minor step is taken whenever e reaches N. It is not symmetric.
//
// Translucent walk. Bresenham with a direction-aware tie-break (x-major only
// when |dx| > |dy|): on an exact tie the minor step is taken when the major
// direction is positive. From either end it gives the same pixels, one per
// major position, each blended exactly once.
//
// Anti-aliased walk (Wu), from the end with the smaller y, x-major only when
// |dx| > |dy|. Between the end points, which get the colour's opacity a,
// each major step writes a pair straddling the line. The fraction of the
// minor position is a 32-bit unsigned accumulator whose increment is
// ((minor << 16) / major) << 16; a carry out of the addition moves the pair
// one minor step on, and the accumulator's top 8 bits w give the opacities
// ((255 - w) * a) >> 8 and (w * a) >> 8 of the pair's two pixels.
#include "draw/lines_p.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace pelgra {
namespace {

enum Outcode : int { kLeftOf = 1, kRightOf = 2, kBelow = 4, kAbove = 8 };

int outcode(const ClipBounds &c, int32_t x, int32_t y)
{
    int code = 0;
    if (x < c.left)
        code |= kLeftOf;
    else if (x > c.right)
        code |= kRightOf;
    if (y < c.top)
        code |= kAbove;
    else if (y > c.bottom)
        code |= kBelow;
    return code;
}

// Truncates an intersection offset toward zero. A true offset spans at most
// 65535; anything beyond (or NaN) means the geometry is not what the
// clipper assumes, and the segment is rejected.
bool truncOffset(double v, int32_t &out)
{
    if (!(std::fabs(v) < 65536.0))
        return false;
    out = int32_t(v);
    return true;
}

// An exact run needs at most five passes: each end point moves at most
// twice, and one more pass accepts.
constexpr int kMaxClipPasses = 16;

void translucentWalk(SDL_Surface *dst, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Uint32 color)
{
    const Uint32 pixel = mapColor(dst, color);
    const Uint8 alpha = Uint8(color);
    const int32_t len[2] = {std::abs(x2 - x1), std::abs(y2 - y1)};
    const int32_t dir[2] = {sign(x2 - x1), sign(y2 - y1)};
    const int maj = len[0] > len[1] ? 0 : 1, mnr = 1 - maj;
    const int32_t end = maj == 0 ? x2 : y2;
    const bool stepOnTie = dir[maj] > 0;
    int32_t pos[2] = {x1, y1};
    int32_t d = 2 * len[mnr] - len[maj];
    for (;;) {
        putPixelAlpha(dst, pos[0], pos[1], pixel, alpha);
        if (d > 0 || (d == 0 && stepOnTie)) {
            pos[mnr] += dir[mnr];
            d -= 2 * len[maj];
        }
        pos[maj] += dir[maj];
        if (pos[maj] == end) {
            putPixelAlpha(dst, pos[0], pos[1], pixel, alpha);
            return;
        }
        d += 2 * len[mnr];
    }
}

} // namespace

void walk_line(SDL_Surface *dst, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Uint32 pixel)
{
    const int bpp = pixelWidth(dst);
    const auto [major, minor, n, m] = opaqueSteps(dst, x1, y1, x2, y2);
    Uint8 *p = pixelAddress(dst, x1, y1);
    int32_t e = 0;
    // The minor step after the last pixel is never taken, so the pointer
    // never leaves the line's bounding box.
    for (int32_t i = 1;; ++i) {
        storePixel(p, bpp, pixel);
        if (i == n)
            break;
        std::ptrdiff_t step = major;
        e += m;
        if (e >= n) {
            e -= n;
            step += minor;
        }
        p += step;
    }
}

void walk_aaline(SDL_Surface *dst, int32_t xs, int32_t ys, int32_t dx, int32_t dy, int32_t xdir, Uint32 color)
{
    aaPairWalk(xs, ys, dx, dy, xdir,
               [&](int32_t x, int32_t y, Uint32 weight) { putColor(dst, x, y, weightColor(color, weight)); });
}

int clipSegment(const SDL_Surface *dst, Sint16 *x1, Sint16 *y1, Sint16 *x2, Sint16 *y2)
{
    const ClipBounds clip(dst);
    int32_t ax = *x1, ay = *y1, bx = *x2, by = *y2;
    for (int pass = 0; pass < kMaxClipPasses; ++pass) {
        int ca = outcode(clip, ax, ay);
        const int cb = outcode(clip, bx, by);
        if ((ca | cb) == 0) {
            *x1 = Sint16(ax);
            *y1 = Sint16(ay);
            *x2 = Sint16(bx);
            *y2 = Sint16(by);
            return 1;
        }
        if ((ca & cb) != 0)
            return 0;
        if (ca == 0) {
            std::swap(ax, bx);
            std::swap(ay, by);
            ca = cb;
        }
        const double m = bx != ax ? double(by - ay) / double(bx - ax) : 1.0;
        int32_t offset = 0;
        if (ca & (kLeftOf | kRightOf)) {
            const int32_t edge = (ca & kLeftOf) ? clip.left : clip.right;
            if (!truncOffset(m * double(edge - ax), offset))
                return 0;
            ay += offset;
            ax = edge;
        } else {
            const int32_t edge = (ca & kBelow) ? clip.bottom : clip.top;
            if (bx != ax) {
                if (!truncOffset(double(edge - ay) / m, offset))
                    return 0;
                ax += offset;
            }
            ay = edge;
        }
    }
    return 0;
}

} // namespace pelgra

using namespace pelgra;

extern "C" {

int lineColor(SDL_Surface *dst, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Uint32 color) noexcept
{
    if (!clipSegment(dst, &x1, &y1, &x2, &y2))
        return 0;
    if (x1 == x2) {
        if (y1 == y2)
            return pixelColor(dst, x1, y1, color);
        return vlineColor(dst, x1, std::min(y1, y2), std::max(y1, y2), color);
    }
    if (y1 == y2)
        return hlineColor(dst, std::min(x1, x2), std::max(x1, x2), y1, color);
    if (!lockSurface(dst))
        return -1;
    if ((color & 0xFF) == 0xFF)
        runPath<kLineWalkPaths>(formatsOf(dst->format), dst, x1, y1, x2, y2, mapColor(dst, color));
    else
        translucentWalk(dst, x1, y1, x2, y2, color);
    unlockSurface(dst);
    return 0;
}

int lineRGBA(SDL_Surface *dst, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Uint8 r, Uint8 g, Uint8 b, Uint8 a) noexcept
{
    return lineColor(dst, x1, y1, x2, y2, packColor(r, g, b, a));
}

int aalineColorInt(SDL_Surface *dst, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Uint32 color, int lastPixel) noexcept
{
    // lastPixel speaks for the caller's (x2, y2) only where that is a real
    // end point. Outside the clip rectangle it is not drawn anyway, and the
    // point where clipping cut the line (and the caller's first end point,
    // which the clipper then puts second) must still be drawn, or a chain
    // of lines crossing the boundary would lose its shared vertices.
    const bool drawSecond = lastPixel != 0 || !ClipBounds(dst).contains(x2, y2);
    if (!clipSegment(dst, &x1, &y1, &x2, &y2))
        return 0;
    const bool firstStarts = y1 <= y2;
    const int32_t xs = firstStarts ? x1 : x2, ys = firstStarts ? y1 : y2;
    const int32_t xe = firstStarts ? x2 : x1, ye = firstStarts ? y2 : y1;
    const int32_t dx = std::abs(xe - xs), dy = ye - ys;
    if (dx == 0)
        return vlineColor(dst, x1, y1, y2, color);
    if (dy == 0)
        return hlineColor(dst, x1, x2, y1, color);
    if (dx == dy)
        return lineColor(dst, x1, y1, x2, y2, color);

    if (!lockSurface(dst))
        return -1;
    putColor(dst, x1, y1, color);
    const int32_t xdir = xe >= xs ? 1 : -1;
    runPath<kAalineWalkPaths>(formatsOf(dst->format), dst, xs, ys, dx, dy, xdir, color);
    if (drawSecond)
        putColor(dst, x2, y2, color);
    unlockSurface(dst);
    return 0;
}

int aalineColor(SDL_Surface *dst, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Uint32 color) noexcept
{
    return aalineColorInt(dst, x1, y1, x2, y2, color, 1);
}

int aalineRGBA(SDL_Surface *dst, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Uint8 r, Uint8 g, Uint8 b, Uint8 a) noexcept
{
    return aalineColorInt(dst, x1, y1, x2, y2, packColor(r, g, b, a), 1);
}

} // extern "C"
