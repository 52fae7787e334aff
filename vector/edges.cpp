// SPDX-License-Identifier: Zlib
// Flattening, snapping and far clipping of outlines (see edges_p.h).
//
// Doubles carry the outline until it is stored: every intermediate value
// is a convex combination of finite inputs (never a difference of two huge
// ones), so no input that passed the finiteness checks can overflow.
#include "vector/edges_p.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace pelgra::vector {
namespace {

constexpr double kTolerance = 1.0 / 64;
// Whole ellipses keep 3/4 of that either way (see wholeSteps).
constexpr double kWholeTolerance = 0.75 / 64;
constexpr double kFar = 1048576.0;  // 2^20 px: the box edges are clipped to
constexpr double kPi = 3.14159265358979323846;
constexpr double kRadian = kPi / 180;
constexpr int kMaxDepth = 64;       // halvings of one curve
constexpr int kSplitSteps = 16;     // a crossing curve of more steps is halved
constexpr int kMaxSteps = 4096;
// Halvings and steps one curve may take in all. Only curves too large for
// double precision to place (control points beyond 10^15 px, say) come
// near it; past it, what is left of them becomes chords. A piece halved
// kMaxDepth times and still coarse (radii beyond about 10^19 px) is its
// chord too: its points are not placed within a pixel anyway, and a
// stroke may draw many such caps and joins.
constexpr long kCurveBudget = 1 << 16;

inline double mid(double a, double b) { return a * 0.5 + b * 0.5; }
inline double lerp(double a, double b, double t) { return a * (1 - t) + b * t; }
inline double min3(double a, double b, double c) { return std::fmin(a, std::fmin(b, c)); }
inline double max3(double a, double b, double c) { return std::fmax(a, std::fmax(b, c)); }

// The parameter where a segment from a to b meets v (a != b), kept in
// [0, 1]; scaled by a quarter so that no difference can overflow.
double crossing(double a, double b, double v)
{
    const double t = (v * 0.25 - a * 0.25) / (b * 0.25 - a * 0.25);
    return t < 0 ? 0 : t > 1 ? 1 : t;
}

// Radians per step of an arc of largest radius r: r h^2 / 8 <= tolerance.
double arcStep(double r)
{
    if (r <= kTolerance)
        return kPi / 4;
    return std::fmin(kPi / 4, std::sqrt(8 * kTolerance / r));
}

// Steps of an arc of angle span radians and largest radius r.
int arcSteps(double span, double r)
{
    const double n = std::ceil(span / arcStep(r));
    return n < 1 ? 1 : n > kMaxSteps ? kMaxSteps : int(n);
}

// Steps of a quarter of a whole ellipse of largest radius r whose points
// lie outside it (see wholeScale): the outline runs out and in by
// r tan^2(h / 4) <= tolerance, which allows steps about sqrt 2 times the
// chords' own.
int wholeSteps(double r)
{
    const double h = r <= kWholeTolerance ? kPi / 4 : std::fmin(kPi / 4, 4 * std::atan(std::sqrt(kWholeTolerance / r)));
    const double n = std::ceil((kPi / 2) / h);
    return n < 1 ? 1 : n > kMaxSteps ? kMaxSteps : int(n);
}

// The factor on the radii that puts the points of a whole ellipse stepped
// by h = pi / (2 m) radians as far outside it as its chords' middles fall
// inside: 2 / (1 + cos(h / 2)). On the unit circle both are then
// tan^2(h / 4); the ellipse, its image under the radii and the turn, lies
// within r times that of its outline.
double wholeScale(int m) { return 2 / (1 + std::cos(kPi / (4 * m))); }

// Steps for a curve whose deviation from n equal steps is k / n^2.
int curveSteps(double k)
{
    if (!(k < 1e12))  // also NaN: the curve is absurd, the count only bounded
        return kMaxSteps;
    const double n = std::ceil(std::sqrt(k / kTolerance));
    return n < 1 ? 1 : n > kMaxSteps ? kMaxSteps : int(n);
}

} // namespace

