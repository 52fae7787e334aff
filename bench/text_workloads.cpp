// SPDX-License-Identifier: Zlib
// W11, text: Pelgra's strings against SDL blitting pre-rendered glyphs (in
// the glyph cache's own layout, and converted to the target's layout as an
// application would for speed) and against pixman's glyph compositing.
#include <cstdlib>
#include <cstring>

#include "draw/text_p.h"
#include "pelgra_draw.h"
#include "peers.h"

namespace pbench {
namespace {

constexpr int kStrings = 10000, kChars = 20;

struct Text {
    Sint16 x, y;
    char s[kChars + 1];
};

const std::vector<Text> &texts()
{
    static const std::vector<Text> v = [] {
        SplitMix64 rng(11);
        std::vector<Text> out(kStrings);
        for (Text &t : out) {
            // Wholly inside, so that every character is real work.
            t.x = Sint16(rng.range(0, kWidth - 8 * kChars));
            t.y = Sint16(rng.range(0, kHeight - 8));
            for (int i = 0; i < kChars; ++i)
                t.s[i] = char(rng.range(0x20, 0x7E));
            t.s[kChars] = '\0';
        }
        return out;
    }();
    return v;
}

bool ink(int code, int row, int column) { return (pelgra::builtinFont8x8[code * 8 + row] >> (7 - column) & 1) != 0; }

// The glyphs as Pelgra's cache holds them: RGBA8888 with per-pixel alpha,
// the ink the packed colour itself, the background 0.
SDL_Surface *renderGlyph(int code)
{
    SDL_Surface *g = SDL_CreateRGBSurface(SDL_SWSURFACE | SDL_SRCALPHA, 8, 8, 32, 0xFF000000, 0x00FF0000,
                                          0x0000FF00, 0x000000FF);
    if (g == nullptr)
        std::exit(1);
    SDL_SetAlpha(g, SDL_SRCALPHA, 255);
    for (int r = 0; r < 8; ++r)
        for (int j = 0; j < 8; ++j) {
            const Uint32 v = ink(code, r, j) ? kOpaque : 0u;
            std::memcpy(static_cast<Uint8 *>(g->pixels) + r * g->pitch + j * 4, &v, 4);
        }
    return g;
}

SDL_Surface *const *cacheLayoutGlyphs()
{
    static SDL_Surface *glyphs[256];
    if (glyphs[0] == nullptr)
        for (int c = 0; c < 256; ++c)
            glyphs[c] = renderGlyph(c);
    return glyphs;
}

// The same glyphs converted to the target's layout with an alpha byte on
// top, as SDL_DisplayFormatAlpha converts them for a 32-bit screen: SDL's
// fastest per-pixel alpha blit onto it, with or without run-length
// acceleration.
SDL_Surface *const *targetLayoutGlyphs(bool rle)
{
    static SDL_Surface *glyphs[2][256];
    SDL_Surface **out = glyphs[rle ? 1 : 0];
    if (out[0] == nullptr) {
        SDL_PixelFormat f = *target()->format;
        f.Amask = 0xFF000000;
        f.Ashift = 24;
        f.Aloss = 0;
        for (int c = 0; c < 256; ++c) {
            SDL_Surface *g = renderGlyph(c);
            out[c] = SDL_ConvertSurface(g, &f, SDL_SWSURFACE | SDL_SRCALPHA);
            if (out[c] == nullptr)
                std::exit(1);
            SDL_SetAlpha(out[c], SDL_SRCALPHA | (rle ? SDL_RLEACCEL : 0), 255);
            SDL_FreeSurface(g);
        }
    }
    return out;
}

void sdlText(SDL_Surface *const *glyphs)
{
    SDL_Surface *t = target();
    for (const Text &s : texts())
        for (int i = 0; i < kChars; ++i) {
            SDL_Rect r{Sint16(s.x + 8 * i), s.y, 8, 8};
            SDL_BlitSurface(glyphs[Uint8(s.s[i])], nullptr, t, &r);
        }
}

// pixman's usual glyph path: a8 glyph masks in its glyph cache, each string
// composited in one call, OVER, from a solid source.
struct PixmanGlyphs {
    pixman_glyph_cache_t *cache = nullptr;
    const void *glyph[256] = {};
    pixman_image_t *mask[256] = {};
    pixman_image_t *source = nullptr;
};

PixmanGlyphs &pixmanGlyphs()
{
    static PixmanGlyphs p = [] {
        PixmanGlyphs out;
        static Uint8 bits[256][8 * 8];
        static int fontKey;
        out.cache = pixman_glyph_cache_create();
        pixman_glyph_cache_freeze(out.cache);
        for (int c = 0; c < 256; ++c) {
            for (int r = 0; r < 8; ++r)
                for (int j = 0; j < 8; ++j)
                    bits[c][r * 8 + j] = ink(c, r, j) ? 0xFF : 0;
            out.mask[c] = pixman_image_create_bits(PIXMAN_a8, 8, 8, reinterpret_cast<uint32_t *>(bits[c]), 8);
            out.glyph[c] = pixman_glyph_cache_insert(out.cache, &fontKey, &bits[c], 0, 0, out.mask[c]);
        }
        pixman_glyph_cache_thaw(out.cache);
        pixman_color_t color{kR * 257, kG * 257, kB * 257, 0xFFFF};
        out.source = pixman_image_create_solid_fill(&color);
        return out;
    }();
    return p;
}

void pixmanText()
{
    PixmanGlyphs &p = pixmanGlyphs();
    pixman_glyph_t run[kChars];
    for (const Text &s : texts()) {
        for (int i = 0; i < kChars; ++i)
            run[i] = pixman_glyph_t{s.x + 8 * i, s.y, p.glyph[Uint8(s.s[i])]};
        pixman_composite_glyphs_no_mask(PIXMAN_OP_OVER, p.source, targetPixman(), 0, 0, 0, 0, p.cache, kChars, run);
    }
}

void pixmanMasks()
{
    PixmanGlyphs &p = pixmanGlyphs();
    for (const Text &s : texts())
        for (int i = 0; i < kChars; ++i)
            pixman_image_composite32(PIXMAN_OP_OVER, p.source, p.mask[Uint8(s.s[i])], targetPixman(), 0, 0, 0, 0,
                                     s.x + 8 * i, s.y, 8, 8);
}

} // namespace

void registerTextWorkloads()
{
    const double chars = double(kStrings) * kChars;
    pelgraCanvas("W11.text", "character", chars, [] {
        SDL_Surface *t = target();
        for (const Text &s : texts())
            stringColor(t, s.x, s.y, s.s, kOpaque);
    });
    // Where glyphs overlap, SDL's rule for the cache's layout puts ink one
    // above the colour onto brighter ink; the others put the colour.
    const Tolerance overlap{1, 0.0, 0.99, 1.01};
    canvasCase("W11.text", "SDL blit, RGBA glyphs", Kind::Peer, "character", chars, 0, overlap,
               [] { cacheLayoutGlyphs(); }, [] { sdlText(cacheLayoutGlyphs()); });
    canvasCase("W11.text", "SDL blit, ARGB glyphs", Kind::Peer, "character", chars, 2.0, overlap,
               [] { targetLayoutGlyphs(false); }, [] { sdlText(targetLayoutGlyphs(false)); });
    canvasCase("W11.text", "SDL blit, ARGB RLE", Kind::Peer, "character", chars, 2.0, overlap,
               [] { targetLayoutGlyphs(true); }, [] { sdlText(targetLayoutGlyphs(true)); });
    canvasCase("W11.text", "pixman glyphs", Kind::Peer, "character", chars, 2.0, overlap, [] { pixmanGlyphs(); },
               [] { pixmanText(); });
    canvasCase("W11.text", "pixman OVER a8", Kind::Peer, "character", chars, 0, overlap, [] { pixmanGlyphs(); },
               [] { pixmanMasks(); });
}

} // namespace pbench
