// SPDX-License-Identifier: Zlib
// AVX2 kernels of the separable scalers: 8 pixels a step down, two output
// pixels a step across.
#include <cstring>

#include "transform/scale_simd_p.h"

#if defined(__AVX2__)
#include <immintrin.h>

namespace pelgra {
namespace {

// Blends source rows into a row of 16-bit intermediates, and such a row into output pixels, in
// 256-bit registers. scaleDown passes rows two at a time through load and gather into four
// accumulators, and storeT narrows these to t in pixel order. scaleAcross goes straight to across,
// which weighs the taps of a t in pairs. No state outlives a call; both return the pixels done,
// leaving up to 7 down and one across to the per-pixel forms.
struct V256 {
    using I = __m256i;
    static constexpr int32_t kPixels = 8;
    static I zero() { return _mm256_setzero_si256(); }
    static I load(const uint8_t *p) { return _mm256_loadu_si256(reinterpret_cast<const I *>(p)); }
    // Within each 128-bit lane, as the SSE2 kernel does: acc[0] holds the
    // channels of pixels 0 and 4, acc[1] of 1 and 5, and so on.
    static void gather(I *acc, I a, I b, int32_t pair)
    {
        // Interleaving a with b and widening with zeros puts the two bytes of a channel side by
        // side, so one multiply-add gives a * wa + b * wb. Bytes 100 and 200 at weights of 8192
        // each add 2457600.
        const I w = _mm256_set1_epi32(pair), z = _mm256_setzero_si256();
        const I lo = _mm256_unpacklo_epi8(a, b), hi = _mm256_unpackhi_epi8(a, b);
        acc[0] = _mm256_add_epi32(acc[0], _mm256_madd_epi16(_mm256_unpacklo_epi8(lo, z), w));
        acc[1] = _mm256_add_epi32(acc[1], _mm256_madd_epi16(_mm256_unpackhi_epi8(lo, z), w));
        acc[2] = _mm256_add_epi32(acc[2], _mm256_madd_epi16(_mm256_unpacklo_epi8(hi, z), w));
        acc[3] = _mm256_add_epi32(acc[3], _mm256_madd_epi16(_mm256_unpackhi_epi8(hi, z), w));
    }
    static I reduce(I a, bool box)
    {
        return box ? a : _mm256_srai_epi32(_mm256_add_epi32(a, _mm256_set1_epi32(128)), 8);
    }
    static void storeT(int16_t *t, const I *acc, bool box)
    {
        // Pixels 0, 1 | 4, 5 and 2, 3 | 6, 7: the lanes cross back.
        const I first = _mm256_packs_epi32(reduce(acc[0], box), reduce(acc[1], box));
        const I second = _mm256_packs_epi32(reduce(acc[2], box), reduce(acc[3], box));
        // Stored unpermuted, the pixels would run 0, 1, 4, 5, 2, 3, 6, 7; 0x20 joins the low lanes
        // and 0x31 the high ones.
        _mm256_storeu_si256(reinterpret_cast<I *>(t), _mm256_permute2x128_si256(first, second, 0x20));
        _mm256_storeu_si256(reinterpret_cast<I *>(t + 16), _mm256_permute2x128_si256(first, second, 0x31));
    }
    static I finish(I o, const ScaleAcross &a)
    {
        if (!a.box)
            return _mm256_srai_epi32(_mm256_add_epi32(o, _mm256_set1_epi32(1 << 19)), 20);
        const I n = _mm256_add_epi32(o, _mm256_set1_epi32(a.half));
        const __m256d total = _mm256_set1_pd(a.total);
        const __m128i lo = _mm256_cvttpd_epi32(_mm256_div_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(n)), total));
        const __m128i hi = _mm256_cvttpd_epi32(_mm256_div_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(n, 1)), total));
        return _mm256_set_m128i(hi, lo);
    }
    // Reads two pixels of t. With an odd tap count the last load runs one pixel past the taps,
    // which is why t needs its zero pixel at the end.
    static __m128i loadTaps(const int16_t *t) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(t)); }
    // Two outputs a step, one in each lane.
    static int32_t across(const ScaleAcross &a, int32_t x)
    {
        for (; x + 2 <= a.n; x += 2) {
            const int16_t *t0 = a.t + std::ptrdiff_t(a.first[x]) * 4, *t1 = a.t + std::ptrdiff_t(a.first[x + 1]) * 4;
            const int32_t *p0 = a.pairs + std::ptrdiff_t(x) * a.pairCount, *p1 = p0 + a.pairCount;
            I o = _mm256_setzero_si256();
            for (int32_t q = 0; q < a.pairCount; ++q) {
                const I v = _mm256_set_m128i(loadTaps(t1 + 8 * q), loadTaps(t0 + 8 * q));
                const I w = _mm256_set_m128i(_mm_set1_epi32(p1[q]), _mm_set1_epi32(p0[q]));
                o = _mm256_add_epi32(o, _mm256_madd_epi16(_mm256_unpacklo_epi16(v, _mm256_srli_si256(v, 8)), w));
            }
            // The two saturating packs do the clamp to 0..255. The second operand o is only
            // filler, as just the low four bytes of each lane are read below.
            const I words = _mm256_packs_epi32(finish(o, a), o);
            const I bytes = _mm256_packus_epi16(words, words);
            const int32_t px0 = _mm_cvtsi128_si32(_mm256_castsi256_si128(bytes));
            const int32_t px1 = _mm_cvtsi128_si32(_mm256_extracti128_si256(bytes, 1));
            std::memcpy(a.out + std::ptrdiff_t(x) * 4, &px0, 4);
            std::memcpy(a.out + std::ptrdiff_t(x) * 4 + 4, &px1, 4);
        }
        return x;
    }
};

} // namespace
} // namespace pelgra

#include "transform/scale_kernels_p.h"

namespace pelgra {

// For n = 21 this returns 16 and leaves t unwritten from pixel 16 on.
int32_t scale_down_avx2(const ScaleDown &d) { return scaling::scaleDown<V256>(d); }
int32_t scale_across_avx2(const ScaleAcross &a) { return scaling::scaleAcross<V256>(a); }

} // namespace pelgra

#endif
