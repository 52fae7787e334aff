// SPDX-License-Identifier: Zlib
// Internal side of the library's own surface copy: the rules by which
// text and textured polygons put source pixels onto a target.
//
// The copy gives what SDL 1.2.15's SDL_UpperBlit gives for the same
// surfaces and rectangles, byte for byte: the same clipping of the
// rectangles, the same choice between plain copy, colour key, per-surface
// alpha and per-pixel alpha from the source's flags, and the same integer
// rule per target format (draw/blit.cpp says which). Other SDL 1.2
// implementations blit differently, and some write where they must not;
// doing the work here keeps the pixels the same on all of them.
#ifndef PELGRA_DRAW_BLIT_P_H
#define PELGRA_DRAW_BLIT_P_H

#include "SDL.h"

namespace pelgra {

// Copies the part `from` of src to (x, y) of dst as SDL_UpperBlit(src,
// from, dst, {x, y}) does: `from` is clipped to src, the result to dst's
// clip rectangle (and, unlike SDL, to dst itself, so that a clip rectangle
// set by hand past the surface cannot make it write outside its pixels).
// Both surfaces are locked for the copy when SDL_MUSTLOCK holds. Returns 0,
// or -1 when either surface is already locked (SDL refuses to blit then)
// or a lock fails; nothing is drawn in those cases.
int blitSurface(SDL_Surface *src, const SDL_Rect &from, SDL_Surface *dst, Sint16 x, Sint16 y);

} // namespace pelgra

#endif
