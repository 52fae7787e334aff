// SPDX-License-Identifier: Zlib
// AVX2 kernels of the compositor: eight pixels a step, the rest to the
// scalar kernels. The rule in 16-bit lanes is the one simd_p.h states;
// unpacking and packing work within 128-bit halves, which keeps every
// pixel in its place.
#include "composite/simd_p.h"

#if defined(__AVX2__)
#include <immintrin.h>

#include <cstring>

namespace pelgra::composite {
namespace {

inline __m256i load(const void *p) { return _mm256_loadu_si256(static_cast<const __m256i *>(p)); }
inline void store(void *p, __m256i v) { _mm256_storeu_si256(static_cast<__m256i *>(p), v); }

// round(x / 255) of 16-bit lanes holding x of 0..65025.
inline __m256i div255(__m256i x)
{
    return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

// The bytes of keep from d, the others from v.
inline __m256i merge(__m256i d, __m256i v, __m256i keep)
{
    return _mm256_or_si256(_mm256_and_si256(d, keep), _mm256_andnot_si256(keep, v));
}

} // namespace

// A covered pixel becomes (d & keep) | value whatever it was, so a pixel
// written twice ends as it does once: the last eight pixels are one step
// that may overlap the step before it, and no rest is left. That step is
// read before any other is written (their writes change no bit it keeps),
// so no read waits on a write that partly overlaps it.
void solid_store_32_avx2(uint8_t *p, int32_t n, const SolidSource &s)
{
    if (n < 8) {
        solid_store_32_sse2(p, n, s);
        return;
    }
    const __m256i v = _mm256_set1_epi32(int(s.value)), k = _mm256_set1_epi32(int(s.keep));
    uint8_t *last = p + 4 * std::ptrdiff_t(n - 8);
    if (s.keep == 0) {
        for (; n > 8; n -= 8, p += 32)
            store(p, v);
        store(last, v);
        return;
    }
    const __m256i tail = _mm256_or_si256(_mm256_and_si256(load(last), k), v);
    for (; n > 8; n -= 8, p += 32)
        store(p, _mm256_or_si256(_mm256_and_si256(load(p), k), v));
    store(last, tail);
}

void solid_over_32_avx2(uint8_t *p, int32_t n, const SolidSource &s)
{
    const __m256i zero = _mm256_setzero_si256(), k = _mm256_set1_epi32(int(s.keep));
    const __m256i ia = _mm256_set1_epi16(short(255 - s.alpha));
    // s * a for each byte, in every pixel's lanes.
    const __m256i sa = _mm256_mullo_epi16(_mm256_unpacklo_epi8(_mm256_set1_epi32(int(s.color)), zero),
                                       _mm256_set1_epi16(short(s.alpha)));
    for (; n >= 8; n -= 8, p += 32) {
        const __m256i d = load(p);
        const __m256i lo = div255(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), ia), sa));
        const __m256i hi = div255(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), ia), sa));
        store(p, merge(d, _mm256_packus_epi16(lo, hi), k));
    }
    if (n > 0)
        solid_over_32_sse2(p, n, s);
}

void solid_cells_opaque_32_avx2(uint8_t *p, int32_t n, const uint8_t *cov, const SolidSource &s)
{
    const __m256i zero = _mm256_setzero_si256(), k = _mm256_set1_epi32(int(s.keep)), full = _mm256_set1_epi16(255);
    const __m256i color = _mm256_unpacklo_epi8(_mm256_set1_epi32(int(s.color)), zero);
    int32_t i = 0;
    for (; i + 8 <= n; i += 8, p += 32) {
        uint32_t a4, b4;
        std::memcpy(&a4, cov + i, 4);
        std::memcpy(&b4, cov + i + 4, 4);
        if ((a4 | b4) == 0)
            continue;
        // Pixels 0, 1, 4, 5 unpack low and 2, 3, 6, 7 high: the coverages
        // of 0..3 go to the low half, 4..7 to the high one, each filling
        // the four lanes of its pixel.
        const __m128i z = _mm_setzero_si128();
        const __m256i c = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(a4)), z)),
            _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(b4)), z), 1);
        const __m256i t = _mm256_unpacklo_epi16(c, c);
        const __m256i clo = _mm256_unpacklo_epi32(t, t), chi = _mm256_unpackhi_epi32(t, t);
        const __m256i d = load(p);
        const __m256i lo = div255(_mm256_add_epi16(
            _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), _mm256_sub_epi16(full, clo)), _mm256_mullo_epi16(color, clo)));
        const __m256i hi = div255(_mm256_add_epi16(
            _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), _mm256_sub_epi16(full, chi)), _mm256_mullo_epi16(color, chi)));
        store(p, merge(d, _mm256_packus_epi16(lo, hi), k));
    }
    if (i < n)
        solid_cells_over_32(p, n - i, cov + i, s);
}

namespace {

// 8 colours in A R G B order over the target pixels d, their alpha
// blending the colour bytes and the bytes of keep staying as they are.
inline __m256i overArgb(__m256i d, __m256i s, __m256i keep)
{
    const __m256i zero = _mm256_setzero_si256(), full = _mm256_set1_epi16(255);
    // Each pixel's alpha in the four 16-bit lanes its bytes unpack to.
    const __m256i alo = _mm256_shuffle_epi8(s, _mm256_setr_epi8(3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1, 3,
                                                                -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1));
    const __m256i ahi = _mm256_shuffle_epi8(s, _mm256_setr_epi8(11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15,
                                                                -1, 11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1,
                                                                15, -1));
    const __m256i lo = div255(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), _mm256_sub_epi16(full, alo)),
                                               _mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), alo)));
    const __m256i hi = div255(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), _mm256_sub_epi16(full, ahi)),
                                               _mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), ahi)));
    return merge(d, _mm256_packus_epi16(lo, hi), keep);
}

