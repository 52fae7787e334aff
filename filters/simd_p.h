// SPDX-License-Identifier: Zlib
// Fast paths of the byte filters: SIMD kernels, one per filter and
// instruction set, that run a filter over the first whole steps of its
// buffers and leave the rest to the reference loop.
//
// This header holds declarations, plain structs and the filter lists only,
// no inline code: simd_avx2.cpp is compiled for AVX2 and includes it (see
// draw/simd_p.h).
#ifndef PELGRA_FILTERS_SIMD_P_H
#define PELGRA_FILTERS_SIMD_P_H

#include <cstddef>
#include <cstdint>

namespace pelgra {

// The filters with fast paths, each list written once: the enums below and
// every instruction set's kernel table (simd_rules_p.h, where each name is
// also the rule's) are made from it, so their orders cannot differ.
#define PELGRA_TWO_SOURCE_FILTERS(X) \
    X(Add) X(Mean) X(Sub) X(AbsDiff) X(Mult) X(MultNor) X(MultDivby2) X(MultDivby4) X(BitAnd) X(BitOr) X(Div)
#define PELGRA_ONE_SOURCE_FILTERS(X) \
    X(BitNegation) X(AddByte) X(AddUint) X(AddByteToHalf) X(SubByte) X(SubUint) X(ShiftRight) X(ShiftRightUint) \
    X(MultByByte) X(ShiftRightAndMultByByte) X(ShiftLeftByte) X(ShiftLeftUint) X(ShiftLeft) X(Binarize) \
    X(ClipToRange) X(NormalizeLinear)

#define PELGRA_FILTER_ENUMERATOR(name) kFilter##name,
enum TwoSourceFilter : int { PELGRA_TWO_SOURCE_FILTERS(PELGRA_FILTER_ENUMERATOR) kTwoSourceFilters };
enum OneSourceFilter : int { PELGRA_ONE_SOURCE_FILTERS(PELGRA_FILTER_ENUMERATOR) kOneSourceFilters };
#undef PELGRA_FILTER_ENUMERATOR

// The constant arguments of a one-source filter, as far as it has them.
// NormalizeLinear's rule is (s - base) * factor + offset in 32-bit
// two's complement, stored as 255 above 255 and as its low byte otherwise.
struct FilterConstants {
    uint32_t value = 0;  // byte constant (low 8 bits) or four-byte constant
    int bits = 0;        // shift count, already checked
    uint8_t low = 0, high = 0;
    uint32_t base = 0, factor = 0, offset = 0;
    // Set by the fast path's entry for NormalizeLinear when its line does
    // not wrap: v > 255 exactly where (s >= threshold) differs from flip
    // (0 or 0xFF).
    bool straight = false;
    uint8_t threshold = 0, flip = 0;
};

// A kernel processes whole steps from the start of the buffers, loading a
// step of every source before storing that step of dest, and returns the
// bytes it did (a multiple of 4). With `stream`, for a dest that overlaps no
// source, the stores bypass the caches from the first aligned step of dest
// on (the unaligned first step is stored normally and redone). The
// reference does no step and returns 0, leaving every byte to the
// filter's own loop.
using TwoSourceFn = std::size_t (*)(TwoSourceFilter f, const uint8_t *a, const uint8_t *b, uint8_t *dest,
                                    std::size_t length, bool stream);
using OneSourceFn = std::size_t (*)(OneSourceFilter f, const uint8_t *a, uint8_t *dest, std::size_t length,
                                    const FilterConstants &k, bool stream);

std::size_t filter_two_sse2(TwoSourceFilter f, const uint8_t *a, const uint8_t *b, uint8_t *dest, std::size_t length,
                            bool stream);
std::size_t filter_two_avx2(TwoSourceFilter f, const uint8_t *a, const uint8_t *b, uint8_t *dest, std::size_t length,
                            bool stream);
std::size_t filter_one_sse2(OneSourceFilter f, const uint8_t *a, uint8_t *dest, std::size_t length,
                            const FilterConstants &k, bool stream);
std::size_t filter_one_avx2(OneSourceFilter f, const uint8_t *a, uint8_t *dest, std::size_t length,
                            const FilterConstants &k, bool stream);

} // namespace pelgra

#endif
