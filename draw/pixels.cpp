// SPDX-License-Identifier: Zlib
// Single pixels: plain stores and alpha-blended writes, clipped to the clip
// rectangle, with the lock taken only by the locking forms.
#include "draw/pixels_p.h"

namespace pelgra {

void putPixelAlpha(SDL_Surface *dst, int32_t x, int32_t y, Uint32 pixel, Uint8 alpha)
{
    if (!ClipBounds(dst).contains(x, y))
        return;
    const SDL_PixelFormat *fmt = dst->format;
    const int bpp = pixelWidth(fmt);
    if (bpp < 1 || bpp > 4)
        return;
    Uint8 *p = pixelAddress(dst, x, y);
    if (alpha != 255) {
        Blender(fmt, pixel).apply(p, alpha);
        return;
    }
    if (bpp == 3) {
        // Each channel's byte goes to its own offset, R, G, B, A in turn;
        // without an alpha channel the A step rewrites byte 0 unchanged.
        const Uint8 shifts[4] = {fmt->Rshift, fmt->Gshift, fmt->Bshift, fmt->Ashift};
        for (Uint8 s : shifts)
            if (s / 8 < 3)
                p[s / 8] = Uint8(pixel >> (s & 31));
        return;
    }
    storePixel(p, bpp, pixel);
}

namespace {

// Clip and plain store (the generic byte address), as fastPixelColorNolock.
void storeClipped(SDL_Surface *dst, int32_t x, int32_t y, Uint32 pixel)
{
    if (ClipBounds(dst).contains(x, y))
        storePixel(pixelAddress(dst, x, y), pixelWidth(dst), pixel);
}

} // namespace
} // namespace pelgra

using namespace pelgra;

extern "C" {

int _putPixelAlpha(SDL_Surface *dst, Sint16 x, Sint16 y, Uint32 pixel, Uint8 alpha) noexcept
{
    putPixelAlpha(dst, x, y, pixel, alpha);
    return 0;
}

int pixelColorNolock(SDL_Surface *dst, Sint16 x, Sint16 y, Uint32 color) noexcept
{
    putColor(dst, x, y, color);
    return 0;
}

int pixelColor(SDL_Surface *dst, Sint16 x, Sint16 y, Uint32 color) noexcept
{
    if (!lockSurface(dst))
        return -1;
    putColor(dst, x, y, color);
    unlockSurface(dst);
    return 0;
}

int pixelRGBA(SDL_Surface *dst, Sint16 x, Sint16 y, Uint8 r, Uint8 g, Uint8 b, Uint8 a) noexcept
{
    if (a != 255)
        return pixelColor(dst, x, y, packColor(r, g, b, a));
    const Uint32 pixel = SDL_MapRGBA(dst->format, r, g, b, 255);
    if (!lockSurface(dst))
        return -1;
    storeClipped(dst, x, y, pixel);
    unlockSurface(dst);
    return 0;
}

int pixelColorWeightNolock(SDL_Surface *dst, Sint16 x, Sint16 y, Uint32 color, Uint32 weight) noexcept
{
    putColor(dst, x, y, weightColor(color, weight));
    return 0;
}

int pixelColorWeight(SDL_Surface *dst, Sint16 x, Sint16 y, Uint32 color, Uint32 weight) noexcept
{
    return pixelColor(dst, x, y, weightColor(color, weight));
}

int fastPixelColorNolock(SDL_Surface *dst, Sint16 x, Sint16 y, Uint32 pixel) noexcept
{
    storeClipped(dst, x, y, pixel);
    return 0;
}

int fastPixelColorNolockNoclip(SDL_Surface *dst, Sint16 x, Sint16 y, Uint32 pixel) noexcept
{
    storePixel(pixelAddress(dst, x, y), pixelWidth(dst), pixel);
    return 0;
}

int fastPixelColor(SDL_Surface *dst, Sint16 x, Sint16 y, Uint32 pixel) noexcept
{
    if (!lockSurface(dst))
        return -1;
    storeClipped(dst, x, y, pixel);
    unlockSurface(dst);
    return 0;
}

int fastPixelRGBANolock(SDL_Surface *dst, Sint16 x, Sint16 y, Uint8 r, Uint8 g, Uint8 b, Uint8 a) noexcept
{
    storeClipped(dst, x, y, SDL_MapRGBA(dst->format, r, g, b, a));
    return 0;
}

int fastPixelRGBA(SDL_Surface *dst, Sint16 x, Sint16 y, Uint8 r, Uint8 g, Uint8 b, Uint8 a) noexcept
{
    return fastPixelColor(dst, x, y, SDL_MapRGBA(dst->format, r, g, b, a));
}

} // extern "C"
