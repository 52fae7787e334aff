// SPDX-License-Identifier: Zlib
// SSE2 kernels of the spans and boxes (the x86-64 baseline): 16 bytes a
// step, the rest of each row left to the scalar kernels.
#include "draw/simd_p.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include <cstring>

namespace pelgra {
namespace {

void fillSmall(uint8_t *p, std::size_t bytes, uint32_t pattern)
{
    for (; bytes >= 4; bytes -= 4, p += 4)
        std::memcpy(p, &pattern, 4);
    if (bytes >= 2)
        std::memcpy(p, &pattern, 2);
}

// The pattern as seen from an address k bytes after its phase.
uint32_t rotated(uint32_t pattern, unsigned k)
{
    return k == 0 ? pattern : (pattern >> (8 * k)) | (pattern << (32 - 8 * k));
}

// At least 16 bytes: one unaligned store covers the head, aligned stores
// the middle and one more unaligned store the tail; the overlaps rewrite
// equal bytes. bytes - 16 is a multiple of the pattern's period (4, or 2
// for 16-bit pixels, whose pattern repeats every 2 bytes).
inline void fillRow(uint8_t *p, std::size_t bytes, uint32_t pattern)
{
    uint8_t *const end = p + bytes;
    const __m128i v = _mm_set1_epi32(int(pattern));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(p), v);
    uint8_t *a = reinterpret_cast<uint8_t *>((reinterpret_cast<uintptr_t>(p) + 16) & ~uintptr_t(15));
    const __m128i va = _mm_set1_epi32(int(rotated(pattern, unsigned(a - p) & 3)));
    for (; a + 64 <= end; a += 64) {
        _mm_store_si128(reinterpret_cast<__m128i *>(a), va);
        _mm_store_si128(reinterpret_cast<__m128i *>(a + 16), va);
        _mm_store_si128(reinterpret_cast<__m128i *>(a + 32), va);
        _mm_store_si128(reinterpret_cast<__m128i *>(a + 48), va);
    }
    for (; a + 16 <= end; a += 16)
        _mm_store_si128(reinterpret_cast<__m128i *>(a), va);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(end - 16), v);
}

template <std::size_t C>
void blend16Sse2(uint8_t *&p, int32_t &count, const Blend16 &b, uint32_t alpha)
{
    const __m128i ia = _mm_set1_epi16(short(256 - alpha));
    __m128i mask[C], sa[C], sh[C];
    for (std::size_t c = 0; c < C; ++c) {
        mask[c] = _mm_set1_epi16(short(b.mask[c]));
        sa[c] = _mm_set1_epi16(short(b.src[c] * alpha));
        sh[c] = _mm_cvtsi32_si128(b.shift[c]);
    }
    for (; count >= 8; count -= 8, p += 16) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        __m128i out = _mm_setzero_si128();
        for (std::size_t c = 0; c < C; ++c) {
            __m128i v = _mm_srl_epi16(_mm_and_si128(d, mask[c]), sh[c]);
            v = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(v, ia), sa[c]), 8);
            out = _mm_or_si128(out, _mm_and_si128(_mm_sll_epi16(v, sh[c]), mask[c]));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i *>(p), out);
    }
}

// Blends the pixels of one row, four a step, and returns the rest.
int32_t blendRow8888(uint8_t *&p, int32_t count, __m128i ia, __m128i sa, __m128i kv)
{
    const __m128i zero = _mm_setzero_si128();
    for (; count >= 4; count -= 4, p += 16) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        __m128i lo = _mm_unpacklo_epi8(d, zero), hi = _mm_unpackhi_epi8(d, zero);
        lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(lo, ia), sa), 8);
        hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(hi, ia), sa), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(p), _mm_and_si128(_mm_packus_epi16(lo, hi), kv));
    }
    return count;
}

} // namespace

void fill_rect_sse2(uint8_t *p, std::ptrdiff_t pitch, int32_t count, int32_t rows, const FillSource &src)
{
    const std::size_t bytes = std::size_t(count) * std::size_t(src.bpp);
    for (; rows > 0; --rows, p += pitch) {
        if (bytes < 16)
            fillSmall(p, bytes, src.pattern);
        else
            fillRow(p, bytes, src.pattern);
    }
}

// Rows past the core's own cache fill faster through the string store,
// which writes whole cache lines without reading them first (measured: a
// third faster from 1 MiB on, slower below it). bytes is a whole number of
// the pattern's periods, and every 8 bytes from p start the pattern anew.
void fill_rect_string_sse2(uint8_t *p, std::ptrdiff_t pitch, int32_t count, int32_t rows, const FillSource &src)
{
    const std::size_t bytes = std::size_t(count) * std::size_t(src.bpp);
    const uint64_t eight = uint64_t(src.pattern) * 0x100000001u;
    for (; rows > 0; --rows, p += pitch) {
        void *d = p;
#if defined(__x86_64__)
        std::size_t n = bytes / 8;
        __asm__ volatile("rep stosq" : "+D"(d), "+c"(n) : "a"(eight) : "memory");
        std::memcpy(d, &eight, bytes % 8);
#else
        std::size_t n = bytes / 4;
        __asm__ volatile("rep stosl" : "+D"(d), "+c"(n) : "a"(src.pattern) : "memory");
        std::memcpy(d, &eight, bytes % 4);
#endif
    }
}

void blend_rect_8888_sse2(uint8_t *p, std::ptrdiff_t pitch, int32_t count, int32_t rows, const BlendSource &src,
                          uint32_t alpha)
{
    const __m128i ia = _mm_set1_epi16(short(256 - alpha));
    const __m128i sa = _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_set1_epi32(int(src.pixel)), _mm_setzero_si128()),
                                       _mm_set1_epi16(short(alpha)));
    const __m128i kv = _mm_set1_epi32(int(src.keep));
    for (; rows > 0; --rows, p += pitch) {
        uint8_t *q = p;
        const int32_t rest = blendRow8888(q, count, ia, sa, kv);
        blend_rect_8888(q, 0, rest, 1, src, alpha);
    }
}

void blend_rect_16_sse2(uint8_t *p, std::ptrdiff_t pitch, int32_t count, int32_t rows, const BlendSource &src,
                        uint32_t alpha)
{
    for (; rows > 0; --rows, p += pitch) {
        uint8_t *q = p;
        int32_t rest = count;
        if (src.b16.channels == 4)
            blend16Sse2<4>(q, rest, src.b16, alpha);
        else
            blend16Sse2<3>(q, rest, src.b16, alpha);
        blend_rect_16(q, 0, rest, 1, src, alpha);
    }
}

} // namespace pelgra

#endif
