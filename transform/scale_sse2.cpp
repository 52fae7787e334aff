// SPDX-License-Identifier: Zlib
// SSE2 kernels of the separable scalers: 4 pixels a step down, one output
// pixel a step across.
#include <cstring>

#include "transform/scale_simd_p.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace pelgra {
namespace {

// Does the scalers' row arithmetic in 128-bit registers. In scaleDown, each pair of weighted rows
// goes through load and gather into four accumulators, one per pixel, which storeT narrows to
// 16-bit t. In scaleAcross, across turns such a t into output bytes, with finish rounding each
// sum. Down may leave up to 3 pixels to the caller, while across completes the row.
struct V128 {
    using I = __m128i;
    static constexpr int32_t kPixels = 4;
    static I zero() { return _mm_setzero_si128(); }
    static I load(const uint8_t *p) { return _mm_loadu_si128(reinterpret_cast<const I *>(p)); }
    static void gather(I *acc, I a, I b, int32_t pair)
    {
        const I w = _mm_set1_epi32(pair), z = _mm_setzero_si128();
        const I lo = _mm_unpacklo_epi8(a, b), hi = _mm_unpackhi_epi8(a, b);
        acc[0] = _mm_add_epi32(acc[0], _mm_madd_epi16(_mm_unpacklo_epi8(lo, z), w));
        acc[1] = _mm_add_epi32(acc[1], _mm_madd_epi16(_mm_unpackhi_epi8(lo, z), w));
        acc[2] = _mm_add_epi32(acc[2], _mm_madd_epi16(_mm_unpacklo_epi8(hi, z), w));
        acc[3] = _mm_add_epi32(acc[3], _mm_madd_epi16(_mm_unpackhi_epi8(hi, z), w));
    }
    // The shift must be arithmetic, since bicubic and Lanczos-3 weights can make a negative: -200
    // gives -72 >> 8, which is -1.
    static I reduce(I a, bool box) { return box ? a : _mm_srai_epi32(_mm_add_epi32(a, _mm_set1_epi32(128)), 8); }
    static void storeT(int16_t *t, const I *acc, bool box)
    {
        _mm_storeu_si128(reinterpret_cast<I *>(t), _mm_packs_epi32(reduce(acc[0], box), reduce(acc[1], box)));
        _mm_storeu_si128(reinterpret_cast<I *>(t + 8), _mm_packs_epi32(reduce(acc[2], box), reduce(acc[3], box)));
    }
    // The four channels of one output: fixed point, or the box's mean
    // (never negative, so truncation is the floor).
    static I finish(I o, const ScaleAcross &a)
    {
        if (!a.box)
            return _mm_srai_epi32(_mm_add_epi32(o, _mm_set1_epi32(1 << 19)), 20);
        // Adding N / 2 first makes the truncating division round to nearest: a sum of 1000 with N
        // = 6 gives 1003 / 6, so 167.
        const I n = _mm_add_epi32(o, _mm_set1_epi32(a.half));
        const __m128d total = _mm_set1_pd(a.total);
        const I lo = _mm_cvttpd_epi32(_mm_div_pd(_mm_cvtepi32_pd(n), total));
        // The conversion takes only the low two integers, so channels 2 and 3 are moved down
        // first.
        const I hi = _mm_cvttpd_epi32(_mm_div_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(n, _MM_SHUFFLE(3, 2, 3, 2))), total));
        return _mm_unpacklo_epi64(lo, hi);
    }
    static int32_t across(const ScaleAcross &a, int32_t x)
    {
        for (; x < a.n; ++x) {
            const int16_t *t = a.t + std::ptrdiff_t(a.first[x]) * 4;
            const int32_t *pw = a.pairs + std::ptrdiff_t(x) * a.pairCount;
            I o = _mm_setzero_si128();
            for (int32_t q = 0; q < a.pairCount; ++q) {
                // Taps 2q and 2q + 1, channel by channel.
                const I v = _mm_loadu_si128(reinterpret_cast<const I *>(t + 8 * q));
                // Shifting v by 8 bytes brings the second tap beside the first, so that each
                // 32-bit sum of products belongs to one channel.
                o = _mm_add_epi32(o, _mm_madd_epi16(_mm_unpacklo_epi16(v, _mm_srli_si128(v, 8)), _mm_set1_epi32(pw[q])));
            }
            // Narrowing with saturation is what clamps: an overshoot to 260 ends as 255, and -3 as
            // 0.
            const I words = _mm_packs_epi32(finish(o, a), o);
            const int32_t px = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
            std::memcpy(a.out + std::ptrdiff_t(x) * 4, &px, 4);
        }
        return x;
    }
};

} // namespace
} // namespace pelgra

#include "transform/scale_kernels_p.h"

namespace pelgra {

int32_t scale_down_sse2(const ScaleDown &d) { return scaling::scaleDown<V128>(d); }
int32_t scale_across_sse2(const ScaleAcross &a) { return scaling::scaleAcross<V128>(a); }

} // namespace pelgra

#endif