void unitDegrees(double deg, double &c, double &s)
{
    double r = std::fmod(deg, 360.0);
    if (r < 0)
        r += 360.0;
    int q = int(r / 90.0);
    if (q > 3)
        q = 3;
    const double a = r - 90.0 * q;
    double u, v;
    if (a > 45) {
        u = std::sin((90 - a) * kRadian);
        v = std::cos((90 - a) * kRadian);
    } else {
        u = std::cos(a * kRadian);
        v = std::sin(a * kRadian);
    }
    switch (q) {
    case 0: c = u; s = v; break;
    case 1: c = -v; s = u; break;
    case 2: c = -u; s = -v; break;
    default: c = v; s = -u; break;
    }
}

namespace {

void arcPoint(const Arc &a, double deg, double &x, double &y)
{
    double c, s;
    unitDegrees(deg, c, s);
    const double u = a.rx * c, v = a.ry * s;
    x = a.cx + (u * a.cosRot - v * a.sinRot);
    y = a.cy + (u * a.sinRot + v * a.cosRot);
}

} // namespace

namespace {

// floor(t) for |t| < 2^62 without a call to the C library.
inline double floorFast(double t)
{
    const double i = double(int64_t(t));
    return i > t ? i - 1 : i;
}

// t rounded to a whole number, halves to even (|t| < 2^52).
inline double roundEven(double t)
{
    const double r = floorFast(t), f = t - r;
    return f > 0.5 || (f == 0.5 && std::fmod(r, 2.0) != 0) ? r + 1 : r;
}

} // namespace

double snap(double v)
{
    if (!(std::fabs(v) < 17592186044416.0))  // 2^44
        return v;
    return roundEven(v * 256) / 256;
}

EdgeList::EdgeList(const SDL_Rect &clip)
    : clip_(clip), left_(double(clip.x) - 1), top_(double(clip.y) - 1), right_(double(clip.x) + clip.w + 1),
      bottom_(double(clip.y) + clip.h + 1)
{
}

EdgeList::EdgeList(const SDL_Rect &clip, PointSink &points, double margin) : EdgeList(clip)
{
    points_ = &points;
    left_ -= margin;
    top_ -= margin;
    right_ += margin;
    bottom_ += margin;
}

EdgeList::~EdgeList()
{
    std::free(edges_);
    std::free(unit_);
}

bool EdgeList::visible(double x0, double y0, double x1, double y1) const
{
    return x1 >= left_ && x0 <= right_ && y1 >= top_ && y0 <= bottom_;
}

bool EdgeList::inside(double x0, double y0, double x1, double y1) const
{
    return x0 >= left_ && x1 <= right_ && y0 >= top_ && y1 <= bottom_;
}

void EdgeList::moveTo(double x, double y)
{
    if (open_)
        close();
    startX_ = curX_ = x;
    startY_ = curY_ = y;
    open_ = true;
    if (points_ != nullptr)
        points_->point(x, y);
}

void EdgeList::lineTo(double x, double y)
{
    ++lines_;
    if (!open_) {
        moveTo(x, y);
        return;
    }
    if (points_ != nullptr)
        points_->point(x, y);
    else
        segment(curX_, curY_, x, y);
    curX_ = x;
    curY_ = y;
}

void EdgeList::close()
{
    if (!open_)
        return;
    if ((curX_ != startX_ || curY_ != startY_) && points_ == nullptr)
        segment(curX_, curY_, startX_, startY_);
    curX_ = startX_;
    curY_ = startY_;
}

void EdgeList::endContour()
{
    close();
    open_ = false;
}

void EdgeList::finish() { close(); }

void EdgeList::quadTo(double x1, double y1, double x2, double y2)
{
    if (!open_)
        moveTo(x1, y1);
    const double p[6] = {curX_, curY_, x1, y1, x2, y2};
    budget_ = kCurveBudget;
    flattenQuad(p, 0);
    curX_ = x2;
    curY_ = y2;
}

void EdgeList::cubicTo(double x1, double y1, double x2, double y2, double x3, double y3)
{
    if (!open_)
        moveTo(x1, y1);
    const double p[8] = {curX_, curY_, x1, y1, x2, y2, x3, y3};
    budget_ = kCurveBudget;
    flattenCubic(p, 0);
    curX_ = x3;
    curY_ = y3;
}

