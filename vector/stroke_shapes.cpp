// SPDX-License-Identifier: Zlib
// The stroking calls: the geometry checked, then the path or the one-call
// shape built into a stroker (the shapes as the fills build them).
#include <cmath>

#include "pelgra_vector.h"
#include "vector/path_p.h"
#include "vector/shapes_p.h"
#include "vector/stroke_p.h"

using namespace pelgra::vector;

namespace {

// True when n points, two doubles each, can be read from xy and are all finite. A null xy passes
// only with n == 0, so a caller must not touch xy before ruling that count out.
bool finitePoints(const double *xy, int n)
{
    if (n < 0 || (n > 0 && xy == nullptr))
        return false;
    // Widened before doubling, because 2 * n as an int overflows from n = 2^30. For n = 3 this
    // checks xy[0] to xy[5].
    for (std::size_t i = 0; i < 2 * std::size_t(n); ++i)
        if (!std::isfinite(xy[i]))
            return false;
    return true;
}

} // namespace

extern "C" {

// A limit of 4 gives a miterMin of 2 / 16 = 0.125, so a join keeps its miter while cos(turn) >=
// -0.875, a turn of up to about 151 degrees.
PELGRA_API pelgra_stroke pelgra_stroke_style(double width) noexcept
{
    pelgra_stroke s;
    s.width = width;
    s.cap = PELGRA_CAP_BUTT;
    s.join = PELGRA_JOIN_MITER;
    s.miter_limit = 4;
    s.dashes = nullptr;
    s.dash_count = 0;
    s.dash_offset = 0;
    return s;
}

PELGRA_API int pelgra_stroke_path(SDL_Surface *dst, const pelgra_path *path, const pelgra_stroke *stroke,
                                  const pelgra_paint *paint) noexcept
{
    // Checked here because the builder dereferences path and strokeShape never sees it;
    // strokeShape itself refuses a null stroke.
    if (path == nullptr)
        return -1;
    return strokeShape(dst, stroke, paint, false, [&](Stroker &s) { replayCommands(*path, s); });
}

PELGRA_API int pelgra_line(SDL_Surface *dst, double x0, double y0, double x1, double y1,
                           const pelgra_stroke *stroke, const pelgra_paint *paint) noexcept
{
    if (!finite(x0, y0, x1, y1))
        return -1;
    // Coinciding ends are not reported as empty: they still reach the stroker, whose outliner
    // takes a single point as a dot.
    return strokeShape(dst, stroke, paint, false, [&](Stroker &s) {
        s.move(x0, y0);
        s.line(x1, y1);
    });
}

PELGRA_API int pelgra_polyline(SDL_Surface *dst, const double *xy, int n, const pelgra_stroke *stroke,
                               const pelgra_paint *paint) noexcept
{
    if (!finitePoints(xy, n))
        return -1;
    // Fewer than two points make no segment. The empty flag also keeps the builder from reading
    // xy[0] when n is 0 and xy may be null, while a bad style still returns -1.
    return strokeShape(dst, stroke, paint, n < 2, [&](Stroker &s) {
        s.move(xy[0], xy[1]);
        for (int i = 1; i < n; ++i)
            s.line(xy[2 * i], xy[2 * i + 1]);
    });
}

PELGRA_API int pelgra_arc(SDL_Surface *dst, double cx, double cy, double rx, double ry, double start, double end,
                          const pelgra_stroke *stroke, const pelgra_paint *paint) noexcept
{
    if (!finite(cx, cy, rx, ry, start, end) || rx < 0 || ry < 0)
        return -1;
    const Arc a = circleArc(cx, cy, rx, ry, start, arcSweep(start, end));
    // No close() follows, so the arc is stroked as an open subpath with caps at its ends.
    return strokeShape(dst, stroke, paint, false, [&](Stroker &s) { s.arc(a, true); });
}

PELGRA_API int pelgra_stroke_circle(SDL_Surface *dst, double cx, double cy, double r, const pelgra_stroke *stroke,
                                    const pelgra_paint *paint) noexcept
{
    // The ellipse call does the checking, so a negative or non-finite r is refused there.
    return pelgra_stroke_ellipse(dst, cx, cy, r, r, 0, stroke, paint);
}

PELGRA_API int pelgra_stroke_ellipse(SDL_Surface *dst, double cx, double cy, double rx, double ry, double angle,
                                     const pelgra_stroke *stroke, const pelgra_paint *paint) noexcept
{
    if (!finite(cx, cy, rx, ry, angle) || rx < 0 || ry < 0)
        return -1;
    // One zero radius is enough to draw nothing, whatever the stroke's width.
    return strokeShape(dst, stroke, paint, rx == 0 || ry == 0,
                       [&](Stroker &s) { ellipseShape(s, cx, cy, rx, ry, angle); });
}

PELGRA_API int pelgra_stroke_rounded_box(SDL_Surface *dst, double x, double y, double w, double h, double r,
                                         const pelgra_stroke *stroke, const pelgra_paint *paint) noexcept
{
    if (!finite(x, y, w, h, r) || w < 0 || h < 0 || r < 0)
        return -1;
    const double radii[4] = {r, r, r, r};
    return strokeShape(dst, stroke, paint, w == 0 || h == 0, [&](Stroker &s) {
        // Square corners take the plain rectangle, so they get the style's own join.
        if (r == 0)
            rectShape(s, x, y, w, h);
        else
            roundedRectShape(s, x, y, w, h, radii);
    });
}

PELGRA_API int pelgra_stroke_polygon(SDL_Surface *dst, const double *xy, int n, const pelgra_stroke *stroke,
                                     const pelgra_paint *paint) noexcept
{
    if (!finitePoints(xy, n))
        return -1;
    // Two points draw nothing here, though pelgra_polyline strokes them as a segment.
    return strokeShape(dst, stroke, paint, n < 3, [&](Stroker &s) { polygonShape(s, xy, n); });
}

PELGRA_API int pelgra_stroke_pie(SDL_Surface *dst, double cx, double cy, double r, double start, double end,
                                 const pelgra_stroke *stroke, const pelgra_paint *paint) noexcept
{
    if (!finite(cx, cy, r, start, end) || r < 0)
        return -1;
    // Worked out before the call because a zero sweep, like a zero radius, makes the pie empty.
    const double sweep = pieSweep(start, end);
    return strokeShape(dst, stroke, paint, r == 0 || sweep == 0,
                       [&](Stroker &s) { pieShape(s, cx, cy, r, start, sweep); });
}

} // extern "C"
