// SPDX-License-Identifier: Zlib
// Strokes: a path's subpaths flattened into polylines, cut into dashes,
// and outlined into contours that the fills' rasterizer fills by the
// non-zero rule in one pass.
//
// The outline of a polyline is the union of pieces that all turn one way:
// a rectangle per segment, a cap per end, and per vertex the join's wedge
// on the outer side of the turn. Emitted as one contour running out along
// one side and back along the other (two contours for a closed polyline),
// their winding numbers add up, the rectangles' ends cancelling against
// the wedges' sides. On the inner side of a turn the contour passes
// through the vertex itself, which keeps the sum exact. Where the kite
// between the vertex, the ends of the two inner offsets and the crossing
// of the offset lines lies in both segments' rectangles, the contour cuts
// across to that crossing instead, taking one from a winding of two or
// more. A point in the kites of k vertices lies in the rectangles of at
// least k + 1 segments (on a closed polyline because its first vertex
// never cuts across), so no point drops to zero: the non-zero rule covers
// exactly the union, however the pieces overlap.
#ifndef PELGRA_VECTOR_STROKE_P_H
#define PELGRA_VECTOR_STROKE_P_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "pelgra_vector.h"
#include "vector/edges_p.h"
#include "vector/fill_p.h"

namespace pelgra::vector {

enum class Cap : uint8_t { Butt, Round, Square };
enum class Join : uint8_t { Miter, Round, Bevel };

// A checked stroke style.
struct StrokeStyle {
    double half;       // width / 2
    Cap cap;
    Join join;
    double miterMin;   // a miter needs 1 + cos(turn) >= this: 2 / limit^2
    double reach;      // no part of the outline lies farther from the path
    const double *dashes;
    int dashCount;     // as given; the pattern takes an odd count twice
    double dashOffset;
    bool dashed;       // false also for a pattern too short to dash
};

// False for a style the stroking calls refuse.
bool strokeStyleOf(const pelgra_stroke &stroke, StrokeStyle &out);

// A growable array of plain values in malloc'd memory.
template <class T>
class Buffer {
public:
    Buffer() = default;
    ~Buffer() { std::free(data_); }
    Buffer(const Buffer &) = delete;
    Buffer &operator=(const Buffer &) = delete;

    bool push(const T &v)
    {
        if (size_ == capacity_ && !reserve(size_ + 1))
            return false;
        data_[size_++] = v;
        return true;
    }
    bool reserve(std::size_t n)
    {
        if (n <= capacity_)
            return true;
        std::size_t c = capacity_ < 32 ? 32 : capacity_;
        while (c < n) {
            if (c > SIZE_MAX / 2 / sizeof(T))
                return false;
            c *= 2;
        }
        void *p = std::realloc(data_, c * sizeof(T));
        if (p == nullptr)
            return false;
        data_ = static_cast<T *>(p);
        capacity_ = c;
        return true;
    }
    void clear() { size_ = 0; }
    void pop() { --size_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T *data() { return data_; }
    const T *data() const { return data_; }
    T &operator[](std::size_t i) { return data_[i]; }
    T &back() { return data_[size_ - 1]; }

private:
    T *data_ = nullptr;
    std::size_t size_ = 0, capacity_ = 0;
};

// A point of a flattened subpath; smooth: a step inside a curve or arc,
// where the join is round.
struct Vertex {
    double x, y;
    bool smooth;
};

// True when b counts as the same point as a (see the header: 1/4096 px,
// more for coordinates so large that their steps are coarser).
bool samePoint(const Vertex &a, double bx, double by);

// Outlines polylines into contours of an edge list.
class Outliner {
public:
    Outliner(EdgeList &out, const StrokeStyle &style);
    // n >= 1 points, no two neighbours the same point (nor, closed, the
    // last and the first). One point is a dot, square caps turned along
    // (dx, dy). False when memory is short.
    bool outline(const Vertex *v, std::size_t n, bool closed, double dx, double dy);
    // The edges stored so far.
    std::size_t edges() const { return out_.size(); }
    std::size_t lines() const { return out_.lines(); }

    struct Dir {
        double x, y, len;
    };

private:
    void put(double x, double y);
    void join(const Vertex &q, const Dir &a, const Dir &b, bool cut = true);
    double kiteReach(const Dir &a, const Dir &b) const;
    bool kitesApart(const Vertex *v, std::size_t n) const;
    void cap(double qx, double qy, double dx, double dy);
    void arc(double qx, double qy, double ux, double uy, double mx, double my, double sweep);
    static void stepTable(double sweep, int n, double *c, double *s);

