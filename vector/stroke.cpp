// SPDX-License-Identifier: Zlib
// Stroke styles, the outliner and the subpath collector (see stroke_p.h).
//
// Directions: a segment's unit direction d has its normal n = (-d.y, d.x);
// each side of a polyline is walked with n on its left, so that every
// piece of the outline turns the same way. Arcs run from the angle of n
// toward negative angles, the way the rectangles turn.
#include "vector/stroke_p.h"

#include <algorithm>
#include <cmath>

namespace pelgra::vector {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegrees = 180 / kPi;
// Points are kept within this of zero, so that offsets never overflow.
constexpr double kHuge = 1e300;
constexpr double kWidest = 33554432.0;  // 2^25 px
// The chord error of flattening (see edges_p.h).
constexpr double kTolerance = 1.0 / 64;

// Comparisons rather than fmin/fmax, which the compiler leaves as calls;
// NaN still goes to -kHuge.
inline double clampHuge(double v) { return !(v >= -kHuge) ? -kHuge : v > kHuge ? kHuge : v; }

// The angle of (x, y) in degrees, exact on the axes.
double degreesOf(double x, double y)
{
    if (y == 0)
        return x > 0 ? 0 : 180;
    if (x == 0)
        return y > 0 ? 90 : 270;
    return std::atan2(y, x) * kDegrees;
}

} // namespace

// Halves first, so that no difference overflows.
Outliner::Dir directionOf(const Vertex &a, const Vertex &b)
{
    const double dx = b.x * 0.5 - a.x * 0.5, dy = b.y * 0.5 - a.y * 0.5;
    const double h = std::hypot(dx, dy);
    return Outliner::Dir{dx / h, dy / h, 2 * h};
}

bool strokeStyleOf(const pelgra_stroke &s, StrokeStyle &out)
{
    if (!std::isfinite(s.width) || s.width < 0 || s.cap < PELGRA_CAP_BUTT || s.cap > PELGRA_CAP_SQUARE ||
        s.join < PELGRA_JOIN_MITER || s.join > PELGRA_JOIN_BEVEL || !std::isfinite(s.miter_limit) ||
        s.miter_limit < 1 || s.dash_count < 0 || (s.dash_count > 0 && s.dashes == nullptr) ||
        !std::isfinite(s.dash_offset))
        return false;
    double period = 0;
    for (int i = 0; i < s.dash_count; ++i) {
        if (!std::isfinite(s.dashes[i]) || s.dashes[i] < 0)
            return false;
        period += s.dashes[i];
    }
    if (s.dash_count > 0 && period == 0)
        return false;
    // Wider strokes are drawn at 2^25 px, far wider than any surface: the
    // caps and joins of wider ones could not be placed within a pixel, and
    // each would cost curve work that no dash budget sees.
    out.half = std::fmin(s.width, kWidest) / 2;
    out.cap = Cap(s.cap);
    out.join = Join(s.join);
    out.miterMin = 2 / (s.miter_limit * s.miter_limit);
    double reach = 1;
    if (out.cap == Cap::Square)
        reach = 1.4142135623730951;
    if (out.join == Join::Miter)
        reach = std::fmax(reach, s.miter_limit);
    out.reach = out.half * reach;
    out.dashes = s.dashes;
    out.dashCount = s.dash_count;
    out.dashOffset = s.dash_offset;
    // An odd pattern runs twice: its period is twice its sum.
    out.dashed = s.dash_count > 0 && period * (s.dash_count % 2 != 0 ? 2 : 1) >= 1.0 / 256;
    return true;
}

bool samePoint(const Vertex &a, double bx, double by)
{
    const double dx = std::fabs(a.x - bx), dy = std::fabs(a.y - by);
    const double big = std::max(std::fabs(a.x), std::fabs(a.y));
    const double near = 1.0 / 4096 + big * 0x1p-44;
    return dx <= near && dy <= near;
}

// ---- The outliner ---------------------------------------------------------

void Outliner::put(double x, double y)
{
    x = clampHuge(x);
    y = clampHuge(y);
    if (first_) {
        out_.moveTo(x, y);
        first_ = false;
    } else {
        out_.lineTo(x, y);
    }
}

