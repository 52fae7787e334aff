// SPDX-License-Identifier: Zlib
// SSE2 kernels of the compositor (the x86-64 baseline): four pixels a
// step, the rest to the scalar kernels. The rule in 16-bit lanes is the
// one simd_p.h states.
#include "composite/simd_p.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include <cstring>

namespace pelgra::composite {
namespace {

inline __m128i load(const void *p) { return _mm_loadu_si128(static_cast<const __m128i *>(p)); }
inline void store(void *p, __m128i v) { _mm_storeu_si128(static_cast<__m128i *>(p), v); }

// round(x / 255) of 16-bit lanes holding x of 0..65025.
inline __m128i div255(__m128i x)
{
    return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

// The bytes of keep from d, the others from v.
inline __m128i merge(__m128i d, __m128i v, __m128i keep)
{
    return _mm_or_si128(_mm_and_si128(d, keep), _mm_andnot_si128(keep, v));
}

} // namespace

// The last four pixels as one step that may overlap the one before it
// (simd_avx2.cpp says why that is exact), read before the others are
// written.
void solid_store_32_sse2(uint8_t *p, int32_t n, const SolidSource &s)
{
    if (n < 4) {
        solid_store_32(p, n, s);
        return;
    }
    const __m128i v = _mm_set1_epi32(int(s.value)), k = _mm_set1_epi32(int(s.keep));
    uint8_t *last = p + 4 * std::ptrdiff_t(n - 4);
    if (s.keep == 0) {
        for (; n > 4; n -= 4, p += 16)
            store(p, v);
        store(last, v);
        return;
    }
    const __m128i tail = _mm_or_si128(_mm_and_si128(load(last), k), v);
    for (; n > 4; n -= 4, p += 16)
        store(p, _mm_or_si128(_mm_and_si128(load(p), k), v));
    store(last, tail);
}

void solid_over_32_sse2(uint8_t *p, int32_t n, const SolidSource &s)
{
    const __m128i zero = _mm_setzero_si128(), k = _mm_set1_epi32(int(s.keep));
    const __m128i ia = _mm_set1_epi16(short(255 - s.alpha));
    // s * a for each byte, in every pixel's lanes.
    const __m128i sa = _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_set1_epi32(int(s.color)), zero),
                                       _mm_set1_epi16(short(s.alpha)));
    for (; n >= 4; n -= 4, p += 16) {
        const __m128i d = load(p);
        const __m128i lo = div255(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), ia), sa));
        const __m128i hi = div255(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), ia), sa));
        store(p, merge(d, _mm_packus_epi16(lo, hi), k));
    }
    if (n > 0)
        solid_over_32(p, n, s);
}

void solid_cells_opaque_32_sse2(uint8_t *p, int32_t n, const uint8_t *cov, const SolidSource &s)
{
    const __m128i zero = _mm_setzero_si128(), k = _mm_set1_epi32(int(s.keep)), full = _mm_set1_epi16(255);
    const __m128i color = _mm_unpacklo_epi8(_mm_set1_epi32(int(s.color)), zero);
    int32_t i = 0;
    for (; i + 4 <= n; i += 4, p += 16) {
        uint32_t c4;
        std::memcpy(&c4, cov + i, 4);
        if (c4 == 0)
            continue;
        // Each coverage fills the four lanes of its pixel.
        const __m128i c = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(c4)), zero), t = _mm_unpacklo_epi16(c, c);
        const __m128i clo = _mm_unpacklo_epi32(t, t), chi = _mm_unpackhi_epi32(t, t);
        const __m128i d = load(p);
        const __m128i lo = div255(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(full, clo)),
                                                _mm_mullo_epi16(color, clo)));
        const __m128i hi = div255(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(full, chi)),
                                                _mm_mullo_epi16(color, chi)));
        store(p, merge(d, _mm_packus_epi16(lo, hi), k));
    }
    if (i < n)
        solid_cells_over_32(p, n - i, cov + i, s);
}

// 4 pixels of colours in X R G B order (the X byte ignored) with alphas
// a32 (0..255, one a 32-bit lane) over the target pixels d.
inline __m128i overArgb(__m128i d, __m128i rgb, __m128i a32, __m128i keep)
{
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
    // Each alpha fills the four lanes of its pixel.
    __m128i alo = _mm_unpacklo_epi32(a32, a32), ahi = _mm_unpackhi_epi32(a32, a32);
    alo = _mm_or_si128(alo, _mm_slli_epi32(alo, 16));
    ahi = _mm_or_si128(ahi, _mm_slli_epi32(ahi, 16));
    const __m128i lo = div255(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(full, alo)),
                                         _mm_mullo_epi16(_mm_unpacklo_epi8(rgb, zero), alo)));
    const __m128i hi = div255(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(full, ahi)),
                                         _mm_mullo_epi16(_mm_unpackhi_epi8(rgb, zero), ahi)));
    return merge(d, _mm_packus_epi16(lo, hi), keep);
}

void image_over_argb_sse2(uint8_t *p, int32_t n, const uint32_t *src, const ImageTarget &t)
{
    const __m128i k = _mm_set1_epi32(int(t.keep)), low = _mm_set1_epi32(0xFF);
    int32_t i = 0;
    // 0xRRGGBBAA: the colour moves down a byte into X R G B order.
    for (; i + 4 <= n; i += 4, p += 16) {
        const __m128i c = load(src + i);
        store(p, overArgb(load(p), _mm_srli_epi32(c, 8), _mm_and_si128(c, low), k));
    }
    if (i < n)
        image_over_32(p, n - i, src + i, t);
}

void blit_argb_over_xrgb_sse2(const uint8_t *src, uint8_t *p, int32_t n, const ImageTarget &t)
{
    const __m128i k = _mm_set1_epi32(int(t.keep));
    int32_t i = 0;
    // A R G B source pixels: the colour in place, the alpha on top.
    for (; i + 4 <= n; i += 4, p += 16, src += 16) {
        const __m128i c = load(src);
        store(p, overArgb(load(p), c, _mm_srli_epi32(c, 24), k));
    }
    if (i < n)
        blit_argb_over_xrgb_32(src, p, n - i, t);
}

} // namespace pelgra::composite

#endif
