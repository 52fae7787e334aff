// SPDX-License-Identifier: Zlib
// AVX2 kernels of the spans and boxes and of glyph ink, 32 bytes a step;
// shorter rests go to the SSE2 kernels, and fills shorter than 32 bytes take
// two smaller stores.
// Compiled with -mavx2 and called only when the CPU has AVX2 (see
// simd_p.h on what this file may include).
#include "draw/simd_p.h"

#if defined(__AVX2__)
#include <immintrin.h>

#include <cstring>

namespace pelgra {
namespace {

uint32_t rotated(uint32_t pattern, unsigned k)
{
    return k == 0 ? pattern : (pattern >> (8 * k)) | (pattern << (32 - 8 * k));
}

// At least 32 bytes: one unaligned store covers the head, aligned stores
// the middle and one more unaligned store the tail; the overlaps rewrite
// equal bytes. bytes - 32 is a multiple of the pattern's period (4, or 2
// for 16-bit pixels, whose pattern repeats every 2 bytes).
inline void fillRow(uint8_t *p, std::size_t bytes, uint32_t pattern)
{
    uint8_t *const end = p + bytes;
    const __m256i v = _mm256_set1_epi32(int(pattern));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), v);
    uint8_t *a = reinterpret_cast<uint8_t *>((reinterpret_cast<uintptr_t>(p) + 32) & ~uintptr_t(31));
    const __m256i va = _mm256_set1_epi32(int(rotated(pattern, unsigned(a - p) & 3)));
    for (; a + 128 <= end; a += 128) {
        _mm256_store_si256(reinterpret_cast<__m256i *>(a), va);
        _mm256_store_si256(reinterpret_cast<__m256i *>(a + 32), va);
        _mm256_store_si256(reinterpret_cast<__m256i *>(a + 64), va);
        _mm256_store_si256(reinterpret_cast<__m256i *>(a + 96), va);
    }
    for (; a + 32 <= end; a += 32)
        _mm256_store_si256(reinterpret_cast<__m256i *>(a), va);
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(end - 32), v);
}

// Fewer than 32 bytes, a whole number of the pattern's periods: two
// stores that meet or overlap in the middle (rewriting equal bytes), or one.
inline void fillShort(uint8_t *p, std::size_t bytes, uint32_t pattern)
{
    if (bytes >= 16) {
        const __m128i v = _mm_set1_epi32(int(pattern));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(p), v);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(p + bytes - 16), v);
    } else if (bytes >= 8) {
        const uint64_t v = uint64_t(pattern) * 0x100000001u;
        std::memcpy(p, &v, 8);
        std::memcpy(p + bytes - 8, &v, 8);
    } else if (bytes >= 4) {
        std::memcpy(p, &pattern, 4);
        std::memcpy(p + bytes - 4, &pattern, 4);
    } else {
        std::memcpy(p, &pattern, 2);
    }
}

template <std::size_t C>
void blend16Avx2(uint8_t *&p, int32_t &count, const Blend16 &b, uint32_t alpha)
{
    const __m256i ia = _mm256_set1_epi16(short(256 - alpha));
    __m256i mask[C], sa[C];
    __m128i sh[C];
    for (std::size_t c = 0; c < C; ++c) {
        mask[c] = _mm256_set1_epi16(short(b.mask[c]));
        sa[c] = _mm256_set1_epi16(short(b.src[c] * alpha));
        sh[c] = _mm_cvtsi32_si128(b.shift[c]);
    }
    for (; count >= 16; count -= 16, p += 32) {
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
        __m256i out = _mm256_setzero_si256();
        for (std::size_t c = 0; c < C; ++c) {
            __m256i v = _mm256_srl_epi16(_mm256_and_si256(d, mask[c]), sh[c]);
            v = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(v, ia), sa[c]), 8);
            out = _mm256_or_si256(out, _mm256_and_si256(_mm256_sll_epi16(v, sh[c]), mask[c]));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), out);
    }
}

} // namespace

void fill_rect_avx2(uint8_t *p, std::ptrdiff_t pitch, int32_t count, int32_t rows, const FillSource &src)
{
    const std::size_t bytes = std::size_t(count) * std::size_t(src.bpp);
    if (bytes < 32) {
        for (; rows > 0; --rows, p += pitch)
            fillShort(p, bytes, src.pattern);
        return;
    }
    for (; rows > 0; --rows, p += pitch)
        fillRow(p, bytes, src.pattern);
}

void blend_rect_8888_avx2(uint8_t *p, std::ptrdiff_t pitch, int32_t count, int32_t rows, const BlendSource &src,
                          uint32_t alpha)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i ia = _mm256_set1_epi16(short(256 - alpha));
    const __m256i sa = _mm256_mullo_epi16(_mm256_unpacklo_epi8(_mm256_set1_epi32(int(src.pixel)), zero),
                                          _mm256_set1_epi16(short(alpha)));
    const __m256i kv = _mm256_set1_epi32(int(src.keep));
    for (; rows > 0; --rows, p += pitch) {
        uint8_t *q = p;
        int32_t rest = count;
        // Unpacking and packing both work within 128-bit halves, so the
        // pixels come back in their places.
        for (; rest >= 8; rest -= 8, q += 32) {
            const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(q));
            __m256i lo = _mm256_unpacklo_epi8(d, zero), hi = _mm256_unpackhi_epi8(d, zero);
            lo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(lo, ia), sa), 8);
            hi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(hi, ia), sa), 8);
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(q), _mm256_and_si256(_mm256_packus_epi16(lo, hi), kv));
        }
        if (rest > 0)
            blend_rect_8888_sse2(q, 0, rest, 1, src, alpha);
    }
}

