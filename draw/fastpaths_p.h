// SPDX-License-Identifier: Zlib
// Fast paths of the drawing primitives and how they are chosen.
//
// Every operation keeps one generic reference path. A fast path is a row of
// a small table, keyed by a class of pixel formats and the instruction set it
// needs; an operation looks for the first row that fits the target and the
// active level and falls back to its reference path when none does. Every
// fast path gives the same bytes as the reference path, for every input.
//
// The level in use is chosen once by the CPU (pathlevel_p.h).
#ifndef PELGRA_DRAW_FASTPATHS_P_H
#define PELGRA_DRAW_FASTPATHS_P_H

#include <cstddef>
#include <cstdint>

#include "SDL.h"
#include "core/pathlevel_p.h"
#include "draw/pixels_p.h"
#include "draw/simd_p.h"

namespace pelgra {

// Classes of pixel formats that fast paths are written for.
enum class FormatClass : int {
    Other = 0,
    // 1 byte per pixel, palette indices.
    Palette8,
    // 2 bytes per pixel; every channel the blend touches holds at most 8
    // bits once shifted down (565, 555, 1555, 4444 and the like).
    Packed16,
    // 4 bytes per pixel; R, G, B (and A, if any) are whole, distinct bytes.
    Bytes32,
};

FormatClass classifyFormat(const SDL_PixelFormat *fmt);

// Fast paths of the span and box writers (fast_spans.cpp). Each does what
// its reference does, on the same arguments, or returns false and does
// nothing when no fast path serves the target.
//
// storeRow: count copies of a pixel value from p.
bool storeRowFast(Uint8 *p, int bpp, Uint32 pixel, int32_t count);
// The opaque rows of a box: x1..x2 of rows y1..y2, ordered, inside dst.
bool storeRectFast(SDL_Surface *dst, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Uint32 pixel);
// blendRect, the body of _filledRectAlpha.
bool blendRectFast(SDL_Surface *dst, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Uint32 pixel, Uint8 alpha);

// hlineColor for shapes that draw many spans of one colour (fast_spans.cpp):
// the colour is mapped and the kernels chosen once per shape, not per span.
// Only for a surface that needs no lock, where hlineColor's lock and unlock
// do nothing, and only at a fast level: see spanWriterServes().
class SpanWriter {
public:
    SpanWriter(SDL_Surface *dst, Uint32 color);
    // hlineColor(dst, x1, x2, y, color), with its result (always 0 here).
    int operator()(Sint16 x1, Sint16 x2, Sint16 y) const;

private:
    SDL_Surface *dst_;
    ClipBounds clip_;
    Uint32 pixel_, alpha_, keep_ = 0, pattern_ = 0;
    int bpp_;
    void (*fill_)(uint8_t *, std::size_t, uint32_t) = nullptr;
    void (*blend8888_)(uint8_t *, int32_t, uint32_t, uint32_t, uint32_t) = nullptr;
    void (*blend16_)(uint8_t *, int32_t, const Blend16 &, uint32_t) = nullptr;
    Blend16 src16_{};
};
bool spanWriterServes(const SDL_Surface *dst);

// Sorts count intersections ascending, as the reference's qsort does; false
// when no fast path serves.
bool sortIntersectionsFast(Sint32 *v, int count);

// The even-odd fill of filledPolygonColor into spans (fast_polygons.cpp)
// on the rows top to bottom (those of the clip rectangle, as the reference
// fill visits), with result the OR of the span results; false when no fast
// path serves.
bool fillPolygonFast(const Sint16 *vx, const Sint16 *vy, int n, Sint32 *buffer, int32_t top, int32_t bottom,
                     const SpanWriter &span, int &result);

// Fast paths of the line walks (fast_lines.cpp), on the end points as
// lines.cpp's walks take them.
//
// The opaque walk from (x1, y1) to (x2, y2), both inside dst, under the lock.
bool opaqueWalkFast(SDL_Surface *dst, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Uint32 pixel);
// The pixel pairs of the anti-aliased walk from (xs, ys), under the lock.
bool aaWalkFast(SDL_Surface *dst, int32_t xs, int32_t ys, int32_t dx, int32_t dy, int32_t xdir, Uint32 color);

// The bits of a pixel that some channel covers: the `keep` of blend8888.
inline uint32_t channelBits(const SDL_PixelFormat *fmt) { return fmt->Rmask | fmt->Gmask | fmt->Bmask | fmt->Amask; }

// One 32-bit pixel with whole-byte channels blended toward `pixel` with
// opacity alpha: red and blue (bits 0..7 and 16..23), then green and the
// top byte, as two 16-bit lanes of a 32-bit word each (see simd_p.h for why
// the lanes cannot carry into each other); bytes outside keep become 0.
inline uint32_t blend8888(uint32_t d, uint32_t pixel, uint32_t keep, uint32_t alpha)
{
    const uint32_t ia = 256 - alpha;
    const uint32_t low = (((d & 0x00FF00FFu) * ia + (pixel & 0x00FF00FFu) * alpha) >> 8) & 0x00FF00FFu;
    const uint32_t high = (((d >> 8) & 0x00FF00FFu) * ia + ((pixel >> 8) & 0x00FF00FFu) * alpha) & 0xFF00FF00u;
    return (low | high) & keep;
}

} // namespace pelgra

#endif
