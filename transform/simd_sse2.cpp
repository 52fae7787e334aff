// SPDX-License-Identifier: Zlib
// SSE2 kernels of the zoom and the rotation (the x86-64 baseline): four
// pixels a step, two of them per register as 16-bit lanes.
#include "transform/simd_p.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include <cstring>

namespace pelgra {
namespace {

// floor(d * f / 65536) in each lane, fneg the sign mask of f (simd_p.h).
inline __m128i scaled(__m128i d, __m128i f, __m128i fneg)
{
    return _mm_add_epi16(_mm_mulhi_epi16(d, f), _mm_and_si128(d, fneg));
}

// a + floor((b - a) * f / 65536) in each lane.
inline __m128i lerp(__m128i a, __m128i b, __m128i f)
{
    // The difference of two bytes lies in -255..255, so it fits a lane. With a = 3, b = 0, f =
    // 49152, d is -3: the high multiply reads f as -16384 and gives floor(49152 / 65536) = 0, the
    // sign mask adds -3, and the result is 0, as floor(-2.25) = -3 demands.
    return _mm_add_epi16(a, scaled(_mm_sub_epi16(b, a), f, _mm_srai_epi16(f, 15)));
}

// The low 16 bits of the 32-bit lanes 0 and 2 of v, each in four lanes: the
// fractions of two pixels, one for each of their bytes.
inline __m128i fractions(__m128i v) { return _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 2, 0, 0)); }
// Doubling the 16-bit words puts the low half of each 32-bit value into lanes 0 and 2, which
// fractions() keeps, and the high half into lanes 1 and 3, which it drops. So 16.16 positions can
// be passed unmasked, while a fraction in the upper half must be shifted down first.
inline __m128i fractionsLow(__m128i p) { return fractions(_mm_unpacklo_epi16(p, p)); }
inline __m128i fractionsHigh(__m128i p) { return fractions(_mm_unpackhi_epi16(p, p)); }

// Two pixel pairs [c0 c1], 8 bytes each from a and b, as the 16-bit lanes of
// both c0 and of both c1.
inline void pairs(const uint8_t *a, const uint8_t *b, __m128i &c0, __m128i &c1)
{
    const __m128i v = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(a)),
                                         _mm_loadl_epi64(reinterpret_cast<const __m128i *>(b)));
    // Reorders [a0 a1 b0 b1] to [a0 b0 a1 b1], so that the low half holds both c0 and the high
    // half both c1.
    const __m128i s = _mm_shuffle_epi32(v, _MM_SHUFFLE(3, 1, 2, 0));
    const __m128i zero = _mm_setzero_si128();
    c0 = _mm_unpacklo_epi8(s, zero);
    c1 = _mm_unpackhi_epi8(s, zero);
}

inline const uint8_t *pixelAt(const uint8_t *in, uint32_t pos) { return in + (pos & 0xFFFF); }

// The scalar form of the same rule, for pixels that do not fill a group of four. The right shift
// of a negative product rounds down, as lerp() does: -3 * 49152 >> 16 is -3.
void acrossPixel(const uint8_t *in, uint32_t pos, uint8_t *out)
{
    const uint8_t *c = pixelAt(in, pos);
    const int32_t f = int32_t(pos >> 16);
    for (int k = 0; k < 4; ++k)
        out[k] = uint8_t(c[k] + ((c[k + 4] - c[k]) * f >> 16));
}

} // namespace

void zoom_across_sse2(const uint8_t *in, uint8_t *out, const uint32_t *pos, int32_t n, bool reverse)
{
    int32_t x = 0;
    for (; x + 4 <= n; x += 4) {
        const __m128i p = _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(pos + x)), 16);
        __m128i c0, c1, d0, d1;
        pairs(pixelAt(in, pos[x]), pixelAt(in, pos[x + 1]), c0, c1);
        pairs(pixelAt(in, pos[x + 2]), pixelAt(in, pos[x + 3]), d0, d1);
        // An interpolated value never leaves the range between its two bytes, so the saturating
        // pack changes nothing.
        __m128i r = _mm_packus_epi16(lerp(c0, c1, fractionsLow(p)), lerp(d0, d1, fractionsHigh(p)));
        if (reverse)
            r = _mm_shuffle_epi32(r, _MM_SHUFFLE(0, 1, 2, 3));
        // Reversed groups fill out from its end: with n = 10 they land at pixels 6 to 9 and 2 to
        // 5, and the loop below puts pixels 8 and 9 at 1 and 0.
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + std::ptrdiff_t(reverse ? n - 4 - x : x) * 4), r);
    }
    for (; x < n; ++x)
        acrossPixel(in, pos[x], out + std::ptrdiff_t(reverse ? n - 1 - x : x) * 4);
}

