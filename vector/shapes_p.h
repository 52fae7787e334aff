// SPDX-License-Identifier: Zlib
// The shapes of the path appenders and the one-call fills, written once as
// outline commands. A builder B has move(x, y), line(x, y), arc(Arc, start)
// (start: the arc begins a new contour instead of joining the current
// point) and close(). Every shape runs clockwise on the screen (toward
// growing angles) and is closed.
//
// Arguments are checked by the callers: finite, sizes and radii not
// negative, the area not zero.
#ifndef PELGRA_VECTOR_SHAPES_P_H
#define PELGRA_VECTOR_SHAPES_P_H

#include <algorithm>
#include <cmath>

#include "vector/edges_p.h"

namespace pelgra::vector {

inline bool finite(double v) { return std::isfinite(v); }
template <class... T>
bool finite(double v, T... rest)
{
    return std::isfinite(v) && finite(rest...);
}

// The sweep of a pie from start to end: an end below the start is raised
// by whole turns, and one turn or more is the whole disc.
inline double pieSweep(double start, double end)
{
    double sweep = end - start;
    if (sweep >= 360)
        return 360;
    if (sweep < 0) {
        sweep = std::isfinite(sweep) ? std::fmod(sweep, 360.0) : std::fmod(end, 360.0) - std::fmod(start, 360.0);
        while (sweep < 0)
            sweep += 360;
    }
    return sweep;
}

// The sweep of an arc from start to end, at most one turn either way.
inline double arcSweep(double start, double end)
{
    const double sweep = end - start;
    return sweep > 360 ? 360 : sweep < -360 ? -360 : sweep;
}

inline Arc circleArc(double cx, double cy, double rx, double ry, double start, double sweep, double angle = 0)
{
    Arc a{cx, cy, rx, ry, 1, 0, std::fmod(start, 360.0), sweep};
    if (angle != 0)
        unitDegrees(angle, a.cosRot, a.sinRot);
    return a;
}

template <class B>
void rectShape(B &b, double x, double y, double w, double h)
{
    b.move(x, y);
    b.line(x + w, y);
    b.line(x + w, y + h);
    b.line(x, y + h);
    b.close();
}

// Radii of the corners (top left, top right, bottom right, bottom left)
// scaled down together until the two corners of every side fit on it.
inline void fitRadii(double w, double h, double *r)
{
    double f = 1;
    const double sides[4] = {w, h, w, h};
    for (int i = 0; i < 4; ++i) {
        const double sum = r[i] + r[(i + 1) % 4];
        if (sum > sides[i])
            f = std::min(f, sides[i] / sum);
    }
    if (f < 1)
        for (int i = 0; i < 4; ++i)
            r[i] *= f;
}

// The sides and radii are taken on the grid first, so that every corner's
// arc meets its lines exactly and a box on the grid is symmetric.
template <class B>
void roundedRectShape(B &b, double x0, double y0, double w, double h, const double *radii)
{
    const double x = snap(x0), y = snap(y0), right = snap(x0 + w), bottom = snap(y0 + h);
    double r[4] = {radii[0], radii[1], radii[2], radii[3]};
    fitRadii(right - x, bottom - y, r);
    for (double &v : r)
        v = std::floor(v * 256) / 256;
    b.move(x + r[0], y);
    b.line(right - r[1], y);
    if (r[1] > 0)
        b.arc(circleArc(right - r[1], y + r[1], r[1], r[1], 270, 90), false);
    b.line(right, bottom - r[2]);
    if (r[2] > 0)
        b.arc(circleArc(right - r[2], bottom - r[2], r[2], r[2], 0, 90), false);
    b.line(x + r[3], bottom);
    if (r[3] > 0)
        b.arc(circleArc(x + r[3], bottom - r[3], r[3], r[3], 90, 90), false);
    b.line(x, y + r[0]);
    if (r[0] > 0)
        b.arc(circleArc(x + r[0], y + r[0], r[0], r[0], 180, 90), false);
    b.close();
}

template <class B>
void ellipseShape(B &b, double cx, double cy, double rx, double ry, double angle)
{
    b.arc(circleArc(cx, cy, rx, ry, 0, 360, angle), true);
    b.close();
}

template <class B>
void pieShape(B &b, double cx, double cy, double r, double start, double sweep)
{
    b.move(cx, cy);
    b.arc(circleArc(cx, cy, r, r, start, sweep), false);
    b.close();
}

template <class B>
void polygonShape(B &b, const double *xy, int n)
{
    b.move(xy[0], xy[1]);
    for (int i = 1; i < n; ++i)
        b.line(xy[2 * i], xy[2 * i + 1]);
    b.close();
}

// A builder straight into an edge list (also of a path's commands: see
// replayCommands).
struct EdgeBuilder {
    EdgeList &edges;
    void move(double x, double y) { edges.moveTo(x, y); }
    void line(double x, double y) { edges.lineTo(x, y); }
    void quad(double cx, double cy, double x, double y) { edges.quadTo(cx, cy, x, y); }
    void cubic(double ax, double ay, double bx, double by, double x, double y) { edges.cubicTo(ax, ay, bx, by, x, y); }
    bool failed() const { return edges.failed(); }
    void arc(const Arc &a, bool start)
    {
        if (start)
            edges.endContour();
        edges.arc(a);
    }
    void close() { edges.close(); }
};

} // namespace pelgra::vector

#endif
