// SPDX-License-Identifier: Zlib
// Characters and strings from a monochrome bitmap font. Each glyph is
// rendered once into a 32-bit surface with per-pixel alpha, ink pixels
// holding the packed colour itself (the masks make 0xRRGGBBAA a pixel) and
// background pixels 0, and is copied onto the target by the library's own
// copy with SDL 1.2.15's blit rules (draw/blit_p.h), not by SDL_UpperBlit:
// the ink is blended by the colour's alpha as that blit blends it, and the
// target is left alone under the background (bar palette targets, which
// that blit maps again through its 3-3-2 table even there). As a glyph
// holds nothing but 0 and the colour, it is copied as ink
// (SurfaceCopier::copyInk), whose kernels give those bytes faster.
// The cache keeps one surface per character code, in the colour of its last
// complete rendering; a glyph is rendered again only for another colour or
// when no rendering of it has completed yet, and a font change frees the
// whole cache.
//
// Glyph c of a font starts at byte c * ((w + 7) / 8) * h; each of its h rows
// takes (w + 7) / 8 whole bytes, and pixel column j is bit 7 - j % 8 of byte
// j / 8 of the row. Bits past the width are ignored.
//
// Visibility is decided on 16-bit values, as SDL's rectangles hold them: a
// glyph is skipped only when x and x + w (one past its last column) both lie
// left of the clip rectangle or both right of it, or y and y + h both above
// or both below; the sums wrap. A string's pen is 32 bits and wraps, and
// each glyph is placed at its low 16 bits.
//
// Font sizes are not checked when the font is set. A glyph width or height
// of 0 or less makes every glyph empty: nothing is made or drawn and the
// result is 0. A glyph side above kMaxGlyphSide cannot be held by an SDL 1.2
// surface, whose pitch is 16 bits, and a glyph of more than kMaxGlyphBytes
// is refused as the transforms refuse such surfaces: a visible character of
// such a font gives -1, as a failed surface would, without asking SDL for
// one.
//
// Nothing is drawn on surfaces of fewer than 8 bits per pixel (see
// pixelWidth): the result is 0, before a glyph is made or copied.
//
// The text family (text/) draws through GlyphPen: glyphs from the same
// cache, copied by the same rules, an enlarged glyph each font pixel
// repeated as a square.
//
// The font and the cache are process-wide; everything that reads or
// changes them holds fontLock (FontHold), a string or a text call for its
// whole length, so that it is drawn in one font.
#include <pthread.h>

#include "draw/blit_p.h"
#include "draw/pixels_p.h"
#include "draw/text_p.h"

