// SPDX-License-Identifier: Zlib
// Row kernels of the convolution and Sobel fast paths, one set per
// instruction set (convolve_sse2.cpp, convolve_avx2.cpp), and the choice
// between them (fast_convolve.cpp).
//
// This header holds declarations and plain structs only, no inline code:
// convolve_avx2.cpp is compiled for AVX2 and includes it.
//
// A kernel computes the outputs of a run of interior columns, whose windows
// lie inside the rows, so that no index needs clamping; the window pass of
// convolve.cpp does the columns at the edges and whatever a kernel leaves
// at the end of the run. Each output is element b of the row: byte b of a
// plane whose elements are `step` bytes apart (1 for a byte image, 4 for a
// 32-bit surface, where all four bytes are computed alike and `keep` says
// which of them are stored).
#ifndef PELGRA_FILTERS_CONVOLVE_SIMD_P_H
#define PELGRA_FILTERS_CONVOLVE_SIMD_P_H

#include <cstddef>
#include <cstdint>

#include "filters/convolve_p.h"

namespace pelgra {

// One row of a convolution, its constants prepared once per call.
//
// The sum runs in 32-bit lanes as pairs of 16-bit products (the multiply-add
// of the processors), each coefficient times a byte: exact, and at most 81 *
// 255 * 32768 < 2^30 in magnitude. A negative divisor is served by negating
// the coefficients (so no coefficient may be -32768) and dividing by its
// magnitude d: the output is floor((sum + d / 2) / d) + bias, saturated,
// exactly the reference's roundedQuotient. The numerator stays below 2^31
// in magnitude. For d a power of two the floor is an arithmetic shift by
// `shift`; otherwise it is the floor of the quotient in double, which is
// exact: the rounding error of the division is below |q| 2^-53 <= 2^-22 / d,
// less than the 1 / d by which a quotient that is not whole stays away from
// the next whole number. Adding the bias could leave 32 bits; clamping the
// quotient to low..high first (-bias and 255 - bias, clamped to 32 bits)
// keeps the sum within 0..255 (or at -1, for a bias of INT_MIN, which
// saturates alike) and gives the same byte.
struct ConvolveRow {
    const uint8_t *rows[kMaxKernelSide];  // the kernel's rows of the source, at their byte 0
    uint8_t *out;                          // where the output of element `from` goes
    int32_t from, count;                   // first element and how many
    int32_t step;                          // 1 or 4
    uint32_t keep;                         // bytes stored, as a 32-bit pattern of byte masks
    int32_t kw, kh, left;
    // The coefficients, negated for a negative divisor, in pairs (the
    // first in the low half) per row: pair p holds columns 2p and 2p + 1,
    // and an odd last column pairs with 0.
    int32_t pairs[kMaxKernelSide][(kMaxKernelSide + 1) / 2];
    // Set when every partial sum fits a 16-bit lane: the sum is then formed
    // there, one product per tap, from the coefficients one by one. Signed
    // where the absolute values of the coefficients sum to at most 128
    // (sums within 128 * 255 in magnitude), unsigned where none is negative
    // and they sum to at most 257 (sums within 65535; each product's low 16
    // bits are then the product itself).
    enum class Lanes : uint8_t { Wide, Signed16, Unsigned16 } lanes;
    int16_t taps[kMaxKernelSide * kMaxKernelSide];
    int32_t half, shift;  // shift < 0: divide by divisor
    double divisor;
    int32_t low, high, bias;
};

// Sobel edges of a row: |gx| + |gy| in 16-bit lanes (at most 2040), packed
// to bytes with saturation at 255.
struct SobelRow {
    const uint8_t *rows[3];
    uint8_t *out;
    int32_t from, count, step;
    uint32_t keep;
};

// Each computes a whole number of its vector steps from `from` on and
// returns the elements done (at most count).
using ConvolveRowFn = int32_t (*)(const ConvolveRow &);
using SobelRowFn = int32_t (*)(const SobelRow &);

int32_t convolve_row_sse2(const ConvolveRow &row);
int32_t convolve_row_avx2(const ConvolveRow &row);
int32_t sobel_row_sse2(const SobelRow &row);
int32_t sobel_row_avx2(const SobelRow &row);

// The kernels a call uses: chosen and prepared once, before its rows (null
// functions where none serves; the reference then does every column).
struct ConvolveFast {
    ConvolveRowFn fn = nullptr;
    ConvolveRow row{};
};
struct SobelFast {
    SobelRowFn fn = nullptr;
    SobelRow row{};
};

void prepareConvolveFast(const BytePlane &dst, const Convolution &k, ConvolveFast &fast);
void prepareSobelFast(const BytePlane &dst, SobelFast &fast);

} // namespace pelgra

#endif
