// SPDX-License-Identifier: Zlib
// AVX2 kernels of convolution and Sobel edges, 16 output bytes a step.
#include "filters/convolve_simd_p.h"

#if defined(__AVX2__)
#include <immintrin.h>

namespace pelgra {
namespace {

// Supplies the 256-bit operations that the shared row templates are written over, then
// instantiates those templates as the two AVX2 row functions. Source bytes are widened to 16-bit
// lanes, combined there or as two sets of 32-bit lanes, and narrowed back to bytes for the store.
// Unpacks and packs act within each 128-bit half, so the pairing and narrowing steps depend on
// each other's lane order.
struct V256 {
    using I = __m256i;
    static constexpr int32_t kOut = 16;
    static I zero() { return _mm256_setzero_si256(); }
    static I splat32(int32_t v) { return _mm256_set1_epi32(v); }
    static I widen(const uint8_t *p) { return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p))); }
    // Within each 128-bit lane: outputs 0-3 and 8-11, then 4-7 and 12-15,
    // which the packs of narrow32 put back in order.
    static I pairLo(I a, I b) { return _mm256_unpacklo_epi16(a, b); }
    static I pairHi(I a, I b) { return _mm256_unpackhi_epi16(a, b); }
    static I madd(I a, I b) { return _mm256_madd_epi16(a, b); }
    static I add32(I a, I b) { return _mm256_add_epi32(a, b); }
    static I add16(I a, I b) { return _mm256_add_epi16(a, b); }
    static I sub16(I a, I b) { return _mm256_sub_epi16(a, b); }
    static I sll16(I a, int n) { return _mm256_slli_epi16(a, n); }
    static I sra16(I a, int n) { return _mm256_srai_epi16(a, n); }
    static I mul16(I a, I b) { return _mm256_mullo_epi16(a, b); }
    static I splat16(int16_t v) { return _mm256_set1_epi16(v); }
    static I max16(I a, I b) { return _mm256_max_epi16(a, b); }
    static I sra32(I a, int n) { return _mm256_sra_epi32(a, _mm_cvtsi32_si128(n)); }
    static I min32(I a, I b) { return _mm256_min_epi32(a, b); }
    static I max32(I a, I b) { return _mm256_max_epi32(a, b); }
    // Four lanes at a time, as a register holds four doubles. The floor comes before the
    // conversion, which would otherwise round to nearest: -8 / 3 must give -3, and so must -7 / 3,
    // where nearest gives -2.
    static __m128i quotient4(__m128i n, __m256d d) { return _mm256_cvtpd_epi32(_mm256_floor_pd(_mm256_div_pd(_mm256_cvtepi32_pd(n), d))); }
    static I quotient(I n, double d)
    {
        const __m256d divisor = _mm256_set1_pd(d);
        return _mm256_set_m128i(quotient4(_mm256_extracti128_si256(n, 1), divisor),
                                quotient4(_mm256_castsi256_si128(n), divisor));
    }
    // Bytes of each lane's first 8 outputs, both lanes in the low 16 bytes.
    static I gather(I bytes) { return _mm256_permute4x64_epi64(bytes, _MM_SHUFFLE(0, 0, 2, 0)); }
    static I narrow32(I lo, I hi)
    {
        const I words = _mm256_packs_epi32(lo, hi);
        return gather(_mm256_packus_epi16(words, words));
    }
    // Sobel sums above 255 saturate here, so 300 is stored as 255.
    static I narrow16(I v) { return gather(_mm256_packus_epi16(v, v)); }
    static void store(uint8_t *p, I v, I keep, bool masked)
    {
        __m128i *at = reinterpret_cast<__m128i *>(p);
        __m128i out = _mm256_castsi256_si128(v);
        // The store always writes 16 bytes, so bytes outside `keep` are read back from the
        // destination and rewritten unchanged.
        if (masked)
            out = _mm_blendv_epi8(_mm_loadu_si128(at), out, _mm256_castsi256_si128(keep));
        _mm_storeu_si128(at, out);
    }
};

} // namespace
} // namespace pelgra

#include "filters/convolve_kernels_p.h"

namespace pelgra {

// Only whole 16-byte steps are done: 10 elements of 4 bytes return 8, leaving two to the caller.
int32_t convolve_row_avx2(const ConvolveRow &row) { return convolution::convolveRow<V256>(row); }
int32_t sobel_row_avx2(const SobelRow &row) { return convolution::sobelRow<V256>(row); }

} // namespace pelgra

#endif