void blend_rect_16_avx2(uint8_t *p, std::ptrdiff_t pitch, int32_t count, int32_t rows, const BlendSource &src,
                        uint32_t alpha)
{
    for (; rows > 0; --rows, p += pitch) {
        uint8_t *q = p;
        int32_t rest = count;
        if (src.b16.channels == 4)
            blend16Avx2<4>(q, rest, src.b16, alpha);
        else
            blend16Avx2<3>(q, rest, src.b16, alpha);
        if (rest > 0)
            blend_rect_16_sse2(q, 0, rest, 1, src, alpha);
    }
}

// ---- Glyph ink ------------------------------------------------------------------

namespace {

// Eight pixels by the ink rule of simd_p.h, as the SSE2 kernel does four.
// Unpacking and packing both work within 128-bit halves, so the pixels
// come back in their places.
template <bool Opaque>
inline __m256i inkPixels(__m256i d, __m256i s, const __m256i (&k)[6])
{
    const __m256i zero = _mm256_setzero_si256(), one = _mm256_set1_epi8(1);
    __m256i out;
    if (Opaque) {
        // The low byte is s where s >= d, else s + 1: the ink plus
        // min(d - s, 1), which cannot carry; bit 24 where d - s >= 2.
        const __m256i neg = _mm256_subs_epu8(d, k[0]);
        const __m256i spill = _mm256_slli_epi32(_mm256_min_epu8(_mm256_subs_epu8(neg, one), k[3]), 24);
        const __m256i ink = _mm256_add_epi8(_mm256_or_si256(k[0], _mm256_and_si256(d, k[2])), _mm256_min_epu8(neg, k[5]));
        out = _mm256_or_si256(ink, spill);
    } else {
        const __m256i pos = _mm256_subs_epu8(k[0], d), neg = _mm256_subs_epu8(d, k[0]);
        const __m256i a = k[4], round = _mm256_set1_epi16(255);
        const __m256i upLo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(pos, zero), a), round), 8);
        const __m256i upHi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(pos, zero), a), round), 8);
        const __m256i downLo = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(neg, zero), a), 8);
        const __m256i downHi = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(neg, zero), a), 8);
        const __m256i down = _mm256_packus_epi16(downLo, downHi);
        const __m256i low = _mm256_sub_epi8(_mm256_add_epi8(d, _mm256_packus_epi16(upLo, upHi)), down);
        const __m256i spill = _mm256_slli_epi32(_mm256_min_epu8(down, k[3]), 24);
        out = _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(low, k[1]), _mm256_and_si256(d, k[2])), spill);
    }
    return _mm256_blendv_epi8(out, d, _mm256_cmpeq_epi32(s, zero));
}

template <bool Opaque>
void inkRows(const InkSource &ink, const uint8_t *src, std::ptrdiff_t spitch, uint8_t *dst, std::ptrdiff_t dpitch,
             int32_t count, int32_t rows)
{
    // The ink, the colour bits, the kept bits, the spilling byte, alpha,
    // and 1 in each colour byte.
    const __m256i k[6] = {_mm256_set1_epi32(int(ink.pixel)), _mm256_set1_epi32(int(ink.colour)),
                          _mm256_set1_epi32(int(ink.keep)), _mm256_set1_epi32(ink.spill != 0 ? 1 : 0),
                          _mm256_set1_epi16(short(ink.alpha)), _mm256_set1_epi32(int(ink.colour & 0x01010101))};
    const auto step = [&k](const uint8_t *s, uint8_t *d) {
        const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(d));
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(d), inkPixels<Opaque>(dv, sv, k));
    };
    // Rows of one step, the built-in font's glyphs, in a loop of their own;
    // the columns left over go to the SSE2 kernel at the end, all rows at
    // once.
    const int32_t whole = count / 8;
    if (whole == 1) {
        for (int32_t r = 0; r < rows; ++r)
            step(src + r * spitch, dst + r * dpitch);
    } else {
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t i = 0; i < whole; ++i)
                step(src + r * spitch + i * 32, dst + r * dpitch + i * 32);
    }
    if (count % 8 != 0)
        copy_ink_8888_sse2(ink, src + whole * 32, spitch, dst + whole * 32, dpitch, count % 8, rows);
}

} // namespace

void copy_ink_8888_avx2(const InkSource &ink, const uint8_t *src, std::ptrdiff_t spitch, uint8_t *dst,
                        std::ptrdiff_t dpitch, int32_t count, int32_t rows)
{
    if (ink.alpha == 255)
        inkRows<true>(ink, src, spitch, dst, dpitch, count, rows);
    else if (ink.alpha != 0)
        inkRows<false>(ink, src, spitch, dst, dpitch, count, rows);
}

} // namespace pelgra

#endif
