// SPDX-License-Identifier: Zlib
// Blended rectangles and horizontal and vertical spans. A span is clipped
// once as a whole; opaque spans are stored by walking a pointer, translucent
// ones go through the rectangle blender.
#include "draw/spans_p.h"

#include "draw/fastpaths_p.h"

namespace pelgra {

void blendRect(SDL_Surface *dst, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
               Uint32 pixel, Uint8 alpha)
{
    if (blendRectFast(dst, x1, y1, x2, y2, pixel, alpha))
        return;
    const Blender blender(dst->format, pixel);
    const int bpp = blender.bytesPerPixel();
    if (bpp < 1 || bpp > 4)
        return;
    for (int32_t y = y1; y <= y2; ++y) {
        Uint8 *p = pixelAddress(dst, x1, y);
        for (int32_t x = x1; x <= x2; ++x, p += bpp)
            blender.apply(p, alpha);
    }
}

void storeRow(Uint8 *p, int bpp, Uint32 pixel, int32_t count)
{
    if (storeRowFast(p, bpp, pixel, count))
        return;
    switch (bpp) {
    case 1: std::memset(p, int(pixel & 0xFF), std::size_t(count)); break;
    case 2:
        for (int32_t i = 0; i < count; ++i, p += 2)
            store16(p, Uint16(pixel));
        break;
    case 3:
        for (int32_t i = 0; i < count; ++i, p += 3) {
            p[0] = Uint8(pixel);
            p[1] = Uint8(pixel >> 8);
            p[2] = Uint8(pixel >> 16);
        }
        break;
    case 4:
        for (int32_t i = 0; i < count; ++i, p += 4)
            store32(p, pixel);
        break;
    default: break;
    }
}

bool clipHSpan(const SDL_Surface *dst, int32_t x1, int32_t x2, int32_t y, int32_t &xa, int32_t &xb)
{
    return clipHSpan(ClipBounds(dst), x1, x2, y, xa, xb);
}

namespace {

bool clipVSpan(const SDL_Surface *dst, int32_t x, int32_t y1, int32_t y2, int32_t &ya, int32_t &yb)
{
    const ClipBounds clip(dst);
    return x >= clip.left && x <= clip.right && clipRange(clip.top, clip.bottom, y1, y2, ya, yb);
}

// Stores a pixel value into an already clipped row span, under the lock.
int storeHSpan(SDL_Surface *dst, int32_t xa, int32_t xb, int32_t y, Uint32 pixel)
{
    if (!lockSurface(dst))
        return -1;
    storeRow(pixelAddress(dst, xa, y), pixelWidth(dst), pixel, xb - xa + 1);
    unlockSurface(dst);
    return 0;
}

} // namespace
} // namespace pelgra

using namespace pelgra;

extern "C" {

int _filledRectAlpha(SDL_Surface *dst, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Uint32 pixel, Uint8 alpha) noexcept
{
    blendRect(dst, x1, y1, x2, y2, pixel, alpha);
    return 0;
}

int filledRectAlpha(SDL_Surface *dst, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Uint32 color) noexcept
{
    if (!lockSurface(dst))
        return -1;
    blendRect(dst, x1, y1, x2, y2, mapColor(dst, color), Uint8(color));
    unlockSurface(dst);
    return 0;
}

int HLineAlpha(SDL_Surface *dst, Sint16 x1, Sint16 x2, Sint16 y, Uint32 color) noexcept
{
    return filledRectAlpha(dst, x1, y, x2, y, color);
}

int VLineAlpha(SDL_Surface *dst, Sint16 x, Sint16 y1, Sint16 y2, Uint32 color) noexcept
{
    return filledRectAlpha(dst, x, y1, x, y2, color);
}

int hlineColorStore(SDL_Surface *dst, Sint16 x1, Sint16 x2, Sint16 y, Uint32 pixel) noexcept
{
    int32_t xa, xb;
    if (!clipHSpan(dst, x1, x2, y, xa, xb))
        return 0;
    return storeHSpan(dst, xa, xb, y, pixel);
}

int hlineRGBAStore(SDL_Surface *dst, Sint16 x1, Sint16 x2, Sint16 y, Uint8 r, Uint8 g, Uint8 b, Uint8 a) noexcept
{
    return hlineColorStore(dst, x1, x2, y, packColor(r, g, b, a));
}

int hlineColor(SDL_Surface *dst, Sint16 x1, Sint16 x2, Sint16 y, Uint32 color) noexcept
{
    int32_t xa, xb;
    if (!clipHSpan(dst, x1, x2, y, xa, xb))
        return 0;
    if ((color & 0xFF) != 0xFF)
        return filledRectAlpha(dst, Sint16(xa), y, Sint16(xb), y, color);
    return storeHSpan(dst, xa, xb, y, mapColor(dst, color));
}

int hlineRGBA(SDL_Surface *dst, Sint16 x1, Sint16 x2, Sint16 y, Uint8 r, Uint8 g, Uint8 b, Uint8 a) noexcept
{
    return hlineColor(dst, x1, x2, y, packColor(r, g, b, a));
}

int vlineColor(SDL_Surface *dst, Sint16 x, Sint16 y1, Sint16 y2, Uint32 color) noexcept
{
    int32_t ya, yb;
    if (!clipVSpan(dst, x, y1, y2, ya, yb))
        return 0;
    if ((color & 0xFF) != 0xFF)
        return filledRectAlpha(dst, x, Sint16(ya), x, Sint16(yb), color);
    const Uint32 pixel = mapColor(dst, color);
    if (!lockSurface(dst))
        return -1;
    const int bpp = pixelWidth(dst);
    Uint8 *p = pixelAddress(dst, x, ya);
    for (int32_t y = ya; y <= yb; ++y, p += dst->pitch)
        storePixel(p, bpp, pixel);
    unlockSurface(dst);
    return 0;
}

int vlineRGBA(SDL_Surface *dst, Sint16 x, Sint16 y1, Sint16 y2, Uint8 r, Uint8 g, Uint8 b, Uint8 a) noexcept
{
    return vlineColor(dst, x, y1, y2, packColor(r, g, b, a));
}

} // extern "C"
