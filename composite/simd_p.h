// SPDX-License-Identifier: Zlib
// What the compositor's fast rows take, and their SSE2 and AVX2 kernels
// (fast_p.h has the tables).
//
// This header holds declarations and plain structs only, no inline code:
// simd_avx2.cpp is compiled for AVX2 and includes it, and an inline
// function emitted there could be the copy the linker keeps for every
// caller, also on CPUs without AVX2.
//
// The exact rule of composite_p.h reduces, for 8-bit channels and a whole
// source alpha a (coverage 255 or w = a * 255), to
//
//   OVER without destination alpha:  round((d * (255 - a) + s * a) / 255)
//
// and x = d * (255 - a) + s * a is at most 65025, so it fits a 16-bit lane,
// where round(x / 255) = (t + (t >> 8)) >> 8 = (t * 257) >> 16 (the high
// half of a 16-bit product) with t = x + 128 for every x of 0..65025
// (x / 255 never falls on a half, 255 being odd; checked for every x by
// the tests). The lanes of all four bytes are worked out and the
// bytes no channel covers are put back from the target.
//
// With a destination alpha ad (8 bits) the same source gives
//
//   alpha_r = round(D / 255),  C_r = round(N / D)
//   D = 255 a + ad (255 - a),  N = 255 a s + ad d (255 - a)
//
// (the rule's ratios with w = 255 a, every common factor taken out). N is
// below 2^24 and D at most 65025, both exact in single precision.
//
// The scalar rows take any float estimate of N / D good to 12 bits, which
// is within 1 of the result, and the exact integer remainder N - q D then
// moves it onto round half up. The AVX2 rows take the correctly rounded
// quotient q = N / D (IEEE division in the default rounding mode, to
// nearest: the same on every CPU), which decides it alone: q is below 256,
// so within 2^-17 of N / D; a half k + 1/2 is exact in a float, and N / D
// is either one or at least 1 / (2 D) > 2^-17 away from it, so rounding to
// the nearest float keeps its side. Then C_r = trunc(q + 1/2) in single
// precision: the sum is rounded only where it enters a higher binade, and
// there it lies within 1/2 above a power of two (q >= 1/2) or further
// below 1 than the rounding reaches (q < 1/2), so it keeps its integer
// part. The tests check that rule for every D and the N next to every
// half.
//
// Some alphas make the division plain: ad = 255 gives D = 65025 and
// N = 255 (a s + d (255 - a)), the blend without destination alpha, with
// alpha_r = 255; ad = 0 gives the source (C_r = s, alpha_r = a), and so
// does a = 255.
#ifndef PELGRA_COMPOSITE_SIMD_P_H
#define PELGRA_COMPOSITE_SIMD_P_H

#include <cstddef>
#include <cstdint>

namespace pelgra::composite {

class Format;
class PaletteMap;

// A target of rows of source colours (0xRRGGBBAA).
struct ImageTarget {
    uint32_t keep;  // bits of a target pixel that stay as they are
    int32_t bpp;
    // Bit positions of red, green, blue and alpha in a 32-bit target pixel
    // (alpha: 32 when there is none).
    uint8_t shift[4];
    const Format *format;
    PaletteMap *map;
    uint8_t blend;
};

// A solid colour prepared for one target format.
struct SolidSource {
    uint32_t value;  // what a covered pixel becomes (stores)
    uint32_t color;  // the colour in the pixel's own byte order (blends)
    uint32_t keep;   // bits of a target pixel that stay as they are
    uint32_t alpha;  // the colour's alpha
    int32_t bpp;
    // For the reference rows.
    const Format *format;
    PaletteMap *map;
    uint32_t rgba;
    uint8_t blend;
    // The target as the rows of source colours see it: targets with an
    // alpha channel take the colour through them (fast_p.h).
    ImageTarget image;
};

// The scalar kernels the SIMD ones hand their rests to (fast_composite.cpp).
void solid_store_32(uint8_t *p, int32_t n, const SolidSource &s);
void solid_over_32(uint8_t *p, int32_t n, const SolidSource &s);
void solid_cells_over_32(uint8_t *p, int32_t n, const uint8_t *cov, const SolidSource &s);
void image_over_32(uint8_t *p, int32_t n, const uint32_t *src, const ImageTarget &t);
void image_over_alpha_32(uint8_t *p, int32_t n, const uint32_t *src, const ImageTarget &t);
void blit_argb_over_xrgb_32(const uint8_t *src, uint8_t *p, int32_t n, const ImageTarget &t);
void blit_argb_over_alpha_32(const uint8_t *src, uint8_t *p, int32_t n, const ImageTarget &t);

// n pixels from p, each covered whole, by the colour (n >= 1).
void solid_store_32_sse2(uint8_t *p, int32_t n, const SolidSource &s);
void solid_store_32_avx2(uint8_t *p, int32_t n, const SolidSource &s);
void solid_over_32_sse2(uint8_t *p, int32_t n, const SolidSource &s);
void solid_over_32_avx2(uint8_t *p, int32_t n, const SolidSource &s);

// An opaque colour over n pixels from p of coverage cov each: the
// coverage is the whole alpha of the rule above.
void solid_cells_opaque_32_sse2(uint8_t *p, int32_t n, const uint8_t *cov, const SolidSource &s);
void solid_cells_opaque_32_avx2(uint8_t *p, int32_t n, const uint8_t *cov, const SolidSource &s);

// n pixels from p over 32-bit targets in the order A R G B (from the top
// byte down, A possibly unused), source colours src, each covered whole.
void image_over_argb_sse2(uint8_t *p, int32_t n, const uint32_t *src, const ImageTarget &t);
void image_over_argb_avx2(uint8_t *p, int32_t n, const uint32_t *src, const ImageTarget &t);
// A R G B source pixels with per-pixel alpha (no key) over such targets,
// at coverage 255: the two steps of a blit in one.
void blit_argb_over_xrgb_sse2(const uint8_t *src, uint8_t *p, int32_t n, const ImageTarget &t);
void blit_argb_over_xrgb_avx2(const uint8_t *src, uint8_t *p, int32_t n, const ImageTarget &t);
// The same two with the target's alpha channel in the top byte taking
// part.
void image_over_argb_alpha_avx2(uint8_t *p, int32_t n, const uint32_t *src, const ImageTarget &t);
void blit_argb_over_argb_avx2(const uint8_t *src, uint8_t *p, int32_t n, const ImageTarget &t);

} // namespace pelgra::composite

#endif
