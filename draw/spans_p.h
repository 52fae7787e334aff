// SPDX-License-Identifier: Zlib
// Internal span and rectangle writers, shared by spans, boxes and filled
// shapes, and the paths they choose between.
#ifndef PELGRA_DRAW_SPANS_P_H
#define PELGRA_DRAW_SPANS_P_H

#include "core/dispatch_p.h"
#include "draw/pixels_p.h"
#include "draw/simd_p.h"

namespace pelgra {

// ---- Entry points -------------------------------------------------------------

// Stores a pixel value over count pixels (count >= 1) of each of rows rows
// from (x, y) on, all inside dst, under the lock.
void storeRect(SDL_Surface *dst, int32_t x, int32_t y, int32_t count, int32_t rows, Uint32 pixel);

// Blends a pixel value over x1..x2, y1..y2 (inclusive, inside the surface,
// unclipped, unlocked): the body of _filledRectAlpha.
void blendRect(SDL_Surface *dst, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Uint32 pixel, Uint8 alpha);

// hlineColor for shapes that draw many spans of one colour: the colour is
// mapped and the paths chosen once per shape, not per span. Only for a
// surface that needs no lock, where hlineColor's lock and unlock do
// nothing; a fast path of the shapes that use it.
class SpanWriter {
public:
    SpanWriter(SDL_Surface *dst, Uint32 color);
    // hlineColor(dst, x1, x2, y, color), with its result (always 0 here).
    int operator()(Sint16 x1, Sint16 x2, Sint16 y) const;

private:
    uint8_t *pixels_;
    std::ptrdiff_t pitch_;
    int bpp_;
    ClipBounds clip_;
    uint32_t alpha_;
    FillSource fill_{};
    BlendSource blend_{};
    void (*store_)(uint8_t *, std::ptrdiff_t, int32_t, int32_t, const FillSource &) = nullptr;
    void (*blendRow_)(uint8_t *, std::ptrdiff_t, int32_t, int32_t, const BlendSource &, uint32_t) = nullptr;
};

// ---- Paths ----------------------------------------------------------------------

// The kernels' sources, prepared once per call.
FillSource fillSource(int bpp, Uint32 pixel);
BlendSource blendSource(const SDL_PixelFormat *fmt, Uint32 pixel);

// The reference kernels (spans.cpp): the generic per-pixel loops.
void fill_rect(uint8_t *p, std::ptrdiff_t pitch, int32_t count, int32_t rows, const FillSource &src);
void blend_rect(uint8_t *p, std::ptrdiff_t pitch, int32_t count, int32_t rows, const BlendSource &src,
                uint32_t alpha);
// Scalar kernels (fast_spans.cpp): palette blends that blend each index
// met once per call. (The reference already fills 8-bit rows by memset.)
void blend_rect_pal8(uint8_t *p, std::ptrdiff_t pitch, int32_t count, int32_t rows, const BlendSource &src,
                     uint32_t alpha);

using FillFn = void (*)(uint8_t *p, std::ptrdiff_t pitch, int32_t count, int32_t rows, const FillSource &src);
using BlendFn = void (*)(uint8_t *p, std::ptrdiff_t pitch, int32_t count, int32_t rows, const BlendSource &src,
                         uint32_t alpha);

// Rows of 1 MiB or more (a whole surface whose rows follow each other)
// fill fastest through the string store; rectangles of many rows under
// 1 KiB wide faster in 16-byte stores than in 32-byte ones (measured:
// 64x64 boxes twice as fast), spans and wide or short rectangles in 32-byte
// ones. A caller that chooses once for many spans passes over the first
// two rows.
bool hugeFill(uint8_t *p, std::ptrdiff_t pitch, int32_t count, int32_t rows, const FillSource &src);
bool tallNarrowFill(uint8_t *p, std::ptrdiff_t pitch, int32_t count, int32_t rows, const FillSource &src);

inline constexpr PathRow<FillFn> kFillPaths[] = {
#if PELGRA_X86_SIMD
    {Formats::Pixels16 | Formats::Pixels32, PathLevel::Sse2, fill_rect_string_sse2, hugeFill},
    {Formats::Pixels16 | Formats::Pixels32, PathLevel::Sse2, fill_rect_sse2, tallNarrowFill},
    {Formats::Pixels16 | Formats::Pixels32, PathLevel::Avx2, fill_rect_avx2},
    {Formats::Pixels16 | Formats::Pixels32, PathLevel::Sse2, fill_rect_sse2},
#endif
    {Formats::Any, PathLevel::Reference, fill_rect},
};
static_assert(endsWithReference(kFillPaths));
// Fills are made for every span, so they are keyed by the pixel width.
static_assert(keyedByWidth(kFillPaths));

inline constexpr PathRow<BlendFn> kBlendPaths[] = {
#if PELGRA_X86_SIMD
    {Formats::Bytes32, PathLevel::Avx2, blend_rect_8888_avx2},
    {Formats::Bytes32, PathLevel::Sse2, blend_rect_8888_sse2},
    {Formats::Packed16, PathLevel::Avx2, blend_rect_16_avx2},
    {Formats::Packed16, PathLevel::Sse2, blend_rect_16_sse2},
#endif
    {Formats::Bytes32, PathLevel::Scalar, blend_rect_8888},
    {Formats::Packed16, PathLevel::Scalar, blend_rect_16},
    {Formats::Pixels8, PathLevel::Scalar, blend_rect_pal8},
    {Formats::Any, PathLevel::Reference, blend_rect},
};
static_assert(endsWithReference(kBlendPaths));

// ---- Clipping -------------------------------------------------------------------

// Orders v1 and v2 into a <= b and clips them to lo .. hi. False when
// nothing of them is left.
inline bool clipRange(int32_t lo, int32_t hi, int32_t v1, int32_t v2, int32_t &a, int32_t &b)
{
    a = v1 < v2 ? v1 : v2;
    b = v1 < v2 ? v2 : v1;
    if (b < lo || a > hi)
        return false;
    if (a < lo)
        a = lo;
    if (b > hi)
        b = hi;
    return a <= b;
}

// Orders and clips a row span. False when nothing of it is visible.
inline bool clipHSpan(const ClipBounds &clip, int32_t x1, int32_t x2, int32_t y, int32_t &xa, int32_t &xb)
{
    return y >= clip.top && y <= clip.bottom && clipRange(clip.left, clip.right, x1, x2, xa, xb);
}
bool clipHSpan(const SDL_Surface *dst, int32_t x1, int32_t x2, int32_t y, int32_t &xa, int32_t &xb);

// Inline, as the shapes call it for every span.
inline int SpanWriter::operator()(Sint16 x1, Sint16 x2, Sint16 y) const
{
    int32_t xa, xb;
    if (!clipHSpan(clip_, x1, x2, y, xa, xb))
        return 0;
    uint8_t *p = pixels_ + std::ptrdiff_t(y) * pitch_ + std::ptrdiff_t(xa) * bpp_;
    if (alpha_ == 255)
        store_(p, 0, xb - xa + 1, 1, fill_);
    else
        blendRow_(p, 0, xb - xa + 1, 1, blend_, alpha_);
    return 0;
}

} // namespace pelgra

#endif
