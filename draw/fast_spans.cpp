// SPDX-License-Identifier: Zlib
// The scalar kernels of the span and box paths (their tables are in
// spans_p.h) and the span writer of many-span shapes.
#include "draw/spans_p.h"

namespace pelgra {

// ---- Scalar kernels ----------------------------------------------------------------

bool hugeFill(uint8_t *, std::ptrdiff_t, int32_t count, int32_t, const FillSource &src)
{
    return int64_t(count) * src.bpp >= (int64_t(1) << 20);
}

bool tallNarrowFill(uint8_t *, std::ptrdiff_t, int32_t count, int32_t rows, const FillSource &src)
{
    return rows >= 8 && int64_t(count) * src.bpp < 1024;
}

void blend_rect_8888(uint8_t *p, std::ptrdiff_t pitch, int32_t count, int32_t rows, const BlendSource &src,
                     uint32_t alpha)
{
    for (; rows > 0; --rows, p += pitch) {
        uint8_t *q = p;
        for (int32_t n = count; n > 0; --n, q += 4)
            store32(q, blend8888(load32(q), src.pixel, src.keep, alpha));
    }
}

void blend_rect_16(uint8_t *p, std::ptrdiff_t pitch, int32_t count, int32_t rows, const BlendSource &src,
                   uint32_t alpha)
{
    const Blend16 &b = src.b16;
    const uint32_t ia = 256 - alpha;
    uint32_t sa[4];
    for (int c = 0; c < 4; ++c)
        sa[c] = uint32_t(b.src[c]) * alpha;
    for (; rows > 0; --rows, p += pitch) {
        uint8_t *q = p;
        for (int32_t n = count; n > 0; --n, q += 2) {
            const uint32_t d = load16(q);
            uint32_t out = 0;
            for (int c = 0; c < b.channels; ++c) {
                const uint32_t v = (((d & b.mask[c]) >> b.shift[c]) * ia + sa[c]) >> 8;
                out |= (v << b.shift[c]) & b.mask[c];
            }
            store16(q, uint16_t(out));
        }
    }
}

// The blended colour of an index depends on nothing but the index, so each
// index met is blended (by the reference's Blender) once per call.
void blend_rect_pal8(uint8_t *p, std::ptrdiff_t pitch, int32_t count, int32_t rows, const BlendSource &src,
                     uint32_t alpha)
{
    const Blender blender(src.format, src.pixel);
    uint8_t mapped[256];
    uint64_t known[4] = {0, 0, 0, 0};
    for (; rows > 0; --rows, p += pitch)
        for (uint8_t *q = p, *end = p + count; q < end; ++q) {
            const uint8_t i = *q;
            if ((known[i >> 6] >> (i & 63) & 1) == 0) {
                mapped[i] = i;
                blender.apply(&mapped[i], alpha);
                known[i >> 6] |= uint64_t(1) << (i & 63);
            }
            *q = mapped[i];
        }
}

// ---- The span writer -----------------------------------------------------------------

SpanWriter::SpanWriter(SDL_Surface *dst, Uint32 color)
    : pixels_(static_cast<uint8_t *>(dst->pixels)), pitch_(dst->pitch), bpp_(pixelWidth(dst)), clip_(dst),
      alpha_(color & 0xFF)
{
    const Uint32 pixel = mapColor(dst, color);
    const Formats formats = formatsOf(dst->format);
    const PathLevel level = activePathLevel();
    // Only the side that the colour's alpha takes is prepared.
    if (alpha_ == 255) {
        fill_ = fillSource(bpp_, pixel);
        store_ = choosePath(kFillPaths, formats, level);
    } else {
        blend_ = blendSource(dst->format, pixel);
        blendRow_ = choosePath(kBlendPaths, formats, level);
    }
}

} // namespace pelgra