void EdgeList::flattenQuad(const double *p, int depth)
{
    const double x0 = min3(p[0], p[2], p[4]), x1 = max3(p[0], p[2], p[4]);
    const double y0 = min3(p[1], p[3], p[5]), y1 = max3(p[1], p[3], p[5]);
    if (!visible(x0, y0, x1, y1)) {
        lineTo(p[4], p[5]);
        return;
    }
    // |p0 - 2 p1 + p2| / 4, bounded by its larger coordinate times sqrt 2.
    const double dx = std::fabs(p[0] * 0.25 - p[2] * 0.5 + p[4] * 0.25);
    const double dy = std::fabs(p[1] * 0.25 - p[3] * 0.5 + p[5] * 0.25);
    int n = curveSteps(std::fmax(dx, dy) * 1.4142135623730951);
    if (n > kSplitSteps && depth < kMaxDepth && !inside(x0, y0, x1, y1) && split()) {
        const double ax = mid(p[0], p[2]), ay = mid(p[1], p[3]), bx = mid(p[2], p[4]), by = mid(p[3], p[5]);
        const double mx = mid(ax, bx), my = mid(ay, by);
        const double left[6] = {p[0], p[1], ax, ay, mx, my}, right[6] = {mx, my, bx, by, p[4], p[5]};
        flattenQuad(left, depth + 1);
        flattenQuad(right, depth + 1);
        return;
    }
    n = depth >= kMaxDepth && n > kSplitSteps ? 1 : steps(n);
    for (int k = 1; k < n; ++k) {
        const double t = double(k) / n, u = 1 - t;
        const double a = u * u, b = 2 * u * t, c = t * t;
        lineTo(a * p[0] + b * p[2] + c * p[4], a * p[1] + b * p[3] + c * p[5]);
    }
    lineTo(p[4], p[5]);
}

void EdgeList::flattenCubic(const double *p, int depth)
{
    const double x0 = std::fmin(min3(p[0], p[2], p[4]), p[6]), x1 = std::fmax(max3(p[0], p[2], p[4]), p[6]);
    const double y0 = std::fmin(min3(p[1], p[3], p[5]), p[7]), y1 = std::fmax(max3(p[1], p[3], p[5]), p[7]);
    if (!visible(x0, y0, x1, y1)) {
        lineTo(p[6], p[7]);
        return;
    }
    double d = 0;
    for (int i = 0; i < 2; ++i)
        for (int c = 0; c < 2; ++c)
            d = std::fmax(d, std::fabs(p[2 * i + c] * 0.25 - p[2 * i + 2 + c] * 0.5 + p[2 * i + 4 + c] * 0.25));
    // Deviation 3 max|D| / (4 n^2) = 3 (max|D| / 4) / n^2.
    int n = curveSteps(3 * d * 1.4142135623730951);
    if (n > kSplitSteps && depth < kMaxDepth && !inside(x0, y0, x1, y1) && split()) {
        double l[8], r[8];
        for (int c = 0; c < 2; ++c) {
            const double ab = mid(p[c], p[2 + c]), bc = mid(p[2 + c], p[4 + c]), cd = mid(p[4 + c], p[6 + c]);
            const double abc = mid(ab, bc), bcd = mid(bc, cd), m = mid(abc, bcd);
            l[c] = p[c];
            l[2 + c] = ab;
            l[4 + c] = abc;
            l[6 + c] = m;
            r[c] = m;
            r[2 + c] = bcd;
            r[4 + c] = cd;
            r[6 + c] = p[6 + c];
        }
        flattenCubic(l, depth + 1);
        flattenCubic(r, depth + 1);
        return;
    }
    n = depth >= kMaxDepth && n > kSplitSteps ? 1 : steps(n);
    for (int k = 1; k < n; ++k) {
        const double t = double(k) / n, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, e = t * t * t;
        lineTo(a * p[0] + b * p[2] + c * p[4] + e * p[6], a * p[1] + b * p[3] + c * p[5] + e * p[7]);
    }
    lineTo(p[6], p[7]);
}

