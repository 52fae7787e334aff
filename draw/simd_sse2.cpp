// SPDX-License-Identifier: Zlib
// SSE2 kernels of the spans and boxes and of glyph ink (the x86-64
// baseline): 16 bytes a step, the rest of each row left to the scalar
// kernels.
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

// ---- Glyph ink ------------------------------------------------------------------

namespace {

// Four pixels by the ink rule of simd_p.h: up and down are the two
// differences of the low bytes, of which one is 0.
template <bool Opaque>
inline __m128i inkPixels(__m128i d, __m128i s, const __m128i (&k)[6])
{
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi8(1);
    __m128i out;
    if (Opaque) {
        // The low byte is s where s >= d, else s + 1: the ink plus
        // min(d - s, 1), which cannot carry; bit 24 where d - s >= 2.
        const __m128i neg = _mm_subs_epu8(d, k[0]);
        const __m128i spill = _mm_slli_epi32(_mm_min_epu8(_mm_subs_epu8(neg, one), k[3]), 24);
        const __m128i ink = _mm_add_epi8(_mm_or_si128(k[0], _mm_and_si128(d, k[2])), _mm_min_epu8(neg, k[5]));
        out = _mm_or_si128(ink, spill);
    } else {
        const __m128i pos = _mm_subs_epu8(k[0], d), neg = _mm_subs_epu8(d, k[0]);
        const __m128i a = k[4], round = _mm_set1_epi16(255);
        const __m128i upLo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(pos, zero), a), round), 8);
        const __m128i upHi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(pos, zero), a), round), 8);
        const __m128i downLo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(neg, zero), a), 8);
        const __m128i downHi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(neg, zero), a), 8);
        const __m128i down = _mm_packus_epi16(downLo, downHi);
        const __m128i low = _mm_sub_epi8(_mm_add_epi8(d, _mm_packus_epi16(upLo, upHi)), down);
        const __m128i spill = _mm_slli_epi32(_mm_min_epu8(down, k[3]), 24);
        out = _mm_or_si128(_mm_or_si128(_mm_and_si128(low, k[1]), _mm_and_si128(d, k[2])), spill);
    }
    const __m128i background = _mm_cmpeq_epi32(s, zero);
    return _mm_or_si128(_mm_and_si128(background, d), _mm_andnot_si128(background, out));
}

template <bool Opaque>
void inkRows(const InkSource &ink, const uint8_t *src, std::ptrdiff_t spitch, uint8_t *dst, std::ptrdiff_t dpitch,
             int32_t count, int32_t rows)
{
    // The ink, the colour bits, the kept bits, the spilling byte, alpha,
    // and 1 in each colour byte.
    const __m128i k[6] = {_mm_set1_epi32(int(ink.pixel)), _mm_set1_epi32(int(ink.colour)),
                          _mm_set1_epi32(int(ink.keep)), _mm_set1_epi32(ink.spill != 0 ? 1 : 0),
                          _mm_set1_epi16(short(ink.alpha)), _mm_set1_epi32(int(ink.colour & 0x01010101))};
    // The columns left over go to the scalar kernel at the end, all rows at
    // once.
    const int32_t whole = count / 4;
    for (int32_t r = 0; r < rows; ++r) {
        const uint8_t *s = src + r * spitch;
        uint8_t *d = dst + r * dpitch;
        for (int32_t i = 0; i < whole; ++i, s += 16, d += 16) {
            const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d));
            const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(d), inkPixels<Opaque>(dv, sv, k));
        }
    }
    if (count % 4 != 0)
        copy_ink_8888(ink, src + whole * 16, spitch, dst + whole * 16, dpitch, count % 4, rows);
}

} // namespace

void copy_ink_8888_sse2(const InkSource &ink, const uint8_t *src, std::ptrdiff_t spitch, uint8_t *dst,
                        std::ptrdiff_t dpitch, int32_t count, int32_t rows)
{
    if (ink.alpha == 255)
        inkRows<true>(ink, src, spitch, dst, dpitch, count, rows);
    else if (ink.alpha != 0)
        inkRows<false>(ink, src, spitch, dst, dpitch, count, rows);
}

