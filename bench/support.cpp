// SPDX-License-Identifier: Zlib
// The shared target, images and the case registry.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench.h"
#include "core/pathlevel_p.h"

namespace pbench {

// Ends the program on failure, so callers use the result without a null check. There is no alpha
// mask, so the top byte of a pixel carries nothing.
SDL_Surface *makeXrgb(int w, int h)
{
    SDL_Surface *s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    if (s == nullptr) {
        std::fprintf(stderr, "SDL_CreateRGBSurface(%d, %d) failed: %s\n", w, h, SDL_GetError());
        std::exit(1);
    }
    return s;
}

SDL_Surface *target()
{
    // Made once and never freed: the pixman and cairo views keep pointers into its pixels.
    static SDL_Surface *s = [] {
        SDL_Surface *t = makeXrgb(kWidth, kHeight);
        // Rows must follow each other with no padding.
        if (t->pitch != kWidth * 4) {
            std::fprintf(stderr, "unexpected pitch %d\n", t->pitch);
            std::exit(1);
        }
        return t;
    }();
    return s;
}

SDL_Surface *randomImage(int side, uint64_t seed)
{
    SDL_Surface *s = makeXrgb(side, side);
    // The same side and seed give the same picture.
    SplitMix64 rng(seed);
    for (int y = 0; y < side; ++y) {
        Uint32 *row = reinterpret_cast<Uint32 *>(static_cast<Uint8 *>(s->pixels) + std::ptrdiff_t(y) * s->pitch);
        for (int x = 0; x < side; ++x)
            row[x] = Uint32(rng.next()) & 0x00FFFFFF;
    }
    return s;
}

void clearSurface(SDL_Surface *s)
{
    // Clears row by row, leaving any padding alone, and takes a pixel to be 4 bytes.
    for (int y = 0; y < s->h; ++y)
        std::memset(static_cast<Uint8 *>(s->pixels) + std::ptrdiff_t(y) * s->pitch, 0, std::size_t(s->w) * 4);
}

// The copy is packed: row y starts at y * w whatever the surface's pitch. It needs a 32-bit
// surface.
Image capture(const SDL_Surface *s)
{
    Image img;
    img.w = s->w;
    img.h = s->h;
    img.px.resize(std::size_t(s->w) * s->h);
    for (int y = 0; y < s->h; ++y)
        std::memcpy(&img.px[std::size_t(y) * s->w], static_cast<const Uint8 *>(s->pixels) + std::ptrdiff_t(y) * s->pitch,
                    std::size_t(s->w) * 4);
    return img;
}

std::vector<Case> &cases()
{
    // A local static is built on first use, so cases can be added before anything else has touched
    // the list.
    static std::vector<Case> v;
    return v;
}

std::vector<GrowthCase> &growthCases()
{
    static std::vector<GrowthCase> v;
    return v;
}

void addCase(Case c) { cases().push_back(std::move(c)); }

void addGrowth(GrowthCase g) { growthCases().push_back(std::move(g)); }

void usePelgraFastPaths(bool fast)
{
    pelgra::limitPathLevel(fast ? pelgra::PathLevel::Avx2 : pelgra::PathLevel::Reference);
}

} // namespace pbench
