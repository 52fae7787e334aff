// SPDX-License-Identifier: Zlib
// AVX2 kernels of the zoom and the rotation: eight pixels a step, four of
// them per register as 16-bit lanes; rests go to the SSE2 kernels or to the
// reference's per-pixel work. Compiled with -mavx2 and called only when the
// CPU has AVX2 (see simd_p.h on what this file may include).
//
// A register of 16-bit lanes holds the pixels [0 1 | 4 5] or [2 3 | 6 7] of
// a step (128-bit halves apart), because the byte unpacking and packing
// instructions work within halves: packing the two gives pixels 0 to 7 in
// order.
#include "transform/simd_p.h"

#if defined(__AVX2__)
#include <immintrin.h>

#include <cstring>

namespace pelgra {
namespace {

inline __m256i lerp(__m256i a, __m256i b, __m256i f)
{
    const __m256i d = _mm256_sub_epi16(b, a);
    return _mm256_add_epi16(
        a, _mm256_add_epi16(_mm256_mulhi_epi16(d, f), _mm256_and_si256(d, _mm256_srai_epi16(f, 15))));
}

// Byte selections (pshufb, within 128-bit halves; 0x80 gives 0). Of eight
// 32-bit values [v0 .. v7]: the low 16 bits of v0 v1 | v4 v5 (kFracLow) or
// of v2 v3 | v6 v7 (kFracHigh), each in the four lanes of its pixel. Of two
// pixel pairs [c0 c1] a half: the bytes of both c0 (kFirst) or both c1
// (kSecond) as 16-bit lanes.
constexpr char Z = char(0x80);
alignas(32) const char kFracLow[32] = {0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5,
                                       0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5};
alignas(32) const char kFracHigh[32] = {8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13,
                                        8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13};
alignas(32) const char kFirst[32] = {0, Z, 1, Z, 2, Z, 3, Z, 8, Z, 9, Z, 10, Z, 11, Z,
                                     0, Z, 1, Z, 2, Z, 3, Z, 8, Z, 9, Z, 10, Z, 11, Z};
alignas(32) const char kSecond[32] = {4, Z, 5, Z, 6, Z, 7, Z, 12, Z, 13, Z, 14, Z, 15, Z,
                                      4, Z, 5, Z, 6, Z, 7, Z, 12, Z, 13, Z, 14, Z, 15, Z};

inline __m256i select(__m256i v, const char (&s)[32])
{
    return _mm256_shuffle_epi8(v, _mm256_load_si256(reinterpret_cast<const __m256i *>(s)));
}

inline __m256i broadcast8(const uint8_t *p)
{
    int64_t v;
    std::memcpy(&v, p, 8);
    return _mm256_set1_epi64x(v);
}

// The pixel pairs [c0 c1] at a, b | c, d as the 16-bit lanes of their c0
// and of their c1. Broadcast loads and blends rather than inserts keep the
// shuffle units free.
inline void pairs(const uint8_t *a, const uint8_t *b, const uint8_t *c, const uint8_t *d, __m256i &c0, __m256i &c1)
{
    const __m256i ab = _mm256_blend_epi32(broadcast8(a), broadcast8(b), 0xCC);
    const __m256i cd = _mm256_blend_epi32(broadcast8(c), broadcast8(d), 0xCC);
    const __m256i v = _mm256_blend_epi32(ab, cd, 0xF0);
    c0 = select(v, kFirst);
    c1 = select(v, kSecond);
}

inline const uint8_t *pixelAt(const uint8_t *in, uint32_t pos) { return in + (pos & 0xFFFF); }

inline __m256i lanes(uint32_t first, uint32_t step)
{
    return _mm256_add_epi32(_mm256_set1_epi32(int32_t(first)),
                            _mm256_mullo_epi32(_mm256_set1_epi32(int32_t(step)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
}

// Eight target pixels whose columns lie within 8 (16) source pixels take
// one (two) loads and a lane permutation; wider steps gather.
inline __m256i nearestEight(const uint8_t *in, int32_t sw, const int32_t *cols)
{
    const int32_t a = cols[0], b = cols[7];
    const int32_t lo = a < b ? a : b, span = a < b ? b - a : a - b;
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(cols));
    const __m256i idx = _mm256_sub_epi32(c, _mm256_set1_epi32(lo));
    const __m256i *from = reinterpret_cast<const __m256i *>(in + std::ptrdiff_t(lo) * 4);
    if (span < 8 && lo <= sw - 8)
        return _mm256_permutevar8x32_epi32(_mm256_loadu_si256(from), idx);
    if (span < 16 && lo <= sw - 16) {
        const __m256i v0 = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(from), idx);
        const __m256i v1 = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(from + 1), idx);
        return _mm256_blendv_epi8(v0, v1, _mm256_cmpgt_epi32(idx, _mm256_set1_epi32(7)));
    }
    return _mm256_i32gather_epi32(reinterpret_cast<const int *>(in), c, 4);
}

// Columns exactly two apart: the even pixels of two loads, in order or
// (mirrored) in reverse.
inline __m256i everyOther(const uint8_t *in, int32_t sw, const int32_t *cols)
{
    const int32_t a = cols[0], b = cols[7];
    if (a < b ? a > sw - 16 : b > sw - 16)
        return nearestEight(in, sw, cols);
    const float *from = reinterpret_cast<const float *>(in + std::ptrdiff_t(a < b ? a : b) * 4);
    const __m256 lo = _mm256_loadu_ps(from), hi = _mm256_loadu_ps(from + 8);
    if (a < b)
        return _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0))),
                                        _MM_SHUFFLE(3, 1, 2, 0));
    return _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(0, 2, 0, 2))),
                                    _MM_SHUFFLE(0, 2, 1, 3));
}

