// SPDX-License-Identifier: Zlib
// Internal pixel access shared by all drawing code: locking, clipping,
// addressing, the plain store and the alpha blend.
//
// The blend moves each channel from its destination value d toward the
// source value s by d + floor((s - d) * A / 256), with the product signed
// and the floor an arithmetic shift; so A = 0 keeps d and the result always
// lies between d and s. Channels are blended in their own units (5 bits of a
// 565 red, 8 bits of a 32-bit red); 2- and 4-byte pixels are rebuilt from
// their blended channels only, so bits no mask covers become 0. Palette
// pixels blend the palette colours and store SDL_MapRGB of the result.
#ifndef PELGRA_DRAW_PIXELS_P_H
#define PELGRA_DRAW_PIXELS_P_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/memory_p.h"
#include "pelgra_draw.h"

namespace pelgra {

// ---- Integer widths --------------------------------------------------------

// Coordinates are Sint16; sums of them that the drawing rules take "in 16
// bits" wrap through this.
inline Sint16 wrap16(int32_t v) { return static_cast<Sint16>(v); }

// ---- Locking ----------------------------------------------------------------

// Locks when SDL requires it. Returns false when the lock fails.
inline bool lockSurface(SDL_Surface *dst)
{
    if (SDL_MUSTLOCK(dst))
        return SDL_LockSurface(dst) >= 0;
    return true;
}

inline void unlockSurface(SDL_Surface *dst)
{
    if (SDL_MUSTLOCK(dst))
        SDL_UnlockSurface(dst);
}

// ---- Clipping ---------------------------------------------------------------

// Inclusive clip bounds in 32-bit arithmetic, so right and bottom never wrap.
struct ClipBounds {
    int32_t left, top, right, bottom;
    explicit ClipBounds(const SDL_Surface *s)
        : left(s->clip_rect.x), top(s->clip_rect.y),
          right(int32_t(s->clip_rect.x) + int32_t(s->clip_rect.w) - 1),
          bottom(int32_t(s->clip_rect.y) + int32_t(s->clip_rect.h) - 1) {}
    bool contains(int32_t x, int32_t y) const
    {
        return x >= left && x <= right && y >= top && y <= bottom;
    }
};

// True when the box between x1 and x2 and between y1 and y2 (each pair in
// either order) lies wholly left of, right of, above or below the clip
// rectangle. Bounds are formed and compared in 16 bits, as SDL's rectangles
// hold them, so a box whose edge wraps round is not rejected.
inline bool besideClip16(const SDL_Rect &clip, Sint16 x1, Sint16 x2, Sint16 y1, Sint16 y2)
{
    const Sint16 left = clip.x, top = clip.y;
    const Sint16 right = wrap16(int32_t(clip.x) + int32_t(clip.w) - 1);
    const Sint16 bottom = wrap16(int32_t(clip.y) + int32_t(clip.h) - 1);
    return (x1 < left && x2 < left) || (x1 > right && x2 > right) || (y1 < top && y2 < top) ||
           (y1 > bottom && y2 > bottom);
}

// Plain store of a pixel value by pixel width; other widths write nothing.
inline void storePixel(Uint8 *p, int bpp, Uint32 pixel)
{
    switch (bpp) {
    case 1: *p = Uint8(pixel); break;
    case 2: store16(p, Uint16(pixel)); break;
    case 3:
        p[0] = Uint8(pixel);
        p[1] = Uint8(pixel >> 8);
        p[2] = Uint8(pixel >> 16);
        break;
    case 4: store32(p, pixel); break;
    default: break;
    }
}

// ---- Colours ----------------------------------------------------------------

inline Uint32 packColor(Uint8 r, Uint8 g, Uint8 b, Uint8 a)
{
    return (Uint32(r) << 24) | (Uint32(g) << 16) | (Uint32(b) << 8) | a;
}

inline Uint32 mapColor(const SDL_Surface *dst, Uint32 color)
{
    return SDL_MapRGBA(dst->format, Uint8(color >> 24), Uint8(color >> 16),
                       Uint8(color >> 8), Uint8(color));
}

// Palette colour of an index. An index without an entry (a 1-, 2- or 4-bit
// surface has fewer than 256) or a missing palette reads as black rather
// than past the palette.
inline SDL_Color paletteColor(const SDL_PixelFormat *fmt, Uint32 index)
{
    const SDL_Palette *pal = fmt->palette;
    if (pal == nullptr || pal->colors == nullptr || index >= Uint32(pal->ncolors))
        return SDL_Color{0, 0, 0, 0};
    return pal->colors[index];
}

// ---- The blend ----------------------------------------------------------------

// d + floor((s - d) * a / 256). 64-bit so that channels of any width (a mask
// may cover all 32 bits) cannot overflow.
inline Uint32 blendChannel(Uint32 d, Uint32 s, Uint32 a)
{
    return Uint32(int64_t(d) + ((int64_t(s) - int64_t(d)) * int64_t(a) >> 8));
}

// The source side of a blend, prepared once per call from a pixel value.
class Blender {
public:
    Blender(const SDL_PixelFormat *fmt, Uint32 pixel)
        : fmt_(fmt), bpp_(pixelWidth(fmt))
    {
        const Uint32 masks[4] = {fmt->Rmask, fmt->Gmask, fmt->Bmask, fmt->Amask};
        const Uint8 shifts[4] = {fmt->Rshift, fmt->Gshift, fmt->Bshift, fmt->Ashift};
        switch (bpp_) {
        case 1: {
            const SDL_Color c = paletteColor(fmt, pixel);
            src_[0] = c.r;
            src_[1] = c.g;
            src_[2] = c.b;
            break;
        }
        case 2:
        case 4:
            // The alpha channel takes part only when the format has one.
            channels_ = fmt->Amask != 0 ? 4 : 3;
            for (int n = 0; n < 4; ++n) {
                mask_[n] = masks[n];
                shift_[n] = shifts[n] & 31;
                src_[n] = (pixel & mask_[n]) >> shift_[n];
            }
            break;
        case 3:
            // Channel bytes sit at shift / 8; one that would fall outside
            // the three bytes of the pixel is left alone.
            for (int n = 0; n < 4; ++n) {
                offset_[n] = shifts[n] / 8;
                src_[n] = (pixel >> (shifts[n] & 31)) & 0xFF;
            }
            break;
        default:
            break;
        }
    }

