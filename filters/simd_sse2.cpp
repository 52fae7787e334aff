// SPDX-License-Identifier: Zlib
// SSE2 kernels of the byte filters, 16 bytes a step.
#include "filters/simd_p.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace pelgra {
namespace {

// Gives the same rules a 128-bit vector type, so each operation must return what the templates
// expect of it. Where SSE2 lacks an instruction, capU16, minS32 and mullo32 build the result from
// several. The entry points pass their arguments to the table's kernel, which runs only whole
// 16-byte steps.
struct V128 {
    using R = __m128i;
    static constexpr std::size_t kBytes = 16;
    static R load(const uint8_t *p) { return _mm_loadu_si128(reinterpret_cast<const R *>(p)); }
    static void store(uint8_t *p, R v) { _mm_storeu_si128(reinterpret_cast<R *>(p), v); }
    static void stream(uint8_t *p, R v) { _mm_stream_si128(reinterpret_cast<R *>(p), v); }
    // Streaming stores are weakly ordered; the fence makes them visible before any store that
    // follows.
    static void fence() { _mm_sfence(); }
    static R zero() { return _mm_setzero_si128(); }
    static R splat8(uint8_t v) { return _mm_set1_epi8(char(v)); }
    static R splat16(uint16_t v) { return _mm_set1_epi16(short(v)); }
    static R splat32(uint32_t v) { return _mm_set1_epi32(int(v)); }
    static R and_(R a, R b) { return _mm_and_si128(a, b); }
    static R or_(R a, R b) { return _mm_or_si128(a, b); }
    static R xor_(R a, R b) { return _mm_xor_si128(a, b); }
    static R andnot(R a, R b) { return _mm_andnot_si128(a, b); }
    static R add8(R a, R b) { return _mm_add_epi8(a, b); }
    static R addsU8(R a, R b) { return _mm_adds_epu8(a, b); }
    static R subsU8(R a, R b) { return _mm_subs_epu8(a, b); }
    static R minU8(R a, R b) { return _mm_min_epu8(a, b); }
    static R maxU8(R a, R b) { return _mm_max_epu8(a, b); }
    static R eq8(R a, R b) { return _mm_cmpeq_epi8(a, b); }
    static R srl16(R a, int n) { return _mm_srl_epi16(a, _mm_cvtsi32_si128(n)); }
    static R sll16(R a, int n) { return _mm_sll_epi16(a, _mm_cvtsi32_si128(n)); }
    // A count of 32 gives zero here, where a C++ shift by 32 is undefined.
    static R srl32(R a, int n) { return _mm_srl_epi32(a, _mm_cvtsi32_si128(n)); }
    static R sll32(R a, int n) { return _mm_sll_epi32(a, _mm_cvtsi32_si128(n)); }
    static R unpackLo8(R a, R b) { return _mm_unpacklo_epi8(a, b); }
    static R unpackHi8(R a, R b) { return _mm_unpackhi_epi8(a, b); }
    static R unpackLo16(R a, R b) { return _mm_unpacklo_epi16(a, b); }
    static R unpackHi16(R a, R b) { return _mm_unpackhi_epi16(a, b); }
    static R packUs16(R a, R b) { return _mm_packus_epi16(a, b); }
    static R packS32(R a, R b) { return _mm_packs_epi32(a, b); }
    static R mullo16(R a, R b) { return _mm_mullo_epi16(a, b); }
    static R capU16(R a)
    {
        const R bias = _mm_set1_epi16(short(0xFF00));
        // A lane of 300 saturates at 65535 and comes back as 255; 200 goes to 65480 and comes back
        // as 200.
        return _mm_subs_epu16(_mm_adds_epu16(a, bias), bias);
    }
    static R add32(R a, R b) { return _mm_add_epi32(a, b); }
    static R minS32(R a, R b)
    {
        // The comparison is signed, so -5 against 255 stays -5, as NormalizeLinearWrapping needs
        // for its low byte.
        const R greater = _mm_cmpgt_epi32(a, b);
        return _mm_or_si128(_mm_and_si128(greater, b), _mm_andnot_si128(greater, a));
    }
    // The low 32 bits of each product, from the 64-bit products of the even
    // and of the odd lanes.
    static R mullo32(R a, R b)
    {
        const R even = _mm_mul_epu32(a, b);
        // The multiply reads lanes 0 and 2 only, so lanes 1 and 3 move down first.
        const R odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
        // The low words of products 0 and 2 are gathered, then interleaved with those of 1 and 3,
        // restoring lane order.
        return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                                  _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
    }
    static __m128 cvtF32(R a) { return _mm_cvtepi32_ps(a); }
    static __m128 mulF(__m128 a, __m128 b) { return _mm_mul_ps(a, b); }
    static __m128 rcpF(__m128 a) { return _mm_rcp_ps(a); }
    static R cvttI32(__m128 a) { return _mm_cvttps_epi32(a); }
};

} // namespace
} // namespace pelgra

#include "filters/simd_rules_p.h"

namespace pelgra {

// With stream, dest must not overlap a source: for a dest 4 past a 16-byte boundary the second
// step starts at 12, so bytes 12 to 15 are computed again from the sources.
std::size_t filter_two_sse2(TwoSourceFilter f, const uint8_t *a, const uint8_t *b, uint8_t *dest, std::size_t length,
                            bool stream)
{
    return rules::kTwoSourceKernels<V128>[f](a, b, dest, length, stream);
}

std::size_t filter_one_sse2(OneSourceFilter f, const uint8_t *a, uint8_t *dest, std::size_t length,
                            const FilterConstants &k, bool stream)
{
    return rules::kOneSourceKernels<V128>[f](a, dest, length, k, stream);
}

} // namespace pelgra

#endif