inline __m256i eight(const uint8_t *in, int32_t sw, const int32_t *cols, bool halves)
{
    return halves ? everyOther(in, sw, cols) : nearestEight(in, sw, cols);
}

} // namespace

// Each result is stored into every row that repeats it, instead of copying
// rows back.
void zoom_nearest_rows_avx2(const uint8_t *in, int32_t sw, uint8_t *out, std::ptrdiff_t pitch, int32_t rows,
                            const int32_t *cols, int32_t n, bool halves)
{
    int32_t x = 0;
    if (rows == 1) {
        for (; x + 8 <= n; x += 8)
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + std::ptrdiff_t(x) * 4),
                                eight(in, sw, cols + x, halves));
    } else {
        for (; x + 8 <= n; x += 8) {
            const __m256i v = eight(in, sw, cols + x, halves);
            uint8_t *o = out + std::ptrdiff_t(x) * 4;
            for (int32_t r = 0; r < rows; ++r, o += pitch)
                _mm256_storeu_si256(reinterpret_cast<__m256i *>(o), v);
        }
    }
    for (; x < n; ++x) {
        uint8_t *o = out + std::ptrdiff_t(x) * 4;
        for (int32_t r = 0; r < rows; ++r, o += pitch)
            std::memcpy(o, in + std::ptrdiff_t(cols[x]) * 4, 4);
    }
}

namespace {

// Eight pixel pairs that follow each other in the row, as a reduction by
// about two reads them: two loads, each 128-bit half of which holds two
// pairs, regrouped as pairs() groups them.
inline void followingPairs(const uint8_t *from, __m256i &a0, __m256i &a1, __m256i &b0, __m256i &b1)
{
    const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(from));
    const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(from + 32));
    const __m256i a = _mm256_permute2x128_si256(lo, hi, 0x20), b = _mm256_permute2x128_si256(lo, hi, 0x31);
    a0 = select(a, kFirst);
    a1 = select(a, kSecond);
    b0 = select(b, kFirst);
    b1 = select(b, kSecond);
}

// Whether the eight positions of a group, their byte offsets in the low
// 16 bits, read pixel pairs that follow each other, 8 bytes apart.
inline bool followingGroup(__m256i v)
{
    const __m256i offsets = _mm256_set1_epi32(0xFFFF), following = _mm256_setr_epi32(0, 8, 16, 24, 32, 40, 48, 56);
    const __m256i at = _mm256_and_si256(v, offsets);
    const __m256i chain = _mm256_add_epi32(_mm256_permutevar8x32_epi32(at, _mm256_setzero_si256()), following);
    return _mm256_movemask_epi8(_mm256_cmpeq_epi32(at, chain)) == -1;
}

