// SPDX-License-Identifier: Zlib
// AVX2 kernels of the byte filters, 32 bytes a step. Compiled with -mavx2
// and called only when the CPU has AVX2; unpacking and packing work within
// 128-bit halves, so bytes come back in their places.
#include "filters/simd_p.h"

#if defined(__AVX2__)
#include <immintrin.h>

namespace pelgra {
namespace {

// Runs the shared filter rules on 256-bit registers. V256 holds no state: it names the operations
// the rule templates are written over, and the two entry points index the kernel tables made for
// it by filter number. The chosen kernel loads, computes and stores 32 bytes at a time and returns
// the bytes done. The caller must finish the rest, which is the whole buffer when length is below
// 32.
struct V256 {
    using R = __m256i;
    static constexpr std::size_t kBytes = 32;
    static R load(const uint8_t *p) { return _mm256_loadu_si256(reinterpret_cast<const R *>(p)); }
    static void store(uint8_t *p, R v) { _mm256_storeu_si256(reinterpret_cast<R *>(p), v); }
    // p must be a multiple of 32 or the store faults; steps() reaches such an address before it
    // streams.
    static void stream(uint8_t *p, R v) { _mm256_stream_si256(reinterpret_cast<R *>(p), v); }
    static void fence() { _mm_sfence(); }
    static R zero() { return _mm256_setzero_si256(); }
    static R splat8(uint8_t v) { return _mm256_set1_epi8(char(v)); }
    static R splat16(uint16_t v) { return _mm256_set1_epi16(short(v)); }
    static R splat32(uint32_t v) { return _mm256_set1_epi32(int(v)); }
    static R and_(R a, R b) { return _mm256_and_si256(a, b); }
    static R or_(R a, R b) { return _mm256_or_si256(a, b); }
    static R xor_(R a, R b) { return _mm256_xor_si256(a, b); }
    // The first operand is the inverted one, (~a) & b, so select() and ShiftLeft depend on the
    // order.
    static R andnot(R a, R b) { return _mm256_andnot_si256(a, b); }
    static R add8(R a, R b) { return _mm256_add_epi8(a, b); }
    static R addsU8(R a, R b) { return _mm256_adds_epu8(a, b); }
    static R subsU8(R a, R b) { return _mm256_subs_epu8(a, b); }
    static R minU8(R a, R b) { return _mm256_min_epu8(a, b); }
    static R maxU8(R a, R b) { return _mm256_max_epu8(a, b); }
    static R eq8(R a, R b) { return _mm256_cmpeq_epi8(a, b); }
    static R srl16(R a, int n) { return _mm256_srl_epi16(a, _mm_cvtsi32_si128(n)); }
    static R sll16(R a, int n) { return _mm256_sll_epi16(a, _mm_cvtsi32_si128(n)); }
    static R srl32(R a, int n) { return _mm256_srl_epi32(a, _mm_cvtsi32_si128(n)); }
    static R sll32(R a, int n) { return _mm256_sll_epi32(a, _mm_cvtsi32_si128(n)); }
    static R unpackLo8(R a, R b) { return _mm256_unpacklo_epi8(a, b); }
    static R unpackHi8(R a, R b) { return _mm256_unpackhi_epi8(a, b); }
    static R unpackLo16(R a, R b) { return _mm256_unpacklo_epi16(a, b); }
    static R unpackHi16(R a, R b) { return _mm256_unpackhi_epi16(a, b); }
    static R packUs16(R a, R b) { return _mm256_packus_epi16(a, b); }
    // Signed saturation: Div's lane for 255 / 0, about 16744448, becomes 32767 here and 255 in
    // packUs16.
    static R packS32(R a, R b) { return _mm256_packs_epi32(a, b); }
    static R mullo16(R a, R b) { return _mm256_mullo_epi16(a, b); }
    // The minimum must be unsigned, as 255 * 255 = 65025 would be negative in a signed 16-bit
    // lane.
    static R capU16(R a) { return _mm256_min_epu16(a, _mm256_set1_epi16(0xFF)); }
    static R add32(R a, R b) { return _mm256_add_epi32(a, b); }
    static R minS32(R a, R b) { return _mm256_min_epi32(a, b); }
    static R mullo32(R a, R b) { return _mm256_mullo_epi32(a, b); }
    static __m256 cvtF32(R a) { return _mm256_cvtepi32_ps(a); }
    static __m256 mulF(__m256 a, __m256 b) { return _mm256_mul_ps(a, b); }
    static __m256 rcpF(__m256 a) { return _mm256_rcp_ps(a); }
    static R cvttI32(__m256 a) { return _mm256_cvttps_epi32(a); }
};

} // namespace
} // namespace pelgra

#include "filters/simd_rules_p.h"

namespace pelgra {

// f indexes the table unchecked, so kTwoSourceFilters itself is out of range. Streaming 100 bytes
// to a dest 4 past a 32-byte boundary stores step 0, streams at 28 and 60, and returns 92.
std::size_t filter_two_avx2(TwoSourceFilter f, const uint8_t *a, const uint8_t *b, uint8_t *dest, std::size_t length,
                            bool stream)
{
    return rules::kTwoSourceKernels<V256>[f](a, b, dest, length, stream);
}

// For NormalizeLinear, k.straight picks the byte rule, which then relies on threshold and flip.
std::size_t filter_one_avx2(OneSourceFilter f, const uint8_t *a, uint8_t *dest, std::size_t length,
                            const FilterConstants &k, bool stream)
{
    return rules::kOneSourceKernels<V256>[f](a, dest, length, k, stream);
}

} // namespace pelgra

#endif
