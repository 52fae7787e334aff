// SPDX-License-Identifier: Zlib
// The gallery: one still picture with a labelled panel for every drawing
// family, every pixel of it drawn by the library.
#ifndef PELGRA_EXAMPLES_GALLERY_H
#define PELGRA_EXAMPLES_GALLERY_H

#include <cstdint>
#include <vector>

#include "SDL.h"

namespace demo {

// Renders the gallery into a new 32-bit surface (masks 0xFF0000, 0xFF00,
// 0xFF, no alpha), owned by the caller. The picture is the same on every
// run: it depends on no clock, no environment and no random state. Returns
// NULL when a surface cannot be made.
SDL_Surface *renderGallery();

// The sprite the transform panels and the live scene turn and zoom: size x
// size pixels (the gallery's is 40), 32-bit with an alpha channel,
// transparent around the drawing. Owned by the caller; NULL when it cannot
// be made.
SDL_Surface *makeSprite(int size);

// The surface's pixels as R, G, B bytes, row by row, whatever its format.
std::vector<std::uint8_t> surfaceRgb(SDL_Surface *surface);

// 64-bit FNV-1a of a byte sequence.
std::uint64_t fnv1a64(const std::vector<std::uint8_t> &bytes);

} // namespace demo

#endif