    // Arcs of more steps go to the edge list whole.
    static constexpr int kArcSteps = 32;

    EdgeList &out_;
    const StrokeStyle &s_;
    Buffer<Dir> dirs_;
    bool first_ = true;
    double step_;  // radians per step of an arc of radius half
    double seenX0_, seenY0_, seenX1_, seenY1_;  // where arcs' centres can be seen
    int capSteps_ = 0;
    double capCos_[kArcSteps + 1], capSin_[kArcSteps + 1];
};

// The unit direction and the length of the segment from a to b.
Outliner::Dir directionOf(const Vertex &a, const Vertex &b);

// Cuts polylines into dashes for an outliner, only where they can reach
// the clip rectangle.
class Dasher {
public:
    Dasher(Outliner &outliner, const StrokeStyle &style, const SDL_Rect &clip);
    ~Dasher() { std::free(sums_); }
    Dasher(const Dasher &) = delete;
    Dasher &operator=(const Dasher &) = delete;

    // False when memory is short or the dashes exceed their budget.
    bool run(const Vertex *v, std::size_t n, bool closed);

private:
    bool prepare();
    double entry(int i) const { return s_.dashes[i % s_.dashCount]; }
    void locate(double phase);
    void advance(double d);
    void next();
    bool span(const Vertex &a, const Vertex &b, double len, double &t0, double &t1) const;
    bool add(double x, double y, bool smooth);
    bool endDash();
    bool lay(const Vertex *v, std::size_t n);

    Outliner &outliner_;
    const StrokeStyle &s_;
    double x0_, y0_, x1_, y1_;  // where the path must pass for its stroke to be seen
    double *sums_ = nullptr;    // sums_[i]: the pattern's length before entry i
    int count_ = 0;
    double period_ = 0, startPhase_ = 0;
    long budget_;
    double clipTop_, clipBottom_;
    // The walk: the entry the current point is in and what is left of it.
    int index_ = 0;
    double left_ = 0;
    bool on_ = false;
    double dirX_ = 1, dirY_ = 0;  // the current segment's direction
    Buffer<Vertex> dash_;         // the dash being laid
    Buffer<Vertex> first_;        // a closed subpath's first dash, until its last is known
    bool holding_ = false, held_ = false;
};

// The builder of a stroke (see replayCommands and shapes_p.h): collects
// each subpath's flattened points and outlines it, dashed or solid.
class Stroker {
public:
    Stroker(EdgeList &out, const StrokeStyle &style);
    void move(double x, double y);
    void line(double x, double y);
    void quad(double cx, double cy, double x, double y);
    void cubic(double ax, double ay, double bx, double by, double x, double y);
    void arc(const Arc &a, bool starts);
    void close();
    // Outlines the last subpath; marks the edge list failed when anything
    // failed on the way.
    void finish();
    bool failed() const { return failed_ || flat_.failed(); }

private:
    // The flattened points of curves, into point().
    struct Points final : PointSink {
        Stroker &s;
        explicit Points(Stroker &owner) : s(owner) {}
        void point(double x, double y) override { s.point(x, y); }
    };

    void point(double x, double y);
    void add(double x, double y, bool smooth);
    void resume();
    void endCurve();
    void endSubpath(bool closed);

    EdgeList &out_;
    const StrokeStyle &s_;
    Points points_{*this};
    EdgeList flat_;  // flattens curves into points_
    Outliner outliner_;
    Dasher dasher_;
    Buffer<Vertex> subpath_;
    bool current_ = false;  // a current point exists
    bool drawn_ = false;    // the subpath has a segment or a close
    double curX_ = 0, curY_ = 0, startX_ = 0, startY_ = 0;
    int corners_ = 0;       // points still to come that are not smooth
    bool failed_ = false;
};

// Strokes what shape(Stroker &) builds; empty: nothing to draw, only the
// style, surface and paint checked.
template <class Shape>
int strokeShape(SDL_Surface *dst, const pelgra_stroke *stroke, const pelgra_paint *paint, bool empty, Shape shape)
{
    StrokeStyle style;
    if (stroke == nullptr || !strokeStyleOf(*stroke, style))
        return -1;
    auto build = [&](EdgeList &edges) {
        Stroker s(edges, style);
        shape(s);
        s.finish();
    };
    return fillOutline(dst, FillRule::NonZero, paint, empty || style.half == 0, build);
}

} // namespace pelgra::vector

#endif
