// SPDX-License-Identifier: Zlib
// pelgra_blit: a surface composited onto another by the straight-alpha
// rule, destination alpha included, with SDL_BlitSurface's rectangles.
#include <algorithm>
#include <cstring>

#include "composite/composite_p.h"
#include "core/blit_area_p.h"
#include "pelgra_vector.h"

namespace pelgra::composite {
namespace {

// Whether a 32-bit format is A R G B from the top byte down (alpha 0: the
// top byte holds no channel).
bool argbOrder(const SDL_PixelFormat *fmt, Uint32 alpha)
{
    return fmt->BytesPerPixel == 4 && fmt->Amask == alpha && fmt->Rmask == 0x00FF0000u && fmt->Gmask == 0x0000FF00u &&
           fmt->Bmask == 0x000000FFu;
}

// The source's settings as the header states them; the row kernel for
// them (a 32-bit A R G B source with per-pixel alpha and no key has its
// own).
SourceRowFn sourceRow(const SDL_Surface *src, const Format &f, SourcePixels &s)
{
    const SDL_PixelFormat *fmt = src->format;
    const bool srcAlpha = (src->flags & SDL_SRCALPHA) != 0;
    s.format = &f;
    s.perPixel = srcAlpha && f.hasAlpha();
    s.alpha = srcAlpha && !s.perPixel ? fmt->alpha : 255;
    s.keyed = (src->flags & SDL_SRCCOLORKEY) != 0;
    s.keyMask = f.paletted() ? 0xFFu : fmt->Rmask | fmt->Gmask | fmt->Bmask;
    s.key = fmt->colorkey & s.keyMask;
    const bool argb = f.bytesPerPixel() == 4 && argbOrder(fmt, 0xFF000000u);
    return choosePath(kSourceRowPaths, argb && s.perPixel && !s.keyed ? formatsOf(fmt) : Formats::None,
                      activePathLevel());
}

bool lock(SDL_Surface *s) { return !SDL_MUSTLOCK(s) || SDL_LockSurface(s) >= 0; }
void unlock(SDL_Surface *s)
{
    if (SDL_MUSTLOCK(s))
        SDL_UnlockSurface(s);
}

} // namespace

void source_row_ref(const uint8_t *p, int32_t n, uint32_t *out, const SourcePixels &s)
{
    const int bpp = s.format->bytesPerPixel();
    for (int32_t i = 0; i < n; ++i, p += bpp) {
        const Uint32 pixel = s.format->load(p);
        if (s.keyed && (pixel & s.keyMask) == s.key) {
            out[i] = 0;
            continue;
        }
        const Uint32 c = s.format->rgba(pixel);
        out[i] = s.perPixel ? c : (c & 0xFFFFFF00u) | s.alpha;
    }
}

void source_row_argb(const uint8_t *p, int32_t n, uint32_t *out, const SourcePixels &)
{
    for (int32_t i = 0; i < n; ++i, p += 4) {
        Uint32 v;
        std::memcpy(&v, p, 4);
        out[i] = v << 8 | v >> 24;
    }
}

BlitArgbFn directBlitRow(SourceRowFn read, const SDL_PixelFormat *target, Blend blend, Uint8 alpha, bool sameMemory)
{
    if (read != source_row_argb || blend != Blend::Over || alpha != 255 || sameMemory)
        return nullptr;
    if (argbOrder(target, 0))
        return choosePath(kBlitArgbOverXrgbPaths, formatsOf(target), activePathLevel());
    if (argbOrder(target, 0xFF000000u))
        return choosePath(kBlitArgbOverArgbPaths, formatsOf(target), activePathLevel());
    return nullptr;
}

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

    pelgra::BlitArea area{0, 0, dstrect != nullptr ? dstrect->x : 0, dstrect != nullptr ? dstrect->y : 0, src->w, src->h};
    if (srcrect != nullptr) {
        area.sx = srcrect->x;
        area.sy = srcrect->y;
        area.w = srcrect->w;
        area.h = srcrect->h;
    }
    if (!pelgra::clipBlitArea(area, src->w, src->h, dst)) {
        if (dstrect != nullptr)
            dstrect->w = dstrect->h = 0;
        return 0;
    }
    const auto [sx, sy, dx, dy, w, h] = area;

    if (!lock(src))
        return -1;
    if (dst != src && !lock(dst)) {
        unlock(src);
        return -1;
    }
    int result = -1;
    if (src->pixels != nullptr && dst->pixels != nullptr) {
        SourcePixels source;
        const SourceRowFn read = sourceRow(src, sf, source);
        ImageRow row(df, blend);
        // Rows go by pieces of up to kPiece pixels through a buffer on the
        // stack. Within one pixel memory every source pixel must be read
        // before it is overwritten: rows are taken bottom up when the
        // target lies lower, and the pieces of a row right to left when it
        // lies on the same rows further right.
        constexpr int32_t kPiece = 256;
        Uint32 buffer[kPiece];
        const bool same = src->pixels == dst->pixels && src->pitch == dst->pitch;
        const BlitArgbFn direct = directBlitRow(read, dst->format, blend, alpha, same);
        const bool upward = same && dy > sy, leftward = same && dy == sy && dx > sx;
        const int32_t pieces = (w + kPiece - 1) / kPiece;
        for (int32_t i = 0; i < h; ++i) {
            const int32_t r = upward ? h - 1 - i : i;
            const Uint8 *from = static_cast<const Uint8 *>(src->pixels) + std::ptrdiff_t(sy + r) * src->pitch +
                                std::ptrdiff_t(sx) * sf.bytesPerPixel();
            Uint8 *to = static_cast<Uint8 *>(dst->pixels) + std::ptrdiff_t(dy + r) * dst->pitch +
                        std::ptrdiff_t(dx) * df.bytesPerPixel();
            if (direct != nullptr) {
                direct(from, to, w, row.target());
                continue;
            }
            for (int32_t k = 0; k < pieces; ++k) {
                const int32_t at = (leftward ? pieces - 1 - k : k) * kPiece, n = std::min(kPiece, w - at);
                read(from + std::ptrdiff_t(at) * sf.bytesPerPixel(), n, buffer, source);
                row.span(to + std::ptrdiff_t(at) * df.bytesPerPixel(), n, buffer, alpha);
            }
        }
        result = 0;
    }
    if (dst != src)
        unlock(dst);
    unlock(src);
    if (result == 0 && dstrect != nullptr) {
        dstrect->x = Sint16(dx);
        dstrect->y = Sint16(dy);
        dstrect->w = Uint16(w);
        dstrect->h = Uint16(h);
    }
    return result;
}
