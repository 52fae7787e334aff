// SPDX-License-Identifier: Zlib
// SSE2 kernels of convolution and Sobel edges, 8 output bytes a step.
#include "filters/convolve_simd_p.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace pelgra {
namespace {

// Supplies the 128-bit register operations with which the two row functions at the end instantiate
// the shared templates convolveRow and sobelRow. It holds no state, so the templates decide the
// arithmetic and this type only how SSE2 carries it out. Where SSE2 lacks an instruction, such as
// a 32-bit minimum or a floored division, it is built from compares, masks and doubles.
struct V128 {
    using I = __m128i;
    static constexpr int32_t kOut = 8;
    static I zero() { return _mm_setzero_si128(); }
    static I splat32(int32_t v) { return _mm_set1_epi32(v); }
    static I widen(const uint8_t *p)
    {
        return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const I *>(p)), _mm_setzero_si128());
    }
    static I pairLo(I a, I b) { return _mm_unpacklo_epi16(a, b); }
    static I pairHi(I a, I b) { return _mm_unpackhi_epi16(a, b); }
    static I madd(I a, I b) { return _mm_madd_epi16(a, b); }
    static I add32(I a, I b) { return _mm_add_epi32(a, b); }
    static I add16(I a, I b) { return _mm_add_epi16(a, b); }
    static I sub16(I a, I b) { return _mm_sub_epi16(a, b); }
    static I sll16(I a, int n) { return _mm_slli_epi16(a, n); }
    static I sra16(I a, int n) { return _mm_srai_epi16(a, n); }
    static I mul16(I a, I b) { return _mm_mullo_epi16(a, b); }
    static I splat16(int16_t v) { return _mm_set1_epi16(v); }
    static I max16(I a, I b) { return _mm_max_epi16(a, b); }
    static I sra32(I a, int n) { return _mm_sra_epi32(a, _mm_cvtsi32_si128(n)); }
    static I select(I mask, I a, I b) { return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b)); }
    static I min32(I a, I b) { return select(_mm_cmpgt_epi32(a, b), b, a); }
    static I max32(I a, I b) { return select(_mm_cmpgt_epi32(a, b), a, b); }
    // floor of two quotients: truncation, less one where it came out above.
    static I floorPair(__m128d q)
    {
        const I t = _mm_cvttpd_epi32(q);
        // A true compare is all ones, which is -1 as an integer: -3.5 truncates to -3, lies below
        // it, and becomes -4.
        const I above = _mm_castpd_si128(_mm_cmplt_pd(q, _mm_cvtepi32_pd(t)));
        // Gathers one word of each 64-bit mask into lanes 0 and 1. Lanes 2 and 3 are leftovers,
        // which quotient drops by joining low halves only.
        return _mm_add_epi32(t, _mm_shuffle_epi32(above, _MM_SHUFFLE(3, 3, 2, 0)));
    }
    static I quotient(I n, double d)
    {
        // Doubles hold every 32-bit integer exactly, so converting n loses nothing.
        const __m128d divisor = _mm_set1_pd(d);
        const I lo = floorPair(_mm_div_pd(_mm_cvtepi32_pd(n), divisor));
        const I hi = floorPair(_mm_div_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(n, _MM_SHUFFLE(3, 2, 3, 2))), divisor));
        return _mm_unpacklo_epi64(lo, hi);
    }
    // Saturates twice, signed to 16 bits and then to 0..255: 70000 becomes 32767, then 255, and -5
    // becomes 0.
    static I narrow32(I lo, I hi) { return _mm_packus_epi16(_mm_packs_epi32(lo, hi), _mm_setzero_si128()); }
    // Lanes are read as signed, so one with its top bit set becomes 0, not 255.
    static I narrow16(I v) { return _mm_packus_epi16(v, _mm_setzero_si128()); }
    static void store(uint8_t *p, I v, I keep, bool masked)
    {
        I *at = reinterpret_cast<I *>(p);
        // Bytes whose keep bits are clear get back what dest already holds, so they survive the
        // eight-byte store.
        if (masked)
            v = select(keep, v, _mm_loadl_epi64(at));
        _mm_storel_epi64(at, v);
    }
};

} // namespace
} // namespace pelgra

#include "filters/convolve_kernels_p.h"

namespace pelgra {

int32_t convolve_row_sse2(const ConvolveRow &row) { return convolution::convolveRow<V128>(row); }
int32_t sobel_row_sse2(const SobelRow &row) { return convolution::sobelRow<V128>(row); }

} // namespace pelgra

#endif
