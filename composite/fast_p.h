// SPDX-License-Identifier: Zlib
// The rows of the compositor's paths: a solid colour over whole pixels,
// over pixels of their own coverage, and rows of source colours over whole
// pixels. Each table ends with the reference (the rule of composite_p.h
// pixel by pixel); the rows above it give its bytes for every input.
#ifndef PELGRA_COMPOSITE_FAST_P_H
#define PELGRA_COMPOSITE_FAST_P_H

#include "composite/simd_p.h"
#include "core/dispatch_p.h"

namespace pelgra::composite {

using SolidSpanFn = void (*)(uint8_t *p, int32_t n, const SolidSource &s);
using SolidCellFn = void (*)(uint8_t *p, int32_t n, const uint8_t *cov, const SolidSource &s);
using ImageSpanFn = void (*)(uint8_t *p, int32_t n, const uint32_t *src, const ImageTarget &t);

// How the pixels of a source surface become straight colours (blits): its
// format, whether its alpha channel counts, the alpha otherwise, and its
// colour key.
struct SourcePixels {
    const Format *format;
    bool perPixel, keyed;
    uint32_t alpha, keyMask, key;
};
using SourceRowFn = void (*)(const uint8_t *p, int32_t n, uint32_t *out, const SourcePixels &s);

// The reference, and the 32-bit source in the order A R G B with per-pixel
// alpha and no key, whose colours are its pixels turned a byte.
void source_row_ref(const uint8_t *p, int32_t n, uint32_t *out, const SourcePixels &s);
void source_row_argb(const uint8_t *p, int32_t n, uint32_t *out, const SourcePixels &s);

inline constexpr PathRow<SourceRowFn> kSourceRowPaths[] = {
    {Formats::Bytes32, PathLevel::Scalar, source_row_argb},
    {Formats::Any, PathLevel::Reference, source_row_ref},
};
static_assert(endsWithReference(kSourceRowPaths));

// The references: every pixel through compositePixel.
void solid_span_ref(uint8_t *p, int32_t n, const SolidSource &s);
void solid_cells_ref(uint8_t *p, int32_t n, const uint8_t *cov, const SolidSource &s);
void image_span_ref(uint8_t *p, int32_t n, const uint32_t *src, const ImageTarget &t);

// Scalar kernels (fast_composite.cpp; simd_p.h declares the others).
void solid_store_8(uint8_t *p, int32_t n, const SolidSource &s);
void solid_store_16(uint8_t *p, int32_t n, const SolidSource &s);
void solid_store_24(uint8_t *p, int32_t n, const SolidSource &s);

// A colour whose every covered pixel becomes one value whatever it was
// (OVER of an opaque colour, SOURCE), on any format.
inline constexpr PathRow<SolidSpanFn> kSolidStorePaths[] = {
#if defined(PELGRA_X86_SIMD)
    {Formats::Pixels32, PathLevel::Avx2, solid_store_32_avx2},
    {Formats::Pixels32, PathLevel::Sse2, solid_store_32_sse2},
#endif
    {Formats::Pixels32, PathLevel::Scalar, solid_store_32},
    {Formats::Pixels24, PathLevel::Scalar, solid_store_24},
    {Formats::Pixels16, PathLevel::Scalar, solid_store_16},
    {Formats::Pixels8, PathLevel::Scalar, solid_store_8},
    {Formats::Any, PathLevel::Reference, solid_span_ref},
};
static_assert(endsWithReference(kSolidStorePaths));

// OVER of a translucent colour on 32-bit targets of whole-byte colour
// channels and no alpha channel.
inline constexpr PathRow<SolidSpanFn> kSolidOverPaths[] = {
#if defined(PELGRA_X86_SIMD)
    {Formats::Bytes32, PathLevel::Avx2, solid_over_32_avx2},
    {Formats::Bytes32, PathLevel::Sse2, solid_over_32_sse2},
#endif
    {Formats::Bytes32, PathLevel::Scalar, solid_over_32},
    {Formats::Any, PathLevel::Reference, solid_span_ref},
};
static_assert(endsWithReference(kSolidOverPaths));

// OVER with a coverage per pixel, on the same targets: an opaque colour,
inline constexpr PathRow<SolidCellFn> kSolidCellOpaquePaths[] = {
#if defined(PELGRA_X86_SIMD)
    {Formats::Bytes32, PathLevel::Avx2, solid_cells_opaque_32_avx2},
    {Formats::Bytes32, PathLevel::Sse2, solid_cells_opaque_32_sse2},
#endif
    {Formats::Bytes32, PathLevel::Scalar, solid_cells_over_32},
    {Formats::Any, PathLevel::Reference, solid_cells_ref},
};
static_assert(endsWithReference(kSolidCellOpaquePaths));

// and any other. Runs of fewer cells than kShortCells (most runs of a
// fill: the one or two edge pixels of each row) take the scalar row,
// which SolidRow::cover works out in place rather than through a call.
inline constexpr int32_t kShortCells = 8;
inline constexpr PathRow<SolidCellFn> kSolidShortCellPaths[] = {
    {Formats::Bytes32, PathLevel::Scalar, solid_cells_over_32},
    {Formats::Any, PathLevel::Reference, solid_cells_ref},
};
static_assert(endsWithReference(kSolidShortCellPaths));

inline constexpr PathRow<SolidCellFn> kSolidCellPaths[] = {
    {Formats::Bytes32, PathLevel::Scalar, solid_cells_over_32},
    {Formats::Any, PathLevel::Reference, solid_cells_ref},
};
static_assert(endsWithReference(kSolidCellPaths));

// OVER on 32-bit targets of whole-byte channels with an alpha channel: a
// colour over whole pixels is a row of that one source colour, and the
// coverages of an opaque colour are the alphas of such a row (w = 255 c
// either way), so both go through the image rows below; in the order
// A R G B ...
void solid_over_alpha_32(uint8_t *p, int32_t n, const SolidSource &s);
void solid_cells_opaque_alpha_32(uint8_t *p, int32_t n, const uint8_t *cov, const SolidSource &s);
void solid_cells_over_alpha_32(uint8_t *p, int32_t n, const uint8_t *cov, const SolidSource &s);
#if defined(PELGRA_X86_SIMD)
void solid_over_argb_alpha_avx2(uint8_t *p, int32_t n, const SolidSource &s);
void solid_cells_opaque_argb_alpha_avx2(uint8_t *p, int32_t n, const uint8_t *cov, const SolidSource &s);
#endif
inline constexpr PathRow<SolidSpanFn> kSolidOverArgbAlphaPaths[] = {
#if defined(PELGRA_X86_SIMD)
    {Formats::Bytes32, PathLevel::Avx2, solid_over_argb_alpha_avx2},
#endif
    {Formats::Bytes32, PathLevel::Scalar, solid_over_alpha_32},
    {Formats::Any, PathLevel::Reference, solid_span_ref},
};
static_assert(endsWithReference(kSolidOverArgbAlphaPaths));

inline constexpr PathRow<SolidCellFn> kSolidCellOpaqueArgbAlphaPaths[] = {
#if defined(PELGRA_X86_SIMD)
    {Formats::Bytes32, PathLevel::Avx2, solid_cells_opaque_argb_alpha_avx2},
#endif
    {Formats::Bytes32, PathLevel::Scalar, solid_cells_opaque_alpha_32},
    {Formats::Any, PathLevel::Reference, solid_cells_ref},
};
static_assert(endsWithReference(kSolidCellOpaqueArgbAlphaPaths));

// ... and in any other; a translucent colour's coverages (w = a c, no
// multiple of 255 in general) take a row of their own.
inline constexpr PathRow<SolidSpanFn> kSolidOverAlphaPaths[] = {
    {Formats::Bytes32, PathLevel::Scalar, solid_over_alpha_32},
    {Formats::Any, PathLevel::Reference, solid_span_ref},
};
static_assert(endsWithReference(kSolidOverAlphaPaths));

inline constexpr PathRow<SolidCellFn> kSolidCellOpaqueAlphaPaths[] = {
    {Formats::Bytes32, PathLevel::Scalar, solid_cells_opaque_alpha_32},
    {Formats::Any, PathLevel::Reference, solid_cells_ref},
};
static_assert(endsWithReference(kSolidCellOpaqueAlphaPaths));

inline constexpr PathRow<SolidCellFn> kSolidCellAlphaPaths[] = {
    {Formats::Bytes32, PathLevel::Scalar, solid_cells_over_alpha_32},
    {Formats::Any, PathLevel::Reference, solid_cells_ref},
};
static_assert(endsWithReference(kSolidCellAlphaPaths));

// OVER of whole pixels of source colours on 32-bit targets of whole-byte
// channels and no alpha channel, in the order X R G B...
inline constexpr PathRow<ImageSpanFn> kImageOverArgbPaths[] = {
#if defined(PELGRA_X86_SIMD)
    {Formats::Bytes32, PathLevel::Avx2, image_over_argb_avx2},
    {Formats::Bytes32, PathLevel::Sse2, image_over_argb_sse2},
#endif
    {Formats::Bytes32, PathLevel::Scalar, image_over_32},
    {Formats::Any, PathLevel::Reference, image_span_ref},
};
static_assert(endsWithReference(kImageOverArgbPaths));

// The blit of a 32-bit A R G B source with per-pixel alpha and no key by
// OVER at coverage 255 onto those targets, reading the source's pixels
// straight (the reference turns them into colours first).
using BlitArgbFn = void (*)(const uint8_t *src, uint8_t *p, int32_t n, const ImageTarget &t);
void blit_argb_ref(const uint8_t *src, uint8_t *p, int32_t n, const ImageTarget &t);
inline constexpr PathRow<BlitArgbFn> kBlitArgbOverXrgbPaths[] = {
#if defined(PELGRA_X86_SIMD)
    {Formats::Bytes32, PathLevel::Avx2, blit_argb_over_xrgb_avx2},
    {Formats::Bytes32, PathLevel::Sse2, blit_argb_over_xrgb_sse2},
#endif
    {Formats::Bytes32, PathLevel::Scalar, blit_argb_over_xrgb_32},
    {Formats::Any, PathLevel::Reference, blit_argb_ref},
};
static_assert(endsWithReference(kBlitArgbOverXrgbPaths));

// ... in any order of their bytes ...
inline constexpr PathRow<ImageSpanFn> kImageOverPaths[] = {
    {Formats::Bytes32, PathLevel::Scalar, image_over_32},
    {Formats::Any, PathLevel::Reference, image_span_ref},
};
static_assert(endsWithReference(kImageOverPaths));

// ... with an alpha channel, in the order A R G B ...
inline constexpr PathRow<ImageSpanFn> kImageOverArgbAlphaPaths[] = {
#if defined(PELGRA_X86_SIMD)
    {Formats::Bytes32, PathLevel::Avx2, image_over_argb_alpha_avx2},
#endif
    {Formats::Bytes32, PathLevel::Scalar, image_over_alpha_32},
    {Formats::Any, PathLevel::Reference, image_span_ref},
};
static_assert(endsWithReference(kImageOverArgbAlphaPaths));

// ... (the blit of an A R G B source onto such a target in one step) ...
inline constexpr PathRow<BlitArgbFn> kBlitArgbOverArgbPaths[] = {
#if defined(PELGRA_X86_SIMD)
    {Formats::Bytes32, PathLevel::Avx2, blit_argb_over_argb_avx2},
#endif
    {Formats::Bytes32, PathLevel::Scalar, blit_argb_over_alpha_32},
    {Formats::Any, PathLevel::Reference, blit_argb_ref},
};
static_assert(endsWithReference(kBlitArgbOverArgbPaths));

// ... and in any other.
inline constexpr PathRow<ImageSpanFn> kImageOverAlphaPaths[] = {
    {Formats::Bytes32, PathLevel::Scalar, image_over_alpha_32},
    {Formats::Any, PathLevel::Reference, image_span_ref},
};
static_assert(endsWithReference(kImageOverAlphaPaths));

} // namespace pelgra::composite

#endif
