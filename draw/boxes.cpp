// SPDX-License-Identifier: Zlib
// Rectangle outlines and filled boxes. An outline is four spans that clip
// and lock for themselves; a box clamps each corner into the clip rectangle
// on its own, so its corners may come in any order, and then fills the rows
// under one lock (opaque) or hands them to the rectangle blender.
#include "draw/spans_p.h"

#include <utility>

namespace pelgra {
namespace {

inline int32_t clampTo(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// Orders the corners. A rectangle one pixel wide or high is a single span
// or pixel: it is drawn here, with result set to its writer's result.
bool orderOrDrawThin(SDL_Surface *dst, Sint16 &x1, Sint16 &y1, Sint16 &x2, Sint16 &y2, Uint32 color, int &result)
{
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    if (x1 == x2)
        result = y1 == y2 ? pixelColor(dst, x1, y1, color) : vlineColor(dst, x1, y1, y2, color);
    else if (y1 == y2)
        result = hlineColor(dst, x1, x2, y1, color);
    else
        return false;
    return true;
}

} // namespace
} // namespace pelgra

using namespace pelgra;

extern "C" {

int rectangleColor(SDL_Surface *dst, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Uint32 color) noexcept
{
    int result = 0;
    if (orderOrDrawThin(dst, x1, y1, x2, y2, color, result))
        return result;
    // Sides run between the corner rows, so no pixel is drawn twice; each
    // call is made even when an earlier one failed.
    result = hlineColor(dst, x1, x2, y1, color);
    result |= hlineColor(dst, x1, x2, y2, color);
    if (int32_t(y1) + 1 <= int32_t(y2) - 1) {
        result |= vlineColor(dst, x1, Sint16(y1 + 1), Sint16(y2 - 1), color);
        result |= vlineColor(dst, x2, Sint16(y1 + 1), Sint16(y2 - 1), color);
    }
    return result;
}

int rectangleRGBA(SDL_Surface *dst, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Uint8 r, Uint8 g, Uint8 b, Uint8 a) noexcept
{
    return rectangleColor(dst, x1, y1, x2, y2, packColor(r, g, b, a));
}

int boxColor(SDL_Surface *dst, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Uint32 color) noexcept
{
    const ClipBounds clip(dst);
    if (dst->clip_rect.w == 0 || dst->clip_rect.h == 0)
        return 0;
    if ((x1 < clip.left && x2 < clip.left) || (x1 > clip.right && x2 > clip.right) ||
        (y1 < clip.top && y2 < clip.top) || (y1 > clip.bottom && y2 > clip.bottom))
        return 0;
    // Clamped values lie between a Sint16 corner and a bound on the same
    // side of it, so they are Sint16 again.
    x1 = Sint16(clampTo(x1, clip.left, clip.right));
    x2 = Sint16(clampTo(x2, clip.left, clip.right));
    y1 = Sint16(clampTo(y1, clip.top, clip.bottom));
    y2 = Sint16(clampTo(y2, clip.top, clip.bottom));
    int result = 0;
    if (orderOrDrawThin(dst, x1, y1, x2, y2, color, result))
        return result;
    if ((color & 0xFF) != 0xFF)
        return filledRectAlpha(dst, x1, y1, x2, y2, color);

    const Uint32 pixel = mapColor(dst, color);
    if (!lockSurface(dst))
        return -1;
    storeRect(dst, x1, y1, int32_t(x2) - x1 + 1, int32_t(y2) - y1 + 1, pixel);
    unlockSurface(dst);
    return 0;
}

int boxRGBA(SDL_Surface *dst, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Uint8 r, Uint8 g, Uint8 b, Uint8 a) noexcept
{
    return boxColor(dst, x1, y1, x2, y2, packColor(r, g, b, a));
}

} // extern "C"
