// Internal pieces shared by the circle and ellipse families: the checks
// every form makes first, and the region lengths of the anti-aliased trace.
#ifndef PELGRA_DRAW_ELLIPSES_P_H
#define PELGRA_DRAW_ELLIPSES_P_H

#include "draw/pixels_p.h"

namespace pelgra {

// Settles the calls that draw no curve: a negative radius (rx tested first)
// gives -1; rx 0 draws the column x, y - ry .. y + ry (one pixel when ry is
// 0 too), ry 0 the row y, x - rx .. x + rx, each through the public span
// drawer with its own clipping and locking. Returns true when it settled the
// call, with its result in `result`.
bool degenerateEllipse(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rx, Sint16 ry, Uint32 color,
                       int &result);

// True when the box x - rx .. x + rx, y - ry .. y + ry lies wholly left of,
// right of, above or below the clip rectangle. Box edges and clip bounds
// are formed and compared in 16 bits, so a box whose edge wraps round is
// not rejected and is clipped point by point instead.
bool besideClip(const SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rx, Sint16 ry);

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
