// SPDX-License-Identifier: Zlib
// pelgra_blit: a surface composited onto another by the straight-alpha
// rule, destination alpha included, with SDL_BlitSurface's rectangles.
#include <algorithm>
#include <cstdlib>

#include "composite/composite_p.h"
#include "pelgra_vector.h"

namespace pelgra::composite {
namespace {

// How the pixels of a source surface become straight colours.
class SourceReader {
public:
    SourceReader(const SDL_Surface *src, const Format &f) : f_(f)
    {
        const SDL_PixelFormat *fmt = src->format;
        const bool srcAlpha = (src->flags & SDL_SRCALPHA) != 0;
        perPixel_ = srcAlpha && f.hasAlpha();
        alpha_ = srcAlpha && !perPixel_ ? fmt->alpha : 255;
        keyed_ = (src->flags & SDL_SRCCOLORKEY) != 0;
        keyMask_ = f.paletted() ? 0xFFu : fmt->Rmask | fmt->Gmask | fmt->Bmask;
        key_ = fmt->colorkey & keyMask_;
    }

    void row(const Uint8 *p, int n, Uint32 *out) const
    {
        const int bpp = f_.bytesPerPixel();
        for (int i = 0; i < n; ++i, p += bpp) {
            const Uint32 pixel = f_.load(p);
            if (keyed_ && (pixel & keyMask_) == key_) {
                out[i] = 0;
                continue;
            }
            const Uint32 c = f_.rgba(pixel);
            out[i] = perPixel_ ? c : (c & 0xFFFFFF00u) | alpha_;
        }
    }

private:
    const Format &f_;
    bool perPixel_, keyed_;
    Uint32 alpha_, keyMask_, key_;
};

bool lock(SDL_Surface *s) { return !SDL_MUSTLOCK(s) || SDL_LockSurface(s) >= 0; }
void unlock(SDL_Surface *s)
{
    if (SDL_MUSTLOCK(s))
        SDL_UnlockSurface(s);
}

} // namespace
} // namespace pelgra::composite

using namespace pelgra::composite;

extern "C" PELGRA_API int pelgra_blit(SDL_Surface *src, const SDL_Rect *srcrect, SDL_Surface *dst, SDL_Rect *dstrect,
                                      int mode, Uint8 alpha) noexcept
{
    Blend blend;
    if (src == nullptr || dst == nullptr || src->format == nullptr || dst->format == nullptr ||
        !blendFromInt(mode, &blend))
        return -1;
    const Format sf(src->format), df(dst->format);
    if (!sf.usable() || !df.usable())
        return -1;

    // SDL_UpperBlit's rectangle rules, in 32 bits.
    int32_t sx = 0, sy = 0, w = src->w, h = src->h;
    int32_t dx = dstrect != nullptr ? dstrect->x : 0, dy = dstrect != nullptr ? dstrect->y : 0;
    if (srcrect != nullptr) {
        sx = srcrect->x;
        sy = srcrect->y;
        w = srcrect->w;
        h = srcrect->h;
        if (sx < 0) {
            w += sx;
            dx -= sx;
            sx = 0;
        }
        if (sy < 0) {
            h += sy;
            dy -= sy;
            sy = 0;
        }
        w = std::min(w, src->w - sx);
        h = std::min(h, src->h - sy);
    }
    // The clip rectangle, within the surface.
    const SDL_Rect &c = dst->clip_rect;
    const int32_t cx0 = std::max<int32_t>(c.x, 0), cy0 = std::max<int32_t>(c.y, 0);
    const int32_t cx1 = std::min<int32_t>(int32_t(c.x) + c.w, dst->w), cy1 = std::min<int32_t>(int32_t(c.y) + c.h, dst->h);
    if (dx < cx0) {
        w -= cx0 - dx;
        sx += cx0 - dx;
        dx = cx0;
    }
    if (dy < cy0) {
        h -= cy0 - dy;
        sy += cy0 - dy;
        dy = cy0;
    }
    w = std::min(w, cx1 - dx);
    h = std::min(h, cy1 - dy);
    if (w <= 0 || h <= 0) {
        if (dstrect != nullptr)
            dstrect->w = dstrect->h = 0;
        return 0;
    }

    Uint32 *buffer = static_cast<Uint32 *>(std::malloc(std::size_t(w) * sizeof(Uint32)));
    if (buffer == nullptr)
        return -1;
    if (!lock(src)) {
        std::free(buffer);
        return -1;
    }
    if (dst != src && !lock(dst)) {
        unlock(src);
        std::free(buffer);
        return -1;
    }
    int result = -1;
    if (src->pixels != nullptr && dst->pixels != nullptr) {
        const SourceReader reader(src, sf);
        ImageRow row(df, blend);
        // One pixel memory: rows are read whole before they are written,
        // and taken bottom up when the target lies lower, so that every
        // source row is read before it is overwritten.
        const bool upward = src->pixels == dst->pixels && dy > sy;
        for (int32_t i = 0; i < h; ++i) {
            const int32_t r = upward ? h - 1 - i : i;
            const Uint8 *from = static_cast<const Uint8 *>(src->pixels) + std::ptrdiff_t(sy + r) * src->pitch +
                                std::ptrdiff_t(sx) * sf.bytesPerPixel();
            Uint8 *to = static_cast<Uint8 *>(dst->pixels) + std::ptrdiff_t(dy + r) * dst->pitch +
                        std::ptrdiff_t(dx) * df.bytesPerPixel();
            reader.row(from, w, buffer);
            row.span(to, w, buffer, alpha);
        }
        result = 0;
    }
    if (dst != src)
        unlock(dst);
    unlock(src);
    std::free(buffer);
    if (result == 0 && dstrect != nullptr) {
        dstrect->x = Sint16(dx);
        dstrect->y = Sint16(dy);
        dstrect->w = Uint16(w);
        dstrect->h = Uint16(h);
    }
    return result;
}
