// SPDX-License-Identifier: Zlib
// Resampling by separable filters: the weights of one axis, and the pass
// that applies them (scale.cpp).
//
// Positions: output index o of an axis of D pixels samples the source axis
// of S pixels at u = (o + 0.5) S / D - 0.5, pixel centres aligned. Filters
// of a kernel K with radius R (tent 1, Catmull-Rom 2, Lanczos-3 3) weigh
// source index i with K((i - u) / s), s = max(1, S / D): shrinking stretches
// the kernel over every source pixel the output covers. Indices beyond the
// ends count as the end pixels (the weights fold onto them). The weights of
// each output are normalised to sum 1 and quantised to 14 fractional bits,
// round to nearest, with the remainder of the quantised sum given to the
// largest weight, so that they sum to exactly 16384 and a flat image stays
// flat. They are computed in double without library calls whose last bit
// could differ between systems (sine is a fixed polynomial here), so every
// system quantises the same weights.
//
// Fixed-point rule (bilinear, bicubic, Lanczos-3, sharp bilinear), per
// channel, vertical first:
//   a = sum of wy * v over the taps of the output row       (14 bits)
//   t = (a + 128) >> 8                                      (6 fractional bits)
//   o = sum of wx * t over the taps of the output column    (20 bits)
//   out = clamp((o + 2^19) >> 20, 0, 255)
// >> floors. With the weights' absolute sum below 2 (Lanczos-3 reaches
// 1.55), |a| < 2^23, |t| < 2^15 and |o| < 2^31: every value fits its
// 32 bits, t fits 16. Against the exact filter each output is off by less
// than 0.5 from rounding plus the quantisation of the weights (below 2^-15
// each, times the value) and of t (below 2^-7): within 1 of the exact
// result.
//
// Box rule: output o covers source positions o S / D .. (o + 1) S / D, each
// source pixel weighted by the length it overlaps, in units of 1 / D'
// (S' = S / g, D' = D / g, g = gcd(S, D)): whole weights summing to S'.
//   a = sum of wy * v (exact), o = sum of wx * a (exact, 64 bits)
//   out = (o + N / 2) / N,  N = S'x * S'y
// the exact mean of the covered area, rounded to nearest, halves up.
#ifndef PELGRA_TRANSFORM_SCALE_P_H
#define PELGRA_TRANSFORM_SCALE_P_H

#include <cstddef>
#include <cstdint>

#include "SDL.h"
#include "composite/composite_p.h"
#include "transform/scale_simd_p.h"

namespace pelgra {

constexpr int32_t kWeightOne = 16384;

// The target pixels a call writes: x0 <= x < x1, y0 <= y < y1.
struct Region {
    int32_t x0, y0, x1, y1;
};

// The taps of one axis: output o reads source indices first[o] ..
// first[o] + taps - 1 (all inside the source) with weights w[o * taps + k].
class AxisWeights {
public:
    AxisWeights() = default;
    AxisWeights(const AxisWeights &) = delete;
    AxisWeights &operator=(const AxisWeights &) = delete;
    ~AxisWeights();

    // Builds the table of `filter` (a PELGRA_FILTER_ of the separable ones:
    // BILINEAR, BICUBIC, LANCZOS3, BOX, SHARP_BILINEAR) for srcSize -> outSize,
    // both at least 1; false when it cannot be allocated.
    bool build(int filter, int32_t srcSize, int32_t outSize);

    int32_t taps() const { return taps_; }
    int32_t first(int32_t o) const { return first_[o]; }
    const int32_t *weights(int32_t o) const { return weight_ + std::ptrdiff_t(o) * taps_; }
    // What the weights of one output sum to: kWeightOne, or S' for the box.
    int32_t total() const { return total_; }

private:
    bool allocate(int32_t outSize, int32_t taps);
    bool buildKernel(int filter, int32_t srcSize, int32_t outSize);
    bool buildBox(int32_t srcSize, int32_t outSize);

    int32_t taps_ = 0, total_ = 0;
    int32_t *first_ = nullptr;
    int32_t *weight_ = nullptr;
};

// Stores rows of straight colours into the target as the compositor's
// SOURCE does at full coverage: each channel rounded to its own
// precision, palette targets their nearest entry, bits no channel covers
// kept.
class Store {
public:
    explicit Store(const composite::Format &f) : row_(f, composite::Blend::Source), bpp_(f.bytesPerPixel()) {}
    void write(SDL_Surface *dst, int32_t y, int32_t x0, int32_t n, const Uint32 *colors)
    {
        row_.span(static_cast<Uint8 *>(dst->pixels) + std::ptrdiff_t(y) * dst->pitch + std::ptrdiff_t(x0) * bpp_,
                  int(n), colors, 255);
    }

private:
    composite::ImageRow row_;
    int bpp_;
};

// The row kernels of the fast path for a source of this format at the
// active level; false where the reference serves the call.
bool scaleRowPaths(const SDL_PixelFormat *src, ScaleDownFn &down, ScaleAcrossFn &across);

// The fast path of the separable filters (fast_scale.cpp): false when it
// does not serve the call, having changed nothing; otherwise result is the
// call's result (0, or -1 when its rows cannot be allocated).
bool scaleSeparableFast(const SDL_Surface *src, SDL_Surface *dst, Store &to, int filter, const AxisWeights &wx,
                        const AxisWeights &wy, const Region &r, int &result);

// The source index that output o of an axis of outSize pixels samples with
// the nearest filter: floor((o + 0.5) * srcSize / outSize).
inline int32_t nearestIndex(int32_t o, int32_t srcSize, int32_t outSize)
{
    return int32_t((2 * int64_t(o) + 1) * srcSize / (2 * int64_t(outSize)));
}

} // namespace pelgra

#endif
