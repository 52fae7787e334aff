// SPDX-License-Identifier: Zlib
// The library's own surface copy, with SDL 1.2.15's rules (blit_p.h).
#include "draw/blit_p.h"

#include <algorithm>
#include <cstring>

#include "core/assert_p.h"
#include "core/blit_area_p.h"
#include "core/saturate_p.h"
#include "draw/pixels_p.h"

namespace pelgra {
namespace {

using namespace blitrules;


// Channels in 8-bit units, as SDL widens them: the channel's bits moved to
// the top of the byte, the low bits left 0.
struct Rgba {
    Uint32 r, g, b, a;
};

Uint32 shiftRight(Uint32 v, unsigned n) { return n < 32 ? v >> n : 0; }
Uint32 shiftLeft(Uint32 v, unsigned n) { return n < 32 ? v << n : 0; }

Uint32 widen(Uint32 pixel, Uint32 mask, Uint8 shift, Uint8 loss)
{
    return shiftLeft(shiftRight(pixel & mask, shift), loss);
}

Rgba unpack(const SDL_PixelFormat *f, Uint32 pixel)
{
    return Rgba{widen(pixel, f->Rmask, f->Rshift, f->Rloss), widen(pixel, f->Gmask, f->Gshift, f->Gloss),
                widen(pixel, f->Bmask, f->Bshift, f->Bloss), widen(pixel, f->Amask, f->Ashift, f->Aloss)};
}

Uint32 narrow(Uint32 v, Uint32 mask, Uint8 shift, Uint8 loss)
{
    return shiftLeft(shiftRight(v, loss), shift) & mask;
}

Uint32 pack(const SDL_PixelFormat *f, Uint32 r, Uint32 g, Uint32 b, Uint32 a)
{
    return narrow(r, f->Rmask, f->Rshift, f->Rloss) | narrow(g, f->Gmask, f->Gshift, f->Gloss) |
           narrow(b, f->Bmask, f->Bshift, f->Bloss) | narrow(a, f->Amask, f->Ashift, f->Aloss);
}

Uint32 loadPixel(const Uint8 *p, int bpp)
{
    switch (bpp) {
    case 1: return *p;
    case 2: return load16(p);
    case 3: return Uint32(p[0]) | Uint32(p[1]) << 8 | Uint32(p[2]) << 16;
    default: return load32(p);
    }
}

Uint32 mix(Uint32 d, Uint32 s, Uint32 a)
{
    return Uint32(int32_t(d) + ((int32_t(s) - int32_t(d)) * int32_t(a) >> 8));
}

// SDL's nearest palette entry: the first of the least squared distance.
Uint8 nearestIndex(const SDL_Palette *pal, Uint32 r, Uint32 g, Uint32 b)
{
    Uint32 best = ~0u;
    Uint8 index = 0;
    for (int i = 0; i < pal->ncolors; ++i) {
        const int dr = int(pal->colors[i].r) - int(r), dg = int(pal->colors[i].g) - int(g),
                  db = int(pal->colors[i].b) - int(b);
        const Uint32 dist = Uint32(dr * dr + dg * dg + db * db);
        if (dist < best) {
            index = Uint8(i);
            if (dist == 0)
                break;
            best = dist;
        }
    }
    return index;
}


bool samePalette(const SDL_Palette *a, const SDL_Palette *b)
{
    return a->ncolors <= b->ncolors && std::memcmp(a->colors, b->colors, std::size_t(a->ncolors) * sizeof(SDL_Color)) == 0;
}

// Sets every field of the plan but the tables, which only the rules that
// read them fill.
void makePlan(Plan &p, const SDL_Surface *src, const SDL_Surface *dst)
{
    const SDL_PixelFormat *sf = src->format, *df = dst->format;
    p.pixelRule = PixelRule::Generic;
    p.surfaceRule = SurfaceRule::Generic;
    p.sameBytes = p.expand565 = p.rawKeyed = false;
    p.sf = sf;
    p.df = df;
    p.sbpp = sf->BytesPerPixel;
    p.dbpp = df->BytesPerPixel;
    p.alpha = sf->alpha;
    p.key = sf->colorkey;
    const bool keyed = (src->flags & SDL_SRCCOLORKEY) != 0;
    const bool alphaOn = (src->flags & SDL_SRCALPHA) != 0 && (sf->alpha != 255 || sf->Amask != 0);
    if (alphaOn)
        p.mode = sf->Amask != 0 ? Mode::PixelAlpha : keyed ? Mode::SurfaceAlphaKey : Mode::SurfaceAlpha;
    else
        p.mode = keyed ? Mode::Key : Mode::Copy;
    if (p.sbpp == 1) {
        p.keyMask = 0xFF;
    } else {
        p.keyMask = ~sf->Amask;
    }
    p.key &= p.keyMask;
    p.unsupported = p.sbpp == 1 && p.dbpp == 1 && (p.mode == Mode::SurfaceAlpha || p.mode == Mode::SurfaceAlphaKey);
    p.copyAlpha = df->Amask != 0 ? Uint32(sf->alpha) : 0;
    if (p.sbpp == 1 && p.dbpp == 1) {
        p.sameBytes = samePalette(sf->palette, df->palette);
        for (int i = 0; i < 256; ++i) {
            const SDL_Color c = paletteColor(sf, Uint32(i));
            p.toIndex[i] = nearestIndex(df->palette, c.r, c.g, c.b);
        }
    } else if (p.sbpp == 1) {
        for (int i = 0; i < 256; ++i) {
            const SDL_Color c = paletteColor(sf, Uint32(i));
            p.fromIndex[i] = pack(df, c.r, c.g, c.b, p.copyAlpha);
        }
    } else if (p.dbpp == 1) {
        for (int i = 0; i < 256; ++i) {
            Uint32 r = Uint32(i) & 0xE0, g = Uint32(i) << 3 & 0xE0, b = (Uint32(i) & 3) * 0x55;
            r |= r >> 3 | r >> 6;
            g |= g >> 3 | g >> 6;
            p.toIndex[i] = nearestIndex(df->palette, r, g, b);
        }
    } else {
        // SDL 1.2.15 takes two formats for one when their depth, red and
        // alpha masks agree, and copies bgr565 pixels into bgr555 as they
        // are; here every mask must agree.
        p.sameBytes = sf->BitsPerPixel == df->BitsPerPixel && sf->Rmask == df->Rmask && sf->Gmask == df->Gmask &&
                      sf->Bmask == df->Bmask && sf->Amask == df->Amask;
        // 8-bit alpha on top, green in the second byte, and the channel of
        // the lowest byte also lowest in the 16-bit target.
        const bool to16 = sf->BytesPerPixel == 4 && sf->Amask == 0xFF000000 && sf->Gmask == 0xFF00 &&
                          df->BytesPerPixel == 2 &&
                          ((sf->Bmask == 0xFF && df->Bmask == 0x1F) || (sf->Rmask == 0xFF && df->Rmask == 0x1F));
        if (sf->BytesPerPixel == 4 && df->BytesPerPixel == 4 && sf->Amask == 0xFF000000 && sf->Rmask == df->Rmask &&
            sf->Gmask == df->Gmask && sf->Bmask == df->Bmask)
            p.pixelRule = PixelRule::SameMasks;
        else if (to16 && df->Gmask == 0x7E0)
            p.pixelRule = PixelRule::To565;
        else if (to16 && df->Gmask == 0x3E0)
            p.pixelRule = PixelRule::To555;
        if (p.sameBytes && p.sbpp == 2 && df->Gmask == 0x7E0)
            p.surfaceRule = SurfaceRule::Same565;
        else if (p.sameBytes && p.sbpp == 2 && df->Gmask == 0x3E0)
            p.surfaceRule = SurfaceRule::Same555;
        else if (p.sbpp == 4 && p.dbpp == 4 && sf->Rmask == df->Rmask && sf->Gmask == df->Gmask &&
                 sf->Bmask == df->Bmask && (sf->Rmask | sf->Gmask | sf->Bmask) == 0xFFFFFF)
            p.surfaceRule = SurfaceRule::SameMasks32;
        // Between 16-bit surfaces of one format, and with run-length
        // acceleration between any two of one format, SDL copies keyed
        // pixels whole, bits outside the channels included.
        p.rawKeyed = p.sameBytes && (p.sbpp == 2 || (src->flags & (SDL_RLEACCELOK | SDL_RLEACCEL)) != 0);
        auto byteMask = [](Uint32 m) { return m == 0xFF || m == 0xFF00 || m == 0xFF0000 || m == 0xFF000000; };
        p.expand565 = sf->BytesPerPixel == 2 && sf->Rmask == 0xF800 && sf->Gmask == 0x07E0 && sf->Bmask == 0x001F &&
                      df->BytesPerPixel == 4 && byteMask(df->Rmask) && byteMask(df->Gmask) && byteMask(df->Bmask) &&
                      byteMask(df->Amask);
    }
}

Uint32 expand(Uint32 v, Uint32 top) { return v * 255 / top; }
// The green of a 565 pixel widened in two parts, its top three bits (in
// the pixel's high byte) and its low three (in the low byte).
Uint32 expandGreen565(Uint32 g) { return (g & 0x38) * 255 / 63 + (g & 7) * 255 / 63; }

Uint8 index332(Uint32 r, Uint32 g, Uint32 b) { return Uint8((r >> 5) << 5 | (g >> 5) << 2 | b >> 6); }

// The source pixel as channels: a palette entry, or the pixel widened.
Rgba sourceColor(const Plan &p, Uint32 sp)
{
    if (p.sbpp == 1) {
        const SDL_Color c = paletteColor(p.sf, sp);
        return Rgba{c.r, c.g, c.b, 0};
    }
    return unpack(p.sf, sp);
}

Rgba targetColor(const Plan &p, Uint32 dp)
{
    if (p.dbpp == 1) {
        const SDL_Color c = paletteColor(p.df, dp);
        return Rgba{c.r, c.g, c.b, 0};
    }
    return unpack(p.df, dp);
}

Uint32 convertedChannels(const Plan &p, Uint32 sp)
{
    const Rgba s = unpack(p.sf, sp);
    if (p.dbpp == 1)
        return p.toIndex[index332(s.r, s.g, s.b)];
    if (p.expand565)
        return pack(p.df, expand(sp >> 11, 31), expandGreen565(sp >> 5 & 63), expand(sp & 31, 31), 255);
    return pack(p.df, s.r, s.g, s.b, p.sf->Amask != 0 && p.df->Amask != 0 ? s.a : p.copyAlpha);
}

Uint32 keyConverted(const Plan &p, Uint32 sp)
{
    const Rgba s = unpack(p.sf, sp);
    if (p.dbpp == 1)
        return p.toIndex[index332(s.r, s.g, s.b)];
    return pack(p.df, s.r, s.g, s.b, p.sf->Amask != 0 && p.df->Amask != 0 ? s.a : p.copyAlpha);
}

// The target value for a source pixel copied without blending.
Uint32 converted(const Plan &p, Uint32 sp)
{
    if (p.sameBytes)
        return sp;
    if (p.sbpp == 1)
        return p.dbpp == 1 ? p.toIndex[sp] : p.fromIndex[sp];
    return convertedChannels(p, sp);
}

// SDL's blend of a channel, in unsigned 32-bit arithmetic: when s < d the
// shifted difference keeps bit 24 set, which the packing lets spill.
Uint32 mixUnsigned(Uint32 d, Uint32 s, Uint32 a) { return (((s - d) * a + 255) >> 8) + d; }

Uint32 mixSigned(Uint32 d, Uint32 s, Uint32 a)
{
    return Uint32(int32_t(d) + (((int32_t(s) - int32_t(d)) * int32_t(a) + 255) >> 8));
}

// A pixel built from channels without masking them, as SDL builds it.
Uint32 packLoose(const SDL_PixelFormat *f, Uint32 r, Uint32 g, Uint32 b, Uint32 a)
{
    auto part = [](Uint32 v, Uint8 loss, Uint8 shift) { return shiftLeft(shiftRight(v, loss), shift); };
    return part(r, f->Rloss, f->Rshift) | part(g, f->Gloss, f->Gshift) | part(b, f->Bloss, f->Bshift) |
           part(a, f->Aloss, f->Ashift);
}

// outAlpha: the target's own alpha (per-pixel alpha), or the value SDL
// writes there (per-surface alpha).
Uint32 blended(const Plan &p, Uint32 sp, Uint32 dp, Uint32 a, bool keepAlpha)
{
    const Rgba s = sourceColor(p, sp);
    const Rgba d = targetColor(p, dp);
    // From a palette SDL blends in signed arithmetic: nothing spills.
    const auto m = p.sbpp == 1 ? mixSigned : mixUnsigned;
    const Uint32 r = m(d.r, s.r, a), g = m(d.g, s.g, a), b = m(d.b, s.b, a);
    if (p.dbpp == 1)
        return p.toIndex[index332(r, g, b)];
    if (p.dbpp == 3)
        return pack(p.df, r & 0xFF, g & 0xFF, b & 0xFF, 0);
    return packLoose(p.df, r, g, b, keepAlpha ? d.a : p.sbpp == 1 ? 0 : 255);
}

// Per-pixel alpha from an ARGB8888 source onto a 32-bit target of the same
// colour masks: opaque pixels are copied, the target's top byte is kept.
Uint32 blendedSameMasks(Uint32 sp, Uint32 dp, Uint32 a)
{
    if (a == 255)
        return (sp & 0xFFFFFF) | (dp & 0xFF000000);
    Uint32 out = dp & 0xFF000000;
    for (unsigned shift = 0; shift < 24; shift += 8)
        out |= mix(dp >> shift & 0xFF, sp >> shift & 0xFF, a) << shift;
    return out;
}

// Per-surface alpha between two 16-bit surfaces of one format, 565 or 555,
// on the raw pixels (bits outside the channels included): alpha 128 takes
// the mean, any other is cut to 5 bits and blended with the channels
// spread over a 32-bit word.
Uint32 surfaceTo16(Uint32 sp, Uint32 dp, Uint32 alpha, bool is565)
{
    if (alpha == 128) {
        const Uint32 high = is565 ? 0xF7DE : 0xFBDE, low = is565 ? 0x0821 : 0x0421;
        return (((sp & high) + (dp & high)) >> 1) + (sp & dp & low);
    }
    const Uint32 spread = is565 ? 0x07E0F81F : 0x03E07C1F;
    const Uint32 s = (sp | sp << 16) & spread;
    Uint32 d = (dp | dp << 16) & spread;
    d += (s - d) * (alpha >> 3) >> 5;
    d &= spread;
    return (d | d >> 16) & 0xFFFF;
}

// Per-surface alpha between 32-bit surfaces with the same 8-bit colour
// channels: each channel floored, the top byte set.
Uint32 surfaceTo32(Uint32 sp, Uint32 dp, Uint32 alpha)
{
    Uint32 out = 0xFF000000;
    for (unsigned shift = 0; shift < 24; shift += 8)
        out |= mix(dp >> shift & 0xFF, sp >> shift & 0xFF, alpha) << shift;
    return out;
}

// Per-pixel alpha from an ARGB8888 source onto 565 or 555: the alpha cut
// to 5 bits, the source cut to the target's channels, both spread over a
// 32-bit word (green in the high half) and blended in one multiply.
Uint32 blendedTo16(Uint32 sp, Uint32 dp, Uint32 a, bool is565)
{
    const Uint32 a5 = a >> 3;
    const Uint32 s16 = is565 ? ((sp >> 8 & 0xF800) | (sp >> 5 & 0x7E0) | (sp >> 3 & 0x1F))
                             : ((sp >> 9 & 0x7C00) | (sp >> 6 & 0x3E0) | (sp >> 3 & 0x1F));
    if (a5 == 31)
        return s16;
    const Uint32 spread = is565 ? 0x07E0F81F : 0x03E07C1F;
    const Uint32 s = (s16 | s16 << 16) & spread;
    Uint32 d = (dp | dp << 16) & spread;
    d += (s - d) * a5 >> 5;
    d &= spread;
    return (d | d >> 16) & 0xFFFF;
}

void copyRow(const Plan &p, const Uint8 *s, Uint8 *d, int w)
{
    for (int i = 0; i < w; ++i, s += p.sbpp, d += p.dbpp) {
        const Uint32 sp = loadPixel(s, p.sbpp);
        switch (p.mode) {
        case Mode::Copy:
            storePixel(d, p.dbpp, converted(p, sp));
            break;
        case Mode::Key:
            if ((sp & p.keyMask) != p.key)
                storePixel(d, p.dbpp, p.rawKeyed ? sp : p.sbpp == 1 ? converted(p, sp) : keyConverted(p, sp));
            break;
        case Mode::SurfaceAlphaKey:
            if ((sp & p.keyMask) != p.key && (p.alpha != 0 || p.sbpp == 1 || p.dbpp == 1))
                storePixel(d, p.dbpp, blended(p, sp, loadPixel(d, p.dbpp), p.alpha, false));
            break;
        case Mode::SurfaceAlpha:
            switch (p.surfaceRule) {
            case SurfaceRule::Same565: store16(d, Uint16(surfaceTo16(sp, load16(d), p.alpha, true))); break;
            case SurfaceRule::Same555: store16(d, Uint16(surfaceTo16(sp, load16(d), p.alpha, false))); break;
            case SurfaceRule::SameMasks32: store32(d, surfaceTo32(sp, load32(d), p.alpha)); break;
            case SurfaceRule::Generic:
                // Bar a palette source, SDL skips every pixel at alpha 0.
                if (p.alpha != 0 || p.sbpp == 1 || p.dbpp == 1)
                    storePixel(d, p.dbpp, blended(p, sp, loadPixel(d, p.dbpp), p.alpha, false));
                break;
            }
            break;
        case Mode::PixelAlpha: {
            const Uint32 a = unpack(p.sf, sp).a;
            if (p.pixelRule == PixelRule::SameMasks) {
                if (a != 0)
                    store32(d, blendedSameMasks(sp, load32(d), a));
            } else if (p.pixelRule == PixelRule::To565 || p.pixelRule == PixelRule::To555) {
                if (a >> 3 != 0)
                    store16(d, Uint16(blendedTo16(sp, load16(d), a, p.pixelRule == PixelRule::To565)));
            } else if (a != 0 || p.dbpp == 1) {
                // Palette targets take every pixel, even a clear one, through the 3-3-2 map.
                storePixel(d, p.dbpp, blended(p, sp, loadPixel(d, p.dbpp), a, true));
            }
            break;
        }
        }
    }
}

} // namespace

namespace {

// Pixels packed several to a byte are neither read nor written.
bool packedPixels(const SDL_Surface *src, const SDL_Surface *dst)
{
    return pixelWidth(src) == 0 || pixelWidth(dst) == 0;
}

} // namespace

SurfaceCopier::SurfaceCopier(SDL_Surface *dst) : dst_(dst) {}

// Glyphs of one string are different surfaces of one format and the same
// settings: one plan serves them all.
inline bool SurfaceCopier::samePlan(const SDL_Surface *src) const
{
    if (src == planSource_)
        return true;
    const SDL_PixelFormat *a = src->format, *b = planSource_->format;
    const Uint32 modes = SDL_SRCCOLORKEY | SDL_SRCALPHA | SDL_RLEACCEL;
    return a->palette == nullptr && b->palette == nullptr && a->BitsPerPixel == b->BitsPerPixel &&
           a->Rmask == b->Rmask && a->Gmask == b->Gmask && a->Bmask == b->Bmask && a->Amask == b->Amask &&
           a->alpha == b->alpha && a->colorkey == b->colorkey && (src->flags & modes) == (planSource_->flags & modes);
}


void SurfaceCopier::newPlan(const SDL_Surface *src)
{
    makePlan(plan_, src, dst_);
    planSource_ = src;
    inkFn_ = nullptr;
}

inline const blitrules::Plan &SurfaceCopier::planFor(const SDL_Surface *src)
{
    if (planSource_ == nullptr || !samePlan(src))
        newPlan(src);
    return plan_;
}

// The ink path for the plan and the ink, prepared again when either changes.
inline InkFn SurfaceCopier::inkPathOf(const blitrules::Plan &plan, Uint32 ink)
{
    if (inkFn_ == nullptr || ink != inkValue_)
        newInkPath(plan, ink);
    return inkFn_;
}

inline bool SurfaceCopier::lockBoth(SDL_Surface *src)
{
    if (!lockSurface(dst_))
        return false;
    if (!lockSurface(src)) {
        unlockSurface(dst_);
        return false;
    }
    return true;
}

int SurfaceCopier::copy(SDL_Surface *src, const SDL_Rect &from, Sint16 x, Sint16 y)
{
    return copyArea(src, from, x, y, nullptr);
}

int SurfaceCopier::copyInk(SDL_Surface *src, const SDL_Rect &from, Sint16 x, Sint16 y, Uint32 ink)
{
    return copyArea(src, from, x, y, &ink);
}

int SurfaceCopier::copyArea(SDL_Surface *src, const SDL_Rect &from, Sint16 x, Sint16 y, const Uint32 *ink)
{
    SDL_Surface *dst = dst_;
    if (src->locked != 0 || dst->locked != 0 || packedPixels(src, dst))
        return -1;
    BlitArea a{from.x, from.y, x, y, from.w, from.h};
    if (!clipBlitArea(a, src->w, src->h, dst))
        return 0;
    const blitrules::Plan &plan = planFor(src);
    const InkFn inkFn = ink != nullptr ? inkPathOf(plan, *ink) : nullptr;
    if (plan.unsupported || !lockBoth(src))
        return -1;
    if (inkFn != nullptr) {
        inkFn(ink_, pixelAddress(src, a.sx, a.sy), src->pitch, pixelAddress(dst, a.dx, a.dy), dst->pitch, a.w, a.h);
    } else {
        for (int32_t r = 0; r < a.h; ++r)
            copyRow(plan, pixelAddress(src, a.sx, a.sy + r), pixelAddress(dst, a.dx, a.dy + r), int(a.w));
    }
    unlockSurface(src);
    unlockSurface(dst);
    return 0;
}

// ---- Enlarged copies ----------------------------------------------------

int SurfaceCopier::copyScaled(SDL_Surface *src, const SDL_Rect &from, int64_t x, int64_t y, int scale,
                              const SDL_Rect &clip, const Uint32 *ink)
{
    SDL_Surface *dst = dst_;
    if (src->locked != 0 || dst->locked != 0 || packedPixels(src, dst))
        return -1;
    // The target pixels to write: the squares of `from` within `clip`, the
    // clip rectangle and the surface.
    const SDL_Rect &c = dst->clip_rect;
    const int64_t left = std::max({x, int64_t(clip.x), int64_t(c.x), int64_t(0)});
    const int64_t top = std::max({y, int64_t(clip.y), int64_t(c.y), int64_t(0)});
    const int64_t right = std::min({satAdd(x, int64_t(from.w) * scale), int64_t(clip.x) + clip.w,
                                    int64_t(c.x) + c.w, int64_t(dst->w)});
    const int64_t bottom = std::min({satAdd(y, int64_t(from.h) * scale), int64_t(clip.y) + clip.h,
                                     int64_t(c.y) + c.h, int64_t(dst->h)});
    if (scale < 1 || left >= right || top >= bottom)
        return 0;

    const blitrules::Plan &plan = planFor(src);
    const InkFn inkFn = ink != nullptr ? inkPathOf(plan, *ink) : nullptr;
    if (plan.unsupported || !lockBoth(src))
        return -1;
    if (inkFn != nullptr)
        copyScaledInk(inkFn, src, from, x, y, scale, left, top, right, bottom);
    else
        copyScaledRows(plan, src, from, x, y, scale, left, top, right, bottom);
    unlockSurface(src);
    unlockSurface(dst);
    return 0;
}

// Within the squares, so (t - x) / scale indexes from's pixels.
void SurfaceCopier::copyScaledRows(const blitrules::Plan &plan, const SDL_Surface *src, const SDL_Rect &from, int64_t x,
                                   int64_t y, int scale, int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    for (int64_t ty = top; ty < bottom; ++ty) {
        const int32_t sy = from.y + int32_t((ty - y) / scale);
        Uint8 *d = pixelAddress(dst_, int32_t(left), int32_t(ty));
        if (scale == 1) {
            copyRow(plan, pixelAddress(src, from.x + int32_t(left - x), sy), d, int(right - left));
            continue;
        }
        for (int64_t tx = left; tx < right;) {
            const int64_t i = (tx - x) / scale;
            const int64_t end = std::min(right, x + (i + 1) * scale);
            const Uint8 *s = pixelAddress(src, from.x + int32_t(i), sy);
            for (; tx < end; ++tx, d += plan.dbpp)
                copyRow(plan, s, d, 1);
        }
    }
}

// The same through an ink path: at scale 1 the rectangle at once; else each
// source row is widened into a buffer of target pixels (in pieces of at
// most kPiece), which the path copies onto all the target rows of that
// source row, the buffer standing for each of them.
void SurfaceCopier::copyScaledInk(InkFn inkFn, const SDL_Surface *src, const SDL_Rect &from, int64_t x, int64_t y,
                                  int scale, int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    const std::ptrdiff_t pitch = dst_->pitch;
    if (scale == 1) {
        inkFn(ink_, pixelAddress(src, from.x + int32_t(left - x), from.y + int32_t(top - y)), src->pitch,
              pixelAddress(dst_, int32_t(left), int32_t(top)), pitch, int32_t(right - left), int32_t(bottom - top));
        return;
    }
    constexpr int64_t kPiece = 256;
    Uint32 wide[kPiece];
    for (int64_t ty = top; ty < bottom;) {
        const int64_t j = (ty - y) / scale;
        const int64_t rowsEnd = std::min(bottom, y + (j + 1) * scale);
        const Uint8 *row = pixelAddress(src, from.x, from.y + int32_t(j));
        for (int64_t tx = left; tx < right; tx += kPiece) {
            const int64_t n = std::min(kPiece, right - tx);
            for (int64_t k = 0; k < n; ++k)
                wide[k] = load32(row + std::ptrdiff_t((tx + k - x) / scale) * 4);
            inkFn(ink_, reinterpret_cast<const Uint8 *>(wide), 0, pixelAddress(dst_, int32_t(tx), int32_t(ty)),
                  pitch, int32_t(n), int32_t(rowsEnd - ty));
        }
        ty = rowsEnd;
    }
}

// ---- Glyph ink ------------------------------------------------------------------

// The reference of the ink paths: every pixel by the copy's own rules.
void copy_ink(const InkSource &ink, const uint8_t *src, std::ptrdiff_t spitch, uint8_t *dst,
              std::ptrdiff_t dpitch, int32_t count, int32_t rows)
{
    for (; rows > 0; --rows, src += spitch, dst += dpitch)
        copyRow(*ink.plan, src, dst, int(count));
}

namespace {

// The ink value as the ink kernels take it, for a plan of per-pixel alpha
// by the generic rule from a 32-bit source (where the kernels serve, on the
// target's format class); for other targets only the plan counts.
InkSource inkSource(const Plan &p, Uint32 ink)
{
    const SDL_PixelFormat *df = p.df;
    const Rgba s = unpack(p.sf, ink);
    InkSource out{};
    out.plan = &p;
    out.alpha = s.a;
    out.pixel = (s.r << df->Rshift & df->Rmask) | (s.g << df->Gshift & df->Gmask) | (s.b << df->Bshift & df->Bmask);
    out.colour = df->Rmask | df->Gmask | df->Bmask;
    out.keep = df->Amask;
    out.spill = (out.colour & 0xFF) != 0 ? 1u << 24 : 0;
    const Uint32 masks[3] = {df->Rmask, df->Gmask, df->Bmask}, values[3] = {s.r, s.g, s.b};
    const Uint8 shifts[3] = {df->Rshift, df->Gshift, df->Bshift}, losses[3] = {df->Rloss, df->Gloss, df->Bloss};
    for (int c = 0; c < 3; ++c) {
        out.mask16[c] = Uint16(masks[c]);
        out.shift16[c] = shifts[c];
        out.loss16[c] = losses[c];
        out.ink16[c] = Uint16(values[c]);
    }
    out.keep16 = Uint16(df->Amask);
    return out;
}

// Whether each channel's bits are one run, as SDL's shift and loss take
// them (the 16-bit ink kernels widen and narrow by those alone).
bool contiguousChannels(const SDL_PixelFormat *f)
{
    const Uint32 masks[4] = {f->Rmask, f->Gmask, f->Bmask, f->Amask};
    const Uint8 shifts[4] = {f->Rshift, f->Gshift, f->Bshift, f->Ashift};
    const Uint8 losses[4] = {f->Rloss, f->Gloss, f->Bloss, f->Aloss};
    for (int c = 0; c < 4; ++c)
        if (masks[c] != 0 && (shifts[c] >= 32 || losses[c] > 8 || masks[c] >> shifts[c] != (1u << (8 - losses[c])) - 1))
            return false;
    return true;
}

} // namespace

InkFn SurfaceCopier::inkPath(const SDL_Surface *src, Uint32 ink) { return inkPathOf(planFor(src), ink); }

void SurfaceCopier::newInkPath(const blitrules::Plan &plan, Uint32 ink)
{
    PELGRA_ASSERT(plan.mode == Mode::PixelAlpha && plan.sbpp == 4);
    ink_ = inkSource(plan, ink);
    inkValue_ = ink;
    // The kernels know the generic rule only, not the rule of a source with
    // the target's colour masks and its alpha on top.
    const bool served = plan.pixelRule == PixelRule::Generic && (plan.dbpp != 2 || contiguousChannels(plan.df));
    inkFn_ = served ? choosePath(kInkPaths, formatsOf(dst_->format), activePathLevel()) : copy_ink;
}

} // namespace pelgra