void EdgeList::arc(const Arc &a)
{
    const double r = std::fmax(a.rx, a.ry);
    // Whole quarters of the ellipse that lie inside the clip rectangle come
    // from one table of the first octant, so that the outline is exactly
    // symmetric about the centre (and the axes, when not turned).
    const double quarters = a.sweep / 90;
    const double first = a.start / 90;
    const bool table = quarters == std::floor(quarters) && first == std::floor(first) &&
                       std::fabs(quarters) <= 4 && std::fabs(first) < 1e9 &&
                       inside(a.cx - r, a.cy - r, a.cx + r, a.cy + r);
    double c, s;
    unitDegrees(a.start, c, s);
    if (table) {
        // A whole ellipse (no ends to meet other lines) takes its points
        // outside the curve, its chords crossing it: as close to it, with
        // fewer steps.
        const int count = int(std::fabs(quarters));
        Arc t = a;
        int m = arcSteps(kPi / 2, r);
        if (count == 4 && points_ == nullptr) {
            m = wholeSteps(r);
            const double k = wholeScale(m);
            t.rx *= k;
            t.ry *= k;
        }
        tablePoint(t, c, s);  // starts a contour when there is none
        const bool backward = quarters < 0;
        long q = long(first);
        for (int i = 0; i < count && !failed_; ++i) {
            const long from = backward ? q - 1 : q;
            quarter(t, int(((from % 4) + 4) % 4), backward, m);
            q = backward ? q - 1 : q + 1;
        }
        return;
    }
    double sx, sy;
    arcPoint(a, a.start, sx, sy);
    lineTo(sx, sy);
    if (a.sweep == 0)
        return;
    // An ellipse that keeps well clear of the clip rectangle, around it
    // (the rectangle within 0.7 of its smaller radius of the centre, where
    // no chord of a quarter reaches) or beside it, is its quarters' chords.
    const double dx = std::fmax(std::fmax(left_ - a.cx, a.cx - right_), 0);
    const double dy = std::fmax(std::fmax(top_ - a.cy, a.cy - bottom_), 0);
    const double far = std::fmax(std::fabs(left_ - a.cx), std::fabs(right_ - a.cx));
    const double farY = std::fmax(std::fabs(top_ - a.cy), std::fabs(bottom_ - a.cy));
    const bool clear = std::hypot(far, farY) < 0.7 * std::fmin(a.rx, a.ry) || std::hypot(dx, dy) > r;
    const int pieces = int(std::ceil(std::fabs(a.sweep) / 90 - 1e-9));
    budget_ = kCurveBudget;
    for (int i = 0; i < pieces && !failed_; ++i) {
        const double t0 = a.start + a.sweep * i / pieces;
        const double t1 = i + 1 == pieces ? a.start + a.sweep : a.start + a.sweep * (i + 1) / pieces;
        if (clear) {
            arcPoint(a, t1, sx, sy);
            lineTo(sx, sy);
        } else {
            flattenArc(a, t0, t1, 0);
        }
    }
}

bool EdgeList::split()
{
    if (budget_ <= 0)
        return false;
    --budget_;
    return true;
}

int EdgeList::steps(int n)
{
    if (budget_ < n)
        n = budget_ > 1 ? int(budget_) : 1;
    budget_ -= n;
    return n;
}

// A point of the ellipse at unit vector (c, s), centre and offset snapped
// apart so that points mirrored about a centre on the grid stay mirrored.
void EdgeList::tablePoint(const Arc &a, double c, double s)
{
    const double u = a.rx * c, v = a.ry * s;
    lineTo(snap(a.cx) + snap(u * a.cosRot - v * a.sinRot), snap(a.cy) + snap(u * a.sinRot + v * a.cosRot));
}

namespace {

// The offsets of one quarter's points from the centre, snapped (the
// centre's own snap is added by the caller, as tablePoint does).
struct QuarterPoint {
    double rx, ry, cosRot, sinRot;
    void at(double c, double s, double &x, double &y) const
    {
        const double u = rx * c, v = ry * s;
        x = snap(u * cosRot - v * sinRot);
        y = snap(u * sinRot + v * cosRot);
    }
};

} // namespace