    // Blends the pixel at p with opacity a.
    void apply(Uint8 *p, Uint32 a) const
    {
        switch (bpp_) {
        case 1: {
            const SDL_Color d = paletteColor(fmt_, *p);
            *p = Uint8(SDL_MapRGB(fmt_, Uint8(blendChannel(d.r, src_[0], a)),
                                  Uint8(blendChannel(d.g, src_[1], a)),
                                  Uint8(blendChannel(d.b, src_[2], a))));
            break;
        }
        case 2: store16(p, Uint16(blendPacked(load16(p), a))); break;
        case 3: {
            // All four channel bytes are read before any is written.
            Uint8 old[4];
            for (int n = 0; n < 4; ++n)
                old[n] = offset_[n] < 3 ? p[offset_[n]] : 0;
            for (int n = 0; n < 4; ++n)
                if (offset_[n] < 3)
                    p[offset_[n]] = Uint8(blendChannel(old[n], src_[n], a));
            break;
        }
        case 4: store32(p, blendPacked(load32(p), a)); break;
        default: break;
        }
    }

    int bytesPerPixel() const { return bpp_; }

private:
    Uint32 blendPacked(Uint32 dpix, Uint32 a) const
    {
        Uint32 out = 0;
        for (int n = 0; n < channels_; ++n) {
            const Uint32 d = (dpix & mask_[n]) >> shift_[n];
            out |= (blendChannel(d, src_[n], a) << shift_[n]) & mask_[n];
        }
        return out;
    }

    const SDL_PixelFormat *fmt_;
    int bpp_;
    int channels_ = 0;
    Uint32 mask_[4] = {};
    Uint8 shift_[4] = {};
    Uint32 src_[4] = {};
    int offset_[4] = {};
};

// The blend of a 32-bit pixel whose channels are whole bytes, as the
// Blender computes it: red and blue (bits 0..7 and 16..23), then green and
// the top byte, as two 16-bit lanes of a 32-bit word each, in the form
// (d * (256 - A) + s * A) >> 8 (draw/simd_p.h has why that is the blend and
// why the lanes cannot carry into each other). Bytes outside keep, which
// no channel covers, become 0.
inline uint32_t blend8888(uint32_t d, uint32_t pixel, uint32_t keep, uint32_t alpha)
{
    const uint32_t ia = 256 - alpha;
    const uint32_t low = (((d & 0x00FF00FFu) * ia + (pixel & 0x00FF00FFu) * alpha) >> 8) & 0x00FF00FFu;
    const uint32_t high = (((d >> 8) & 0x00FF00FFu) * ia + ((pixel >> 8) & 0x00FF00FFu) * alpha) & 0xFF00FF00u;
    return (low | high) & keep;
}

// The bits of a pixel that some channel covers: the `keep` of blend8888.
inline uint32_t channelBits(const SDL_PixelFormat *fmt) { return fmt->Rmask | fmt->Gmask | fmt->Bmask | fmt->Amask; }

// _putPixelAlpha without the exported wrapper: clip, then store or blend.
void putPixelAlpha(SDL_Surface *dst, int32_t x, int32_t y, Uint32 pixel, Uint8 alpha);

// pixelColorNolock: map the packed colour, then blend by its alpha.
inline void putColor(SDL_Surface *dst, int32_t x, int32_t y, Uint32 color)
{
    putPixelAlpha(dst, x, y, mapColor(dst, color), Uint8(color));
}

// Replaces a colour's alpha a by (a * weight) >> 8, ORed in unclamped.
inline Uint32 weightColor(Uint32 color, Uint32 weight)
{
    return (color & 0xFFFFFF00u) | ((color & 0xFFu) * weight >> 8);
}

} // namespace pelgra

#endif