namespace pelgra {
namespace {

// Widest 32-bit row whose pitch fits 16 bits; as many rows as that stay
// below 2^31 bytes, so a glyph surface's size fits SDL's int arithmetic.
constexpr int kMaxGlyphSide = 16383;
// The most pixel bytes of one glyph surface: 256 MiB, as for the surfaces
// the transforms make (8192 x 8192 pixels, or 16383 x 4096).
constexpr int64_t kMaxGlyphBytes = int64_t(256) << 20;

struct Font {
    const Uint8 *bitmap = builtinFont8x8;
    int glyphWidth = 8;
    int glyphHeight = 8;
    // In 64 bits: exact for any int width and height.
    int64_t glyphBytes = 8;
};

struct Glyph {
    SDL_Surface *surface = nullptr;
    Uint32 color = 0;      // colour of the last complete rendering
    bool rendered = false; // a surface just made holds no pixels yet
};

// Statically initialised, so that no constructor and no guard of the C++
// runtime is needed for it.
constinit pthread_mutex_t fontLock = PTHREAD_MUTEX_INITIALIZER;
constinit Font font;
constinit Glyph glyphCache[256];

FontMetrics metricsOf(const Font &f)
{
    return FontMetrics{f.glyphWidth, f.glyphHeight, f.bitmap == builtinFont8x8};
}

// a + b on 16 bits, wrapping, for any int b.
Sint16 add16(Sint16 a, int b)
{
    return wrap16(int32_t(uint32_t(int32_t(a)) + uint32_t(b)));
}

bool visible(const SDL_Rect &clip, Sint16 x, Sint16 y, int w, int h)
{
    return !besideClip16(clip, x, add16(x, w), y, add16(y, h));
}

// Writes every pixel of the glyph: the colour where the font has ink, 0
// elsewhere. False when the glyph surface cannot be locked.
bool renderGlyph(SDL_Surface *glyph, Uint8 code, Uint32 color)
{
    SDL_SetAlpha(glyph, SDL_SRCALPHA, 255);
    if (SDL_LockSurface(glyph) != 0)
        return false;
    const int w = font.glyphWidth, h = font.glyphHeight;
    const std::ptrdiff_t rowBytes = (w + 7) / 8;
    const Uint8 *bits = font.bitmap + std::ptrdiff_t(int64_t(code) * font.glyphBytes);
    for (int r = 0; r < h; ++r, bits += rowBytes) {
        Uint8 *out = pixelAddress(glyph, 0, r);
        for (int j = 0; j < w; ++j, out += 4)
            store32(out, (bits[j / 8] >> (7 - j % 8) & 1) != 0 ? color : 0u);
    }
    SDL_UnlockSurface(glyph);
    return true;
}

// Frees every cached glyph surface; the caller holds the font's lock.
void freeGlyphs()
{
    for (Glyph &glyph : glyphCache) {
        if (glyph.surface != nullptr) {
            SDL_FreeSurface(glyph.surface);
            glyph.surface = nullptr;
        }
    }
}

// The glyph surface of `code`, rendered in `color`: made on first use and
// rendered again for another colour. NULL when it cannot be made or
// locked, or when the font's glyphs are too large for a surface.
SDL_Surface *cachedGlyph(Uint8 code, Uint32 color)
{
    const int w = font.glyphWidth, h = font.glyphHeight;
    if (w > kMaxGlyphSide || h > kMaxGlyphSide || int64_t(w) * 4 * h > kMaxGlyphBytes)
        return nullptr;
    Glyph &glyph = glyphCache[code];
    if (glyph.surface == nullptr) {
        glyph.surface = SDL_CreateRGBSurface(SDL_HWSURFACE | SDL_SRCALPHA, w, h, 32,
                                             0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF);
        if (glyph.surface == nullptr)
            return nullptr;
        glyph.rendered = false;
    }
    // A failed lock leaves the surface as it was: still unrendered, or
    // still complete in its recorded colour.
    if (!glyph.rendered || glyph.color != color) {
        if (!renderGlyph(glyph.surface, code, color))
            return nullptr;
        glyph.color = color;
        glyph.rendered = true;
    }
    return glyph.surface;
}

int drawCharacter(SurfaceCopier &copier, SDL_Surface *dst, Sint16 x, Sint16 y, Uint8 code, Uint32 color)
{
    const int w = font.glyphWidth, h = font.glyphHeight;
    if (w <= 0 || h <= 0)
        return 0;
    if (!visible(dst->clip_rect, x, y, w, h))
        return 0;
    SDL_Surface *glyph = cachedGlyph(code, color);
    if (glyph == nullptr)
        return -1;
    const SDL_Rect from{0, 0, Uint16(w), Uint16(h)};
    return copier.copyInk(glyph, from, x, y, color);
}

} // namespace

FontHold::FontHold() { pthread_mutex_lock(&fontLock); }

FontHold::~FontHold() { pthread_mutex_unlock(&fontLock); }

FontMetrics currentFontMetrics()
{
    const FontHold hold;
    return metricsOf(font);
}

GlyphPen::GlyphPen(SDL_Surface *dst) : dst_(dst), font_(metricsOf(pelgra::font))
{
    // The copies lock the target themselves; a target that cannot be
    // locked, or one of packed pixels, is found here, before anything is
    // drawn.
    if (pixelWidth(dst) == 0) {
        ready_ = false;
        return;
    }
    if (SDL_MUSTLOCK(dst)) {
        ready_ = SDL_LockSurface(dst) == 0;
        if (ready_)
            SDL_UnlockSurface(dst);
    }
}

int GlyphPen::draw(int64_t x, int64_t y, Uint8 code, Uint32 color, int scale, const SDL_Rect &clip)
{
    const int w = font_.glyphWidth, h = font_.glyphHeight;
    if (w <= 0 || h <= 0 || scale < 1)
        return 0;
    // Nothing is made for a glyph that misses the clip.
    const int64_t right = int64_t(clip.x) + clip.w, bottom = int64_t(clip.y) + clip.h;
    if (x >= right || y >= bottom || x + int64_t(w) * scale <= clip.x || y + int64_t(h) * scale <= clip.y)
        return 0;
    SDL_Surface *glyph = cachedGlyph(code, color);
    if (glyph == nullptr)
        return -1;
    const SDL_Rect from{0, 0, Uint16(w), Uint16(h)};
    return copier_.copyScaled(glyph, from, x, y, scale, clip, &color);
}

void releaseGlyphs()
{
    const FontHold hold;
    freeGlyphs();
}

} // namespace pelgra

using namespace pelgra;

extern "C" {

int characterColor(SDL_Surface *dst, Sint16 x, Sint16 y, char c, Uint32 color) noexcept
{
    if (pixelWidth(dst) == 0)
        return 0;
    const FontHold hold;
    SurfaceCopier copier(dst);
    return drawCharacter(copier, dst, x, y, Uint8(c), color);
}

int characterRGBA(SDL_Surface *dst, Sint16 x, Sint16 y, char c, Uint8 r, Uint8 g, Uint8 b, Uint8 a) noexcept
{
    return characterColor(dst, x, y, c, packColor(r, g, b, a));
}

int stringColor(SDL_Surface *dst, Sint16 x, Sint16 y, const char *s, Uint32 color) noexcept
{
    if (pixelWidth(dst) == 0)
        return 0;
    const FontHold hold;
    int result = 0;
    uint32_t pen = uint32_t(int32_t(x));
    SurfaceCopier copier(dst);
    for (; *s != '\0'; ++s) {
        result |= drawCharacter(copier, dst, wrap16(int32_t(pen)), y, Uint8(*s), color);
        pen += uint32_t(font.glyphWidth);
    }
    return result;
}

int stringRGBA(SDL_Surface *dst, Sint16 x, Sint16 y, const char *s, Uint8 r, Uint8 g, Uint8 b, Uint8 a) noexcept
{
    return stringColor(dst, x, y, s, packColor(r, g, b, a));
}

void pelgraPrimitivesSetFont(const void *fontdata, int cw, int ch) noexcept
{
    const FontHold hold;
    if (fontdata != nullptr) {
        font.bitmap = static_cast<const Uint8 *>(fontdata);
        font.glyphWidth = cw;
        font.glyphHeight = ch;
    } else {
        font.bitmap = builtinFont8x8;
        font.glyphWidth = 8;
        font.glyphHeight = 8;
    }
    font.glyphBytes = (int64_t(font.glyphWidth) + 7) / 8 * font.glyphHeight;
    freeGlyphs();
}

} // extern "C"