// One quarter of the ellipse, angles 90 q to 90 (q + 1) (or back), from the
// table of the first quarter: points k and m - k are mirror images.
void EdgeList::quarter(const Arc &a, int q, bool backward, int m)
{
    if (std::size_t(m + 1) * 2 > unitCapacity_) {
        void *p = std::realloc(unit_, std::size_t(m + 1) * 2 * sizeof(double));
        if (p == nullptr) {
            failed_ = true;
            return;
        }
        unit_ = static_cast<double *>(p);
        unitCapacity_ = std::size_t(m + 1) * 2;
    }
    if (unitSteps_ != m) {
        for (int k = 0; 2 * k <= m; ++k) {
            const double t = (kPi / 2) * k / m;
            unit_[2 * k] = unit_[2 * (m - k) + 1] = std::cos(t);
            unit_[2 * k + 1] = unit_[2 * (m - k)] = std::sin(t);
        }
        unitSteps_ = m;
    }
    const QuarterPoint point{a.rx, a.ry, a.cosRot, a.sinRot};
    const double cx = snap(a.cx), cy = snap(a.cy);
    for (int i = 1; i <= m; ++i) {
        const int k = backward ? m - i : i;
        const double c0 = unit_[2 * k], s0 = unit_[2 * k + 1];
        double x, y;
        switch (q) {
        case 0: point.at(c0, s0, x, y); break;
        case 1: point.at(-s0, c0, x, y); break;
        case 2: point.at(-c0, -s0, x, y); break;
        default: point.at(s0, -c0, x, y); break;
        }
        lineTo(cx + x, cy + y);
    }
}

void EdgeList::flattenArc(const Arc &a, double t0, double t1, int depth)
{
    double x0, y0, x1, y1;
    arcPoint(a, t0, x0, y0);
    arcPoint(a, t1, x1, y1);
    const double r = std::fmax(a.rx, a.ry);
    const double span = std::fabs(t1 - t0) * kRadian;
    // The arc stays within r span^2 / 8 of its chord (span <= 90 degrees).
    const double sag = r * span * span / 8;
    const double bx0 = std::fmin(x0, x1) - sag, bx1 = std::fmax(x0, x1) + sag;
    const double by0 = std::fmin(y0, y1) - sag, by1 = std::fmax(y0, y1) + sag;
    if (!visible(bx0, by0, bx1, by1)) {
        lineTo(x1, y1);
        return;
    }
    int n = arcSteps(span, r);
    const double tm = mid(t0, t1);
    if (n > kSplitSteps && depth < kMaxDepth && !inside(bx0, by0, bx1, by1) && tm != t0 && tm != t1 && split()) {
        flattenArc(a, t0, tm, depth + 1);
        flattenArc(a, tm, t1, depth + 1);
        return;
    }
    n = depth >= kMaxDepth && n > kSplitSteps ? 1 : steps(n);
    for (int k = 1; k < n; ++k) {
        double x, y;
        arcPoint(a, lerp(t0, t1, double(k) / n), x, y);
        lineTo(x, y);
    }
    lineTo(x1, y1);
}

