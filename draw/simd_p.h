// SPDX-License-Identifier: Zlib
// The row kernels of the span and box paths (spans_p.h has their tables):
// what they take, and the SSE2 and AVX2 kernels.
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

struct SDL_PixelFormat;

namespace pelgra {

// What a fill stores: a pixel value bpp bytes wide, and the same value
// repeated over 4 bytes (both halves of a 16-bit value, every byte of an
// 8-bit one), as the pattern kernels store it.
struct FillSource {
    uint32_t pixel;
    uint32_t pattern;
    int32_t bpp;
};

// The source side of a 16-bit blend: channel masks, shifts and source
// values (each at most 8 bits once shifted down), R, G, B and, when the
// format has one, A.
struct Blend16 {
    uint16_t mask[4];
    uint16_t src[4];
    uint8_t shift[4];
    int channels;  // 3 or 4
};

// What a blend moves toward: the pixel value on its format, with what the
// kernels of each format class take prepared from it once.
struct BlendSource {
    const SDL_PixelFormat *format;
    uint32_t pixel;
    // The bits of a 32-bit pixel that some channel covers; the others
    // become 0.
    uint32_t keep;
    Blend16 b16;  // for 16-bit formats whose channels fit 8 bits
};

// Fill kernels store src over count pixels (count >= 1) of each of rows rows
// from p, pitch bytes apart. The SSE2 and AVX2 ones serve 2- and 4-byte
// pixels.
void fill_rect_sse2(uint8_t *p, std::ptrdiff_t pitch, int32_t count, int32_t rows, const FillSource &src);
void fill_rect_avx2(uint8_t *p, std::ptrdiff_t pitch, int32_t count, int32_t rows, const FillSource &src);
// The same through the x86 string store, for rows of at least 1 MiB.
void fill_rect_string_sse2(uint8_t *p, std::ptrdiff_t pitch, int32_t count, int32_t rows, const FillSource &src);

// Blend kernels blend count pixels (count >= 1) of each of rows rows toward
// src with opacity alpha (0..255). The 8888 kernels serve 4-byte pixels of
// whole-byte channels, the 16 kernels 2-byte pixels of small channels.
void blend_rect_8888(uint8_t *p, std::ptrdiff_t pitch, int32_t count, int32_t rows, const BlendSource &src,
                     uint32_t alpha);
void blend_rect_8888_sse2(uint8_t *p, std::ptrdiff_t pitch, int32_t count, int32_t rows, const BlendSource &src,
                          uint32_t alpha);
void blend_rect_8888_avx2(uint8_t *p, std::ptrdiff_t pitch, int32_t count, int32_t rows, const BlendSource &src,
                          uint32_t alpha);
void blend_rect_16(uint8_t *p, std::ptrdiff_t pitch, int32_t count, int32_t rows, const BlendSource &src,
                   uint32_t alpha);
void blend_rect_16_sse2(uint8_t *p, std::ptrdiff_t pitch, int32_t count, int32_t rows, const BlendSource &src,
                        uint32_t alpha);
void blend_rect_16_avx2(uint8_t *p, std::ptrdiff_t pitch, int32_t count, int32_t rows, const BlendSource &src,
                        uint32_t alpha);

} // namespace pelgra

#endif
