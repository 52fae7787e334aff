// SPDX-License-Identifier: Zlib
// Row kernels of the separable scalers' fast path, one set per instruction
// set (scale_sse2.cpp, scale_avx2.cpp), and the plain per-pixel forms of
// the same work (fast_scale.cpp), which also finish what a kernel leaves.
//
// This header holds declarations and plain structs only, no inline code:
// scale_avx2.cpp is compiled for AVX2 and includes it.
//
// The fast path runs the pass of scale_p.h on sources whose four bytes per
// pixel are whole channels, byte by byte in memory order (every channel is
// filtered alike, so the order does not matter), in 16- and 32-bit lanes:
// the multiply-add of the processors forms each pair of products of a byte
// (or of a 16-bit t) and a weight, both within 16 bits, exactly in 32 bits.
// Fixed point: weights within 16 bits, and a, t and o as scale_p.h bounds
// them. Box: taken only where a (at most 255 S'y) fits 16 bits and the
// weights do, so that o (at most 255 S'x S'y) fits 31 bits; the mean is
// then floor((o + N / 2) / N), exact in double as in the convolution: the
// division's error stays below the distance from a fraction of N to the
// next whole number.
#ifndef PELGRA_TRANSFORM_SCALE_SIMD_P_H
#define PELGRA_TRANSFORM_SCALE_SIMD_P_H

#include <cstddef>
#include <cstdint>

namespace pelgra {

// The vertical pass of one output row: t[4 i + c] for pixels i < n from
// the source rows (4 bytes a pixel, at the first column read), weighted by
// weights[k] for k < taps. Fixed point reduces a to (a + 128) >> 8; the box
// keeps a.
struct ScaleDown {
    const uint8_t *const *rows;
    const int32_t *weights;
    int32_t taps;
    int16_t *t;
    int32_t n;
    bool box;
};

// The horizontal pass: output pixel x < n (4 bytes) from the t of pixels
// first[x] .. first[x] + taps - 1 (first relative to the first column read;
// t has one pixel of zeros after its last), with pairs[x * pairCount + p]
// the weights of taps 2p and 2p + 1 as two 16-bit halves (the first in the
// low half; an odd last tap pairs with 0).
struct ScaleAcross {
    const int16_t *t;
    const int32_t *first;
    const int32_t *pairs;
    int32_t pairCount;
    uint8_t *out;
    int32_t n;
    bool box;
    int32_t half;  // box: N / 2
    double total;  // box: N
};

// Each does whole vector steps from pixel 0 on and returns the pixels done.
using ScaleDownFn = int32_t (*)(const ScaleDown &);
using ScaleAcrossFn = int32_t (*)(const ScaleAcross &);

int32_t scale_down_sse2(const ScaleDown &d);
int32_t scale_down_avx2(const ScaleDown &d);
int32_t scale_across_sse2(const ScaleAcross &a);
int32_t scale_across_avx2(const ScaleAcross &a);

// The same work per pixel, from pixel `from` on.
void scaleDownPixels(const ScaleDown &d, int32_t from);
void scaleAcrossPixels(const ScaleAcross &a, int32_t from);
// The whole row in plain C++ (the kernels of the Scalar level).
int32_t scale_down_scalar(const ScaleDown &d);
int32_t scale_across_scalar(const ScaleAcross &a);

} // namespace pelgra

#endif