Outliner::Outliner(EdgeList &out, const StrokeStyle &style) : out_(out), s_(style)
{
    const double h = style.half;
    step_ = h <= kTolerance ? kPi / 4 : std::fmin(kPi / 4, std::sqrt(8 * kTolerance / h));
    // The clip rectangle widened by one and by the radius, as the edge list
    // sees curves.
    const SDL_Rect &c = out.clip();
    seenX0_ = double(c.x) - 1 - h;
    seenY0_ = double(c.y) - 1 - h;
    seenX1_ = double(c.x) + c.w + 1 + h;
    seenY1_ = double(c.y) + c.h + 1 + h;
}

// cos and sin of the n - 1 inner steps of an arc of sweep radians in n
// equal steps, about its middle: mirrored pairs come out exactly mirrored.
void Outliner::stepTable(double sweep, int n, double *c, double *s)
{
    for (int k = 1; 2 * k <= n; ++k) {
        const double psi = sweep * double(n - 2 * k) / double(2 * n);
        c[k] = c[n - k] = std::cos(psi);
        s[k] = std::sin(psi);
        s[n - k] = -s[k];
    }
}

// An arc of radius half about q from the unit vector u through the unit
// vector m at its middle, sweep radians (0 < sweep <= pi) toward negative
// angles, without its ends: the chord alone where one step spans it, where
// its disc lies beside the clip rectangle (the arc and its chord cross the
// rectangle's rows alike, so the coverage inside does not change), or
// where the arc lies beyond the range points are kept in. Arcs of few
// steps (every cap and join of strokes up to some 25 px wide) are
// flattened here in as many equal steps as the chord error allows; larger
// ones by the edge list, finely only where the clip rectangle sees them.
void Outliner::arc(double qx, double qy, double ux, double uy, double mx, double my, double sweep)
{
    const double h = s_.half;
    if (sweep <= step_ || qx < seenX0_ || qx > seenX1_ || qy < seenY0_ || qy > seenY1_ ||
        std::fabs(qx) + h > kHuge || std::fabs(qy) + h > kHuge)
        return;
    const double n = std::ceil(sweep / step_);
    if (n > kArcSteps) {
        out_.arc(Arc{qx, qy, h, h, 1, 0, degreesOf(ux, uy), -sweep * kDegrees});
        return;
    }
    const int count = int(n);
    double cs[kArcSteps + 1], sn[kArcSteps + 1];
    const double *c = cs, *s = sn;
    if (sweep == kPi) {
        // Caps (and 180-degree turns): one table per stroke.
        if (capSteps_ != count) {
            stepTable(kPi, count, capCos_, capSin_);
            capSteps_ = count;
        }
        c = capCos_;
        s = capSin_;
    } else {
        stepTable(sweep, count, cs, sn);
    }
    const double ax = mx * h, ay = my * h;
    for (int k = 1; k < count; ++k)
        put(qx + (ax * c[k] - ay * s[k]), qy + (ay * c[k] + ax * s[k]));
}

void Outliner::cap(double qx, double qy, double dx, double dy)
{
    const double h = s_.half, nx = -dy * h, ny = dx * h;
    put(qx + nx, qy + ny);
    if (s_.cap == Cap::Round) {
        arc(qx, qy, -dy, dx, dx, dy, kPi);
    } else if (s_.cap == Cap::Square) {
        put(qx + nx + dx * h, qy + ny + dy * h);
        put(qx - nx + dx * h, qy - ny + dy * h);
    }
    put(qx - nx, qy - ny);
}

