// SPDX-License-Identifier: Zlib
// The row kernels of the span and box paths (spans_p.h has their tables)
// and of glyph ink (blit_p.h): what they take, and the SSE2 and AVX2
// kernels.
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

// ---- Glyph ink ------------------------------------------------------------------

namespace blitrules {
struct Plan;
}

// What the ink kernels copy: a source whose pixels are 0 (transparent) or
// one ink value with per-pixel alpha, 4 bytes a pixel, by the rule of the
// per-pixel alpha blit (draw/blit.cpp): each colour channel of the target,
// widened to 8 bits (its bits on top), d, becomes d + (((s - d) * alpha +
// 255) >> 8) in unsigned 32-bit arithmetic, so where s < d bit 24 is set;
// it lands in a 32-bit pixel (at its bit 24) from the channel of the lowest
// byte, and beyond the 16 bits of a 16-bit one. Here a channel's low byte is
// computed apart from that bit: with m = s - d >= 0 it is d + ((m * alpha +
// 255) >> 8); with m = d - s > 0 it is d - ((m * alpha) >> 8), and bit 24
// is set exactly when that difference is not 0 (floor((255 - m * alpha) /
// 256) = -floor(m * alpha / 256)). Both products fit 16-bit lanes (at most
// 255 * 255 + 255). At alpha 255 they are m and m - 1 (m >= 1): the low
// byte is s, or s + 1 where d > s.
struct InkSource {
    const blitrules::Plan *plan; // the copy's rules, for the reference
    uint32_t alpha;  // the ink's alpha: 0 draws nothing
    // 32-bit targets of whole-byte channels:
    uint32_t pixel;  // the ink's colour channels at the target's bytes
    uint32_t colour; // the target's colour channel bits
    uint32_t keep;   // the target bits kept under ink: its alpha byte
    uint32_t spill;  // 1 << 24 when the lowest byte holds a colour channel
    // 16-bit targets of channels of contiguous bits, R, G, B: each channel
    // is (d & mask) >> shift << loss widened, and (v >> loss) << shift
    // narrowed again; the ink's 8-bit values; the bits kept (alpha).
    uint16_t mask16[3];
    uint8_t shift16[3], loss16[3];
    uint16_t ink16[3];
    uint16_t keep16;
};

// Ink kernels copy count pixels (count >= 1) of each of rows rows from src
// (spitch bytes apart) onto dst (dpitch bytes apart). The 8888 kernels
// serve 32-bit targets of whole-byte channels, the 16 kernels 16-bit ones
// of small contiguous channels. The scalar ones (fast_glyphs.cpp) also take
// the SIMD kernels' rests.
void copy_ink_16(const InkSource &ink, const uint8_t *src, std::ptrdiff_t spitch, uint8_t *dst,
                 std::ptrdiff_t dpitch, int32_t count, int32_t rows);
void copy_ink_16_sse2(const InkSource &ink, const uint8_t *src, std::ptrdiff_t spitch, uint8_t *dst,
                      std::ptrdiff_t dpitch, int32_t count, int32_t rows);
void copy_ink_8888(const InkSource &ink, const uint8_t *src, std::ptrdiff_t spitch, uint8_t *dst,
                   std::ptrdiff_t dpitch, int32_t count, int32_t rows);
void copy_ink_8888_sse2(const InkSource &ink, const uint8_t *src, std::ptrdiff_t spitch, uint8_t *dst,
                        std::ptrdiff_t dpitch, int32_t count, int32_t rows);
void copy_ink_8888_avx2(const InkSource &ink, const uint8_t *src, std::ptrdiff_t spitch, uint8_t *dst,
                        std::ptrdiff_t dpitch, int32_t count, int32_t rows);

} // namespace pelgra

#endif
