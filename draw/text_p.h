// SPDX-License-Identifier: Zlib
// Internal side of text drawing: the built-in font table.
#ifndef PELGRA_DRAW_TEXT_P_H
#define PELGRA_DRAW_TEXT_P_H

#include "SDL.h"

namespace pelgra {

// 256 glyphs of 8 x 8 pixels in code page 437, one byte a row, most
// significant bit leftmost (font8x8.cpp, generated).
extern const Uint8 builtinFont8x8[2048];

} // namespace pelgra

#endif
