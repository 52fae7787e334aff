// SPDX-License-Identifier: Zlib
// Fast paths of opaque rows and boxes and of the rectangle blender, with
// the format-specialised scalar kernels. Each table row names the key it
// serves (bytes per pixel or format class), the level it needs and its
// kernel; the first row that fits wins, and no row means the reference path.
#include "draw/fastpaths_p.h"
#include "draw/simd_p.h"
#include "draw/spans_p.h"

#include <algorithm>

namespace pelgra {

// ---- Scalar kernels --------------------------------------------------------------

void blend_row_8888(uint8_t *p, int32_t count, uint32_t pixel, uint32_t keep, uint32_t alpha)
{
    for (; count > 0; --count, p += 4)
        store32(p, blend8888(load32(p), pixel, keep, alpha));
}

void blend_row_16(uint8_t *p, int32_t count, const Blend16 &b, uint32_t alpha)
{
    const uint32_t ia = 256 - alpha;
    uint32_t sa[4];
    for (int c = 0; c < 4; ++c)
        sa[c] = uint32_t(b.src[c]) * alpha;
    for (; count > 0; --count, p += 2) {
        const uint32_t d = load16(p);
        uint32_t out = 0;
        for (int c = 0; c < b.channels; ++c) {
            const uint32_t v = (((d & b.mask[c]) >> b.shift[c]) * ia + sa[c]) >> 8;
            out |= (v << b.shift[c]) & b.mask[c];
        }
        store16(p, Uint16(out));
    }
}

namespace {

// Palette pixels: the blended colour of an index depends on nothing but the
// index, so each index met is blended (by the reference's Blender) once per
// rectangle.
void blend_rect_pal8(SDL_Surface *dst, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Uint32 pixel, Uint32 alpha)
{
    const Blender blender(dst->format, pixel);
    Uint8 mapped[256];
    uint64_t known[4] = {0, 0, 0, 0};
    for (int32_t y = y1; y <= y2; ++y) {
        Uint8 *p = pixelAddress(dst, x1, y);
        for (int32_t x = x1; x <= x2; ++x, ++p) {
            const Uint8 i = *p;
            if ((known[i >> 6] >> (i & 63) & 1) == 0) {
                mapped[i] = i;
                blender.apply(&mapped[i], alpha);
                known[i >> 6] |= uint64_t(1) << (i & 63);
            }
            *p = mapped[i];
        }
    }
}

Blend16 blend16For(const SDL_PixelFormat *fmt, Uint32 pixel)
{
    Blend16 b;
    const Uint32 masks[4] = {fmt->Rmask, fmt->Gmask, fmt->Bmask, fmt->Amask};
    const Uint8 shifts[4] = {fmt->Rshift, fmt->Gshift, fmt->Bshift, fmt->Ashift};
    b.channels = fmt->Amask != 0 ? 4 : 3;
    for (int c = 0; c < 4; ++c) {
        b.mask[c] = uint16_t(masks[c]);
        b.shift[c] = shifts[c];
        b.src[c] = uint16_t((pixel & masks[c]) >> shifts[c]);
    }
    return b;
}

void fill_memset(uint8_t *p, std::size_t bytes, uint32_t pattern) { std::memset(p, int(pattern & 0xFF), bytes); }

void fill_rect_memset(uint8_t *p, std::ptrdiff_t pitch, std::size_t rowBytes, int32_t rows, uint32_t pattern)
{
    for (; rows > 0; --rows, p += pitch)
        std::memset(p, int(pattern & 0xFF), rowBytes);
}

// ---- Tables --------------------------------------------------------------------

template <typename Fn>
struct PathRow {
    int key;
    PathLevel level;
    Fn fn;
};

template <typename Fn, std::size_t N>
Fn findPath(const PathRow<Fn> (&rows)[N], int key)
{
    const PathLevel level = activePathLevel();
    for (const PathRow<Fn> &r : rows)
        if (r.key == key && r.level <= level)
            return r.fn;
    return nullptr;
}

using FillFn = void (*)(uint8_t *, std::size_t, uint32_t);
using FillRectFn = void (*)(uint8_t *, std::ptrdiff_t, std::size_t, int32_t, uint32_t);
using Blend8888Fn = void (*)(uint8_t *, int32_t, uint32_t, uint32_t, uint32_t);
using Blend16Fn = void (*)(uint8_t *, int32_t, const Blend16 &, uint32_t);

// Keyed by bytes per pixel.
const PathRow<FillFn> kFillPaths[] = {
#if PELGRA_X86_SIMD
    {4, PathLevel::Avx2, fill_pattern_avx2},
    {4, PathLevel::Sse2, fill_pattern_sse2},
    {2, PathLevel::Avx2, fill_pattern_avx2},
    {2, PathLevel::Sse2, fill_pattern_sse2},
#endif
    {1, PathLevel::Scalar, fill_memset},
};

const PathRow<FillRectFn> kFillRectPaths[] = {
#if PELGRA_X86_SIMD
    {4, PathLevel::Avx2, fill_rect_avx2},
    {4, PathLevel::Sse2, fill_rect_sse2},
    {2, PathLevel::Avx2, fill_rect_avx2},
    {2, PathLevel::Sse2, fill_rect_sse2},
#endif
    {1, PathLevel::Scalar, fill_rect_memset},
};

const PathRow<Blend8888Fn> kBlend8888Paths[] = {
#if PELGRA_X86_SIMD
    {int(FormatClass::Bytes32), PathLevel::Avx2, blend_row_8888_avx2},
    {int(FormatClass::Bytes32), PathLevel::Sse2, blend_row_8888_sse2},
#endif
    {int(FormatClass::Bytes32), PathLevel::Scalar, blend_row_8888},
};

const PathRow<Blend16Fn> kBlend16Paths[] = {
#if PELGRA_X86_SIMD
    {int(FormatClass::Packed16), PathLevel::Avx2, blend_row_16_avx2},
    {int(FormatClass::Packed16), PathLevel::Sse2, blend_row_16_sse2},
#endif
    {int(FormatClass::Packed16), PathLevel::Scalar, blend_row_16},
};

// The pixel value repeated over 4 bytes, as the fill kernels take it.
uint32_t fillPattern(int bpp, Uint32 pixel)
{
    return bpp == 2 ? (pixel & 0xFFFFu) * 0x10001u : bpp == 1 ? (pixel & 0xFFu) * 0x01010101u : pixel;
}

} // namespace

// ---- Entry points ------------------------------------------------------------------

bool storeRowFast(Uint8 *p, int bpp, Uint32 pixel, int32_t count)
{
    const FillFn fill = count > 0 ? findPath(kFillPaths, bpp) : nullptr;
    if (fill == nullptr)
        return false;
    fill(p, std::size_t(count) * std::size_t(bpp), fillPattern(bpp, pixel));
    return true;
}

bool storeRectFast(SDL_Surface *dst, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Uint32 pixel)
{
    const int bpp = pixelWidth(dst);
    const FillRectFn fill = findPath(kFillRectPaths, bpp);
    if (fill == nullptr || x1 > x2 || y1 > y2)
        return false;
    const uint32_t pattern = fillPattern(bpp, pixel);
    std::size_t rowBytes = std::size_t(x2 - x1 + 1) * std::size_t(bpp);
    int32_t rows = y2 - y1 + 1;
    // Rows that fill the whole pitch follow each other without a gap.
    if (x1 == 0 && x2 == dst->w - 1 && std::size_t(dst->pitch) == rowBytes) {
        rowBytes *= std::size_t(rows);
        rows = 1;
    }
    fill(pixelAddress(dst, x1, y1), dst->pitch, rowBytes, rows, pattern);
    return true;
}

bool blendRectFast(SDL_Surface *dst, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Uint32 pixel, Uint8 alpha)
{
    const SDL_PixelFormat *fmt = dst->format;
    const FormatClass cls = classifyFormat(fmt);
    const int32_t count = x2 - x1 + 1;
    switch (cls) {
    case FormatClass::Bytes32:
        if (const Blend8888Fn blend = findPath(kBlend8888Paths, int(cls))) {
            const Uint32 keep = channelBits(fmt);
            for (int32_t y = y1; y <= y2 && count > 0; ++y)
                blend(pixelAddress(dst, x1, y), count, pixel, keep, alpha);
            return true;
        }
        break;
    case FormatClass::Packed16:
        if (const Blend16Fn blend = findPath(kBlend16Paths, int(cls))) {
            const Blend16 src = blend16For(fmt, pixel);
            for (int32_t y = y1; y <= y2 && count > 0; ++y)
                blend(pixelAddress(dst, x1, y), count, src, alpha);
            return true;
        }
        break;
    case FormatClass::Palette8:
        if (activePathLevel() >= PathLevel::Scalar) {
            blend_rect_pal8(dst, x1, y1, x2, y2, pixel, alpha);
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

SpanWriter::SpanWriter(SDL_Surface *dst, Uint32 color)
    : dst_(dst), clip_(dst), pixel_(mapColor(dst, color)), alpha_(color & 0xFF), bpp_(pixelWidth(dst))
{
    const SDL_PixelFormat *fmt = dst->format;
    if (alpha_ == 255) {
        fill_ = findPath(kFillPaths, bpp_);
        pattern_ = fillPattern(bpp_, pixel_);
        return;
    }
    const FormatClass cls = classifyFormat(fmt);
    if (cls == FormatClass::Bytes32) {
        blend8888_ = findPath(kBlend8888Paths, int(cls));
        keep_ = channelBits(fmt);
    } else if (cls == FormatClass::Packed16) {
        blend16_ = findPath(kBlend16Paths, int(cls));
        src16_ = blend16For(fmt, pixel_);
    }
}

int SpanWriter::operator()(Sint16 x1, Sint16 x2, Sint16 y) const
{
    int32_t xa, xb;
    if (!clipHSpan(clip_, x1, x2, y, xa, xb))
        return 0;
    Uint8 *p = pixelAddress(dst_, xa, y);
    const int32_t count = xb - xa + 1;
    if (alpha_ == 255) {
        if (fill_ != nullptr)
            fill_(p, std::size_t(count) * std::size_t(bpp_), pattern_);
        else
            storeRow(p, bpp_, pixel_, count);
    } else if (blend8888_ != nullptr) {
        blend8888_(p, count, pixel_, keep_, alpha_);
    } else if (blend16_ != nullptr) {
        blend16_(p, count, src16_, alpha_);
    } else {
        blendRect(dst_, xa, y, xb, y, pixel_, Uint8(alpha_));
    }
    return 0;
}

bool spanWriterServes(const SDL_Surface *dst)
{
    return activePathLevel() >= PathLevel::Scalar && !SDL_MUSTLOCK(dst);
}

// Short rows (the common case: two or four intersections) by insertion,
// long ones by std::sort; both order by value, as the reference's
// comparisons do on every row.
bool sortIntersectionsFast(Sint32 *v, int count)
{
    if (activePathLevel() < PathLevel::Scalar)
        return false;
    if (count > 16) {
        std::sort(v, v + count);
        return true;
    }
    for (int i = 1; i < count; ++i) {
        const Sint32 x = v[i];
        int j = i;
        for (; j > 0 && v[j - 1] > x; --j)
            v[j] = v[j - 1];
        v[j] = x;
    }
    return true;
}

} // namespace pelgra