// The whole groups of eight of a row; Follow: test each group for pairs
// that follow each other and load those in two steps.
template <bool Follow>
int32_t acrossEights(const uint8_t *in, uint8_t *out, const uint32_t *pos, int32_t n, bool reverse)
{
    const __m256i backwards = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    int32_t x = 0;
    for (; x + 8 <= n; x += 8) {
        const uint32_t *q = pos + x;
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(q));
        const __m256i p = _mm256_srli_epi32(v, 16);
        __m256i a0, a1, b0, b1;
        if (Follow && followingGroup(v)) {
            followingPairs(pixelAt(in, q[0]), a0, a1, b0, b1);
        } else {
            pairs(pixelAt(in, q[0]), pixelAt(in, q[1]), pixelAt(in, q[4]), pixelAt(in, q[5]), a0, a1);
            pairs(pixelAt(in, q[2]), pixelAt(in, q[3]), pixelAt(in, q[6]), pixelAt(in, q[7]), b0, b1);
        }
        __m256i r = _mm256_packus_epi16(lerp(a0, a1, select(p, kFracLow)), lerp(b0, b1, select(p, kFracHigh)));
        if (reverse)
            r = _mm256_permutevar8x32_epi32(r, backwards);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + std::ptrdiff_t(reverse ? n - 8 - x : x) * 4), r);
    }
    return x;
}

} // namespace

// A row whose first group reads no following pairs (an enlargement, or a
// reduction by far more than two) skips the test on every group: it costs
// an enlargement by two about 5% of its time.
void zoom_across_avx2(const uint8_t *in, uint8_t *out, const uint32_t *pos, int32_t n, bool reverse)
{
    const bool follow = n >= 8 && followingGroup(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(pos)));
    const int32_t x = follow ? acrossEights<true>(in, out, pos, n, reverse) : acrossEights<false>(in, out, pos, n, reverse);
    if (x < n)
        zoom_across_sse2(in, reverse ? out : out + std::ptrdiff_t(x) * 4, pos + x, n - x, reverse);
}

void zoom_down_avx2(const uint8_t *a, const uint8_t *b, uint8_t *out, int32_t n, int32_t fy)
{
    const __m256i f = _mm256_set1_epi16(int16_t(uint16_t(fy)));
    const __m256i zero = _mm256_setzero_si256();
    int32_t x = 0;
    for (; x + 8 <= n; x += 8) {
        const std::ptrdiff_t at = std::ptrdiff_t(x) * 4;
        const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(a + at));
        const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(b + at));
        const __m256i lo = lerp(_mm256_unpacklo_epi8(va, zero), _mm256_unpacklo_epi8(vb, zero), f);
        const __m256i hi = lerp(_mm256_unpackhi_epi8(va, zero), _mm256_unpackhi_epi8(vb, zero), f);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + at), _mm256_packus_epi16(lo, hi));
    }
    if (x < n) {
        const std::ptrdiff_t at = std::ptrdiff_t(x) * 4;
        zoom_down_sse2(a + at, b + at, out + at, n - x, fy);
    }
}

// Lanes are tested as unsigned: a mirrored column sw - 1 - xs that wraps
// below zero lands above sw, as the exact value does.
void rotate_nearest_row_avx2(const RotateRow &row)
{
    const __m256i bias = _mm256_set1_epi32(INT32_MIN);
    const __m256i width = _mm256_xor_si256(_mm256_set1_epi32(row.w), bias);
    const __m256i height = _mm256_xor_si256(_mm256_set1_epi32(row.h), bias);
    const __m256i lastX = _mm256_set1_epi32(row.w - 1), lastY = _mm256_set1_epi32(row.h - 1);
    const __m256i pitch = _mm256_set1_epi32(row.pitch);
    __m256i X = lanes(row.x, row.cosStep), Y = lanes(row.y, row.sinStep);
    const __m256i stepX = _mm256_set1_epi32(int32_t(8 * row.cosStep)), stepY = _mm256_set1_epi32(int32_t(8 * row.sinStep));
    int32_t i = 0;
    for (; i + 8 <= row.n; i += 8, X = _mm256_add_epi32(X, stepX), Y = _mm256_add_epi32(Y, stepY)) {
        __m256i xs = _mm256_srai_epi32(X, 16), ys = _mm256_srai_epi32(Y, 16);
        if (row.flipX)
            xs = _mm256_sub_epi32(lastX, xs);
        if (row.flipY)
            ys = _mm256_sub_epi32(lastY, ys);
        const __m256i inside = _mm256_and_si256(_mm256_cmpgt_epi32(width, _mm256_xor_si256(xs, bias)),
                                                _mm256_cmpgt_epi32(height, _mm256_xor_si256(ys, bias)));
        const int mask = _mm256_movemask_ps(_mm256_castsi256_ps(inside));
        if (mask == 0)
            continue;
        const __m256i offsets = _mm256_add_epi32(_mm256_mullo_epi32(ys, pitch), _mm256_slli_epi32(xs, 2));
        const __m256i v = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), reinterpret_cast<const int *>(row.src),
                                                      offsets, inside, 1);
        uint8_t *out = row.out + std::ptrdiff_t(i) * 4;
        if (mask == 0xFF)
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(out), v);
        else
            _mm256_maskstore_epi32(reinterpret_cast<int *>(out), inside, v);
    }
    if (i < row.n)
        rotate_nearest_pixels(row, i, row.n - i);
}

