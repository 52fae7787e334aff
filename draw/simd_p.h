// SPDX-License-Identifier: Zlib
// Row kernels of the fast paths, one set per instruction set, and the
// format-specialised scalar kernels they finish rows with.
//
// This header holds declarations and plain structs only, no inline code:
// simd_avx2.cpp is compiled for AVX2 and includes it, and an inline function
// emitted there could be the copy the linker keeps for every caller, also
// on CPUs without AVX2.
//
// The blend d + floor((s - d) * A / 256) equals (d * (256 - A) + s * A) >> 8:
// 256 * d is a multiple of 256, so the floor is unchanged when it is added
// inside, and every term is then non-negative. With d, s <= 255 and
// A <= 255 the sum is at most 255 * 256, so it fits an unsigned 16-bit lane
// (and two such lanes fit a 32-bit word without carrying into each other).
#ifndef PELGRA_DRAW_SIMD_P_H
#define PELGRA_DRAW_SIMD_P_H

#include <cstddef>
#include <cstdint>

namespace pelgra {

// The source side of a 16-bit blend: channel masks, shifts and source
// values (each at most 8 bits once shifted down), R, G, B and, when the
// format has one, A.
struct Blend16 {
    uint16_t mask[4];
    uint16_t src[4];
    uint8_t shift[4];
    int channels;  // 3 or 4
};

// Stores `bytes` bytes from p: the 4-byte pattern repeated, its byte 0 at p.
// bytes is a multiple of 2 (16-bit pixels, pattern = both halves equal) or
// of 4 (32-bit pixels).
void fill_pattern_sse2(uint8_t *p, std::size_t bytes, uint32_t pattern);
void fill_pattern_avx2(uint8_t *p, std::size_t bytes, uint32_t pattern);
// The same over rows rows of rowBytes bytes each, pitch bytes apart.
void fill_rect_sse2(uint8_t *p, std::ptrdiff_t pitch, std::size_t rowBytes, int32_t rows, uint32_t pattern);
void fill_rect_avx2(uint8_t *p, std::ptrdiff_t pitch, std::size_t rowBytes, int32_t rows, uint32_t pattern);

// Blends count 32-bit pixels from p toward `pixel` with opacity alpha, byte
// by byte; bytes outside `keep` (no channel) become 0.
void blend_row_8888(uint8_t *p, int32_t count, uint32_t pixel, uint32_t keep, uint32_t alpha);
void blend_row_8888_sse2(uint8_t *p, int32_t count, uint32_t pixel, uint32_t keep, uint32_t alpha);
void blend_row_8888_avx2(uint8_t *p, int32_t count, uint32_t pixel, uint32_t keep, uint32_t alpha);

// Blends count 16-bit pixels from p channel by channel; bits outside the
// channels become 0.
void blend_row_16(uint8_t *p, int32_t count, const Blend16 &src, uint32_t alpha);
void blend_row_16_sse2(uint8_t *p, int32_t count, const Blend16 &src, uint32_t alpha);
void blend_row_16_avx2(uint8_t *p, int32_t count, const Blend16 &src, uint32_t alpha);

} // namespace pelgra

#endif
