// SPDX-License-Identifier: Zlib
// The rows of the compositor (fast_p.h): the references, the scalar
// kernels, and the choice of rows for a colour or a mode on a format.
#include <cstring>

#include "composite/composite_p.h"
#include "composite/pixel32_p.h"
#include "core/memory_p.h"

namespace pelgra::composite {
namespace {

// round(N / D) of the destination-alpha rule, with D > 0 and N < 2^24
// (see simd_p.h): a float estimate, then the exact remainder.
inline uint32_t divRound(uint32_t n, uint32_t d)
{
    float q = float(int(float(n) / float(d) + 0.5f));
    const float r = float(n) - q * float(d);
    if (2 * r >= float(d))
        q += 1;
    else if (2 * r < -float(d))
        q -= 1;
    return uint32_t(q);
}

// Whole-byte colour channels at distinct bytes of a 32-bit pixel (alpha
// too, when there is one): the channels the byte kernels work on.
bool byteChannels(const Format &f)
{
    if (f.bytesPerPixel() != 4 || f.paletted())
        return false;
    uint32_t seen = 0;
    for (int n = 0; n < 4; ++n) {
        const Channel &c = f.channel(n);
        if (n == 3 && c.max == 0)
            break;
        if (c.max != 255 || c.drop != 0 || c.shift % 8 != 0 || (seen & c.mask) != 0)
            return false;
        seen |= c.mask;
    }
    return true;
}

// The colour's bytes where the target keeps its channels.
uint32_t colorInPixel(const Format &f, Uint32 rgba)
{
    uint32_t v = 0;
    for (int n = 0; n < 3; ++n)
        v |= ((rgba >> (24 - 8 * n)) & 0xFF) << f.channel(n).shift;
    return v;
}

// The formats a table may serve for a target: its own classes, or none
// (so that only the reference serves) when the kernels' condition fails.
Formats formatsWhen(bool ok, const Format &f) { return ok ? formatsOf(f.sdl()) : Formats::None; }

// What the rows of source colours know of a target.
ImageTarget imageTarget(const Format &f, PaletteMap *map, Blend blend)
{
    ImageTarget t{};
    t.format = &f;
    t.map = map;
    t.blend = uint8_t(blend);
    t.bpp = f.bytesPerPixel();
    t.keep = ~writtenBits(f);
    for (int n = 0; n < 4; ++n)
        t.shift[n] = f.channel(n).max != 0 ? f.channel(n).shift : 32;
    return t;
}

// A R G B from the top byte down, alpha included.
bool argbOrder(const ImageTarget &t)
{
    return t.shift[0] == 16 && t.shift[1] == 8 && t.shift[2] == 0 && t.shift[3] == 24;
}

} // namespace

Uint32 writtenBits(const Format &f)
{
    if (f.paletted())
        return 0xFF;
    Uint32 bits = 0;
    for (int n = 0; n < 4; ++n) {
        const Channel &c = f.channel(n);
        bits |= c.mask & ~(((Uint32(1) << c.drop) - 1) << c.shift);
    }
    return bits;
}

// ---- References ---------------------------------------------------------------

void solid_span_ref(uint8_t *p, int32_t n, const SolidSource &s)
{
    for (int32_t i = 0; i < n; ++i, p += s.bpp)
        compositePixel(*s.format, s.map, Blend(s.blend), p, s.rgba, 255);
}

void solid_cells_ref(uint8_t *p, int32_t n, const uint8_t *cov, const SolidSource &s)
{
    for (int32_t i = 0; i < n; ++i, p += s.bpp)
        compositePixel(*s.format, s.map, Blend(s.blend), p, s.rgba, cov[i]);
}

void image_span_ref(uint8_t *p, int32_t n, const uint32_t *src, const ImageTarget &t)
{
    for (int32_t i = 0; i < n; ++i, p += t.bpp)
        compositePixel(*t.format, t.map, Blend(t.blend), p, src[i], 255);
}

void blit_argb_ref(const uint8_t *src, uint8_t *p, int32_t n, const ImageTarget &t)
{
    uint32_t colors[256];
    while (n > 0) {
        const int32_t k = n < 256 ? n : 256;
        for (int32_t i = 0; i < k; ++i) {
            const uint32_t v = load32(src + 4 * i);
            colors[i] = v << 8 | v >> 24;
        }
        image_span_ref(p, k, colors, t);
        src += 4 * k;
        p += 4 * k;
        n -= k;
    }
}

// ---- Scalar kernels -------------------------------------------------------------

void blit_argb_over_xrgb_32(const uint8_t *src, uint8_t *p, int32_t n, const ImageTarget &t)
{
    for (int32_t i = 0; i < n; ++i, src += 4, p += 4) {
        const uint32_t v = load32(src), c = v << 8 | v >> 24;
        image_over_32(p, 1, &c, t);
    }
}

void solid_store_8(uint8_t *p, int32_t n, const SolidSource &s) { std::memset(p, int(s.value & 0xFF), std::size_t(n)); }

void solid_store_16(uint8_t *p, int32_t n, const SolidSource &s)
{
    const uint16_t keep = uint16_t(s.keep), value = uint16_t(s.value);
    for (; n > 0; --n, p += 2)
        store16(p, uint16_t((load16(p) & keep) | value));
}

void solid_store_24(uint8_t *p, int32_t n, const SolidSource &s)
{
    uint8_t keep[3], value[3];
    for (int i = 0; i < 3; ++i) {
        keep[i] = uint8_t(s.keep >> (8 * i));
        value[i] = uint8_t(s.value >> (8 * i));
    }
    for (; n > 0; --n, p += 3)
        for (int i = 0; i < 3; ++i)
            p[i] = uint8_t((p[i] & keep[i]) | value[i]);
}

void solid_store_32(uint8_t *p, int32_t n, const SolidSource &s)
{
    if (s.keep == 0) {
        for (; n > 0; --n, p += 4)
            store32(p, s.value);
        return;
    }
    for (; n > 0; --n, p += 4)
        store32(p, (load32(p) & s.keep) | s.value);
}

void solid_over_32(uint8_t *p, int32_t n, const SolidSource &s)
{
    for (; n > 0; --n, p += 4)
        store32(p, over32(load32(p), s.color, s.alpha, s.keep));
}

void solid_cells_over_32(uint8_t *p, int32_t n, const uint8_t *cov, const SolidSource &s) { overCells32(p, n, cov, s); }

void image_over_32(uint8_t *p, int32_t n, const uint32_t *src, const ImageTarget &t)
{
    for (int32_t i = 0; i < n; ++i, p += 4) {
        const uint32_t c = src[i], a = c & 0xFF;
        if (a == 0)
            continue;
        const uint32_t s = (c >> 24) << t.shift[0] | ((c >> 16) & 0xFF) << t.shift[1] | ((c >> 8) & 0xFF) << t.shift[2];
        store32(p, over32(load32(p), s, a, t.keep));
    }
}

void image_over_alpha_32(uint8_t *p, int32_t n, const uint32_t *src, const ImageTarget &t)
{
    const int as = t.shift[3];
    for (int32_t i = 0; i < n; ++i, p += 4) {
        const uint32_t c = src[i], a = c & 0xFF;
        if (a == 0)
            continue;
        const uint32_t d = load32(p), ad = (d >> as) & 0xFF;
        if (ad == 255) {
            // The plain blend, the alpha staying 255 (simd_p.h).
            const uint32_t s = (c >> 24) << t.shift[0] | ((c >> 16) & 0xFF) << t.shift[1] | ((c >> 8) & 0xFF) << t.shift[2];
            store32(p, over32(d, s, a, t.keep | 0xFFu << as));
            continue;
        }
        const uint32_t da = ad * (255 - a), den = 255 * a + da;
        uint32_t out = div255(den) << as;
        for (int k = 0; k < 3; ++k)
            out |= divRound(255 * a * ((c >> (24 - 8 * k)) & 0xFF) + da * ((d >> t.shift[k]) & 0xFF), den) << t.shift[k];
        store32(p, (out & ~t.keep) | (d & t.keep));
    }
}

void blit_argb_over_alpha_32(const uint8_t *src, uint8_t *p, int32_t n, const ImageTarget &t)
{
    for (int32_t i = 0; i < n; ++i, src += 4, p += 4) {
        const uint32_t v = load32(src), c = v << 8 | v >> 24;
        image_over_alpha_32(p, 1, &c, t);
    }
}

namespace {

// The colour at coverage 255 as a row of source colours, 64 at a time.
void spanThroughImage(uint8_t *p, int32_t n, const SolidSource &s, ImageSpanFn image)
{
    uint32_t colors[64];
    for (uint32_t &c : colors)
        c = s.rgba;
    for (; n > 0; n -= 64, p += 4 * 64)
        image(p, n < 64 ? n : 64, colors, s.image);
}

// An opaque colour's coverages as the alphas of source colours.
void cellsThroughImage(uint8_t *p, int32_t n, const uint8_t *cov, const SolidSource &s, ImageSpanFn image)
{
    uint32_t colors[64];
    const uint32_t rgb = s.rgba & 0xFFFFFF00u;
    while (n > 0) {
        const int32_t k = n < 64 ? n : 64;
        for (int32_t i = 0; i < k; ++i)
            colors[i] = rgb | cov[i];
        image(p, k, colors, s.image);
        p += 4 * k;
        cov += k;
        n -= k;
    }
}

} // namespace

void solid_over_alpha_32(uint8_t *p, int32_t n, const SolidSource &s) { spanThroughImage(p, n, s, image_over_alpha_32); }

void solid_cells_opaque_alpha_32(uint8_t *p, int32_t n, const uint8_t *cov, const SolidSource &s)
{
    cellsThroughImage(p, n, cov, s, image_over_alpha_32);
}

#if defined(PELGRA_X86_SIMD)
void solid_over_argb_alpha_avx2(uint8_t *p, int32_t n, const SolidSource &s)
{
    spanThroughImage(p, n, s, image_over_argb_alpha_avx2);
}

void solid_cells_opaque_argb_alpha_avx2(uint8_t *p, int32_t n, const uint8_t *cov, const SolidSource &s)
{
    cellsThroughImage(p, n, cov, s, image_over_argb_alpha_avx2);
}
#endif

// w = alpha * coverage, with the destination alpha ad: the rule's ratios
// for 8-bit channels with the common factor 255 taken out,
//
//   T = 255 w + ad (65025 - w),  alpha_r = round(T / 65025)
//   N = 255 w s + ad d (65025 - w),  C_r = round(N / T), halves up
//
// N <= 255 T < 2^32. C_r = floor((2 N + T) / (2 T)) by a division in
// double precision: both operands are exact, and a quotient that is not a
// whole number lies at least 1 / (2 T) > 2^-26 below the next one, far
// more than the rounding of a double near 256 (2^-45), so the correctly
// rounded quotient has the same whole part on every CPU.
void solid_cells_over_alpha_32(uint8_t *p, int32_t n, const uint8_t *cov, const SolidSource &s)
{
    const ImageTarget &t = s.image;
    const int as = t.shift[3];
    for (int32_t i = 0; i < n; ++i, p += 4) {
        const uint32_t c = cov[i];
        if (c == 0)
            continue;
        const uint32_t w = s.alpha * c, iw = 65025 - w, d = load32(p), ad = (d >> as) & 0xFF;
        const uint32_t den = 255 * w + ad * iw;
        const double twice = 2.0 * double(den);
        uint32_t out = ((den + 32512) / 65025) << as;
        for (int k = 0; k < 3; ++k) {
            const uint64_t num = uint64_t(255 * w) * ((s.rgba >> (24 - 8 * k)) & 0xFF) +
                                 uint64_t(ad * ((d >> t.shift[k]) & 0xFF)) * iw;
            out |= uint32_t(double(2 * num + den) / twice) << t.shift[k];
        }
        store32(p, (out & ~t.keep) | (d & t.keep));
    }
}

// ---- Rows for a colour, a mode, a format ------------------------------------------

SolidRow::SolidRow(const Format &dst, Uint32 rgba, Blend blend)
    : f_(dst), map_(dst.sdl()), rgba_(rgba), blend_(blend),
      inert_(blend != Blend::Source && (rgba & 0xFF) == 0)
{
    src_.format = &f_;
    src_.map = &map_;
    src_.rgba = rgba;
    src_.blend = uint8_t(blend);
    src_.alpha = rgba & 0xFF;
    src_.bpp = dst.bytesPerPixel();
    src_.image = imageTarget(f_, &map_, Blend::Over);
    if (inert_)
        return;
    const PathLevel level = activePathLevel();
    const bool over = blend == Blend::Over;
    const bool bytes = over && byteChannels(f_) && !f_.hasAlpha();
    const bool alphaBytes = over && byteChannels(f_) && f_.hasAlpha();
    const bool argb = alphaBytes && argbOrder(src_.image);
    const bool opaque = src_.alpha == 255;
    src_.keep = ~writtenBits(f_);
    src_.color = bytes ? colorInPixel(f_, rgba) : 0;
    if ((over && opaque) || blend == Blend::Source) {
        // Every covered pixel becomes the composite of the colour over any
        // pixel (0, say) in the bits compositing writes.
        uint8_t probe[4] = {0, 0, 0, 0};
        compositePixel(f_, &map_, blend, probe, rgba, 255);
        src_.value = f_.load(probe) & ~src_.keep;
        full_ = choosePath(kSolidStorePaths, formatsOf(f_.sdl()), level);
    } else if (argb) {
        full_ = choosePath(kSolidOverArgbAlphaPaths, formatsOf(f_.sdl()), level);
    } else if (alphaBytes) {
        full_ = choosePath(kSolidOverAlphaPaths, formatsOf(f_.sdl()), level);
    } else {
        full_ = choosePath(kSolidOverPaths, formatsWhen(bytes, f_), level);
    }
    if (argb && opaque)
        cells_ = choosePath(kSolidCellOpaqueArgbAlphaPaths, formatsOf(f_.sdl()), level);
    else if (alphaBytes && opaque)
        cells_ = choosePath(kSolidCellOpaqueAlphaPaths, formatsOf(f_.sdl()), level);
    else if (alphaBytes)
        cells_ = choosePath(kSolidCellAlphaPaths, formatsOf(f_.sdl()), level);
    else if (opaque)
        cells_ = choosePath(kSolidCellOpaquePaths, formatsWhen(bytes, f_), level);
    else
        cells_ = choosePath(kSolidCellPaths, formatsWhen(bytes, f_), level);
    shortInPlace_ = choosePath(kSolidShortCellPaths, formatsWhen(bytes, f_), level) == solid_cells_over_32;
}

void SolidRow::span(Uint8 *p, int n, Uint8 cov)
{
    if (cov == 0 || inert_ || n <= 0)
        return;
    if (cov == 255) {
        full_(p, n, src_);
        return;
    }
    if (cells_ != solid_cells_ref) {
        // The cell rows give the bytes of one coverage repeated.
        Uint8 covs[256];
        std::memset(covs, cov, sizeof covs);
        for (; n > 0; n -= 256, p += 256 * std::ptrdiff_t(src_.bpp))
            cells_(p, n < 256 ? n : 256, covs, src_);
        return;
    }
    const int bpp = f_.bytesPerPixel();
    for (int i = 0; i < n; ++i, p += bpp)
        compositePixel(f_, &map_, blend_, p, rgba_, cov);
}

ImageRow::ImageRow(const Format &dst, Blend blend) : f_(dst), map_(dst.sdl()), blend_(blend)
{
    target_ = imageTarget(f_, &map_, blend);
    if (blend != Blend::Over || !byteChannels(f_))
        return;
    const PathLevel level = activePathLevel();
    const Formats formats = formatsOf(f_.sdl());
    const bool argb = target_.shift[0] == 16 && target_.shift[1] == 8 && target_.shift[2] == 0;
    if (f_.hasAlpha() && argbOrder(target_))
        full_ = choosePath(kImageOverArgbAlphaPaths, formats, level);
    else if (f_.hasAlpha())
        full_ = choosePath(kImageOverAlphaPaths, formats, level);
    else if (argb)
        full_ = choosePath(kImageOverArgbPaths, formats, level);
    else
        full_ = choosePath(kImageOverPaths, formats, level);
}

void ImageRow::span(Uint8 *p, int n, const Uint32 *src, Uint8 cov)
{
    if (cov == 0 || n <= 0)
        return;
    if (cov == 255) {
        full_(p, n, src, target_);
        return;
    }
    const int bpp = f_.bytesPerPixel();
    for (int i = 0; i < n; ++i, p += bpp)
        compositePixel(f_, &map_, blend_, p, src[i], cov);
}

void ImageRow::cover(Uint8 *p, int n, const Uint32 *src, const Uint8 *cov)
{
    const int bpp = f_.bytesPerPixel();
    for (int i = 0; i < n; ++i, p += bpp)
        compositePixel(f_, &map_, blend_, p, src[i], cov[i]);
}

} // namespace pelgra::composite
