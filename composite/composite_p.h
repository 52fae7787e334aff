// SPDX-License-Identifier: Zlib
// Straight-alpha compositing into any SDL 1.2 surface format: the row
// compositors that fills, strokes, blits and transforms write through.
//
// Colours are straight (not premultiplied) 0xRRGGBBAA. A source pixel of
// alpha a (0..255) drawn with coverage c (0..255) has the opacity
// alpha = a * c / 65025, kept exact as the integer w = a * c. Each
// destination channel is computed in its own units (0..m, m = 31 for a
// 5-bit channel, 255 for a byte) from the exact rational result of the
// mode's formula, rounded to nearest once; so every stored value is within
// 1/2 of the real-number result. With d the destination channel as a
// fraction of m and s the source channel as a fraction of 255:
//
//   OVER      d + (s - d) * alpha
//   ADD       min(1, d + s * alpha)
//   MULTIPLY  d + (d * s - d) * alpha
//   SCREEN    d + (s - d * s) * alpha
//   SOURCE    d + (s - d) * c / 255, alpha channel included; a target
//             without an alpha channel drops the source alpha
//
// With a destination alpha channel (ad as a fraction of its m), every mode
// but SOURCE follows source-over's alpha rule:
//
//   alpha_r = alpha + ad * (1 - alpha)
//   C_r     = (alpha * (1 - ad) * s + ad * R) / alpha_r
//
// where R is the mode's result over an opaque destination (the formulas
// above). For OVER, MULTIPLY and SCREEN this is the W3C compositing model;
// an opaque destination gives exactly the results of a target without an
// alpha channel, and a transparent one takes the source colour. A result
// with alpha_r = 0 leaves the pixel as it was.
//
// Pixels of 2 and 4 bytes are values in the host's order, 3-byte pixels
// little-endian (byte 0 holds bits 0..7), as everywhere in the library.
// Bits no channel covers keep their values. Channel masks may be anything
// (shifts are taken from the masks themselves); a channel wider than 16
// bits is composited in its top 16 bits. Palette surfaces composite the
// palette colours in 8-bit RGB and store SDL_MapRGB's nearest entry; a
// colour key of the destination plays no part. Source channels narrower
// than 8 bits widen by bit replication.
//
// Coverage 0 (and opacity 0 outside SOURCE) leaves a pixel untouched.
#ifndef PELGRA_COMPOSITE_COMPOSITE_P_H
#define PELGRA_COMPOSITE_COMPOSITE_P_H

#include <cstddef>
#include <cstdint>

#include "SDL.h"
#include "composite/fast_p.h"
#include "composite/pixel32_p.h"

namespace pelgra::composite {

enum class Blend : uint8_t { Over = 0, Source = 1, Add = 2, Multiply = 3, Screen = 4 };

// The public PELGRA_BLEND_* value as a Blend; false when out of range.
bool blendFromInt(int mode, Blend *out);

// One channel of a packed pixel value.
struct Channel {
    Uint32 mask = 0;  // its bits in the pixel value
    Uint8 shift = 0;  // lowest bit of mask
    Uint8 drop = 0;   // low bits kept as they are (channels wider than 16 bits)
    Uint32 max = 0;   // the full value, (mask >> shift) >> drop; 0 when absent

    Uint32 get(Uint32 pixel) const { return ((pixel & mask) >> shift) >> drop; }
    Uint32 put(Uint32 pixel, Uint32 v) const
    {
        const Uint32 kept = mask & ~((max << drop) << shift);
        return (pixel & ~mask) | (pixel & kept) | (((v << drop) << shift) & mask & ~kept);
    }
};

// A surface format as compositing sees it.
class Format {
public:
    explicit Format(const SDL_PixelFormat *fmt);

    // 1 to 4 whole bytes per pixel (at 8 bits, a palette or masks).
    bool usable() const { return bpp_ != 0; }
    int bytesPerPixel() const { return bpp_; }
    bool paletted() const { return palette_ != nullptr; }
    bool hasAlpha() const { return ch_[3].max != 0; }
    const Channel &channel(int n) const { return ch_[n]; }
    const SDL_PixelFormat *sdl() const { return fmt_; }

