// SPDX-License-Identifier: Zlib
// SDL_UpperBlit's rectangle rules, for the library's own surface copies:
// the text glyph copier and pelgra_blit cut their rectangles alike.
#ifndef PELGRA_CORE_BLIT_AREA_P_H
#define PELGRA_CORE_BLIT_AREA_P_H

#include <cstdint>

#include "SDL.h"

namespace pelgra {

// A copy of the w x h pixels at (sx, sy) of a source to (dx, dy) of a
// target, in 32 bits so that no cut wraps.
struct BlitArea {
    int32_t sx, sy, dx, dy, w, h;
};

// Cuts a copy as SDL_UpperBlit does: the source rectangle to the source's
// srcW x srcH pixels, the target corner moving with its cuts, then the
// target to dst's clip rectangle within the surface. True when pixels are
// left to copy.
inline bool clipBlitArea(BlitArea &a, int32_t srcW, int32_t srcH, const SDL_Surface *dst)
{
    if (a.sx < 0) {
        a.w += a.sx;
        a.dx -= a.sx;
        a.sx = 0;
    }
    if (a.sy < 0) {
        a.h += a.sy;
        a.dy -= a.sy;
        a.sy = 0;
    }
    if (a.w > srcW - a.sx)
        a.w = srcW - a.sx;
    if (a.h > srcH - a.sy)
        a.h = srcH - a.sy;
    const SDL_Rect &c = dst->clip_rect;
    const int32_t left = c.x > 0 ? c.x : 0, top = c.y > 0 ? c.y : 0;
    const int32_t right = int32_t(c.x) + c.w < dst->w ? int32_t(c.x) + c.w : dst->w;
    const int32_t bottom = int32_t(c.y) + c.h < dst->h ? int32_t(c.y) + c.h : dst->h;
    if (a.dx < left) {
        a.w -= left - a.dx;
        a.sx += left - a.dx;
        a.dx = left;
    }
    if (a.dy < top) {
        a.h -= top - a.dy;
        a.sy += top - a.dy;
        a.dy = top;
    }
    if (a.w > right - a.dx)
        a.w = right - a.dx;
    if (a.h > bottom - a.dy)
        a.h = bottom - a.dy;
    return a.w > 0 && a.h > 0;
}

} // namespace pelgra

#endif
