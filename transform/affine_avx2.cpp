// SPDX-License-Identifier: Zlib
// AVX2 kernel of the transform's sampling: 8 target pixels a step, their
// positions in double as the reference computes them, the four neighbours
// gathered, the bilinear rule in 16- and 32-bit lanes.
#include "transform/affine_simd_p.h"

#if defined(__AVX2__)
#include <immintrin.h>

namespace pelgra {
namespace {

// floor(256 u) for 4 pixels, u = du (x + 0.5) + ru, and whether each lies
// within lo .. hi (as the reference tests it).
struct Positions {
    __m256d s;
    __m256d inside;
};

Positions positions(__m256d px, double d, double r, double lo, double hi)
{
    const __m256d u = _mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(d), px), _mm256_set1_pd(r));
    const __m256d s = _mm256_floor_pd(_mm256_mul_pd(u, _mm256_set1_pd(256.0)));
    const __m256d in = _mm256_and_pd(_mm256_cmp_pd(s, _mm256_set1_pd(lo), _CMP_GE_OQ),
                                     _mm256_cmp_pd(s, _mm256_set1_pd(hi), _CMP_LT_OQ));
    return Positions{s, in};
}

// The whole numbers of 8 floored positions; lanes outside the part (whose
// values may be anything) are replaced by lo.
__m256i whole(const Positions &a, const Positions &b, double lo)
{
    const __m256d l = _mm256_set1_pd(lo);
    const __m128i ia = _mm256_cvttpd_epi32(_mm256_blendv_pd(l, a.s, a.inside));
    const __m128i ib = _mm256_cvttpd_epi32(_mm256_blendv_pd(l, b.s, b.inside));
    return _mm256_set_m128i(ib, ia);
}

inline __m256i clampIndex(__m256i v, __m256i lo, __m256i hi) { return _mm256_min_epi32(_mm256_max_epi32(v, lo), hi); }

// The bilinear rule for the pixel of each lane that Spread picks (0x00:
// the first, 0x55 the second, ...), from its top and bottom bytes (16-bit
// pairs c0, c1), its weight pair across and its weights down.
template <int Spread>
__m256i rows(const __m256i (&pair)[2], __m256i wx, __m256i wy0, __m256i wy1)
{
    const __m256i w = _mm256_shuffle_epi32(wx, Spread);
    const __m256i t0 = _mm256_madd_epi16(pair[0], w), t1 = _mm256_madd_epi16(pair[1], w);
    const __m256i sum = _mm256_add_epi32(_mm256_mullo_epi32(t0, _mm256_shuffle_epi32(wy0, Spread)),
                                         _mm256_mullo_epi32(t1, _mm256_shuffle_epi32(wy1, Spread)));
    return _mm256_srli_epi32(_mm256_add_epi32(sum, _mm256_set1_epi32(32768)), 16);
}

} // namespace

