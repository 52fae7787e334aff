// SPDX-License-Identifier: Zlib
// Outlines turned into the edges the coverage rasterizer reads: curves and
// arcs flattened, vertices snapped to the 1/256 px grid, everything far
// outside the clip rectangle clipped away in double precision.
//
// Any producer of outlines (paths, the one-call shapes, stroke outlines)
// feeds an EdgeList with moveTo/lineTo/curves/arcs in surface pixels and
// hands it to the rasterizer (raster_p.h), which fills it in one pass.
//
// Flattening keeps the chord error at most 1/64 px: a quadratic Bezier
// curve with second difference D = p0 - 2 p1 + p2 deviates from n equal
// parameter steps by at most |D| / (4 n^2), a cubic by 3 max|D_i| / (4 n^2),
// and an elliptical arc of largest radius R stepped by h radians by
// R h^2 / 8. A whole ellipse inside the clip rectangle has no ends to meet
// other lines: its points lie outside it, on radii grown by
// 2 / (1 + cos(h / 2)), so that its outline runs out and in by R tan^2(h / 4)
// alike, kept within 3/4 of 1/64 px; that takes fewer steps, and its
// pixels err less than chords' would. A curve whose control points (an arc whose chord widened by
// that bound) lie wholly outside the clip rectangle becomes its chord: any
// curve and its chord cut the horizontal lines through the rectangle's
// pixels in the same signed way, so the coverage inside does not change.
// Curves crossing the rectangle are halved until each part is small,
// inside or outside; a huge curve thus costs what its visible part needs.
//
// Coordinates are relative to the clip rectangle's top-left corner in
// units of 1/256 px. Edges reaching beyond 2^20 px of the rectangle are
// clipped to that box first (parts above or below it dropped, parts to its
// sides made vertical on its sides, which keeps the winding inside), so
// that every stored value and every product the rasterizer forms from two
// of them fits 64 bits.
#ifndef PELGRA_VECTOR_EDGES_P_H
#define PELGRA_VECTOR_EDGES_P_H

#include <cstddef>
#include <cstdint>
#include <limits>

#include "SDL.h"

namespace pelgra::vector {

// One edge of an outline, downward: y0 < y1, or level (y0 == y1, not on a
// row boundary) with dir 0.
struct Edge {
    int32_t x0, y0, x1, y1;  // 1/256 px, relative to the clip rectangle
    int32_t dir;             // +1 when the outline runs down it, -1 up, 0 level
};

// An elliptical arc: centre, radii, the rotation of the ellipse (as its
// cosine and sine) and the angles in degrees, sweep signed.
struct Arc {
    double cx, cy, rx, ry;
    double cosRot, sinRot;
    double start, sweep;
};

// Receives the points of a flattened outline in place of edges.
class PointSink {
public:
    virtual void point(double x, double y) = 0;

protected:
    ~PointSink() = default;
};

class EdgeList {
public:
    // clip: the rectangle the edges will be rasterized in, inside the surface.
    explicit EdgeList(const SDL_Rect &clip);
    // Flattens only: the start of every contour and the end of every line
    // (curves' and arcs' steps included) go to points, and nothing is
    // stored or closed. Curves farther than margin px outside the clip
    // rectangle become chords; an infinite margin flattens them all alike.
    EdgeList(const SDL_Rect &clip, PointSink &points, double margin);
    ~EdgeList();
    EdgeList(const EdgeList &) = delete;
    EdgeList &operator=(const EdgeList &) = delete;

    // The outline, in surface pixels. Every contour is closed: by close(),
    // by the next moveTo, or by finish(). Values must be finite.
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void quadTo(double x1, double y1, double x2, double y2);
    void cubicTo(double x1, double y1, double x2, double y2, double x3, double y3);
    // A line from the current point to the arc's start, then the arc; a
    // new contour starts at the arc when there is no current point.
    void arc(const Arc &a);
    void close();
    // Marks the list as failed (a producer that ran out of memory).
    void fail() { failed_ = true; }
    // Closes the contour and forgets the current point, so that the next
    // line or arc starts a new contour.
    void endContour();
    // Closes the last contour; call before rasterizing.
    void finish();

    bool hasCurrent() const { return open_; }
    bool failed() const { return failed_; }
    std::size_t size() const { return count_; }
    // Lines added so far, seen or not: the work of flattening.
    std::size_t lines() const { return lines_; }
    const Edge *edges() const { return edges_; }
    const SDL_Rect &clip() const { return clip_; }

private:
    void segment(double x0, double y0, double x1, double y1);
    void store(double x0, double y0, double x1, double y1);
    void storeUnits(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    void flattenQuad(const double *p, int depth);
    void flattenCubic(const double *p, int depth);
    void flattenArc(const Arc &a, double t0, double t1, int depth);
    void quarter(const Arc &a, int q, bool backward, int m);
    void tablePoint(const Arc &a, double c, double s);
    bool split();
    int steps(int n);
    bool visible(double x0, double y0, double x1, double y1) const;
    bool inside(double x0, double y0, double x1, double y1) const;

    SDL_Rect clip_;
    double left_, top_, right_, bottom_;  // the clip rectangle in pixels, widened by one
    Edge *edges_ = nullptr;
    std::size_t count_ = 0, capacity_ = 0;
    std::size_t lines_ = 0;
    bool failed_ = false;
    bool open_ = false;
    PointSink *points_ = nullptr;
    double startX_ = 0, startY_ = 0, curX_ = 0, curY_ = 0;
    double *unit_ = nullptr;  // cos, sin of the first quarter's steps
    std::size_t unitCapacity_ = 0;
    int unitSteps_ = 0;
    long budget_ = 0;  // halvings and steps left to the curve being flattened
    // The end of the last segment stored near the clip rectangle, in
    // pixels and in units (NaN before the first: equal to no point).
    double lastX_ = std::numeric_limits<double>::quiet_NaN(), lastY_ = std::numeric_limits<double>::quiet_NaN();
    int32_t lastUnitX_ = 0, lastUnitY_ = 0;
};

// cos and sin of an angle in degrees, exact at multiples of 90 and
// symmetric: unit(90 - a) is unit(a) with its parts swapped, unit(a + 90)
// is unit(a) turned a quarter.
void unitDegrees(double deg, double &c, double &s);

// A coordinate snapped to the 1/256 px grid, halves to even (values beyond
// 2^44 are whole numbers already).
double snap(double v);

} // namespace pelgra::vector

#endif
