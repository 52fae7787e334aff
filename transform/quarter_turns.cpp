// SPDX-License-Identifier: Zlib
// Quarter turns and flips: new surfaces of the source's own format whose
// pixels are the source's, moved whole (bytes copied, never decoded), so
// that any format, palette or colour key survives and every turn has an
// exact inverse.
//
// Each result pixel (x, y) is read at start + x * across + y * down in the
// source's bytes; the four turns and the flips differ only in those three
// offsets.
#include "transform/transform_p.h"
#include "pelgra_image.h"

namespace pelgra {
namespace {

// The widest and tallest surface any SDL 1.2 makes (the classic one refuses
// beyond these); the same limit on both keeps results alike.
constexpr int kMaxWidth = 16383, kMaxHeight = 65535;

// A new surface of src's format and settings, w x h; NULL for a size that
// is 0, beyond the limits or over the byte limit, before allocating.
SDL_Surface *createLike(const SDL_Surface *src, int w, int h)
{
    const SDL_PixelFormat *f = src->format;
    if (w <= 0 || h <= 0 || w > kMaxWidth || h > kMaxHeight)
        return nullptr;
    const int64_t pitch = (int64_t(w) * f->BytesPerPixel + 3) & ~int64_t(3);
    if (pitch * h > kMaxSurfaceBytes)
        return nullptr;
    SDL_Surface *s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask,
                                          f->Amask);
    if (s == nullptr)
        return nullptr;
    if (f->BitsPerPixel == 8 && f->palette != nullptr && s->format->palette != nullptr) {
        const SDL_Palette *from = f->palette;
        SDL_Palette *to = s->format->palette;
        const int n = from->ncolors < to->ncolors ? from->ncolors : to->ncolors;
        for (int i = 0; i < n; ++i)
            to->colors[i] = from->colors[i];
    }
    const Uint32 rle = (src->flags & SDL_RLEACCELOK) != 0 ? SDL_RLEACCEL : 0;
    if ((src->flags & SDL_SRCCOLORKEY) != 0)
        SDL_SetColorKey(s, SDL_SRCCOLORKEY | rle, f->colorkey);
    SDL_SetAlpha(s, (src->flags & SDL_SRCALPHA) != 0 ? SDL_SRCALPHA | rle : 0, f->alpha);
    return s;
}

struct Walk {
    std::ptrdiff_t start, across, down;
};

template <int Bytes>
void copyWalk(const SDL_Surface *src, SDL_Surface *dst, const Walk &walk)
{
    const Uint8 *from = static_cast<const Uint8 *>(src->pixels);
    for (int32_t y = 0; y < dst->h; ++y) {
        // An offset, not a pointer: after the last pixel it may point
        // before the source.
        std::ptrdiff_t at = walk.start + std::ptrdiff_t(y) * walk.down;
        Uint8 *out = rowAddress(dst, y);
        for (int32_t x = 0; x < dst->w; ++x, at += walk.across, out += Bytes)
            std::memcpy(out, from + at, Bytes);
    }
}

// The result of walking src into a new w x h surface; NULL as the header
// says.
SDL_Surface *walked(SDL_Surface *src, int w, int h, const Walk &walk)
{
    SDL_Surface *dst = createLike(src, w, h);
    if (dst == nullptr)
        return nullptr;
    const bool lock = SDL_MUSTLOCK(src);
    if (lock && SDL_LockSurface(src) < 0) {
        SDL_FreeSurface(dst);
        return nullptr;
    }
    switch (src->format->BytesPerPixel) {
    case 1: copyWalk<1>(src, dst, walk); break;
    case 2: copyWalk<2>(src, dst, walk); break;
    case 3: copyWalk<3>(src, dst, walk); break;
    default: copyWalk<4>(src, dst, walk); break;
    }
    if (lock)
        SDL_UnlockSurface(src);
    return dst;
}

bool walkable(const SDL_Surface *src)
{
    if (src == nullptr || src->format == nullptr || src->w <= 0 || src->h <= 0)
        return false;
    const SDL_PixelFormat *f = src->format;
    return f->BytesPerPixel >= 1 && f->BytesPerPixel <= 4 && f->BitsPerPixel == 8 * f->BytesPerPixel;
}

} // namespace
} // namespace pelgra

using namespace pelgra;

extern "C" {

SDL_Surface *pelgra_rotate90(SDL_Surface *src, int quarter_turns) noexcept
{
    if (!walkable(src))
        return nullptr;
    const std::ptrdiff_t bpp = src->format->BytesPerPixel, pitch = src->pitch;
    const std::ptrdiff_t right = (src->w - 1) * bpp, bottom = std::ptrdiff_t(src->h - 1) * pitch;
    // Counter-clockwise as displayed: the right column becomes the top row.
    switch (quarter_turns & 3) {
    case 1: return walked(src, src->h, src->w, Walk{right, pitch, -bpp});
    case 2: return walked(src, src->w, src->h, Walk{right + bottom, -bpp, -pitch});
    case 3: return walked(src, src->h, src->w, Walk{bottom, -pitch, bpp});
    default: return walked(src, src->w, src->h, Walk{0, bpp, pitch});
    }
}

SDL_Surface *pelgra_flip(SDL_Surface *src, int horizontal, int vertical) noexcept
{
    if (!walkable(src))
        return nullptr;
    const std::ptrdiff_t bpp = src->format->BytesPerPixel, pitch = src->pitch;
    const std::ptrdiff_t right = (src->w - 1) * bpp, bottom = std::ptrdiff_t(src->h - 1) * pitch;
    return walked(src, src->w, src->h,
                  Walk{(horizontal ? right : 0) + (vertical ? bottom : 0), horizontal ? -bpp : bpp,
                       vertical ? -pitch : pitch});
}

} // extern "C"
