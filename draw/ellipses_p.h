// SPDX-License-Identifier: Zlib
// Internal pieces shared by the circle and ellipse families: the checks
// every form makes first, and the region lengths of the anti-aliased trace.
#ifndef PELGRA_DRAW_ELLIPSES_P_H
#define PELGRA_DRAW_ELLIPSES_P_H

#include "draw/pixels_p.h"

namespace pelgra {

// Settles the calls that draw no curve: a negative radius (rx tested first)
// gives -1; rx 0 draws the column x, y - ry .. y + ry (one pixel when ry is
// 0 too), ry 0 the row y, x - rx .. x + rx, each through the public span
// drawer with its own clipping and locking; a box x - rx .. x + rx,
// y - ry .. y + ry beside the clip rectangle (besideClip16, its edges formed
// in 16 bits) gives 0. Returns true when it settled the call, with its
// result in `result`.
bool settledEllipse(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rx, Sint16 ry, Uint32 color, int &result);

// The same for a circle of radius rad: a negative one gives -1, 0 draws the
// pixel (x, y) with pixelColor, and a box beside the clip rectangle gives 0.
bool settledCircle(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rad, Uint32 color, int &result);

// Step counts of the two regions of the anti-aliased trace (rx, ry >= 1):
// od is the overdraw, one extra step per region for every 100 pixels of
// sqrt(rx^2 + ry^2); first = nearest(rx^2 / that root) + od + 1 steps one
// column each, second = nearest(ry^2 / that root) + od + 1 steps one row
// each, with halves rounded to even.
struct AARegions {
    int32_t overdraw, first, second;
};
AARegions aaRegions(Sint16 rx, Sint16 ry);

} // namespace pelgra

#endif
