// SPDX-License-Identifier: Zlib
// One-call probes of what the running SDL 1.2 does where implementations
// differ. Tests decide by these, never by SDL's version, so that a fixed
// SDL turns a skipped check back on.
#ifndef PELGRA_TESTS_PROBES_H
#define PELGRA_TESTS_PROBES_H

#include "SDL.h"

namespace pgtest {

// SDL_UpperBlit blends as SDL 1.2.15 does: a per-pixel-alpha black pixel
// over white comes out as that blit's unsigned arithmetic makes it.
bool blitsLikeClassic();
// SDL_CreateRGBSurfaceFrom makes a surface 16384 pixels wide.
bool makesWideSurfaces();
// SDL_LockSurface counts its locks in SDL_Surface::locked, and SDL's blit
// refuses a surface so locked.
bool countsLocks();
// SDL_CreateRGBSurfaceFrom makes a surface of this depth and these masks
// (sdl12-compat makes only the formats SDL 2 has a name for).
bool makesFormat(int bits, Uint32 rmask, Uint32 gmask, Uint32 bmask, Uint32 amask);

// The flags and key SDL_SetColorKey(s, flags, key) leaves on a fresh
// 8-bit surface: what the library's own call can be expected to leave.
struct KeyResult {
    Uint32 flags;
    Uint32 key;
};
KeyResult colorKeyOnFreshSurface(Uint32 flags, Uint32 key);

} // namespace pgtest

#endif