int32_t affine_row_avx2(const AffineRow &r)
{
    const __m256i lox = _mm256_set1_epi32(r.x0), hix = _mm256_set1_epi32(r.x1 - 1);
    const __m256i loy = _mm256_set1_epi32(r.y0), hiy = _mm256_set1_epi32(r.y1 - 1);
    const __m256i pitch = _mm256_set1_epi32(r.pitch), ox = _mm256_set1_epi32(r.ox), oy = _mm256_set1_epi32(r.oy);
    const __m256i z = _mm256_setzero_si256(), m255 = _mm256_set1_epi32(255), w256 = _mm256_set1_epi32(256);
    const __m256d half = _mm256_set_pd(3.5, 2.5, 1.5, 0.5);
    const int *base = reinterpret_cast<const int *>(r.src);
    int32_t k = 0;
    for (; k + 8 <= r.n; k += 8) {
        const __m256d pa = _mm256_add_pd(_mm256_set1_pd(double(r.first + k)), half);
        const __m256d pb = _mm256_add_pd(_mm256_set1_pd(double(r.first + k + 4)), half);
        const Positions ua = positions(pa, r.du, r.ru, r.U0, r.U1), ub = positions(pb, r.du, r.ru, r.U0, r.U1);
        const Positions va = positions(pa, r.dv, r.rv, r.V0, r.V1), vb = positions(pb, r.dv, r.rv, r.V0, r.V1);
        const int mask = _mm256_movemask_pd(_mm256_and_pd(ua.inside, va.inside)) |
                         _mm256_movemask_pd(_mm256_and_pd(ub.inside, vb.inside)) << 4;
        for (int b = 0; b < 8; ++b)
            r.cover[k + b] = (mask >> b & 1) != 0 ? 255 : 0;
        if (mask == 0) {
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(r.pixels + k), z);
            continue;
        }
        const Positions ia{ua.s, _mm256_and_pd(ua.inside, va.inside)}, ib{ub.s, _mm256_and_pd(ub.inside, vb.inside)};
        const Positions ja{va.s, ia.inside}, jb{vb.s, ib.inside};
        const __m256i U = whole(ia, ib, r.U0), V = whole(ja, jb, r.V0);
        __m256i out;
        if (!r.bilinear) {
            const __m256i i = clampIndex(_mm256_add_epi32(_mm256_srai_epi32(U, 8), ox), lox, hix);
            const __m256i j = clampIndex(_mm256_add_epi32(_mm256_srai_epi32(V, 8), oy), loy, hiy);
            out = _mm256_i32gather_epi32(base, _mm256_add_epi32(_mm256_mullo_epi32(j, pitch), _mm256_slli_epi32(i, 2)),
                                         1);
        } else {
            const __m256i s = _mm256_sub_epi32(U, _mm256_set1_epi32(128)), t = _mm256_sub_epi32(V, _mm256_set1_epi32(128));
            const __m256i i = _mm256_add_epi32(_mm256_srai_epi32(s, 8), ox), j = _mm256_add_epi32(_mm256_srai_epi32(t, 8), oy);
            const __m256i fx = _mm256_and_si256(s, m255), fy = _mm256_and_si256(t, m255);
            const __m256i c0 = _mm256_slli_epi32(clampIndex(i, lox, hix), 2);
            const __m256i c1 = _mm256_slli_epi32(clampIndex(_mm256_add_epi32(i, _mm256_set1_epi32(1)), lox, hix), 2);
            const __m256i r0 = _mm256_mullo_epi32(clampIndex(j, loy, hiy), pitch);
            const __m256i r1 = _mm256_mullo_epi32(clampIndex(_mm256_add_epi32(j, _mm256_set1_epi32(1)), loy, hiy), pitch);
            const __m256i c00 = _mm256_i32gather_epi32(base, _mm256_add_epi32(r0, c0), 1);
            const __m256i c01 = _mm256_i32gather_epi32(base, _mm256_add_epi32(r0, c1), 1);
            const __m256i c10 = _mm256_i32gather_epi32(base, _mm256_add_epi32(r1, c0), 1);
            const __m256i c11 = _mm256_i32gather_epi32(base, _mm256_add_epi32(r1, c1), 1);
            // Per pixel the pair (256 - fx, fx) as two 16-bit halves, and
            // the weights down.
            const __m256i wx = _mm256_or_si256(_mm256_sub_epi32(w256, fx), _mm256_slli_epi32(fx, 16));
            const __m256i wy0 = _mm256_sub_epi32(w256, fy);
            // Along the rows: within each 128-bit lane, the bytes of pixels
            // 0 and 1 of it (lo) and 2 and 3 (hi), c0 and c1 interleaved.
            const __m256i tlo = _mm256_unpacklo_epi8(c00, c01), thi = _mm256_unpackhi_epi8(c00, c01);
            const __m256i blo = _mm256_unpacklo_epi8(c10, c11), bhi = _mm256_unpackhi_epi8(c10, c11);
            __m256i words[4];
            const __m256i parts[4][2] = {{_mm256_unpacklo_epi8(tlo, z), _mm256_unpacklo_epi8(blo, z)},
                                         {_mm256_unpackhi_epi8(tlo, z), _mm256_unpackhi_epi8(blo, z)},
                                         {_mm256_unpacklo_epi8(thi, z), _mm256_unpacklo_epi8(bhi, z)},
                                         {_mm256_unpackhi_epi8(thi, z), _mm256_unpackhi_epi8(bhi, z)}};
            words[0] = rows<0x00>(parts[0], wx, wy0, fy);
            words[1] = rows<0x55>(parts[1], wx, wy0, fy);
            words[2] = rows<0xAA>(parts[2], wx, wy0, fy);
            words[3] = rows<0xFF>(parts[3], wx, wy0, fy);
            // Pixels 0, 1 | 4, 5 and 2, 3 | 6, 7, back in order by the packs.
            out = _mm256_packus_epi16(_mm256_packs_epi32(words[0], words[1]), _mm256_packs_epi32(words[2], words[3]));
        }
        // Lanes outside the part are 0, as the per-pixel form leaves them.
        const __m256i keep = _mm256_set_epi32(mask >> 7 & 1 ? -1 : 0, mask >> 6 & 1 ? -1 : 0, mask >> 5 & 1 ? -1 : 0,
                                              mask >> 4 & 1 ? -1 : 0, mask >> 3 & 1 ? -1 : 0, mask >> 2 & 1 ? -1 : 0,
                                              mask >> 1 & 1 ? -1 : 0, mask & 1 ? -1 : 0);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(r.pixels + k), _mm256_and_si256(out, keep));
    }
    return k;
}

} // namespace pelgra

#endif
