// SPDX-License-Identifier: Zlib
// The sampling fast path of pelgra_transform (fast_affine.cpp), with its
// AVX2 kernel (affine_avx2.cpp).
//
// This header holds declarations and plain structs only, no inline code:
// affine_avx2.cpp is compiled for AVX2 and includes it.
//
// It serves sources whose four bytes per pixel are whole channels, without
// a colour key, drawn without edge coverage, nearest or bilinear: it works
// out a run of target pixels as the reference does, the same double
// operations in the same order for each position (so the same positions),
// and the bilinear rule on the bytes of the pixels in memory order, every
// byte alike, in two steps that give the rule's sum exactly:
//   t = c0 (256 - fx) + c1 fx   (at most 65280)
//   out = (t0 (256 - fy) + t1 fy + 32768) >> 16
// The samples are raw pixels; coverage is 255 where the centre maps inside
// the part and 0 elsewhere.
#ifndef PELGRA_TRANSFORM_AFFINE_SIMD_P_H
#define PELGRA_TRANSFORM_AFFINE_SIMD_P_H

#include <cstddef>
#include <cstdint>

#include "SDL.h"

namespace pelgra {

// One run of target pixels of a row: x = first .. first + n - 1.
struct AffineRow {
    const uint8_t *src;
    int32_t pitch;
    int32_t x0, y0, x1, y1;  // the part, in source pixels
    int32_t ox, oy;          // the source pixel at the part's origin
    double du, dv;           // ia and id: the source step per target column
    double ru, rv;           // the row's terms: ib (y + 0.5) + ic, ie (y + 0.5) + if
    double U0, V0, U1, V1;   // the part in its own coordinates, times 256
    int32_t first, n;
    bool bilinear;
    uint32_t *pixels;  // out: the samples, as loaded from the source
    uint8_t *cover;    // out
};

using AffineRowFn = int32_t (*)(const AffineRow &);

// Whole steps from pixel 0 on; the pixels done.
int32_t affine_row_avx2(const AffineRow &row);

// The same work per pixel, from pixel `from` on.
void affinePixels(const AffineRow &row, int32_t from);
// All of it in plain C++ (the kernel of the Scalar level).
int32_t affine_row_scalar(const AffineRow &row);

// The kernel for a source of this format at the active level, or null.
AffineRowFn affineRowPath(const SDL_PixelFormat *src);

} // namespace pelgra

#endif
