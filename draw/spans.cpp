// SPDX-License-Identifier: Zlib
// Blended rectangles and horizontal and vertical spans. A span is clipped
// once as a whole; opaque spans are stored by walking a pointer, translucent
// ones go through the rectangle blender.
#include "draw/spans_p.h"

#include "core/assert_p.h"

namespace pelgra {

// ---- Reference kernels ---------------------------------------------------------

namespace {

// One row of count pixels, each width in a loop of its own.
void storeRow(uint8_t *p, int bpp, Uint32 pixel, int32_t count)
{
    // A width outside 1 to 4 falls through to default and leaves the row untouched.
    switch (bpp) {
    case 1: std::memset(p, int(pixel & 0xFF), std::size_t(count)); break;
    case 2:
        for (int32_t i = 0; i < count; ++i, p += 2)
            store16(p, Uint16(pixel));
        break;
    case 3:
        // Low byte first, so pixel 0x112233 is stored as 33 22 11 whatever the byte order of the
        // host.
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

} // namespace

void fill_rect(uint8_t *p, std::ptrdiff_t pitch, int32_t count, int32_t rows, const FillSource &src)
{
    // Takes src.pixel rather than the repeated pattern, so 3-byte pixels come out right here too,
    // although their pattern is no true repeat.
    for (; rows > 0; --rows, p += pitch)
        storeRow(p, src.bpp, src.pixel, count);
}

void blend_rect(uint8_t *p, std::ptrdiff_t pitch, int32_t count, int32_t rows, const BlendSource &src,
                uint32_t alpha)
{
    // Built once for the whole rectangle, so the loop below only applies it to each pixel.
    const Blender blender(src.format, src.pixel);
    const int bpp = blender.bytesPerPixel();
    if (bpp < 1 || bpp > 4)
        return;
    for (; rows > 0; --rows, p += pitch) {
        uint8_t *q = p;
        for (int32_t i = 0; i < count; ++i, q += bpp)
            blender.apply(q, alpha);
    }
}

// ---- Entry points ----------------------------------------------------------------

FillSource fillSource(int bpp, Uint32 pixel)
{
    // Repeats the pixel to fill 32 bits: at 2 bytes 0xF800 becomes 0xF800F800, at 1 byte 0x2A
    // becomes 0x2A2A2A2A. The masks come first because stray high bits would carry into the
    // neighbouring copies. 3-byte pixels pass unchanged, so kernels that store the pattern suit
    // only the other widths.
    const uint32_t pattern = bpp == 2 ? (pixel & 0xFFFFu) * 0x10001u : bpp == 1 ? (pixel & 0xFFu) * 0x01010101u : pixel;
    return FillSource{pixel, pattern, bpp};
}

BlendSource blendSource(const SDL_PixelFormat *fmt, Uint32 pixel)
{
    // The empty braces zero b16, which stays that way for formats that are not 2 bytes wide.
    BlendSource s{fmt, pixel, channelBits(fmt), {}};
    if (fmt->BytesPerPixel != 2)
        return s;
    const Uint32 masks[4] = {fmt->Rmask, fmt->Gmask, fmt->Bmask, fmt->Amask};
    const Uint8 shifts[4] = {fmt->Rshift, fmt->Gshift, fmt->Bshift, fmt->Ashift};
    // Without an alpha mask the 16-bit kernels blend three channels; the fourth entry below is
    // then filled but not counted.
    s.b16.channels = fmt->Amask != 0 ? 4 : 3;
    for (int c = 0; c < 4; ++c) {
        s.b16.mask[c] = uint16_t(masks[c]);
        s.b16.shift[c] = shifts[c];
        // The ink channel brought down to bit 0: with mask 0xF800 and shift 11, pixel 0xF81F gives
        // 31. The & 31 keeps the shift count below 32, past which the shift would be undefined.
        s.b16.src[c] = uint16_t((pixel & masks[c]) >> (shifts[c] & 31));
    }
    return s;
}

void storeRect(SDL_Surface *dst, int32_t x, int32_t y, int32_t count, int32_t rows, Uint32 pixel)
{
    PELGRA_ASSERT(count >= 1 && rows >= 1);
    const int bpp = pixelWidth(dst);
    // Rows that fill the whole pitch follow each other without a gap.
    if (rows > 1 && x == 0 && count == dst->w && int64_t(dst->pitch) == int64_t(count) * bpp &&
        int64_t(count) * rows <= INT32_MAX) {
        // A full 640 x 480 surface of 4-byte pixels with pitch 2560 becomes one row of 307200
        // pixels, long enough for the path meant for huge rows. The 64-bit test above keeps this
        // product within int32_t.
        count *= rows;
        rows = 1;
    }
    runPath<kFillPaths>(widthClass(bpp), pixelAddress(dst, x, y), dst->pitch, count, rows, fillSource(bpp, pixel));
}

void blendRect(SDL_Surface *dst, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Uint32 pixel, Uint8 alpha)
{
    // Corners are not swapped: a reversed pair draws nothing.
    if (x1 > x2 || y1 > y2)
        return;
    // Chosen by format, not by width as fills are, because blending depends on where the channels
    // lie. Both ends are inclusive, hence the + 1.
    runPath<kBlendPaths>(formatsOf(dst->format), pixelAddress(dst, x1, y1), dst->pitch, x2 - x1 + 1, y2 - y1 + 1,
            blendSource(dst->format, pixel), alpha);
}

bool clipHSpan(const SDL_Surface *dst, int32_t x1, int32_t x2, int32_t y, int32_t &xa, int32_t &xb)
{
    return clipHSpan(ClipBounds(dst), x1, x2, y, xa, xb);
}

namespace {

bool clipVSpan(const SDL_Surface *dst, int32_t x, int32_t y1, int32_t y2, int32_t &ya, int32_t &yb)
{
    const ClipBounds clip(dst);
    // The clip's edges are inclusive, so a column at clip.right is still drawn.
    return x >= clip.left && x <= clip.right && clipRange(clip.top, clip.bottom, y1, y2, ya, yb);
}

// Stores a pixel value into an already clipped row span, under the lock.
int storeHSpan(SDL_Surface *dst, int32_t xa, int32_t xb, int32_t y, Uint32 pixel)
{
    // The lock comes before the address is computed, as SDL may set a surface's pixels only while
    // it is locked.
    if (!lockSurface(dst))
        return -1;
    storeRect(dst, xa, y, xb - xa + 1, 1, pixel);
    unlockSurface(dst);
    return 0;
}

} // namespace
} // namespace pelgra

using namespace pelgra;

extern "C" {

int _filledRectAlpha(SDL_Surface *dst, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Uint32 pixel, Uint8 alpha) noexcept
{
    // Takes no lock and does no clipping; both are up to the caller, and the result is 0 even when
    // nothing is drawn.
    blendRect(dst, x1, y1, x2, y2, pixel, alpha);
    return 0;
}

int filledRectAlpha(SDL_Surface *dst, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Uint32 color) noexcept
{
    if (!lockSurface(dst))
        return -1;
    // The low byte of the colour is its alpha; the mapped pixel alone would not give it for
    // formats without alpha.
    blendRect(dst, x1, y1, x2, y2, mapColor(dst, color), Uint8(color));
    unlockSurface(dst);
    return 0;
}

int HLineAlpha(SDL_Surface *dst, Sint16 x1, Sint16 x2, Sint16 y, Uint32 color) noexcept
{
    // Unlike hlineColor, the ends are neither ordered nor clipped, so x1 > x2 draws nothing.
    return filledRectAlpha(dst, x1, y, x2, y, color);
}

int VLineAlpha(SDL_Surface *dst, Sint16 x, Sint16 y1, Sint16 y2, Uint32 color) noexcept
{
    return filledRectAlpha(dst, x, y1, x, y2, color);
}

int hlineColorStore(SDL_Surface *dst, Sint16 x1, Sint16 x2, Sint16 y, Uint32 pixel) noexcept
{
    int32_t xa, xb;
    // An invisible span returns 0 before any lock is tried, so it cannot fail.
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
    // Clipped ends stay between x1 and x2, so the casts back to Sint16 lose nothing: -20..50
    // against a clip of 0..99 gives 0..50. filledRectAlpha locks for itself, so no lock may be
    // taken before this branch.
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
    // Steps a whole pitch per row, and yb itself is included.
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