    Uint32 load(const Uint8 *p) const;
    void store(Uint8 *p, Uint32 v) const;
    // The straight colour 0xRRGGBBAA of a pixel value: palette colours, or
    // channels widened to 8 bits; alpha 255 without an alpha channel.
    Uint32 rgba(Uint32 pixel) const;
    // The palette colour of an index (black for an index past the palette).
    Uint32 paletteRGB(Uint32 index) const;

private:
    const SDL_PixelFormat *fmt_;
    const SDL_Palette *palette_ = nullptr;
    int bpp_ = 0;
    Channel ch_[4];
};

// The palette entry SDL_MapRGB picks for a colour, remembered for the
// colours a call meets again (a per-call object: never shared).
class PaletteMap {
public:
    explicit PaletteMap(const SDL_PixelFormat *fmt) : fmt_(fmt) {}
    Uint8 index(Uint32 rgb);

private:
    const SDL_PixelFormat *fmt_;
    Uint32 key_[256];  // valid where known_ says so
    Uint8 value_[256];
    uint64_t known_[4] = {};
};

// Composites one straight colour into the pixel at p of format f: the
// reference rule of this file. cov 0 leaves the pixel untouched.
void compositePixel(const Format &f, PaletteMap *map, Blend blend, Uint8 *p, Uint32 rgba, Uint32 cov);

// A solid colour over rows of one destination format. The rows chosen
// for the format, the mode and the colour are picked once (fast_p.h).
class SolidRow {
public:
    SolidRow(const Format &dst, Uint32 rgba, Blend blend);
    SolidRow(const SolidRow &) = delete;
    SolidRow &operator=(const SolidRow &) = delete;

    // n pixels from p with the coverage cov.
    void span(Uint8 *p, int n, Uint8 cov);
    // n pixels from p with the coverage of each in cov.
    void cover(Uint8 *p, int n, const Uint8 *cov)
    {
        if (shortInPlace_ && n < kShortCells)
            overCells32(p, n, cov, src_);
        else if (!inert_ && n > 0)
            cells_(p, n, cov, src_);
    }
    // True when nothing the colour is drawn with can change a pixel
    // (opacity 0 outside SOURCE).
    bool inert() const { return inert_; }
    // The kernels chosen for whole spans and for cells, for the tests that
    // check which path a call takes.
    SolidSpanFn spanPath() const { return full_; }
    SolidCellFn cellPath() const { return cells_; }
    // The kernel of runs of fewer than kShortCells cells.
    SolidCellFn shortCellPath() const { return shortInPlace_ ? solid_cells_over_32 : cells_; }

private:
    const Format &f_;
    PaletteMap map_;
    Uint32 rgba_;
    Blend blend_;
    bool inert_;
    SolidSource src_{};
    SolidSpanFn full_ = solid_span_ref;
    SolidCellFn cells_ = solid_cells_ref;
    bool shortInPlace_ = false;  // short runs through overCells32
};

// Rows of straight source colours over rows of one destination format.
class ImageRow {
public:
    ImageRow(const Format &dst, Blend blend);
    ImageRow(const ImageRow &) = delete;
    ImageRow &operator=(const ImageRow &) = delete;

    // n pixels from p, source colours src, one coverage cov.
    void span(Uint8 *p, int n, const Uint32 *src, Uint8 cov);
    // n pixels from p, source colours src, a coverage per pixel.
    void cover(Uint8 *p, int n, const Uint32 *src, const Uint8 *cov);
    // What the rows know of the target.
    const ImageTarget &target() const { return target_; }
    // The kernel chosen for whole spans (tests check it).
    ImageSpanFn spanPath() const { return full_; }

private:
    const Format &f_;
    PaletteMap map_;
    Blend blend_;
    ImageTarget target_{};
    ImageSpanFn full_ = image_span_ref;
};

// The row that blits a source's pixels onto a target in one step, without
// turning them into colours first: a 32-bit A R G B source with per-pixel
// alpha (read is source_row_argb) drawn whole by OVER onto another
// surface's 32-bit A R G B or X R G B pixels. Null for any other blit.
BlitArgbFn directBlitRow(SourceRowFn read, const SDL_PixelFormat *target, Blend blend, Uint8 alpha, bool sameMemory);

// The bits of a pixel value that compositing writes: those of its
// channels, less the low bits of a channel wider than 16 bits; every bit
// of a palette index.
Uint32 writtenBits(const Format &f);

} // namespace pelgra::composite

#endif
