// SPDX-License-Identifier: Zlib
// Internal line routines, shared by lines, anti-aliased lines and the
// outlines built on them.
#ifndef PELGRA_DRAW_LINES_P_H
#define PELGRA_DRAW_LINES_P_H

#include <cstdlib>

#include "core/dispatch_p.h"
#include "draw/pixels_p.h"

namespace pelgra {

// Clips the segment (x1, y1)-(x2, y2) in place to dst's clip rectangle.
// Returns 1 when part of it is visible, both end points then lying inside
// the clip rectangle; they come back exchanged exactly when (x2, y2) lay
// outside it, so a caller draws from (x1, y1) to (x2, y2) as left. Returns 0
// when nothing is visible, the four coordinates then being left unchanged.
int clipSegment(const SDL_Surface *dst, Sint16 *x1, Sint16 *y1, Sint16 *x2, Sint16 *y2);

// The direction of a step along v: -1 or +1 (also for 0).
inline int32_t sign(int32_t v) { return v < 0 ? -1 : 1; }

// The pointer steps of the opaque walk from (x1, y1) to (x2, y2): n pixels
// along the major axis (x when |dx| >= |dy|), m along the minor one.
struct OpaqueSteps {
    std::ptrdiff_t major, minor;
    int32_t n, m;
};
inline OpaqueSteps opaqueSteps(const SDL_Surface *dst, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    const int32_t adx = std::abs(x2 - x1), ady = std::abs(y2 - y1);
    const std::ptrdiff_t stepX = std::ptrdiff_t(sign(x2 - x1)) * pixelWidth(dst);
    const std::ptrdiff_t stepY = std::ptrdiff_t(sign(y2 - y1)) * dst->pitch;
    const bool xMajor = adx >= ady;
    return {xMajor ? stepX : stepY, xMajor ? stepY : stepX, (xMajor ? adx : ady) + 1, (xMajor ? ady : adx) + 1};
}

// The pixel pairs strictly between the end points of an anti-aliased line,
// walked from (xs, ys), the end with the smaller y; the minor axis of a
// y-major line runs along xdir. For each pair, write(x, y, weight) is called
// for the first pixel with weight 255 - w, then for the second with w.
template <typename Write>
void aaPairWalk(int32_t xs, int32_t ys, int32_t dx, int32_t dy, int32_t xdir, Write &&write)
{
    const bool xMajor = dx > dy;
    const int maj = xMajor ? 0 : 1, mnr = 1 - maj;
    const int32_t majorLen = xMajor ? dx : dy, minorLen = xMajor ? dy : dx;
    const int32_t majorDir = xMajor ? xdir : 1, minorDir = xMajor ? 1 : xdir;
    const Uint32 increment = ((Uint32(minorLen) << 16) / Uint32(majorLen)) << 16;
    Uint32 acc = 0;
    int32_t pos[2] = {xs, ys};
    for (int32_t k = 1; k < majorLen; ++k) {
        pos[maj] += majorDir;
        const Uint32 before = acc;
        acc += increment;
        if (acc <= before)
            pos[mnr] += minorDir;
        const Uint32 w = acc >> 24;
        int32_t second[2] = {pos[0], pos[1]};
        second[mnr] += minorDir;
        write(pos[0], pos[1], 255 - w);
        write(second[0], second[1], w);
    }
}

// ---- Paths of the walks --------------------------------------------------------------

// The opaque walk from (x1, y1) to (x2, y2), both inside dst, under the
// lock (lines.cpp has the rule).
using OpaqueWalkFn = void (*)(SDL_Surface *dst, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Uint32 pixel);
// The pixel pairs of the anti-aliased walk from (xs, ys) (aaPairWalk),
// blended under the lock.
using AaWalkFn = void (*)(SDL_Surface *dst, int32_t xs, int32_t ys, int32_t dx, int32_t dy, int32_t xdir,
                          Uint32 color);

// The reference walks (lines.cpp).
void walk_line(SDL_Surface *dst, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Uint32 pixel);
void walk_aaline(SDL_Surface *dst, int32_t xs, int32_t ys, int32_t dx, int32_t dy, int32_t xdir, Uint32 color);
// Scalar kernels (fast_lines.cpp): the opaque walk with the store fixed
// by pixel width; the anti-aliased one with the colour mapped and the
// blend prepared once per line instead of once per pixel.
void walk_line_8(SDL_Surface *dst, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Uint32 pixel);
void walk_line_16(SDL_Surface *dst, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Uint32 pixel);
void walk_line_24(SDL_Surface *dst, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Uint32 pixel);
void walk_line_32(SDL_Surface *dst, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Uint32 pixel);
void walk_aaline_8888(SDL_Surface *dst, int32_t xs, int32_t ys, int32_t dx, int32_t dy, int32_t xdir,
                      Uint32 color);
void walk_aaline_mapped(SDL_Surface *dst, int32_t xs, int32_t ys, int32_t dx, int32_t dy, int32_t xdir,
                        Uint32 color);

inline constexpr PathRow<OpaqueWalkFn> kLineWalkPaths[] = {
    {Formats::Pixels8, PathLevel::Scalar, walk_line_8},
    {Formats::Pixels16, PathLevel::Scalar, walk_line_16},
    {Formats::Pixels24, PathLevel::Scalar, walk_line_24},
    {Formats::Pixels32, PathLevel::Scalar, walk_line_32},
    {Formats::Any, PathLevel::Reference, walk_line},
};
static_assert(endsWithReference(kLineWalkPaths));

inline constexpr PathRow<AaWalkFn> kAalineWalkPaths[] = {
    {Formats::Bytes32, PathLevel::Scalar, walk_aaline_8888},
    {Formats::Pixels8 | Formats::Pixels16 | Formats::Pixels24 | Formats::Pixels32, PathLevel::Scalar,
     walk_aaline_mapped},
    {Formats::Any, PathLevel::Reference, walk_aaline},
};
static_assert(endsWithReference(kAalineWalkPaths));

} // namespace pelgra

#endif
