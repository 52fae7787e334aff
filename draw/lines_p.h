// Internal line routines, shared by lines, anti-aliased lines and the
// outlines built on them.
#ifndef PELGRA_DRAW_LINES_P_H
#define PELGRA_DRAW_LINES_P_H

#include "draw/pixels_p.h"

namespace pelgra {

// Clips the segment (x1, y1)-(x2, y2) in place to dst's clip rectangle.
// Returns 1 when part of it is visible, both end points then lying inside
// the clip rectangle; they come back exchanged exactly when (x2, y2) lay
// outside it, so a caller draws from (x1, y1) to (x2, y2) as left. Returns 0
// when nothing is visible, the four coordinates then being left unchanged.
int clipSegment(const SDL_Surface *dst, Sint16 *x1, Sint16 *y1, Sint16 *x2, Sint16 *y2);

} // namespace pelgra

#endif