void Outliner::join(const Vertex &q, const Dir &a, const Dir &b, bool cut)
{
    const double h = s_.half;
    const double nax = -a.y, nay = a.x, nbx = -b.y, nby = b.x;
    const double cross = a.x * b.y - a.y * b.x, dot = a.x * b.x + a.y * b.y;
    if (cross > 0 || (cross == 0 && dot > 0)) {
        // The inner side: the offset lines' crossing when its kite lies in
        // both rectangles (it reaches h tan(turn / 2) and h sin(turn) along
        // them), else through the vertex.
        if (cut && h * cross <= std::min(a.len, b.len) * std::min(1 + dot, 1.0)) {
            const double k = h / (1 + dot);
            put(q.x + (nax + nbx) * k, q.y + (nay + nby) * k);
        } else {
            put(q.x + nax * h, q.y + nay * h);
            put(q.x, q.y);
            put(q.x + nbx * h, q.y + nby * h);
        }
        return;
    }
    put(q.x + nax * h, q.y + nay * h);
    const Join j = q.smooth ? Join::Round : s_.join;
    if (j == Join::Round) {
        // The middle: the two normals' bisector, or for turns near 180
        // degrees (where their sum vanishes) the first turned half way.
        const double sweep = std::atan2(std::fabs(cross), dot);
        double mx = nax + nbx, my = nay + nby;
        const double m = std::sqrt(mx * mx + my * my);
        if (m > 0.5) {
            mx /= m;
            my /= m;
        } else {
            const double c = std::cos(sweep / 2), sn = std::sin(sweep / 2);
            mx = nax * c + nay * sn;
            my = nay * c - nax * sn;
        }
        arc(q.x, q.y, nax, nay, mx, my, sweep);
    } else if (j == Join::Miter && 1 + dot > 0 && 1 + dot >= s_.miterMin) {
        const double k = h / (1 + dot);
        const double tx = q.x + (nax + nbx) * k, ty = q.y + (nay + nby) * k;
        if (std::isfinite(tx) && std::isfinite(ty))
            put(tx, ty);
    }
    put(q.x + nbx * h, q.y + nby * h);
}

// The kite a vertex would cut off on its inner side (see join): how far
// it reaches from the vertex, or -1 when it cuts none.
double Outliner::kiteReach(const Dir &a, const Dir &b) const
{
    const double cross = std::fabs(a.x * b.y - a.y * b.x), dot = a.x * b.x + a.y * b.y;
    if (cross == 0 || s_.half * cross > std::fmin(a.len, b.len) * std::fmin(1 + dot, 1.0))
        return -1;
    return s_.half * std::sqrt(2 / (1 + dot));
}

// On a closed polyline every vertex could cut a kite, and a point in all of
// them would lie in no more rectangles than kites; the first vertex may
// cut too when its kite is apart from another vertex's, so that no point
// lies in all.
bool Outliner::kitesApart(const Vertex *v, std::size_t n) const
{
    const Dir *d = dirs_.data();
    const double r0 = kiteReach(d[n - 1], d[0]);
    if (r0 < 0)
        return true;
    for (std::size_t i = 1; i < n; ++i) {
        const double r = kiteReach(d[i - 1], d[i]);
        if (r < 0 || std::hypot(v[i].x - v[0].x, v[i].y - v[0].y) > r0 + r)
            return true;
    }
    return false;
}

bool Outliner::outline(const Vertex *v, std::size_t n, bool closed, double dx, double dy)
{
    if (n == 1) {
        if (s_.cap == Cap::Butt)
            return true;
        const double len = std::hypot(dx, dy);
        dx = len > 0 ? dx / len : 1;
        dy = len > 0 ? dy / len : 0;
        first_ = true;
        cap(v[0].x, v[0].y, dx, dy);
        cap(v[0].x, v[0].y, -dx, -dy);
        out_.endContour();
        return true;
    }
    const std::size_t m = closed ? n : n - 1;  // segments
    dirs_.clear();
    if (!dirs_.reserve(m))
        return false;
    for (std::size_t i = 0; i < m; ++i)
        dirs_.push(directionOf(v[i], v[i + 1 < n ? i + 1 : 0]));
    const Dir *d = dirs_.data();
    auto back = [](const Dir &e) { return Dir{-e.x, -e.y, e.len}; };
    first_ = true;
    if (closed) {
        const bool cutFirst = kitesApart(v, n);
        for (std::size_t i = 0; i < n; ++i)
            join(v[i], d[i == 0 ? n - 1 : i - 1], d[i], i != 0 || cutFirst);
        out_.endContour();
        first_ = true;
        for (std::size_t i = n; i-- > 0;)
            join(v[i], back(d[i]), back(d[i == 0 ? n - 1 : i - 1]), i != 0 || cutFirst);
        out_.endContour();
        return true;
    }
    const double h = s_.half;
    put(v[0].x - d[0].y * h, v[0].y + d[0].x * h);
    for (std::size_t i = 1; i < m; ++i)
        join(v[i], d[i - 1], d[i]);
    cap(v[m].x, v[m].y, d[m - 1].x, d[m - 1].y);
    for (std::size_t i = m - 1; i > 0; --i)
        join(v[i], back(d[i]), back(d[i - 1]));
    cap(v[0].x, v[0].y, -d[0].x, -d[0].y);
    out_.endContour();
    return true;
}

