// SPDX-License-Identifier: Zlib
// Internal side of text drawing: the built-in font table, and the glyph
// drawing the text family builds on.
#ifndef PELGRA_DRAW_TEXT_P_H
#define PELGRA_DRAW_TEXT_P_H

#include <cstdint>

#include "SDL.h"
#include "draw/blit_p.h"

namespace pelgra {

// 256 glyphs of 8 x 8 pixels in code page 437, one byte a row, most
// significant bit leftmost (font8x8.cpp, generated).
extern const Uint8 builtinFont8x8[2048];

// ---- The lock of the font and the glyph cache -------------------------------

// Holds the font and the glyph cache for as long as it lives: text drawn,
// and fonts set, on other threads wait meanwhile. Not reentrant: a holder
// calls nothing that takes it again.
class FontHold {
public:
    FontHold();
    ~FontHold();
    FontHold(const FontHold &) = delete;
    FontHold &operator=(const FontHold &) = delete;
};

// Frees every cached glyph surface, keeping the font, under the font's
// lock; glyphs are made again when next drawn (pelgra_release_caches).
void releaseGlyphs();

// ---- For the text family (text/) ------------------------------------------

struct FontMetrics {
    int glyphWidth = 0;
    int glyphHeight = 0;
    bool builtin = false; // the built-in code page 437 font
};

// The current font's metrics (takes the lock for the moment).
FontMetrics currentFontMetrics();

// Draws glyphs of the current font onto one target, through the glyph
// cache, for the time of one call; it holds the font all that time, so
// that every glyph of the call comes from one font.
class GlyphPen {
public:
    explicit GlyphPen(SDL_Surface *dst);
    GlyphPen(const GlyphPen &) = delete;
    GlyphPen &operator=(const GlyphPen &) = delete;

    // False when the target must be locked and cannot be, or has fewer
    // than 8 bits per pixel.
    bool ready() const { return ready_; }
    const FontMetrics &font() const { return font_; }

    // Draws glyph `code` with its top-left corner at (x, y), each font pixel
    // a scale x scale square, clipped to `clip` (which lies within the
    // target's clip rectangle). At scale 1 the pixels are those of
    // characterColor. Returns 0, or -1 when the glyph cannot be made or
    // drawn.
    int draw(int64_t x, int64_t y, Uint8 code, Uint32 color, int scale, const SDL_Rect &clip);

private:
    SDL_Surface *dst_;
    FontHold hold_;
    FontMetrics font_;
    SurfaceCopier copier_{dst_};
    bool ready_ = true;
};

} // namespace pelgra

#endif
