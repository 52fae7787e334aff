// SPDX-License-Identifier: Zlib
// Row kernels of the zoom and rotation fast paths, one set per instruction
// set (simd_sse2.cpp, simd_avx2.cpp).
//
// This header holds declarations and plain structs only, no inline code:
// simd_avx2.cpp is compiled for AVX2 and includes it, and an inline function
// emitted there could be the copy the linker keeps for every caller, also on
// CPUs without AVX2.
//
// The kernels give the bilinear channel rule of transform_p.h exactly, in
// 16-bit lanes. The one product that needs care is floor(d * f / 65536) with
// d = c1 - c0 in -255..255 and a fraction f in 0..65535: the signed 16-bit
// high multiply reads f as f - 65536 when f >= 32768, and then yields
// floor(d * f / 65536) - d, as d * 65536 / 65536 is a whole number that
// leaves the floor alone. Adding d back where f >= 32768 (d AND the sign
// mask of f) gives the rule's value; every term fits 16 bits.
#ifndef PELGRA_TRANSFORM_SIMD_P_H
#define PELGRA_TRANSFORM_SIMD_P_H

#include <cstddef>
#include <cstdint>

struct SDL_Surface;

namespace pelgra {

// ---- Zoom -------------------------------------------------------------------

// Nearest pixel: pixel x of out, and of the rows - 1 rows after it (pitch
// bytes apart), is pixel cols[x] of in, for x < n. cols runs up or down by
// steps of any size, exactly 2 pixels each where halves is set; every
// entry is below sw, the width of in.
void zoom_nearest_rows_avx2(const uint8_t *in, int32_t sw, uint8_t *out, std::ptrdiff_t pitch, int32_t rows,
                            const int32_t *cols, int32_t n, bool halves);

// Interpolation along a row: pixel x of the result is c0 + floor((c1 - c0) *
// f / 65536) per byte, for x < n, where the low 16 bits of pos[x] are the
// byte offset of c0 in in, c1 is the pixel after it (both must lie in the
// row) and f = pos[x] >> 16. (The offset comes first so that it loads as a
// 16-bit word without a shift.) With reverse the result of pixel x lands at
// pixel n - 1 - x of out.
void zoom_across_sse2(const uint8_t *in, uint8_t *out, const uint32_t *pos, int32_t n, bool reverse);
void zoom_across_avx2(const uint8_t *in, uint8_t *out, const uint32_t *pos, int32_t n, bool reverse);

// Interpolation between two such rows: byte k of out is a[k] + floor((b[k] -
// a[k]) * fy / 65536) over n pixels, fy in 0..65535.
void zoom_down_sse2(const uint8_t *a, const uint8_t *b, uint8_t *out, int32_t n, int32_t fy);
void zoom_down_avx2(const uint8_t *a, const uint8_t *b, uint8_t *out, int32_t n, int32_t fy);

// ---- Rotation ---------------------------------------------------------------

// One target row of the rotation: n pixels from out, the first at source
// position (x, y) in 16.16, each next one cosStep and sinStep further, all
// sums wrapping in 32 bits. The source is src (w x h pixels, pitch bytes a
// row), with w * 4 <= pitch and h * pitch below 2^31, so that every byte
// offset into it fits 32 bits.
struct RotateRow {
    const SDL_Surface *surface;
    const uint8_t *src;
    int32_t pitch, w, h;
    uint8_t *out;
    int32_t n;
    uint32_t x, y, cosStep, sinStep;
    bool flipX, flipY;  // nearest pixel only
};

// The reference's own per-pixel work for pixels first .. first + count - 1
// of a row (fast_rotate.cpp): the kernels hand it the pixels they do not
// serve themselves, such as the border band of the interpolating rotation.
void rotate_nearest_pixels(const RotateRow &row, int32_t first, int32_t count);
void rotate_smooth_pixels(const RotateRow &row, int32_t first, int32_t count);

// Whole rows. The nearest kernel serves every pixel; the interpolating ones
// serve runs whose four neighbours all lie inside the source and skip runs
// of which no pixel is written, leaving the rest to rotate_smooth_pixels.
void rotate_nearest_row_avx2(const RotateRow &row);
void rotate_smooth_row_sse2(const RotateRow &row);
void rotate_smooth_row_avx2(const RotateRow &row);

} // namespace pelgra

#endif
