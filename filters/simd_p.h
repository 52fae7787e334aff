// SPDX-License-Identifier: Zlib
// Fast paths of the byte filters: SIMD kernels, one table per instruction
// set, that run a filter over the first whole steps of its buffers and leave
// the rest to the reference loop.
//
// This header holds declarations and plain structs only, no inline code:
// simd_avx2.cpp is compiled for AVX2 and includes it (see draw/simd_p.h).
#ifndef PELGRA_FILTERS_SIMD_P_H
#define PELGRA_FILTERS_SIMD_P_H

#include <cstddef>
#include <cstdint>

namespace pelgra {

enum TwoSourceFilter : int {
    kFilterAdd, kFilterMean, kFilterSub, kFilterAbsDiff, kFilterMult, kFilterMultNor, kFilterMultDivby2,
    kFilterMultDivby4, kFilterBitAnd, kFilterBitOr, kFilterDiv, kTwoSourceFilters
};

enum OneSourceFilter : int {
    kFilterBitNegation, kFilterAddByte, kFilterAddUint, kFilterAddByteToHalf, kFilterSubByte, kFilterSubUint,
    kFilterShiftRight, kFilterShiftRightUint, kFilterMultByByte, kFilterShiftRightAndMultByByte,
    kFilterShiftLeftByte, kFilterShiftLeftUint, kFilterShiftLeft, kFilterBinarize, kFilterClipToRange,
    kFilterNormalizeLinear, kOneSourceFilters
};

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

// Each kernel processes whole steps from the start of the buffers, loading
// a step of every source before storing that step of dest, and returns the
// bytes it did (a multiple of 4). With `stream`, for a dest that overlaps no
// source, the stores bypass the caches from the first aligned step of dest
// on (the unaligned first step is stored normally and redone).
using TwoSourceKernel = std::size_t (*)(const uint8_t *a, const uint8_t *b, uint8_t *dest, std::size_t length,
                                        bool stream);
using OneSourceKernel = std::size_t (*)(const uint8_t *a, uint8_t *dest, std::size_t length,
                                        const FilterConstants &k, bool stream);

struct FilterKernels {
    std::size_t step;
    TwoSourceKernel two[kTwoSourceFilters];
    OneSourceKernel one[kOneSourceFilters];
};

extern const FilterKernels filterKernelsSse2;
extern const FilterKernels filterKernelsAvx2;

// Buffers of at least this many bytes are stored past the caches when dest
// overlaps no source; tests lower it to reach that path with small buffers.
extern std::size_t filterStreamBytes;

// Runs the filter's fast path over a first part of the buffers and returns
// its length, a multiple of 4; the reference loop does the rest from there.
// 0 when no fast path serves the call (reference level, or buffers that
// overlap in a way that steps would not reproduce).
unsigned fastTwoSource(TwoSourceFilter f, const unsigned char *a, const unsigned char *b, unsigned char *dest,
                       unsigned length);
unsigned fastOneSource(OneSourceFilter f, const unsigned char *a, unsigned char *dest, unsigned length,
                       const FilterConstants &k);

} // namespace pelgra

#endif
