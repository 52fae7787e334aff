// SPDX-License-Identifier: Zlib
// Dashes: a walk along each polyline through the pattern (see stroke_p.h).
//
// Only the parts of a segment whose stroke can reach the clip rectangle
// (the segment clipped to the rectangle widened by the stroke's reach) are
// walked dash by dash; the pattern is moved over the rest in one step. A
// dash that runs into a part that cannot be seen ends where it leaves the
// widened rectangle and starts again where it comes back: its caps there
// lie outside the clip rectangle, so the cut changes no pixel. The walk
// thus costs what can be seen. What it lays is counted against a budget:
// each dash end one, and each dash the edges it adds times the rows of
// the clip rectangle they may cross, which is what rasterizing them costs;
// a fine pattern on a wide stroke cannot make a call run for long.
#include <algorithm>
#include <cmath>

#include "vector/stroke_p.h"

namespace pelgra::vector {
namespace {

constexpr long kBudget = 1L << 23;

} // namespace

Dasher::Dasher(Outliner &outliner, const StrokeStyle &style, const SDL_Rect &clip)
    : outliner_(outliner), s_(style), budget_(kBudget), clipTop_(clip.y), clipBottom_(clip.y + clip.h)
{
    const double r = style.reach + 1;
    x0_ = clip.x - r;
    y0_ = clip.y - r;
    x1_ = clip.x + clip.w + r;
    y1_ = clip.y + clip.h + r;
}

bool Dasher::prepare()
{
    if (sums_ != nullptr)
        return true;
    count_ = s_.dashCount % 2 != 0 ? 2 * s_.dashCount : s_.dashCount;
    sums_ = static_cast<double *>(std::malloc((std::size_t(count_) + 1) * sizeof(double)));
    if (sums_ == nullptr)
        return false;
    sums_[0] = 0;
    for (int i = 0; i < count_; ++i)
        sums_[i + 1] = sums_[i] + entry(i);
    period_ = sums_[count_];
    if (std::isfinite(period_)) {
        startPhase_ = std::fmod(s_.dashOffset, period_);
        if (startPhase_ < 0)
            startPhase_ += period_;
    } else {
        // Lengths whose sum overflows: the pattern never comes round.
        startPhase_ = std::fmax(s_.dashOffset, 0.0);
    }
    return true;
}

// The entry at phase (0 <= phase < period): the one it lies inside, or on
// a boundary the first that starts there, zero-length entries included,
// so that an entry ending exactly there is over.
void Dasher::locate(double phase)
{
    phase = std::fmax(phase, 0.0);
    const double *end = sums_ + count_ + 1;
    const double *at = std::lower_bound(static_cast<const double *>(sums_), end, phase);
    const long k = at - sums_;
    if (at != end && *at > phase) {
        index_ = int(k - 1);
        left_ = *at - phase;
    } else {
        index_ = at == end || k == count_ ? 0 : int(k);  // the period itself: the start again
        left_ = entry(index_);
    }
    on_ = index_ % 2 == 0;
}

void Dasher::advance(double d)
{
    if (d < left_) {
        left_ -= d;
        return;
    }
    double phase = sums_[index_ + 1] - left_ + std::fmod(d, period_);
    if (phase >= period_)
        phase -= period_;
    locate(phase);
}

void Dasher::next()
{
    index_ = index_ + 1 == count_ ? 0 : index_ + 1;
    left_ = entry(index_);
    on_ = index_ % 2 == 0;
}

bool Dasher::add(double x, double y, bool smooth)
{
    if (!dash_.empty() && samePoint(dash_.back(), x, y))
        return true;
    return dash_.push(Vertex{x, y, smooth});
}

bool Dasher::endDash()
{
    if (dash_.empty())
        return true;
    bool ok;
    if (holding_) {
        holding_ = false;
        held_ = true;
        ok = first_.reserve(dash_.size());
        for (std::size_t i = 0; ok && i < dash_.size(); ++i)
            first_.push(dash_[i]);
    } else {
        ok = lay(dash_.data(), dash_.size());
    }
    dash_.clear();
    return ok;
}

// Outlines a dash and charges the budget for it.
bool Dasher::lay(const Vertex *v, std::size_t n)
{
    const std::size_t before = outliner_.edges(), linesBefore = outliner_.lines();
    if (!outliner_.outline(v, n, false, dirX_, dirY_))
        return false;
    double top = v[0].y, bottom = v[0].y;
    for (std::size_t i = 1; i < n; ++i) {
        top = std::min(top, v[i].y);
        bottom = std::max(bottom, v[i].y);
    }
    const double rows = std::min(bottom + s_.reach, clipBottom_) - std::max(top - s_.reach, clipTop_);
    // Every line of the outline costs its flattening, seen or not; the
    // edges kept cost their rows.
    budget_ -= long(outliner_.lines() - linesBefore) +
               long(outliner_.edges() - before) * (rows > 1 ? long(rows) + 1 : 1);
    return budget_ >= 0;
}

bool Dasher::run(const Vertex *v, std::size_t n, bool closed)
{
    if (!prepare())
        return false;
    locate(startPhase_);
    dash_.clear();
    first_.clear();
    held_ = false;
    dirX_ = 1;
    dirY_ = 0;
    if (n == 1) {
        holding_ = false;
        return !on_ || (add(v[0].x, v[0].y, false) && endDash());
    }
    bool whole = on_;  // on all along, never cut
    holding_ = closed && on_;
    const std::size_t m = closed ? n : n - 1;
    for (std::size_t s = 0; s < m; ++s) {
        const Vertex &a = v[s], &b = v[s + 1 < n ? s + 1 : 0];
        const Outliner::Dir d = directionOf(a, b);
        dirX_ = d.x;
        dirY_ = d.y;
        const double len = d.len;
        double t0 = len, t1 = len;
        const bool seen = std::isfinite(len) && span(a, b, len, t0, t1);
        if (t0 > 0 || !seen) {
            // The part that cannot be seen: the dash ends at its last point.
            if (!endDash())
                return false;
            whole = false;
            if (s == 0)
                holding_ = false;
            if (!std::isfinite(len)) {
                locate(startPhase_);  // a segment longer than any double: start the pattern again
                continue;
            }
            advance(t0);
            if (!seen)
                continue;
        }
        double sx = a.x, sy = a.y;
        if (t0 > 0) {
            const double u = t0 / len;
            sx = a.x * (1 - u) + b.x * u;
            sy = a.y * (1 - u) + b.y * u;
        }
        if (on_ && dash_.empty() && !add(sx, sy, false))
            return false;
        const double part = t1 - t0;
        double pos = 0;
        while (left_ <= part - pos) {
            if (--budget_ < 0)
                return false;
            pos += left_;
            double px = sx + d.x * pos, py = sy + d.y * pos;
            if (pos >= part && t1 == len) {
                px = b.x;
                py = b.y;
            }
            if (on_) {
                if (!add(px, py, false) || !endDash())
                    return false;
            } else if (!add(px, py, false)) {
                return false;
            }
            whole = false;
            next();
        }
        left_ -= part - pos;
        if (t1 < len) {
            if (!dash_.empty() && !(add(sx + d.x * part, sy + d.y * part, false) && endDash()))
                return false;
            whole = false;
            advance(len - t1);
        } else if (!dash_.empty() && !add(b.x, b.y, b.smooth)) {
            return false;
        }
    }
    if (closed && whole)
        return outliner_.outline(v, n, true, 1, 0);
    holding_ = false;
    // A dash of positive length that starts at the very end touches the
    // path in one point only: nothing to draw (unless it goes on into the
    // first dash of a closed subpath).
    if (!held_ && dash_.size() == 1 && left_ > 0 && left_ == entry(index_))
        dash_.clear();
    if (held_) {
        // The last dash reaches the start: it goes on into the first.
        if (!dash_.empty()) {
            for (std::size_t i = 0; i < first_.size(); ++i)
                if (!add(first_[i].x, first_[i].y, first_[i].smooth))
                    return false;
            return endDash();
        }
        if (!lay(first_.data(), first_.size()))
            return false;
    }
    return endDash();
}

// The part [t0, t1] of the segment from a to b (of length len) inside the
// widened rectangle; false when none is.
bool Dasher::span(const Vertex &a, const Vertex &b, double len, double &t0, double &t1) const
{
    double u0 = 0, u1 = 1;
    auto axis = [&](double pa, double pb, double lo, double hi) {
        const double d = pb * 0.5 - pa * 0.5;
        if (d == 0)
            return pa >= lo && pa <= hi;
        double ua = (lo * 0.5 - pa * 0.5) / d, ub = (hi * 0.5 - pa * 0.5) / d;
        if (ua > ub)
            std::swap(ua, ub);
        u0 = std::max(u0, ua);
        u1 = std::min(u1, ub);
        return u0 <= u1;
    };
    if (!axis(a.x, b.x, x0_, x1_) || !axis(a.y, b.y, y0_, y1_))
        return false;
    t0 = u0 * len;
    t1 = u1 == 1 ? len : u1 * len;
    return true;
}

} // namespace pelgra::vector