// ---- The subpath collector ------------------------------------------------

Stroker::Stroker(EdgeList &out, const StrokeStyle &style)
    : out_(out), s_(style),
      flat_(out.clip(), points_, style.dashed ? HUGE_VAL : style.reach + 2), outliner_(out, style),
      dasher_(outliner_, style, out.clip())
{
}

void Stroker::add(double x, double y, bool smooth)
{
    if (!subpath_.empty() && samePoint(subpath_.back(), x, y))
        return;
    if (!subpath_.push(Vertex{x, y, smooth}))
        failed_ = true;
}

// Starts the subpath again at the current point after a close.
void Stroker::resume()
{
    if (subpath_.empty()) {
        startX_ = curX_;
        startY_ = curY_;
        add(curX_, curY_, false);
    }
}

void Stroker::point(double x, double y)
{
    const bool smooth = corners_ == 0;
    if (corners_ > 0)
        --corners_;
    if (subpath_.empty()) {
        startX_ = x;
        startY_ = y;
    }
    curX_ = x;
    curY_ = y;
    add(x, y, smooth);
}

// A curve's last point is a vertex of the path.
void Stroker::endCurve()
{
    if (!subpath_.empty())
        subpath_.back().smooth = false;
    current_ = drawn_ = true;
}

void Stroker::move(double x, double y)
{
    endSubpath(false);
    current_ = true;
    curX_ = x;
    curY_ = y;
    resume();
}

void Stroker::line(double x, double y)
{
    if (!current_) {
        move(x, y);
        return;
    }
    resume();
    add(x, y, false);
    curX_ = x;
    curY_ = y;
    drawn_ = true;
}

void Stroker::quad(double cx, double cy, double x, double y)
{
    if (!current_)
        move(cx, cy);
    resume();
    corners_ = 1;  // the current point, given again
    flat_.moveTo(curX_, curY_);
    flat_.quadTo(cx, cy, x, y);
    endCurve();
}

void Stroker::cubic(double ax, double ay, double bx, double by, double x, double y)
{
    if (!current_)
        move(ax, ay);
    resume();
    corners_ = 1;
    flat_.moveTo(curX_, curY_);
    flat_.cubicTo(ax, ay, bx, by, x, y);
    endCurve();
}

void Stroker::arc(const Arc &a, bool starts)
{
    if (starts) {
        endSubpath(false);
        current_ = false;
    }
    if (current_) {
        resume();
        corners_ = 2;  // the current point, then the arc's start
        flat_.moveTo(curX_, curY_);
    } else {
        corners_ = 1;  // the arc's start begins the subpath
        flat_.endContour();
    }
    const bool begins = subpath_.empty();
    flat_.arc(a);
    endCurve();
    // A whole turn that begins its subpath comes round smoothly to its
    // start, where the close joins it.
    if (begins && std::fabs(a.sweep) >= 360 && !subpath_.empty()) {
        subpath_[0].smooth = true;
        subpath_.back().smooth = true;
    }
}

void Stroker::close()
{
    if (!current_ || subpath_.empty())
        return;
    drawn_ = true;
    endSubpath(true);
    curX_ = startX_;
    curY_ = startY_;
}

void Stroker::finish()
{
    endSubpath(false);
    if (failed())
        out_.fail();
}

void Stroker::endSubpath(bool closed)
{
    const bool drawn = drawn_;
    drawn_ = false;
    if (failed() || subpath_.empty())
        return;
    std::size_t n = subpath_.size();
    Vertex *v = subpath_.data();
    if (closed && n > 1 && samePoint(v[0], v[n - 1].x, v[n - 1].y))
        --n;
    if (n > 1 || drawn) {
        const bool ok = s_.dashed ? dasher_.run(v, n, closed) : outliner_.outline(v, n, closed, 1, 0);
        if (!ok)
            failed_ = true;
    }
    subpath_.clear();
}

} // namespace pelgra::vector