namespace {

// The 16-bit kernel's constants: per channel its mask, shift and loss
// counts and the ink's 8-bit value; alpha and the bits kept.
struct Ink16Lanes {
    __m128i mask[3], shift[3], loss[3], ink[3];
    __m128i alpha, keep;
};

// Eight 16-bit pixels: each channel widened to 8 bits in 16-bit lanes,
// blended by the rule of simd_p.h, narrowed again.
template <bool Opaque>
inline __m128i inkPixels16(__m128i d, __m128i background, const Ink16Lanes &k)
{
    const __m128i round = _mm_set1_epi16(255), one = _mm_set1_epi16(1);
    __m128i out = _mm_and_si128(d, k.keep);
    for (int c = 0; c < 3; ++c) {
        const __m128i dc = _mm_sll_epi16(_mm_srl_epi16(_mm_and_si128(d, k.mask[c]), k.shift[c]), k.loss[c]);
        const __m128i neg = _mm_subs_epu16(dc, k.ink[c]);
        __m128i low;
        if (Opaque) {
            low = _mm_add_epi16(k.ink[c], _mm_min_epi16(neg, one));
        } else {
            const __m128i pos = _mm_subs_epu16(k.ink[c], dc);
            const __m128i up = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(pos, k.alpha), round), 8);
            low = _mm_sub_epi16(_mm_add_epi16(dc, up), _mm_srli_epi16(_mm_mullo_epi16(neg, k.alpha), 8));
        }
        out = _mm_or_si128(out, _mm_sll_epi16(_mm_srl_epi16(low, k.loss[c]), k.shift[c]));
    }
    return _mm_or_si128(_mm_and_si128(background, d), _mm_andnot_si128(background, out));
}

template <bool Opaque>
void inkRows16(const InkSource &ink, const uint8_t *src, std::ptrdiff_t spitch, uint8_t *dst, std::ptrdiff_t dpitch,
               int32_t count, int32_t rows)
{
    Ink16Lanes k;
    for (int c = 0; c < 3; ++c) {
        k.mask[c] = _mm_set1_epi16(short(ink.mask16[c]));
        k.shift[c] = _mm_cvtsi32_si128(ink.shift16[c]);
        k.loss[c] = _mm_cvtsi32_si128(ink.loss16[c]);
        k.ink[c] = _mm_set1_epi16(short(ink.ink16[c]));
    }
    k.alpha = _mm_set1_epi16(short(ink.alpha));
    k.keep = _mm_set1_epi16(short(ink.keep16));
    const __m128i zero = _mm_setzero_si128();
    // Source pixels are 4 bytes, target pixels 2: two source loads a step,
    // their background masks packed to 16 bits.
    const int32_t whole = count / 8;
    for (int32_t r = 0; r < rows; ++r) {
        const uint8_t *s = src + r * spitch;
        uint8_t *d = dst + r * dpitch;
        for (int32_t i = 0; i < whole; ++i, s += 32, d += 16) {
            const __m128i s0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s));
            const __m128i s1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + 16));
            const __m128i background = _mm_packs_epi32(_mm_cmpeq_epi32(s0, zero), _mm_cmpeq_epi32(s1, zero));
            const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(d), inkPixels16<Opaque>(dv, background, k));
        }
    }
    if (count % 8 != 0)
        copy_ink_16(ink, src + whole * 32, spitch, dst + whole * 16, dpitch, count % 8, rows);
}

} // namespace

void copy_ink_16_sse2(const InkSource &ink, const uint8_t *src, std::ptrdiff_t spitch, uint8_t *dst,
                      std::ptrdiff_t dpitch, int32_t count, int32_t rows)
{
    if (ink.alpha == 255)
        inkRows16<true>(ink, src, spitch, dst, dpitch, count, rows);
    else if (ink.alpha != 0)
        inkRows16<false>(ink, src, spitch, dst, dpitch, count, rows);
}

} // namespace pelgra

#endif
