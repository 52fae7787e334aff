// SPDX-License-Identifier: Zlib
// Internal span and rectangle helpers, shared by boxes and filled shapes.
#ifndef PELGRA_DRAW_SPANS_P_H
#define PELGRA_DRAW_SPANS_P_H

#include "draw/pixels_p.h"

namespace pelgra {

// Blends a pixel value over x1..x2, y1..y2 (inclusive, inside the surface,
// unclipped, unlocked): the body of _filledRectAlpha.
void blendRect(SDL_Surface *dst, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
               Uint32 pixel, Uint8 alpha);

// Stores count copies of a pixel value from p onward (memset for 1 byte).
void storeRow(Uint8 *p, int bpp, Uint32 pixel, int32_t count);

// Orders v1 and v2 into a <= b and clips them to lo .. hi. False when
// nothing of them is left.
inline bool clipRange(int32_t lo, int32_t hi, int32_t v1, int32_t v2, int32_t &a, int32_t &b)
{
    a = v1 < v2 ? v1 : v2;
    b = v1 < v2 ? v2 : v1;
    if (b < lo || a > hi)
        return false;
    if (a < lo)
        a = lo;
    if (b > hi)
        b = hi;
    return a <= b;
}

// Orders and clips a row span. False when nothing of it is visible.
inline bool clipHSpan(const ClipBounds &clip, int32_t x1, int32_t x2, int32_t y, int32_t &xa, int32_t &xb)
{
    return y >= clip.top && y <= clip.bottom && clipRange(clip.left, clip.right, x1, x2, xa, xb);
}
bool clipHSpan(const SDL_Surface *dst, int32_t x1, int32_t x2, int32_t y, int32_t &xa, int32_t &xb);

} // namespace pelgra

#endif