void zoom_down_sse2(const uint8_t *a, const uint8_t *b, uint8_t *out, int32_t n, int32_t fy)
{
    // An fy of 32768 or more becomes a negative lane, which lerp() corrects for.
    const __m128i f = _mm_set1_epi16(int16_t(uint16_t(fy)));
    const __m128i zero = _mm_setzero_si128();
    int32_t x = 0;
    for (; x + 4 <= n; x += 4) {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + std::ptrdiff_t(x) * 4));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + std::ptrdiff_t(x) * 4));
        const __m128i lo = lerp(_mm_unpacklo_epi8(va, zero), _mm_unpacklo_epi8(vb, zero), f);
        const __m128i hi = lerp(_mm_unpackhi_epi8(va, zero), _mm_unpackhi_epi8(vb, zero), f);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + std::ptrdiff_t(x) * 4), _mm_packus_epi16(lo, hi));
    }
    for (std::ptrdiff_t k = std::ptrdiff_t(x) * 4; k < std::ptrdiff_t(n) * 4; ++k)
        out[k] = uint8_t(a[k] + ((b[k] - a[k]) * fy >> 16));
}

void rotate_smooth_row_sse2(const RotateRow &row)
{
    const __m128i lastX = _mm_set1_epi32(row.w - 1), lastY = _mm_set1_epi32(row.h - 1);
    const __m128i width = _mm_set1_epi32(row.w), height = _mm_set1_epi32(row.h);
    const __m128i minus1 = _mm_set1_epi32(-1), minus2 = _mm_set1_epi32(-2);
    const uint32_t c = row.cosStep, s = row.sinStep;
    // Positions are summed unsigned because they may wrap; signed overflow would be undefined.
    __m128i X = _mm_setr_epi32(int32_t(row.x), int32_t(row.x + c), int32_t(row.x + 2 * c), int32_t(row.x + 3 * c));
    __m128i Y = _mm_setr_epi32(int32_t(row.y), int32_t(row.y + s), int32_t(row.y + 2 * s), int32_t(row.y + 3 * s));
    const __m128i stepX = _mm_set1_epi32(int32_t(4 * c)), stepY = _mm_set1_epi32(int32_t(4 * s));
    int32_t i = 0;
    for (; i + 4 <= row.n; i += 4, X = _mm_add_epi32(X, stepX), Y = _mm_add_epi32(Y, stepY)) {
        // The arithmetic shift rounds down, so a position of -0.5 gives column -1 and not 0.
        const __m128i xs = _mm_srai_epi32(X, 16), ys = _mm_srai_epi32(Y, 16);
        // Columns 0 to w - 2 and rows 0 to h - 2, since the pixel to the right and the row below
        // are read too.
        const __m128i inside = _mm_and_si128(
            _mm_and_si128(_mm_cmpgt_epi32(xs, minus1), _mm_cmpgt_epi32(lastX, xs)),
            _mm_and_si128(_mm_cmpgt_epi32(ys, minus1), _mm_cmpgt_epi32(lastY, ys)));
        if (_mm_movemask_ps(_mm_castsi128_ps(inside)) != 0xF) {
            // One column and row wider on both sides, -1 to w - 1 and -1 to h - 1: there at least
            // one of the four neighbours can still lie in the source.
            const __m128i written = _mm_and_si128(
                _mm_and_si128(_mm_cmpgt_epi32(xs, minus2), _mm_cmpgt_epi32(width, xs)),
                _mm_and_si128(_mm_cmpgt_epi32(ys, minus2), _mm_cmpgt_epi32(height, ys)));
            if (_mm_movemask_ps(_mm_castsi128_ps(written)) != 0)
                rotate_smooth_pixels(row, i, 4);
            // The loop header still advances X and Y here, keeping them in step with i.
            continue;
        }
        alignas(16) int32_t cx[4], cy[4];
        _mm_store_si128(reinterpret_cast<__m128i *>(cx), xs);
        _mm_store_si128(reinterpret_cast<__m128i *>(cy), ys);
        const uint8_t *p[4];
        for (int k = 0; k < 4; ++k)
            p[k] = row.src + std::ptrdiff_t(cy[k]) * row.pitch + std::ptrdiff_t(cx[k]) * 4;
        __m128i r[2];
        for (int h = 0; h < 2; ++h) {
            __m128i c00, c01, c10, c11;
            pairs(p[2 * h], p[2 * h + 1], c00, c01);
            pairs(p[2 * h] + row.pitch, p[2 * h + 1] + row.pitch, c10, c11);
            const __m128i fx = h == 0 ? fractionsLow(X) : fractionsHigh(X);
            const __m128i fy = h == 0 ? fractionsLow(Y) : fractionsHigh(Y);
            // Along the row first, then between the rows: each lerp() rounds down, so another
            // order could change the result.
            r[h] = lerp(lerp(c00, c01, fx), lerp(c10, c11, fx), fy);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i *>(row.out + std::ptrdiff_t(i) * 4), _mm_packus_epi16(r[0], r[1]));
    }
    if (i < row.n)
        rotate_smooth_pixels(row, i, row.n - i);
}

} // namespace pelgra

#endif