void EdgeList::segment(double x0, double y0, double x1, double y1)
{
    if (failed_)
        return;
    // Ends near the clip rectangle (most of them) go straight into 1/256 px,
    // by the rounding snap() makes.
    const double cx = clip_.x, cy = clip_.y;
    if (std::fabs(x0 - cx) < kFar && std::fabs(x1 - cx) < kFar && std::fabs(y0 - cy) < kFar &&
        std::fabs(y1 - cy) < kFar) {
        // The start is most often the previous segment's end.
        int32_t ux0 = lastUnitX_, uy0 = lastUnitY_;
        if (x0 != lastX_ || y0 != lastY_) {
            ux0 = int32_t(roundEven(x0 * 256) - cx * 256);
            uy0 = int32_t(roundEven(y0 * 256) - cy * 256);
        }
        const int32_t ux1 = int32_t(roundEven(x1 * 256) - cx * 256), uy1 = int32_t(roundEven(y1 * 256) - cy * 256);
        lastX_ = x1;
        lastY_ = y1;
        lastUnitX_ = ux1;
        lastUnitY_ = uy1;
        storeUnits(ux0, uy0, ux1, uy1);
        return;
    }
    x0 = snap(x0) - clip_.x;
    y0 = snap(y0) - clip_.y;
    x1 = snap(x1) - clip_.x;
    y1 = snap(y1) - clip_.y;
    const double h = clip_.h;
    // Parts above or below the rows of the clip rectangle change nothing.
    if ((y0 <= 0 && y1 <= 0) || (y0 >= h && y1 >= h))
        return;
    const double w = clip_.w;
    if (x0 >= w && x1 >= w)
        return;
    // Far ends: into the box of 2^20 px around the rectangle.
    const double lo = -kFar, hiY = h + kFar;
    if (y0 < lo || y1 < lo || y0 > hiY || y1 > hiY) {
        const double ta = y0 < lo ? crossing(y0, y1, lo) : y0 > hiY ? crossing(y0, y1, hiY) : 0;
        const double tb = y1 < lo ? crossing(y0, y1, lo) : y1 > hiY ? crossing(y0, y1, hiY) : 1;
        const double ax = lerp(x0, x1, ta), ay = y0 < lo ? lo : y0 > hiY ? hiY : y0;
        const double bx = lerp(x0, x1, tb), by = y1 < lo ? lo : y1 > hiY ? hiY : y1;
        x0 = ax;
        y0 = ay;
        x1 = bx;
        y1 = by;
    }
    const double hiX = w + kFar;
    double xs[4] = {x0, 0, 0, x1}, ys[4] = {y0, 0, 0, y1};
    int points = 1;
    // Split where the segment leaves the box sideways; the outside parts
    // become vertical on the box's side.
    const double sides[2] = {x0 < x1 ? lo : hiX, x0 < x1 ? hiX : lo};
    for (double side : sides)
        if ((x0 < side) != (x1 < side) && x0 != side && x1 != side) {
            const double t = crossing(x0, x1, side);
            xs[points] = side;
            ys[points] = lerp(y0, y1, t);
            ++points;
        }
    xs[points] = x1;
    ys[points] = y1;
    for (int i = 0; i < points; ++i) {
        const double ax = std::fmin(std::fmax(xs[i], lo), hiX), bx = std::fmin(std::fmax(xs[i + 1], lo), hiX);
        store(ax, ys[i], bx, ys[i + 1]);
    }
}

void EdgeList::store(double x0, double y0, double x1, double y1)
{
    storeUnits(int32_t(std::floor(x0 * 256 + 0.5)), int32_t(std::floor(y0 * 256 + 0.5)),
               int32_t(std::floor(x1 * 256 + 0.5)), int32_t(std::floor(y1 * 256 + 0.5)));
}

void EdgeList::storeUnits(int32_t ix0, int32_t iy0, int32_t ix1, int32_t iy1)
{
    const int32_t w = int32_t(clip_.w) * 256, h = int32_t(clip_.h) * 256;
    if ((iy0 <= 0 && iy1 <= 0) || (iy0 >= h && iy1 >= h) || (ix0 >= w && ix1 >= w))
        return;
    // A level edge inside a row changes no coverage, but it joins the
    // pieces on either side of it (see the rasterizer's runs); on a row
    // boundary it does neither.
    if (iy0 == iy1 && (iy0 & 255) == 0)
        return;
    // Wholly left of the rectangle: only its rows matter.
    if (ix0 <= 0 && ix1 <= 0)
        ix0 = ix1 = 0;
    if (count_ == capacity_) {
        const std::size_t grown = capacity_ == 0 ? 64 : capacity_ * 2;
        void *p = std::realloc(edges_, grown * sizeof(Edge));
        if (p == nullptr) {
            failed_ = true;
            return;
        }
        edges_ = static_cast<Edge *>(p);
        capacity_ = grown;
    }
    Edge &e = edges_[count_++];
    e.dir = iy0 < iy1 ? 1 : iy0 > iy1 ? -1 : 0;
    if (iy0 > iy1) {
        std::swap(ix0, ix1);
        std::swap(iy0, iy1);
    }
    e.x0 = ix0;
    e.y0 = iy0;
    e.x1 = ix1;
    e.y1 = iy1;
}

} // namespace pelgra::vector