void rotate_smooth_row_avx2(const RotateRow &row)
{
    const __m256i lastX = _mm256_set1_epi32(row.w - 1), lastY = _mm256_set1_epi32(row.h - 1);
    const __m256i width = _mm256_set1_epi32(row.w), height = _mm256_set1_epi32(row.h);
    const __m256i minus1 = _mm256_set1_epi32(-1), minus2 = _mm256_set1_epi32(-2);
    const __m256i pitch = _mm256_set1_epi32(row.pitch);
    __m256i X = lanes(row.x, row.cosStep), Y = lanes(row.y, row.sinStep);
    const __m256i stepX = _mm256_set1_epi32(int32_t(8 * row.cosStep)), stepY = _mm256_set1_epi32(int32_t(8 * row.sinStep));
    int32_t i = 0;
    for (; i + 8 <= row.n; i += 8, X = _mm256_add_epi32(X, stepX), Y = _mm256_add_epi32(Y, stepY)) {
        const __m256i xs = _mm256_srai_epi32(X, 16), ys = _mm256_srai_epi32(Y, 16);
        const __m256i inside = _mm256_and_si256(
            _mm256_and_si256(_mm256_cmpgt_epi32(xs, minus1), _mm256_cmpgt_epi32(lastX, xs)),
            _mm256_and_si256(_mm256_cmpgt_epi32(ys, minus1), _mm256_cmpgt_epi32(lastY, ys)));
        if (_mm256_movemask_ps(_mm256_castsi256_ps(inside)) != 0xFF) {
            const __m256i written = _mm256_and_si256(
                _mm256_and_si256(_mm256_cmpgt_epi32(xs, minus2), _mm256_cmpgt_epi32(width, xs)),
                _mm256_and_si256(_mm256_cmpgt_epi32(ys, minus2), _mm256_cmpgt_epi32(height, ys)));
            if (_mm256_movemask_ps(_mm256_castsi256_ps(written)) != 0)
                rotate_smooth_pixels(row, i, 8);
            continue;
        }
        alignas(32) int32_t offset[8];
        _mm256_store_si256(reinterpret_cast<__m256i *>(offset),
                           _mm256_add_epi32(_mm256_mullo_epi32(ys, pitch), _mm256_slli_epi32(xs, 2)));
        const uint8_t *p[8], *q[8];
        for (int k = 0; k < 8; ++k) {
            p[k] = row.src + offset[k];
            q[k] = p[k] + row.pitch;
        }
        __m256i c00, c01, c10, c11;
        pairs(p[0], p[1], p[4], p[5], c00, c01);
        pairs(q[0], q[1], q[4], q[5], c10, c11);
        const __m256i fxa = select(X, kFracLow);
        const __m256i ra = lerp(lerp(c00, c01, fxa), lerp(c10, c11, fxa), select(Y, kFracLow));
        pairs(p[2], p[3], p[6], p[7], c00, c01);
        pairs(q[2], q[3], q[6], q[7], c10, c11);
        const __m256i fxb = select(X, kFracHigh);
        const __m256i rb = lerp(lerp(c00, c01, fxb), lerp(c10, c11, fxb), select(Y, kFracHigh));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(row.out + std::ptrdiff_t(i) * 4), _mm256_packus_epi16(ra, rb));
    }
    if (i < row.n)
        rotate_smooth_pixels(row, i, row.n - i);
}

} // namespace pelgra

#endif