// 0xRRGGBBAA colours turned a byte into A R G B order.
inline __m256i argbOf(__m256i c) { return _mm256_or_si256(_mm256_srli_epi32(c, 8), _mm256_slli_epi32(c, 24)); }

} // namespace

void image_over_argb_avx2(uint8_t *p, int32_t n, const uint32_t *src, const ImageTarget &t)
{
    const __m256i k = _mm256_set1_epi32(int(t.keep));
    int32_t i = 0;
    for (; i + 8 <= n; i += 8, p += 32)
        store(p, overArgb(load(p), argbOf(load(src + i)), k));
    if (i < n)
        image_over_32(p, n - i, src + i, t);
}

void blit_argb_over_xrgb_avx2(const uint8_t *src, uint8_t *p, int32_t n, const ImageTarget &t)
{
    const __m256i k = _mm256_set1_epi32(int(t.keep));
    int32_t i = 0;
    for (; i + 8 <= n; i += 8, p += 32, src += 32)
        store(p, overArgb(load(p), load(src), k));
    if (i < n)
        blit_argb_over_xrgb_32(src, p, n - i, t);
}

namespace {

// 8 colours in A R G B order over 8 target pixels of the same order with
// their alpha taking part (simd_p.h states the rule), keep the bits that
// stay. Groups whose alphas settle the result take a shorter way: every
// target opaque (the plain blend, the target's alpha staying 255), no
// source alpha (the target stays), every source opaque (the source
// replaces it) or every target transparent (the source where its alpha
// is not 0). Only other groups divide.
inline __m256i overArgbAlpha(__m256i d, __m256i s, __m256i keep)
{
    const __m256i top = _mm256_set1_epi32(int(0xFF000000u)), zero = _mm256_setzero_si256();
    if (_mm256_testc_si256(d, top))
        // D = 65025 and N = 255 (a s + d (255 - a)): the 8-bit blend.
        return overArgb(d, s, _mm256_or_si256(keep, top));
    if (_mm256_testz_si256(s, top))
        return d;
    if (_mm256_testc_si256(s, top))
        return merge(d, s, keep);
    const __m256i none = _mm256_cmpeq_epi32(_mm256_and_si256(s, top), zero);
    if (_mm256_testz_si256(d, top))
        // D = 255 a and N = 255 a s: the source colour, and its alpha.
        return merge(d, s, _mm256_or_si256(keep, none));
    // N and D are integers under 2^24, exact in single precision whatever
    // the order of the operations; their correctly rounded quotient
    // decides round half up exactly (simd_p.h says why).
    const __m256 f255 = _mm256_set1_ps(255.0f), one = _mm256_set1_ps(1.0f), half = _mm256_set1_ps(0.5f);
    const __m256 a = _mm256_cvtepi32_ps(_mm256_srli_epi32(s, 24)), ad = _mm256_cvtepi32_ps(_mm256_srli_epi32(d, 24));
    // D = 255 a + ad (255 - a), alpha_r = round(D / 255); a transparent
    // pixel over a transparent one (D = 0) keeps the target.
    const __m256 da = _mm256_mul_ps(ad, _mm256_sub_ps(f255, a)), a255 = _mm256_mul_ps(a, f255);
    const __m256 den = _mm256_max_ps(_mm256_add_ps(a255, da), one);
    const __m256i tr = _mm256_add_epi32(_mm256_cvtps_epi32(den), _mm256_set1_epi32(128));
    __m256i out = _mm256_slli_epi32(_mm256_srli_epi32(_mm256_add_epi32(tr, _mm256_srli_epi32(tr, 8)), 8), 24);
    for (int k = 0; k < 3; ++k) {
        // Byte k of each pixel (blue first) alone in its 32-bit lane.
        const int c = int(0xFFFFFF00u | unsigned(k));
        const __m256i byte = _mm256_setr_epi32(c, c + 4, c + 8, c + 12, c, c + 4, c + 8, c + 12);
        const __m256 sc = _mm256_cvtepi32_ps(_mm256_shuffle_epi8(s, byte));
        const __m256 dc = _mm256_cvtepi32_ps(_mm256_shuffle_epi8(d, byte));
        const __m256 num = _mm256_add_ps(_mm256_mul_ps(a255, sc), _mm256_mul_ps(da, dc));
        const __m256i r = _mm256_cvttps_epi32(_mm256_add_ps(_mm256_div_ps(num, den), half));
        out = _mm256_or_si256(out, _mm256_slli_epi32(r, 8 * k));
    }
    return merge(d, out, _mm256_or_si256(keep, none));
}

} // namespace

void image_over_argb_alpha_avx2(uint8_t *p, int32_t n, const uint32_t *src, const ImageTarget &t)
{
    const __m256i k = _mm256_set1_epi32(int(t.keep));
    int32_t i = 0;
    // 0xRRGGBBAA turned a byte into A R G B order.
    for (; i + 8 <= n; i += 8, p += 32) {
        const __m256i c = load(src + i);
        store(p, overArgbAlpha(load(p), argbOf(c), k));
    }
    if (i < n)
        image_over_alpha_32(p, n - i, src + i, t);
}

void blit_argb_over_argb_avx2(const uint8_t *src, uint8_t *p, int32_t n, const ImageTarget &t)
{
    const __m256i k = _mm256_set1_epi32(int(t.keep));
    int32_t i = 0;
    for (; i + 8 <= n; i += 8, p += 32, src += 32)
        store(p, overArgbAlpha(load(p), load(src), k));
    if (i < n)
        blit_argb_over_alpha_32(src, p, n - i, t);
}

} // namespace pelgra::composite

#endif
