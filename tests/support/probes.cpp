// SPDX-License-Identifier: Zlib
#include "probes.h"

#include <vector>

namespace pgtest {

// Tries small SDL operations on throwaway surfaces and reports what the running SDL did. Each
// probe makes its own surfaces, reads the result back from the pixels, the surface fields or the
// returned pointer, and frees them before returning. No state passes between probes, so they can
// be called in any order once SDL can create surfaces.
bool blitsLikeClassic()
{
    SDL_Surface *src = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 32, 0xFF000000, 0xFF0000, 0xFF00, 0xFF);
    SDL_Surface *dst = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    bool classic = false;
    if (src != nullptr && dst != nullptr) {
        *static_cast<Uint32 *>(src->pixels) = 0x000000FF;
        *static_cast<Uint32 *>(dst->pixels) = 0x80FFFFFF;
        // The source blends by its pixels' alpha; the flag is cleared on the destination, whose
        // masks also include alpha.
        SDL_SetAlpha(src, SDL_SRCALPHA, 255);
        SDL_SetAlpha(dst, 0, 255);
        // Each channel 255 + ((0 - 255) * 255 + 255 >> 8) in 32 unsigned
        // bits: 1, with bit 24 set; the blue one's lands in the alpha.
        classic = SDL_UpperBlit(src, nullptr, dst, nullptr) == 0 && *static_cast<Uint32 *>(dst->pixels) == 0x81010101;
    }
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
    return classic;
}

bool makesWideSurfaces()
{
    static std::vector<Uint8> row(16384 * 4);
    SDL_Surface *s = SDL_CreateRGBSurfaceFrom(row.data(), 16384, 1, 32, 16384 * 4, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_FreeSurface(s);
    return s != nullptr;
}

bool countsLocks()
{
    SDL_Surface *s = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    if (s == nullptr)
        return false;
    // This software surface needs no lock, so a non-zero `locked` shows that SDL counts locks even
    // there.
    const bool counted = SDL_LockSurface(s) == 0 && s->locked != 0;
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return counted;
}

bool makesFormat(int bits, Uint32 rmask, Uint32 gmask, Uint32 bmask, Uint32 amask)
{
    Uint32 pixel = 0;
    // A pitch of 4 holds the single pixel at depths up to 32 bits.
    SDL_Surface *s = SDL_CreateRGBSurfaceFrom(&pixel, 1, 1, bits, 4, rmask, gmask, bmask, amask);
    SDL_FreeSurface(s);
    return s != nullptr;
}

// Gives {0, 0} when the surface can't be made. Flags other than the two colour key ones are masked
// out.
KeyResult colorKeyOnFreshSurface(Uint32 flags, Uint32 key)
{
    KeyResult r{0, 0};
    SDL_Surface *s = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 8, 0, 0, 0, 0);
    if (s == nullptr)
        return r;
    SDL_SetColorKey(s, flags, key);
    r.flags = s->flags & (SDL_SRCCOLORKEY | SDL_RLEACCELOK);
    r.key = s->format->colorkey;
    SDL_FreeSurface(s);
    return r;
}

} // namespace pgtest
