// SPDX-License-Identifier: Zlib
// What the image functions of this folder share: the locks of a call's
// two surfaces, and the test that two surfaces' pixels lie apart.
#ifndef PELGRA_TRANSFORM_IMAGE_P_H
#define PELGRA_TRANSFORM_IMAGE_P_H

#include <cstdint>

#include "SDL.h"

namespace pelgra {

// Locks src and dst for one call, each only when SDL_MUSTLOCK holds, and
// unlocks them with it.
class LockedPair {
public:
    LockedPair(SDL_Surface *src, SDL_Surface *dst) { ok_ = take(src) && take(dst); }
    LockedPair(const LockedPair &) = delete;
    LockedPair &operator=(const LockedPair &) = delete;
    ~LockedPair()
    {
        for (int i = 0; i < held_; ++i)
            SDL_UnlockSurface(surface_[i]);
    }
    bool ok() const { return ok_; }

private:
    bool take(SDL_Surface *s)
    {
        if (!SDL_MUSTLOCK(s))
            return true;
        if (SDL_LockSurface(s) < 0)
            return false;
        surface_[held_++] = s;
        return true;
    }
    SDL_Surface *surface_[2] = {nullptr, nullptr};
    int held_ = 0;
    bool ok_ = false;
};

// Whether the pixel rows of two (locked) surfaces share a byte.
inline bool pixelsOverlap(const SDL_Surface *a, const SDL_Surface *b)
{
    const uintptr_t pa = reinterpret_cast<uintptr_t>(a->pixels), pb = reinterpret_cast<uintptr_t>(b->pixels);
    const uintptr_t na = uintptr_t(a->h) * a->pitch, nb = uintptr_t(b->h) * b->pitch;
    return pa < pb + nb && pb < pa + na;
}

// A channel of a straight colour 0xRRGGBBAA: 0 red, 1 green, 2 blue, 3 alpha.
inline int channelOf(Uint32 rgba, int c) { return int(rgba >> (24 - 8 * c) & 0xFF); }

inline Uint32 colorOf(int r, int g, int b, int a)
{
    return Uint32(r) << 24 | Uint32(g) << 16 | Uint32(b) << 8 | Uint32(a);
}

} // namespace pelgra

#endif
