// SPDX-License-Identifier: Zlib
// Memory access shared by every family: unaligned loads and stores, and
// row and pixel addresses.
//
// Surfaces made with SDL_CreateRGBSurfaceFrom may have any pitch and
// alignment, so multi-byte values are moved with memcpy. Offsets are formed
// in ptrdiff_t: rows of a large surface lie beyond 2^31 bytes.
#ifndef PELGRA_CORE_MEMORY_P_H
#define PELGRA_CORE_MEMORY_P_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "SDL.h"

namespace pelgra {

inline uint16_t load16(const uint8_t *p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
inline uint32_t load32(const uint8_t *p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void store16(uint8_t *p, uint16_t v) { std::memcpy(p, &v, 2); }
inline void store32(uint8_t *p, uint32_t v) { std::memcpy(p, &v, 4); }

// The first byte of row y.
inline uint8_t *rowAddress(const SDL_Surface *s, int32_t y)
{
    return static_cast<uint8_t *>(s->pixels) + std::ptrdiff_t(y) * s->pitch;
}

// The first byte of pixel (x, y) of pixels bpp bytes wide.
inline uint8_t *pixelAddress(const SDL_Surface *s, int32_t x, int32_t y, int bpp)
{
    return rowAddress(s, y) + std::ptrdiff_t(x) * bpp;
}

// The bytes per pixel a surface is addressed and written by: 1 to 4 for
// the formats pixels are stored in whole bytes. SDL packs surfaces of 1, 2
// and 4 bits per pixel several pixels into a byte (most significant bits
// first) yet reports one byte per pixel for them; they count as width 0
// here, which every writer treats as a width it does not serve, writing
// nothing, and which no fast path's format class takes.
inline int pixelWidth(const SDL_PixelFormat *fmt) { return fmt->BitsPerPixel < 8 ? 0 : fmt->BytesPerPixel; }
inline int pixelWidth(const SDL_Surface *s) { return pixelWidth(s->format); }

// The same with the surface's own pixel width. (Rounding the row offset
// down to whole pixels would give the same address whenever pitch is a
// multiple of the pixel width, and make a blend straddle two pixels when
// it is not.)
inline uint8_t *pixelAddress(const SDL_Surface *s, int32_t x, int32_t y)
{
    return pixelAddress(s, x, y, pixelWidth(s));
}

} // namespace pelgra

#endif
