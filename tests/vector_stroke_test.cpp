// SPDX-License-Identifier: Zlib
// Strokes against their definition, computed here: the union of a
// rectangle per segment, the caps and the joins (discs and convex
// polygons), integrated over each pixel row by row; dash intervals laid
// out along the path here. Also the one-pass rule, fill and stroke
// agreement, symmetry, degenerate paths, and hostile input and costs.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "interpose.h"
#include "pelgra_vector.h"
#include "surfaces.h"
#include "vector/edges_p.h"
#include "vector/shapes_p.h"
#include "vector/stroke_p.h"
#include "vector_testing.h"

using namespace pgtest;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

struct P {
    double x, y;
};
using Line = std::vector<P>;

// ---- The oracle: unions of convex pieces -------------------------------------

// A convex piece: the points on the inner side of every plane (a x + b y
// + c >= 0), within r of c when r > 0. Corners: where its cross-section
// changes course.
struct Plane {
    double a, b, c;
};
struct Piece {
    std::vector<Plane> planes;
    P c{0, 0};
    double r = 0;
    std::vector<P> corners;
};

// The piece's cross-section at height y.
bool across(const Piece &p, double y, double &lo, double &hi)
{
    lo = -kInf;
    hi = kInf;
    if (p.r > 0) {
        const double dy = y - p.c.y;
        if (std::fabs(dy) >= p.r)
            return false;
        const double s = std::sqrt(p.r * p.r - dy * dy);
        lo = p.c.x - s;
        hi = p.c.x + s;
    }
    for (const Plane &q : p.planes) {
        const double rest = q.b * y + q.c;
        if (q.a > 0)
            lo = std::max(lo, -rest / q.a);
        else if (q.a < 0)
            hi = std::min(hi, -rest / q.a);
        else if (rest < 0)
            return false;
    }
    return lo < hi;
}

// 255 x the area of the union within each pixel of a w x h grid: per row,
// the integral over y of the union's cross-section within each column,
// between the heights where pieces begin, end or turn, with nodes crowded
// toward those heights (where discs' cross-sections change like a root).
// Many pieces (a finely sampled curve, whose union is smooth) can go
// without the corners' heights.
std::vector<double> unionCoverage(const std::vector<Piece> &all, int w, int h, bool corners = true)
{
    std::vector<double> cov(std::size_t(w * h), 0);
    const int k = 64;
    std::vector<std::pair<double, double>> spans;
    std::vector<Piece> pieces;
    for (int j = 0; j < h; ++j) {
        pieces.clear();
        for (const Piece &p : all) {
            double top = p.r > 0 ? p.c.y - p.r : kInf, bottom = p.r > 0 ? p.c.y + p.r : -kInf;
            for (const P &v : p.corners) {
                top = std::min(top, v.y - (p.r > 0 ? p.r : 0));
                bottom = std::max(bottom, v.y + (p.r > 0 ? p.r : 0));
            }
            if (top < j + 1 && bottom > j)
                pieces.push_back(p);
        }
        std::vector<double> ys = {double(j), double(j + 1)};
        auto mark = [&](double y) {
            if (y > j && y < j + 1)
                ys.push_back(y);
        };
        for (const Piece &p : pieces) {
            if (corners)
                for (const P &v : p.corners)
                    mark(v.y);
            if (p.r > 0 && (corners || p.planes.empty())) {
                mark(p.c.y - p.r);
                mark(p.c.y + p.r);
            }
        }
        std::sort(ys.begin(), ys.end());
        for (std::size_t s = 0; s + 1 < ys.size(); ++s) {
            const double a = ys[s], b = ys[s + 1];
            if (b <= a)
                continue;
            for (int n = 1; n < k; ++n) {
                const double t = M_PI * n / k;
                const double y = a + (b - a) * (1 - std::cos(t)) / 2;
                const double weight = (n % 2 != 0 ? 4 : 2) * (M_PI / k) / 3 * (b - a) / 2 * std::sin(t);
                spans.clear();
                for (const Piece &p : pieces) {
                    double lo, hi;
                    if (across(p, y, lo, hi))
                        spans.emplace_back(lo, hi);
                }
                std::sort(spans.begin(), spans.end());
                for (std::size_t i = 0; i < spans.size();) {
                    double lo = spans[i].first, hi = spans[i].second;
                    for (++i; i < spans.size() && spans[i].first <= hi; ++i)
                        hi = std::max(hi, spans[i].second);
                    for (int x = std::max(0, int(std::floor(lo))); x < w && x <= int(std::floor(hi)); ++x) {
                        const double in = std::min(hi, x + 1.0) - std::max(lo, double(x));
                        if (in > 0)
                            cov[std::size_t(j * w + x)] += weight * in;
                    }
                }
            }
        }
    }
    for (double &c : cov)
        c *= 255;
    return cov;
}

struct Style {
    double width;
    int cap = PELGRA_CAP_BUTT, join = PELGRA_JOIN_MITER;
    double limit = 4;
};

// A convex polygon, by the planes of its sides.
Piece polygon(std::initializer_list<P> pts)
{
    Piece p;
    p.corners = pts;
    P mid{0, 0};
    for (const P &v : p.corners) {
        mid.x += v.x / double(p.corners.size());
        mid.y += v.y / double(p.corners.size());
    }
    for (std::size_t i = 0; i < p.corners.size(); ++i) {
        const P &a = p.corners[i], &b = p.corners[(i + 1) % p.corners.size()];
        Plane q{a.y - b.y, b.x - a.x, 0};
        q.c = -(q.a * a.x + q.b * a.y);
        if (q.a * mid.x + q.b * mid.y + q.c < 0)
            q = Plane{-q.a, -q.b, -q.c};
        if (q.a != 0 || q.b != 0)
            p.planes.push_back(q);
    }
    return p;
}

Piece disc(P c, double r)
{
    Piece p;
    p.c = c;
    p.r = r;
    return p;
}

// The part of the disc about q whose nearest point on segments running in
// direction a into q and in direction b out of it is q itself: ahead of
// the first, behind the second.
Piece sector(P q, double r, P a, P b)
{
    Piece p = disc(q, r);
    p.planes = {Plane{a.x, a.y, -(a.x * q.x + a.y * q.y)}, Plane{-b.x, -b.y, b.x * q.x + b.y * q.y}};
    p.corners = {q};
    return p;
}

// The pieces of the stroke of a polyline by the definition: a rectangle
// per segment, caps beyond the ends of an open one (half discs, half
// squares), and at every vertex the
// join on the outer side of the turn: the points of the disc about it
// that lie nearest to the vertex (round), or the triangle of that
// sector's chord or of the offset lines' meeting point (bevel, miter). One
// point is a dot turned along dir.
void strokePieces(std::vector<Piece> &out, Line v, bool closed, const Style &s, P dir = {1, 0})
{
    const double h = s.width / 2;
    v.erase(std::unique(v.begin(), v.end(), [](const P &a, const P &b) { return a.x == b.x && a.y == b.y; }),
            v.end());
    if (closed && v.size() > 1 && v.front().x == v.back().x && v.front().y == v.back().y)
        v.pop_back();
    auto capAt = [&](P q, P d) {
        const P n{-d.y, d.x};
        if (s.cap == PELGRA_CAP_ROUND)
            out.push_back(sector(q, h, d, {-d.x, -d.y}));
        if (s.cap == PELGRA_CAP_SQUARE)
            out.push_back(polygon({{q.x + n.x * h, q.y + n.y * h},
                                   {q.x + (n.x + d.x) * h, q.y + (n.y + d.y) * h},
                                   {q.x + (d.x - n.x) * h, q.y + (d.y - n.y) * h},
                                   {q.x - n.x * h, q.y - n.y * h}}));
    };
    if (v.size() == 1) {
        const double len = std::hypot(dir.x, dir.y);
        capAt(v[0], {dir.x / len, dir.y / len});
        capAt(v[0], {-dir.x / len, -dir.y / len});
        return;
    }
    const std::size_t m = closed ? v.size() : v.size() - 1;
    std::vector<P> d(m);
    for (std::size_t i = 0; i < m; ++i) {
        const P &a = v[i], &b = v[(i + 1) % v.size()];
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        d[i] = {(b.x - a.x) / len, (b.y - a.y) / len};
        const P n{-d[i].y * h, d[i].x * h};
        out.push_back(polygon({{a.x + n.x, a.y + n.y}, {b.x + n.x, b.y + n.y}, {b.x - n.x, b.y - n.y},
                               {a.x - n.x, a.y - n.y}}));
    }
    for (std::size_t i = closed ? 0 : 1; i < (closed ? m : v.size() - 1); ++i) {
        const P q = v[i], a = d[(i + m - 1) % m], b = d[i];
        const double cross = a.x * b.y - a.y * b.x, dot = a.x * b.x + a.y * b.y;
        if (s.join == PELGRA_JOIN_ROUND) {
            out.push_back(sector(q, h, a, b));
            continue;
        }
        if (cross == 0)
            continue;
        // The outer side's offsets, and where the offset lines meet.
        const double sgn = cross > 0 ? -1 : 1;
        const P ma{-a.y * sgn * h, a.x * sgn * h}, mb{-b.y * sgn * h, b.x * sgn * h};
        const double interior = std::acos(std::max(-1.0, std::min(1.0, -dot)));
        if (s.join == PELGRA_JOIN_MITER && 1 / std::sin(interior / 2) <= s.limit) {
            // q + ma + t a = q + mb + u b
            const double det = -cross, rx = mb.x - ma.x, ry = mb.y - ma.y;
            const double t = (rx * -b.y + b.x * ry) / det;
            out.push_back(polygon({q, {q.x + ma.x, q.y + ma.y}, {q.x + ma.x + t * a.x, q.y + ma.y + t * a.y},
                                   {q.x + mb.x, q.y + mb.y}}));
        } else {
            out.push_back(polygon({q, {q.x + ma.x, q.y + ma.y}, {q.x + mb.x, q.y + mb.y}}));
        }
    }
    if (!closed) {
        capAt(v.back(), d[m - 1]);
        capAt(v.front(), {-d[0].x, -d[0].y});
    }
}

// The dashes of an open polyline, laid out here: entry k of the pattern
// covers [start_k, start_k + length_k) of the path's length, counted from
// -offset; an on entry of zero length is a dot, one that touches the path
// only at an end is nothing.
void dashedPieces(std::vector<Piece> &out, const Line &v, const Style &s, std::vector<double> pattern,
                  double offset)
{
    if (pattern.size() % 2 != 0)
        pattern.insert(pattern.end(), pattern.begin(), pattern.end());
    double period = 0;
    for (double e : pattern)
        period += e;
    std::vector<double> at = {0};  // length along the path at each vertex
    for (std::size_t i = 1; i < v.size(); ++i)
        at.push_back(at.back() + std::hypot(v[i].x - v[i - 1].x, v[i].y - v[i - 1].y));
    const double total = at.back();
    auto pointAt = [&](double s0, std::size_t &seg) {
        seg = 0;
        while (seg + 2 < v.size() && at[seg + 1] < s0)
            ++seg;
        const double u = (s0 - at[seg]) / (at[seg + 1] - at[seg]);
        return P{v[seg].x + (v[seg + 1].x - v[seg].x) * u, v[seg].y + (v[seg + 1].y - v[seg].y) * u};
    };
    double pos = -(std::fmod(offset, period) + (std::fmod(offset, period) < 0 ? period : 0));
    for (std::size_t k = 0; pos <= total; k = (k + 1) % pattern.size()) {
        const double e = pattern[k], end = pos + e;
        if (k % 2 == 0 && (e == 0 ? pos >= 0 : pos < total && end > 0)) {
            const double s0 = std::max(pos, 0.0), s1 = std::min(end, total);
            std::size_t a, b;
            Line dash = {pointAt(s0, a)};
            const P last = pointAt(s1, b);
            for (std::size_t i = a + 1; i <= b; ++i)
                dash.push_back(v[i]);
            dash.push_back(last);
            strokePieces(out, dash, false, s, {v[b + 1].x - v[b].x, v[b + 1].y - v[b].y});
        }
        pos = end;
    }
}

// ---- Drawing ------------------------------------------------------------------

pelgra_stroke styleOf(const Style &s)
{
    pelgra_stroke st = pelgra_stroke_style(s.width);
    st.cap = s.cap;
    st.join = s.join;
    st.miter_limit = s.limit;
    return st;
}

// The coverage a call draws, read back from a black XRGB surface that it
// paints white with SOURCE (which gives coverage exactly).
std::vector<int> drawn(int w, int h, const std::function<int(SDL_Surface *, const pelgra_paint *)> &draw)
{
    TestSurface s(formatNamed("xrgb8888"), w, h, 1);
    s.fillPixels(0);
    pelgra_paint paint = pelgra_paint_color(0xFFFFFFFF);
    paint.blend = PELGRA_BLEND_SOURCE;
    EXPECT_EQ(0, draw(s, &paint));
    std::vector<int> cov(std::size_t(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            cov[std::size_t(y * w + x)] = int(s.pixel(x, y) >> 16 & 0xFF);
    return cov;
}

int polyline(SDL_Surface *s, const Line &v, const pelgra_stroke &st, const pelgra_paint *paint)
{
    std::vector<double> xy;
    for (const P &p : v) {
        xy.push_back(p.x);
        xy.push_back(p.y);
    }
    return pelgra_polyline(s, xy.data(), int(v.size()), &st, paint);
}

std::string describe(const Line &v)
{
    std::ostringstream os;
    os.precision(17);
    for (const P &p : v)
        os << "(" << p.x << ", " << p.y << ") ";
    return os.str();
}

// The pixels where two edges of a stroke's outline cross (and those
// within 1/64 px of such a crossing), built here as the call builds it:
// where one passage of the outline crosses itself inside a pixel, the
// rasterizer keeps the summed area (see pelgra_vector.h).
std::vector<bool> crossingPixels(int w, int h, const pelgra_stroke &st,
                                 const std::function<void(pelgra::vector::Stroker &)> &build)
{
    std::vector<bool> out(std::size_t(w * h), false);
    pelgra::vector::StrokeStyle style;
    EXPECT_TRUE(pelgra::vector::strokeStyleOf(st, style));
    pelgra::vector::EdgeList edges(SDL_Rect{0, 0, Uint16(w), Uint16(h)});
    {
        pelgra::vector::Stroker s(edges, style);
        build(s);
        s.finish();
    }
    edges.finish();
    const pelgra::vector::Edge *e = edges.edges();
    for (std::size_t i = 0; i < edges.size(); ++i)
        for (std::size_t k = i + 1; k < edges.size(); ++k) {
            const double ax = e[i].x0, ay = e[i].y0, rx = e[i].x1 - ax, ry = e[i].y1 - ay;
            const double bx = e[k].x0, by = e[k].y0, sx = e[k].x1 - bx, sy = e[k].y1 - by;
            const double den = rx * sy - ry * sx;
            if (den == 0)
                continue;
            const double t = ((bx - ax) * sy - (by - ay) * sx) / den, u = ((bx - ax) * ry - (by - ay) * rx) / den;
            if (t <= 0 || t >= 1 || u <= 0 || u >= 1)
                continue;
            const double cx = (ax + rx * t) / 256, cy = (ay + ry * t) / 256;
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy) {
                    const int x = int(std::floor(cx + dx / 64.0)), y = int(std::floor(cy + dy / 64.0));
                    if (x >= 0 && x < w && y >= 0 && y < h)
                        out[std::size_t(y * w + x)] = true;
                }
        }
    return out;
}

void buildPolyline(pelgra::vector::Stroker &s, const Line &v, bool closed)
{
    s.move(v[0].x, v[0].y);
    for (std::size_t i = 1; i < v.size(); ++i)
        s.line(v[i].x, v[i].y);
    if (closed)
        s.close();
}

// Every pixel within tol of the oracle (but those marked skip); else the
// first that is not, with its neighbours (drawn / area).
::testing::AssertionResult matches(const std::vector<int> &got, const std::vector<double> &want, int w, double tol,
                                   const std::vector<bool> &skip = {})
{
    const int h = int(got.size()) / w;
    for (std::size_t i = 0; i < got.size(); ++i)
        if (std::fabs(got[i] - want[i]) > tol && (skip.empty() || !skip[i])) {
            const int x = int(i % std::size_t(w)), y = int(i / std::size_t(w));
            auto f = ::testing::AssertionFailure();
            f << "pixel (" << x << ", " << y << ") " << got[i] << ", area gives " << want[i] << "; around it:\n";
            for (int v = std::max(0, y - 2); v <= std::min(h - 1, y + 2); ++v) {
                for (int u = std::max(0, x - 2); u <= std::min(w - 1, x + 2); ++u)
                    f << got[std::size_t(v * w + u)] << "/" << std::lround(want[std::size_t(v * w + u)]) << " ";
                f << "\n";
            }
            return f;
        }
    return ::testing::AssertionSuccess();
}

// Straight outlines: rounding and the 1/256 px grid. Curved ones also lose
// up to about 4/255 to flattening, twice where two arcs cross a pixel.
double toleranceOf(const Style &s)
{
    return s.cap == PELGRA_CAP_ROUND || s.join == PELGRA_JOIN_ROUND ? 7 : 2;
}

const int kCaps[] = {PELGRA_CAP_BUTT, PELGRA_CAP_ROUND, PELGRA_CAP_SQUARE};
const int kJoins[] = {PELGRA_JOIN_MITER, PELGRA_JOIN_ROUND, PELGRA_JOIN_BEVEL};

} // namespace

// ---- Exact areas ---------------------------------------------------------------

// A horizontal and a diagonal segment, and a zero-length one, with each
// cap and widths from a quarter pixel up.
TEST(StrokeArea, ThickSegmentsWithEachCap)
{
    const int w = 48, h = 36;
    const Line segments[] = {
        {{6.3, 12.6}, {40.2, 12.6}},
        {{5.1, 30.2}, {41.7, 6.9}},
        {{20.4, 20.7}, {20.4, 20.7}},
    };
    for (const Line &seg : segments)
        for (int cap : kCaps)
            for (double width : {0.25, 1.0, 3.7, 9.0}) {
                const Style s{width, cap};
                std::vector<Piece> pieces;
                strokePieces(pieces, seg, false, s);
                const pelgra_stroke st = styleOf(s);
                const std::vector<int> got = drawn(w, h, [&](SDL_Surface *d, const pelgra_paint *p) {
                    return pelgra_line(d, seg[0].x, seg[0].y, seg[1].x, seg[1].y, &st, p);
                });
                EXPECT_TRUE(matches(got, unionCoverage(pieces, w, h), w, toleranceOf(s)))
                    << describe(seg) << "cap " << cap << " width " << width;
            }
}

// Round caps and joins of wide strokes, on both sides of the width where
// the outliner hands arcs to the edge list (some 26 px), and a turn back.
TEST(StrokeArea, WideRoundCapsAndJoins)
{
    const int w = 112, h = 96;
    const Line paths[] = {
        {{30.3, 30.6}, {80.2, 40.1}, {50.7, 70.4}},
        {{28.5, 48.25}, {84.75, 48.25}, {40.5, 48.25}},
    };
    for (const Line &v : paths)
        for (double width : {24.0, 28.0, 44.0}) {
            const Style s{width, PELGRA_CAP_ROUND, PELGRA_JOIN_ROUND};
            std::vector<Piece> pieces;
            strokePieces(pieces, v, false, s);
            const pelgra_stroke st = styleOf(s);
            const std::vector<int> got =
                drawn(w, h, [&](SDL_Surface *d, const pelgra_paint *p) { return polyline(d, v, st, p); });
            EXPECT_TRUE(matches(got, unionCoverage(pieces, w, h), w, toleranceOf(s))) << describe(v) << "width " << width;
        }
}

// A square's stroke with miter joins is the outer square less the inner
// one: on whole pixels, 255 in the ring and nothing elsewhere; bevels cut
// the outer corners.
TEST(StrokeArea, SquareIsOuterLessInnerSquare)
{
    const int w = 40, h = 40;
    const double square[] = {10, 10, 30, 10, 30, 30, 10, 30};
    pelgra_stroke st = pelgra_stroke_style(4);
    const std::vector<int> got =
        drawn(w, h, [&](SDL_Surface *d, const pelgra_paint *p) { return pelgra_stroke_polygon(d, square, 4, &st, p); });
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool outer = x >= 8 && x < 32 && y >= 8 && y < 32, inner = x >= 12 && x < 28 && y >= 12 && y < 28;
            ASSERT_EQ(outer && !inner ? 255 : 0, got[std::size_t(y * w + x)]) << x << "," << y;
        }
    // The same square as a rounded box of radius 0, and off the grid.
    const std::vector<int> box = drawn(
        w, h, [&](SDL_Surface *d, const pelgra_paint *p) { return pelgra_stroke_rounded_box(d, 10, 10, 20, 20, 0, &st, p); });
    EXPECT_EQ(got, box);
    for (int join : kJoins) {
        const Style s{3.3, PELGRA_CAP_BUTT, join};
        const Line v = {{7.3, 9.1}, {31.6, 9.1}, {31.6, 33.8}, {7.3, 33.8}};
        std::vector<Piece> pieces;
        strokePieces(pieces, v, true, s);
        st = styleOf(s);
        EXPECT_TRUE(matches(drawn(w, h, [&](SDL_Surface *d, const pelgra_paint *p) {
                                const double xy[] = {v[0].x, v[0].y, v[1].x, v[1].y, v[2].x, v[2].y, v[3].x, v[3].y};
                                return pelgra_stroke_polygon(d, xy, 4, &st, p);
                            }),
                            unionCoverage(pieces, w, h), w, toleranceOf(s)))
            << "join " << join;
    }
}

// Random polylines, open and closed, with every cap and join, sharp turns,
// short segments beside wide strokes and self-crossings; exact but where
// edges of the outline cross.
TEST(StrokeArea, RandomPolylinesWithEachCapAndJoin)
{
    Rng rng(17);
    const int w = 40, h = 32;
    for (int n = 0; n < int(casesHere(600, 8)); ++n) {
        Line v;
        const int count = rng.range(2, 6);
        for (int i = 0; i < count; ++i)
            v.push_back({rng.range(0, w * 64) / 64.0, rng.range(0, h * 64) / 64.0});
        Style s{rng.range(1, 14 * 8) / 8.0, kCaps[n % 3], kJoins[n / 3 % 3], 1 + rng.range(0, 90) / 10.0};
        const bool closed = n % 5 == 4 && count > 2;
        std::vector<Piece> pieces;
        strokePieces(pieces, v, closed, s);
        const pelgra_stroke st = styleOf(s);
        const std::vector<int> got = drawn(w, h, [&](SDL_Surface *d, const pelgra_paint *p) {
            if (!closed)
                return polyline(d, v, st, p);
            std::vector<double> xy;
            for (const P &q : v)
                xy.insert(xy.end(), {q.x, q.y});
            return pelgra_stroke_polygon(d, xy.data(), count, &st, p);
        });
        const std::vector<bool> crossed =
            crossingPixels(w, h, st, [&](pelgra::vector::Stroker &k) { buildPolyline(k, v, closed); });
        ASSERT_TRUE(matches(got, unionCoverage(pieces, w, h), w, toleranceOf(s), crossed))
            << "case " << n << " " << describe(v) << (closed ? "closed" : "open") << " width " << s.width
            << " cap " << s.cap << " join " << s.join << " limit " << s.limit;
    }
}

// Two segments meeting at 30 and at 28 degrees: with limit 4 the first
// keeps its miter (1 / sin 15 = 3.86), the second turns bevel (4.13).
TEST(StrokeArea, MiterLimitSwitchesToBevel)
{
    const int w = 80, h = 40;
    for (double angle : {30.0, 28.0}) {
        const double a = angle * M_PI / 180;
        const Line v = {{70, 30.5}, {10, 30.5}, {10 + 60 * std::cos(a), 30.5 - 60 * std::sin(a)}};
        const Style s{4, PELGRA_CAP_BUTT, PELGRA_JOIN_MITER, 4};
        std::vector<Piece> pieces;
        strokePieces(pieces, v, false, s);
        const std::vector<int> got =
            drawn(w, h, [&](SDL_Surface *d, const pelgra_paint *p) { return polyline(d, v, styleOf(s), p); });
        EXPECT_TRUE(matches(got, unionCoverage(pieces, w, h), w, 2)) << angle;
        // The miter's tip reaches 2 / sin(angle / 2) = 7.7 px left of the
        // vertex's outer edge; the bevel stays within 2 px of the vertex.
        int leftmost = w;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (got[std::size_t(y * w + x)] > 0)
                    leftmost = std::min(leftmost, x);
        if (angle == 30.0)
            EXPECT_LE(leftmost, 3);
        else
            EXPECT_GE(leftmost, 7);
    }
}

// Curves: the stroke of the flattened curve, whose joins are round though
// the style's are miters, against the stroke of the curve sampled finely.
// A cubic with a cusp gets no spike: its pixels are whole within w / 2 of
// the curve and empty beyond (the cusp's tip, where the outline crowds the
// rasterizer's exact runs, between).
TEST(StrokeArea, CurvesHaveRoundJoinsInside)
{
    const int w = 48, h = 40;
    struct Curve {
        P p[4];
        bool cusp;
    };
    const Curve curves[] = {
        {{{4, 30}, {10, 2}, {40, 2}, {44, 34}}, false},
        {{{6, 6}, {42, 36}, {6, 36}, {42, 6}}, false},  // a loop
        {{{8, 34}, {44, 4}, {4, 4}, {40, 34}}, true},
    };
    for (const Curve &c : curves)
        for (double width : {1.5, 6.0, 14.0}) {
            Line fine;
            for (int i = 0; i <= 400; ++i) {
                const double t = i / 400.0, u = 1 - t;
                fine.push_back({u * u * u * c.p[0].x + 3 * u * u * t * c.p[1].x + 3 * u * t * t * c.p[2].x +
                                    t * t * t * c.p[3].x,
                                u * u * u * c.p[0].y + 3 * u * u * t * c.p[1].y + 3 * u * t * t * c.p[2].y +
                                    t * t * t * c.p[3].y});
            }
            pelgra_path *path = pelgra_path_create();
            pelgra_path_move_to(path, c.p[0].x, c.p[0].y);
            pelgra_path_cubic_to(path, c.p[1].x, c.p[1].y, c.p[2].x, c.p[2].y, c.p[3].x, c.p[3].y);
            pelgra_stroke st = pelgra_stroke_style(width);  // miter joins
            st.cap = PELGRA_CAP_ROUND;
            const std::vector<int> got =
                drawn(w, h, [&](SDL_Surface *d, const pelgra_paint *p) { return pelgra_stroke_path(d, path, &st, p); });
            pelgra_path_destroy(path);
            const std::string what = describe({c.p[0], c.p[1], c.p[2], c.p[3]}) + "width " + std::to_string(width);
            if (!c.cusp) {
                std::vector<Piece> pieces;
                strokePieces(pieces, fine, false, Style{width, PELGRA_CAP_ROUND, PELGRA_JOIN_ROUND});
                EXPECT_TRUE(matches(got, unionCoverage(pieces, w, h, false), w, 7)) << what;
                continue;
            }
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    double near = kInf;
                    for (const P &q : fine)
                        near = std::min(near, std::hypot(x + 0.5 - q.x, y + 0.5 - q.y));
                    const int v = got[std::size_t(y * w + x)];
                    if (near < width / 2 - 0.75) {
                        ASSERT_EQ(255, v) << what << " pixel (" << x << ", " << y << ")";
                    }
                    if (near > width / 2 + 0.75) {
                        ASSERT_EQ(0, v) << what << " pixel (" << x << ", " << y << ")";
                    }
                }
        }
}

// ---- Dashes ---------------------------------------------------------------------

// Dashes along a horizontal stroke on whole rows: each column is covered by
// the length of the dashes within it, laid out here from the pattern.
TEST(StrokeDashes, LengthsAddUp)
{
    const int w = 64, h = 6;
    struct Case {
        std::vector<double> pattern;
        double offset;
    };
    const Case cases[] = {
        {{4, 2}, 0},       {{4, 2}, 1},      {{4, 2}, -1.5},    {{3}, 0.25},          {{0.5, 0.25, 1, 2.25}, 100.3},
        {{5, 0, 2, 3}, 2}, {{2.5, 1.5}, 4},  {{60, 1}, -58.75}, {{1.0 / 8, 1.0 / 8}, 0},
    };
    for (const Case &c : cases) {
        pelgra_stroke st = pelgra_stroke_style(2);
        st.dashes = c.pattern.data();
        st.dash_count = int(c.pattern.size());
        st.dash_offset = c.offset;
        const std::vector<int> got =
            drawn(w, h, [&](SDL_Surface *d, const pelgra_paint *p) { return pelgra_line(d, 2, 3, 62, 3, &st, p); });
        std::vector<double> pattern = c.pattern;
        if (pattern.size() % 2 != 0)
            pattern.insert(pattern.end(), pattern.begin(), pattern.end());
        double period = 0;
        for (double e : pattern)
            period += e;
        for (int x = 0; x < w; ++x) {
            // Length of [x, x + 1] on, sampled finely (the on intervals'
            // ends lie on multiples of 1/8 and 1/20, whole at 1/40 px).
            double on = 0;
            for (int k = 0; k < 4000; ++k) {
                const double s = x + (k + 0.5) / 4000 - 2;
                if (s < 0 || s > 60)
                    continue;
                double ph = std::fmod(s + c.offset, period);
                if (ph < 0)
                    ph += period;
                std::size_t e = 0;
                while (ph >= pattern[e]) {
                    ph -= pattern[e];
                    e = (e + 1) % pattern.size();
                }
                on += e % 2 == 0 ? 1.0 / 4000 : 0;
            }
            for (int y = 0; y < h; ++y)
                ASSERT_NEAR(y == 2 || y == 3 ? 255 * on : 0, got[std::size_t(y * w + x)], 1.5)
                    << "pattern of " << c.pattern.size() << " offset " << c.offset << " pixel (" << x << ", " << y
                    << ")";
        }
    }
}

// Dashed polylines with every cap and join against the dashes laid out
// here: dashes that turn corners, dots, patterns of odd length.
TEST(StrokeDashes, RandomDashedPolylines)
{
    Rng rng(23);
    const int w = 40, h = 32;
    for (int n = 0; n < int(casesHere(300, 6)); ++n) {
        Line v;
        const int count = rng.range(2, 5);
        for (int i = 0; i < count; ++i)
            v.push_back({rng.range(0, w * 64) / 64.0, rng.range(0, h * 64) / 64.0});
        const Style s{rng.range(2, 8 * 8) / 8.0, kCaps[n % 3], kJoins[n / 3 % 3], 4};
        // Gaps of 2 px and more between the caps: dashes that pile up along
        // a row crowd the rasterizer's exact runs (see the header).
        std::vector<double> pattern;
        const int gap = 8 + int(std::ceil(s.width * (s.cap == PELGRA_CAP_BUTT ? 0 : s.cap == PELGRA_CAP_SQUARE ? 6 : 4)));
        for (int i = 0, m = rng.range(1, 4); i < m; ++i)
            pattern.push_back(i % 2 == 0 ? rng.range(n % 7 == 0 ? 0 : 1, 12 * 4) / 4.0 : rng.range(gap, gap + 40) / 4.0);
        if (pattern.size() % 2 != 0)
            pattern.back() = std::max(pattern.back(), gap / 4.0);
        const double offset = rng.range(-40, 40) / 4.0;
        std::vector<Piece> pieces;
        dashedPieces(pieces, v, s, pattern, offset);
        pelgra_stroke st = styleOf(s);
        st.dashes = pattern.data();
        st.dash_count = int(pattern.size());
        st.dash_offset = offset;
        const std::vector<int> got = drawn(w, h, [&](SDL_Surface *d, const pelgra_paint *p) { return polyline(d, v, st, p); });
        const std::vector<bool> crossed =
            crossingPixels(w, h, st, [&](pelgra::vector::Stroker &k) { buildPolyline(k, v, false); });
        ASSERT_TRUE(matches(got, unionCoverage(pieces, w, h), w, toleranceOf(s), crossed))
            << "case " << n << " " << describe(v) << "width " << s.width << " cap " << s.cap << " join " << s.join
            << " offset " << offset << " pattern " << describe([&] {
                   Line l;
                   for (double e : pattern)
                       l.push_back({e, 0});
                   return l;
               }());
    }
}

// On a closed square the dash across the start is one dash, with the
// corner's miter; a pattern on all along is the closed stroke itself; a
// pattern shorter than 1/256 px is the solid stroke.
TEST(StrokeDashes, ClosedSubpathsAndFinePatterns)
{
    const int w = 40, h = 40;
    const double square[] = {10, 10, 30, 10, 30, 30, 10, 30};
    auto draw = [&](std::vector<double> pattern, double offset) {
        pelgra_stroke st = pelgra_stroke_style(4);
        st.dashes = pattern.data();
        st.dash_count = int(pattern.size());
        st.dash_offset = offset;
        return drawn(w, h, [&](SDL_Surface *d, const pelgra_paint *p) { return pelgra_stroke_polygon(d, square, 4, &st, p); });
    };
    const std::vector<int> solid = draw({}, 0);
    // On for 4 px on either side of the start: the corner at (10, 10) is
    // whole, miter included; the corner at (30, 10) lies in a gap.
    const std::vector<int> across = draw({8, 32}, 4);
    for (int y = 8; y < 12; ++y)
        for (int x = 8; x < 12; ++x)
            EXPECT_EQ(255, across[std::size_t(y * w + x)]) << x << "," << y;
    EXPECT_EQ(255, across[std::size_t(9 * w + 13)]);
    EXPECT_EQ(0, across[std::size_t(9 * w + 14)]);
    EXPECT_EQ(255, across[std::size_t(13 * w + 9)]);
    EXPECT_EQ(0, across[std::size_t(14 * w + 9)]);
    EXPECT_EQ(0, across[std::size_t(9 * w + 30)]);
    EXPECT_EQ(solid, draw({100, 1}, 0));
    EXPECT_EQ(solid, draw({1.0 / 1024, 1.0 / 1024}, 0.3));
    EXPECT_EQ(solid, draw({1.0 / 1024, 0, 0}, 0));  // odd: twice 1/1024 a period
}

// A dash pattern that begins far outside the surface: the dashes that show
// are those of the same line begun nearer, the pattern moved in one step.
TEST(StrokeDashes, FarStartsKeepThePhase)
{
    const int w = 64, h = 8;
    const double pattern[] = {7, 3};
    pelgra_stroke st = pelgra_stroke_style(3);
    st.cap = PELGRA_CAP_ROUND;
    st.dashes = pattern;
    st.dash_count = 2;
    const std::vector<int> near =
        drawn(w, h, [&](SDL_Surface *d, const pelgra_paint *p) { return pelgra_line(d, -20, 4, 60, 4, &st, p); });
    const std::vector<int> far =
        drawn(w, h, [&](SDL_Surface *d, const pelgra_paint *p) { return pelgra_line(d, -1e7 - 20, 4, 60, 4, &st, p); });
    for (std::size_t i = 0; i < near.size(); ++i)
        ASSERT_NEAR(near[i], far[i], 1) << i % std::size_t(w) << "," << i / std::size_t(w);
}

// ---- One pass, agreement, symmetry --------------------------------------------

// A translucent stroke that crosses itself, overlaps at its joins and
// whose round-capped dashes meet: no pixel gets more than one blend.
TEST(StrokeBlend, OnePassNeverBlendsTwice)
{
    const int w = 64, h = 64;
    const double star[] = {32, 4, 50, 58, 4, 22, 60, 22, 14, 58};
    const double dashes[] = {6, 0.5};
    for (int variant = 0; variant < 3; ++variant) {
        TestSurface s(formatNamed("xrgb8888"), w, h, 1);
        s.fillPixels(0);
        const pelgra_paint paint = pelgra_paint_color(0xFFFFFF80);
        pelgra_stroke st = pelgra_stroke_style(7);
        st.join = variant == 1 ? PELGRA_JOIN_ROUND : PELGRA_JOIN_MITER;
        st.cap = PELGRA_CAP_ROUND;
        if (variant == 2) {
            st.dashes = dashes;
            st.dash_count = 2;
        }
        ASSERT_EQ(0, pelgra_polyline(s, star, 5, &st, &paint));
        // One blend of alpha 128 at full coverage: 128 of 255.
        int full = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int v = int(s.pixel(x, y) & 0xFF);
                ASSERT_LE(v, 128) << "variant " << variant << " pixel (" << x << ", " << y << ")";
                full += v == 128;
            }
        EXPECT_GT(full, 500) << variant;
    }
}

// The fill of a shape and a stroke of its outline with round joins cover
// the shape grown by half the width, as the fills draw it.
TEST(StrokeBlend, FillAndStrokeMakeTheGrownShape)
{
    const int w = 64, h = 56;
    auto both = [&](const std::function<int(SDL_Surface *, const pelgra_paint *)> &fill,
                    const std::function<int(SDL_Surface *, const pelgra_paint *)> &stroke) {
        // Where either is 0 or 255 the two passes' union is exact.
        const std::vector<int> a = drawn(w, h, fill), b = drawn(w, h, stroke);
        std::vector<int> u(a.size());
        for (std::size_t i = 0; i < a.size(); ++i)
            u[i] = a[i] == 0 ? b[i] : b[i] == 0 ? a[i] : a[i] == 255 || b[i] == 255 ? 255 : -1;
        return u;
    };
    pelgra_stroke st = pelgra_stroke_style(6);
    st.join = PELGRA_JOIN_ROUND;
    struct Case {
        const char *what;
        std::function<int(SDL_Surface *, const pelgra_paint *)> fill, stroke, grown;
    };
    const Case cases[] = {
        {"box", [](SDL_Surface *d, const pelgra_paint *p) { return pelgra_fill_rounded_box(d, 12.25, 10.5, 36, 30, 0, p); },
         [&](SDL_Surface *d, const pelgra_paint *p) { return pelgra_stroke_rounded_box(d, 12.25, 10.5, 36, 30, 0, &st, p); },
         [](SDL_Surface *d, const pelgra_paint *p) { return pelgra_fill_rounded_box(d, 9.25, 7.5, 42, 36, 3, p); }},
        {"circle", [](SDL_Surface *d, const pelgra_paint *p) { return pelgra_fill_circle(d, 31.5, 27.25, 16, p); },
         [&](SDL_Surface *d, const pelgra_paint *p) { return pelgra_stroke_circle(d, 31.5, 27.25, 16, &st, p); },
         [](SDL_Surface *d, const pelgra_paint *p) { return pelgra_fill_circle(d, 31.5, 27.25, 19, p); }},
        {"rounded box", [](SDL_Surface *d, const pelgra_paint *p) { return pelgra_fill_rounded_box(d, 12, 10, 36, 30, 5, p); },
         [&](SDL_Surface *d, const pelgra_paint *p) { return pelgra_stroke_rounded_box(d, 12, 10, 36, 30, 5, &st, p); },
         [](SDL_Surface *d, const pelgra_paint *p) { return pelgra_fill_rounded_box(d, 9, 7, 42, 36, 8, p); }},
    };
    for (const Case &c : cases) {
        const std::vector<int> u = both(c.fill, c.stroke), g = drawn(w, h, c.grown);
        for (std::size_t i = 0; i < u.size(); ++i) {
            ASSERT_NE(-1, u[i]) << c.what << ": fill and stroke both partial at " << i;
            ASSERT_NEAR(g[i], u[i], 5) << c.what << " pixel (" << i % std::size_t(w) << ", " << i / std::size_t(w) << ")";
        }
    }
}

// Strokes of shapes that are symmetric about the grid are symmetric to the
// last bit: circles, ellipses and boxes centred on a pixel or a corner,
// with each join, solid and dashed.
TEST(StrokeBlend, SymmetricShapesGiveSymmetricStrokes)
{
    const int w = 41, h = 41;
    for (double c : {20.0, 20.5})
        for (int join : kJoins)
            for (double width : {0.75, 3.0, 7.5}) {
                SCOPED_TRACE(testing::Message() << "centre " << c << " join " << join << " width " << width);
                pelgra_stroke st = pelgra_stroke_style(width);
                st.join = join;
                const std::vector<std::vector<int>> shapes = {
                    drawn(w, h, [&](SDL_Surface *d, const pelgra_paint *p) { return pelgra_stroke_circle(d, c, c, 13.3, &st, p); }),
                    drawn(w, h, [&](SDL_Surface *d, const pelgra_paint *p) { return pelgra_stroke_ellipse(d, c, c, 15, 9.5, 0, &st, p); }),
                    drawn(w, h, [&](SDL_Surface *d, const pelgra_paint *p) {
                        return pelgra_stroke_rounded_box(d, c - 14, c - 10, 28, 20, 6, &st, p);
                    }),
                    drawn(w, h, [&](SDL_Surface *d, const pelgra_paint *p) {
                        return pelgra_stroke_rounded_box(d, c - 14, c - 10, 28, 20, 0, &st, p);
                    }),
                };
                const int m = int(2 * c) - 1;
                for (std::size_t k = 0; k < shapes.size(); ++k)
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x) {
                            const int mx = m - x, my = m - y;
                            if (mx < 0 || mx >= w || my < 0 || my >= h)
                                continue;
                            const int v = shapes[k][std::size_t(y * w + x)];
                            ASSERT_EQ(v, shapes[k][std::size_t(y * w + mx)]) << "shape " << k << " at " << x << "," << y;
                            ASSERT_EQ(v, shapes[k][std::size_t(my * w + x)]) << "shape " << k << " at " << x << "," << y;
                        }
            }
}

// ---- Paths and degenerate input ------------------------------------------------

// 180-degree turns, exact and nearly so: half discs with round joins, flat
// ends with bevels and with miters past their limit; coincident and
// nearly coincident points change nothing.
TEST(StrokePaths, TurnsBackAndRepeatedPoints)
{
    const int w = 40, h = 24;
    const Line turns[] = {
        {{4.5, 10.25}, {30.75, 10.25}, {12.5, 10.25}},
        {{4.5, 6.5}, {30.75, 12.25}, {6, 6.5}},
        {{6, 4}, {30, 18}, {8, 4.002}},
        {{20.1, 3.2}, {20.1, 19.7}, {20.1, 9.5}, {20.1, 21.25}},
    };
    for (const Line &v : turns)
        for (int join : kJoins)
            for (int cap : kCaps) {
                const Style s{5, cap, join, 10};
                std::vector<Piece> pieces;
                strokePieces(pieces, v, false, s);
                const pelgra_stroke st = styleOf(s);
                const std::vector<int> got =
                    drawn(w, h, [&](SDL_Surface *d, const pelgra_paint *p) { return polyline(d, v, st, p); });
                EXPECT_TRUE(matches(got, unionCoverage(pieces, w, h), w, toleranceOf(s)))
                    << describe(v) << "join " << join << " cap " << cap;
            }
    // Repeated points, and points a hair apart, with miters that a segment
    // of no real direction would throw far.
    const Line clean = {{5, 5}, {20, 8}, {30, 20}, {8, 18}};
    const Line repeated = {{5, 5}, {5, 5}, {20, 8}, {20, 8}, {20, 8}, {30, 20}, {30 + 1e-9, 20 - 1e-9}, {8, 18}, {8, 18}};
    pelgra_stroke st = pelgra_stroke_style(6);
    st.miter_limit = 100;
    auto draw = [&](const Line &v) {
        return drawn(w, h, [&](SDL_Surface *d, const pelgra_paint *p) { return polyline(d, v, st, p); });
    };
    EXPECT_EQ(draw(clean), draw(repeated));
}

// Subpaths start, close and end as the path says: a lone move draws
// nothing, a move and a close draws a dot, a line after a close starts
// from the closed subpath's start; paths of the one-call shapes stroke as
// those shapes.
TEST(StrokePaths, SubpathsAndShapes)
{
    const int w = 48, h = 40;
    pelgra_stroke st = pelgra_stroke_style(4);
    st.cap = PELGRA_CAP_ROUND;
    auto strokeOf = [&](const std::function<void(pelgra_path *)> &build) {
        pelgra_path *path = pelgra_path_create();
        build(path);
        std::vector<int> got =
            drawn(w, h, [&](SDL_Surface *d, const pelgra_paint *p) { return pelgra_stroke_path(d, path, &st, p); });
        pelgra_path_destroy(path);
        return got;
    };
    auto shape = [&](const std::function<int(SDL_Surface *, const pelgra_paint *)> &call) { return drawn(w, h, call); };
    const std::vector<int> none(std::size_t(w * h), 0);
    EXPECT_EQ(none, strokeOf([](pelgra_path *p) { pelgra_path_move_to(p, 10, 10); }));
    EXPECT_EQ(shape([&](SDL_Surface *d, const pelgra_paint *p) { return pelgra_line(d, 10, 10, 10, 10, &st, p); }),
              strokeOf([](pelgra_path *p) {
                  pelgra_path_move_to(p, 10, 10);
                  pelgra_path_close(p);
              }));
    // A triangle, closed, then a line from its start: the triangle's stroke
    // with a segment from (5, 5) on, round-capped at its far end only.
    const std::vector<int> both = strokeOf([](pelgra_path *p) {
        pelgra_path_move_to(p, 5, 5);
        pelgra_path_line_to(p, 30, 5);
        pelgra_path_line_to(p, 20, 20);
        pelgra_path_close(p);
        pelgra_path_line_to(p, 5, 35);
    });
    std::vector<Piece> pieces;
    strokePieces(pieces, {{5, 5}, {30, 5}, {20, 20}}, true, Style{4, PELGRA_CAP_ROUND});
    strokePieces(pieces, {{5, 5}, {5, 35}}, false, Style{4, PELGRA_CAP_ROUND});
    EXPECT_TRUE(matches(both, unionCoverage(pieces, w, h), w, 7));
    // The shapes' paths.
    const double tri[] = {4, 6, 40, 10, 22, 34};
    EXPECT_EQ(shape([&](SDL_Surface *d, const pelgra_paint *p) { return pelgra_stroke_ellipse(d, 24, 20, 18, 11, 30, &st, p); }),
              strokeOf([](pelgra_path *p) { pelgra_path_add_ellipse(p, 24, 20, 18, 11, 30); }));
    EXPECT_EQ(shape([&](SDL_Surface *d, const pelgra_paint *p) { return pelgra_stroke_rounded_box(d, 4, 3, 38, 30, 7, &st, p); }),
              strokeOf([](pelgra_path *p) { pelgra_path_add_rounded_rect(p, 4, 3, 38, 30, 7); }));
    EXPECT_EQ(shape([&](SDL_Surface *d, const pelgra_paint *p) { return pelgra_stroke_pie(d, 24, 20, 15, -30, 200, &st, p); }),
              strokeOf([](pelgra_path *p) { pelgra_path_add_pie(p, 24, 20, 15, -30, 200); }));
    EXPECT_EQ(shape([&](SDL_Surface *d, const pelgra_paint *p) { return pelgra_stroke_polygon(d, tri, 3, &st, p); }),
              strokeOf([&](pelgra_path *p) { pelgra_path_add_polygon(p, tri, 3); }));
    EXPECT_EQ(shape([&](SDL_Surface *d, const pelgra_paint *p) { return pelgra_arc(d, 24, 20, 16, 12, 200, -60, &st, p); }),
              strokeOf([](pelgra_path *p) { pelgra_path_arc(p, 24, 20, 16, 12, 200, -60); }));
    // An arc of no length is a dot.
    EXPECT_EQ(shape([&](SDL_Surface *d, const pelgra_paint *p) { return pelgra_line(d, 40, 20, 40, 20, &st, p); }),
              shape([&](SDL_Surface *d, const pelgra_paint *p) { return pelgra_arc(d, 24, 20, 16, 12, 0, 0, &st, p); }));
}

// ---- Hostile input, clipping, locks, costs -------------------------------------

// Bad styles, numbers and pointers: -1, nothing drawn, nothing allocated;
// width 0 and empty shapes: 0 and nothing drawn.
TEST(StrokeHostile, BadArgumentsAreRefusedBeforeAnything)
{
    InterposeScope scope;
    TestSurface s(formatNamed("argb8888"), 16, 16, 1);
    pelgra_path *path = pelgra_path_create();
    pelgra_path_move_to(path, 1, 1);
    pelgra_path_line_to(path, 12, 9);
    const pelgra_paint good = pelgra_paint_color(0xFFFFFFFF);
    pelgra_paint badMode = good;
    badMode.blend = 9;
    const double zeros[] = {0, 0}, negative[] = {3, -1}, nan[] = {3, kNaN}, inf[] = {kInf, 1}, dashes[] = {3, 1};
    auto style = [](const std::function<void(pelgra_stroke &)> &change) {
        pelgra_stroke st = pelgra_stroke_style(3);
        change(st);
        return st;
    };
    const pelgra_stroke ok = pelgra_stroke_style(3);
    const std::vector<std::pair<const char *, pelgra_stroke>> badStyles = {
        {"width NaN", style([](pelgra_stroke &t) { t.width = kNaN; })},
        {"width inf", style([](pelgra_stroke &t) { t.width = kInf; })},
        {"width < 0", style([](pelgra_stroke &t) { t.width = -1; })},
        {"cap 3", style([](pelgra_stroke &t) { t.cap = 3; })},
        {"cap -1", style([](pelgra_stroke &t) { t.cap = -1; })},
        {"join 3", style([](pelgra_stroke &t) { t.join = 3; })},
        {"limit 0.5", style([](pelgra_stroke &t) { t.miter_limit = 0.5; })},
        {"limit NaN", style([](pelgra_stroke &t) { t.miter_limit = kNaN; })},
        {"limit inf", style([](pelgra_stroke &t) { t.miter_limit = kInf; })},
        {"dash count < 0", style([&](pelgra_stroke &t) { t.dashes = dashes, t.dash_count = -1; })},
        {"dashes NULL", style([](pelgra_stroke &t) { t.dash_count = 2; })},
        {"dash < 0", style([&](pelgra_stroke &t) { t.dashes = negative, t.dash_count = 2; })},
        {"dash NaN", style([&](pelgra_stroke &t) { t.dashes = nan, t.dash_count = 2; })},
        {"dash inf", style([&](pelgra_stroke &t) { t.dashes = inf, t.dash_count = 2; })},
        {"dashes all 0", style([&](pelgra_stroke &t) { t.dashes = zeros, t.dash_count = 2; })},
        {"offset NaN", style([&](pelgra_stroke &t) { t.dashes = dashes, t.dash_count = 2, t.dash_offset = kNaN; })},
        {"offset inf", style([](pelgra_stroke &t) { t.dash_offset = -kInf; })},
    };
    const double tri[] = {1, 1, 10, 2, 5, kNaN}, flat[] = {1, 1, 10, 2, 5, 12};
    struct Case {
        std::string what;
        int want;
        std::function<int()> call;
    };
    std::vector<Case> cases;
    for (const auto &b : badStyles) {
        const pelgra_stroke *st = &b.second;
        cases.push_back({std::string("path, ") + b.first, -1, [&s, &good, path, st] { return pelgra_stroke_path(s, path, st, &good); }});
        cases.push_back({std::string("line, ") + b.first, -1, [&s, &good, st] { return pelgra_line(s, 1, 1, 9, 9, st, &good); }});
        cases.push_back({std::string("empty box, ") + b.first, -1,
                         [&s, &good, st] { return pelgra_stroke_rounded_box(s, 1, 1, 0, 9, 2, st, &good); }});
    }
    const pelgra_stroke zero = pelgra_stroke_style(0), *o = &ok;
    const std::vector<Case> others = {
        {"NULL style", -1, [&] { return pelgra_line(s, 1, 1, 9, 9, nullptr, &good); }},
        {"NULL paint", -1, [&] { return pelgra_line(s, 1, 1, 9, 9, o, nullptr); }},
        {"NULL surface", -1, [&] { return pelgra_line(nullptr, 1, 1, 9, 9, o, &good); }},
        {"bad mode", -1, [&] { return pelgra_stroke_circle(s, 8, 8, 5, o, &badMode); }},
        {"NULL path", -1, [&] { return pelgra_stroke_path(s, nullptr, o, &good); }},
        {"line NaN", -1, [&] { return pelgra_line(s, 1, kNaN, 9, 9, o, &good); }},
        {"polyline NaN", -1, [&] { return pelgra_polyline(s, tri, 3, o, &good); }},
        {"polyline n < 0", -1, [&] { return pelgra_polyline(s, flat, -1, o, &good); }},
        {"polyline NULL", -1, [&] { return pelgra_polyline(s, nullptr, 2, o, &good); }},
        {"polygon NaN", -1, [&] { return pelgra_stroke_polygon(s, tri, 3, o, &good); }},
        {"arc rx < 0", -1, [&] { return pelgra_arc(s, 8, 8, -1, 3, 0, 90, o, &good); }},
        {"arc inf end", -1, [&] { return pelgra_arc(s, 8, 8, 1, 3, 0, kInf, o, &good); }},
        {"circle r < 0", -1, [&] { return pelgra_stroke_circle(s, 8, 8, -2, o, &good); }},
        {"ellipse NaN angle", -1, [&] { return pelgra_stroke_ellipse(s, 8, 8, 3, 2, kNaN, o, &good); }},
        {"box h < 0", -1, [&] { return pelgra_stroke_rounded_box(s, 1, 1, 5, -5, 1, o, &good); }},
        {"pie NaN start", -1, [&] { return pelgra_stroke_pie(s, 8, 8, 5, kNaN, 90, o, &good); }},
        {"width 0", 0, [&] { return pelgra_stroke_path(s, path, &zero, &good); }},
        {"width 0 circle", 0, [&] { return pelgra_stroke_circle(s, 8, 8, 5, &zero, &good); }},
        {"circle r 0", 0, [&] { return pelgra_stroke_circle(s, 8, 8, 0, o, &good); }},
        {"box w 0", 0, [&] { return pelgra_stroke_rounded_box(s, 1, 1, 0, 5, 1, o, &good); }},
        {"pie equal angles", 0, [&] { return pelgra_stroke_pie(s, 8, 8, 5, 40, 40, o, &good); }},
        {"polygon of 2", 0, [&] { return pelgra_stroke_polygon(s, flat, 2, o, &good); }},
        {"polyline of 1", 0, [&] { return pelgra_polyline(s, flat, 1, o, &good); }},
        {"polyline of 0", 0, [&] { return pelgra_polyline(s, nullptr, 0, o, &good); }},
    };
    cases.insert(cases.end(), others.begin(), others.end());
    for (const Case &c : cases) {
        interpose.allocCalls = 0;
        EXPECT_EQ(c.want, c.call()) << c.what;
        EXPECT_TRUE(s.unchanged()) << c.what;
        if (c.want == -1) {
            EXPECT_EQ(0, interpose.allocCalls) << c.what;
        }
    }
    // Packed 4-bit pixels, over bytes of the test's own (some SDL 1.2s make
    // 8-bit surfaces when SDL_CreateRGBSurface is asked for fewer bits).
    Uint8 bytes[32] = {};
    SDL_Surface *packed = SDL_CreateRGBSurfaceFrom(bytes, 16, 4, 4, 8, 0, 0, 0, 0);
    ASSERT_NE(nullptr, packed);
    EXPECT_EQ(-1, pelgra_line(packed, 1, 1, 9, 2, &ok, &good));
    SDL_FreeSurface(packed);
    pelgra_path_destroy(path);
}

TEST(StrokeHostile, NothingOutsideTheClipRectangleOnAnyFormat)
{
    Rng rng(29);
    guardEveryFormat(rng, 30, 20, true, int(casesHere(60, 5)), [&](TestSurface &s, int i) {
        s.setClip(rng.range(-5, 25), rng.range(-5, 15), rng.range(0, 30), rng.range(0, 20));
        if (i % 7 == 0)
            s.setClipRaw(Sint16(rng.range(-40, 40)), Sint16(rng.range(-40, 40)), Uint16(rng.range(0, 80)),
                         Uint16(rng.range(0, 80)));
        pelgra_paint paint = pelgra_paint_color(rng.u32());
        paint.blend = i % 5;
        paint.antialias = i % 3 != 0;
        pelgra_stroke st = pelgra_stroke_style(rng.range(0, 40) / 4.0);
        st.cap = i % 3;
        st.join = i / 3 % 3;
        const double dashes[] = {rng.range(0, 20) / 2.0, rng.range(1, 20) / 2.0};
        if (i % 4 == 0) {
            st.dashes = dashes;
            st.dash_count = 2;
        }
        const double x = rng.range(-40, 70) / 2.0, y = rng.range(-40, 50) / 2.0;
        int r;
        switch (i % 4) {
        case 0: r = pelgra_stroke_circle(s, x, y, rng.range(0, 60) / 3.0, &st, &paint); break;
        case 1: r = pelgra_arc(s, x, y, rng.range(0, 60) / 3.0, rng.range(0, 30) / 3.0, i * 17.0, i * -29.0, &st, &paint); break;
        case 2: r = pelgra_stroke_rounded_box(s, x, y, rng.range(0, 40), rng.range(0, 30), rng.range(0, 10), &st, &paint); break;
        default: {
            std::vector<double> xy;
            for (int k = 0; k < 12; ++k)
                xy.push_back(rng.range(-20, 60) + rng.u8() / 256.0);
            r = pelgra_polyline(s, xy.data(), 6, &st, &paint);
        }
        }
        ASSERT_EQ(0, r);
        ASSERT_TRUE(s.unchangedOutside(clipWithin(s.get()->clip_rect, 30, 20)));
    });
}

// A clip rectangle only cuts: inside it a stroke draws what it draws on
// the whole surface, however much of the stroke (caps, joins, dashes, the
// disc of a round piece) lies beside it and is cut or taken as chords
// there. Within a level: where edges of the outline cross inside a pixel
// the summed area stands in, and the cut outline crosses itself in other
// places (a dash cut outside the rectangle, say).
TEST(StrokeHostile, ClippingChangesNothingInside)
{
    Rng rng(31);
    const int w = 48, h = 36;
    for (int i = 0; i < int(casesHere(120, 10)); ++i) {
        pelgra_stroke st = pelgra_stroke_style(rng.range(4, 4 * 34) / 4.0);
        st.cap = i % 3;
        st.join = i / 3 % 3;
        const double dashes[] = {rng.range(1, 40) / 2.0, rng.range(1, 20) / 2.0};
        if (i % 4 == 3) {
            st.dashes = dashes;
            st.dash_count = 2;
        }
        std::vector<double> xy;
        for (int k = 0; k < 6; ++k) {
            xy.push_back(rng.range(-40 * 4, (w + 40) * 4) / 4.0);
            xy.push_back(rng.range(-40 * 4, (h + 40) * 4) / 4.0);
        }
        const SDL_Rect c{Sint16(rng.range(0, w / 2)), Sint16(rng.range(0, h / 2)), Uint16(rng.range(1, w / 2)),
                         Uint16(rng.range(1, h / 2))};
        auto draw = [&](bool clipped) {
            TestSurface s(formatNamed("xrgb8888"), w, h, 1);
            s.fillPixels(0);
            if (clipped)
                s.setClip(c.x, c.y, c.w, c.h);
            pelgra_paint paint = pelgra_paint_color(0xFFFFFFFF);
            paint.blend = PELGRA_BLEND_SOURCE;
            EXPECT_EQ(0, pelgra_polyline(s, xy.data(), 6, &st, &paint));
            std::vector<int> cov;
            for (int y = c.y; y < c.y + c.h; ++y)
                for (int x = c.x; x < c.x + c.w; ++x)
                    cov.push_back(int(s.pixel(x, y) >> 16 & 0xFF));
            return cov;
        };
        const std::vector<int> whole = draw(false), cut = draw(true);
        for (std::size_t k = 0; k < whole.size(); ++k)
            ASSERT_LE(std::abs(whole[k] - cut[k]), 1)
                << "case " << i << " pixel " << k << " width " << st.width << " cap " << st.cap << " join " << st.join;
    }
}

TEST(StrokeHostile, LocksOnceAndDrawsNothingWhenTheLockFails)
{
    InterposeScope scope;
    TestSurface s(formatNamed("argb8888"), 24, 24, 3, mustLock());
    const pelgra_paint paint = pelgra_paint_color(0x336699FF);
    const double dashes[] = {2, 2};
    pelgra_stroke st = pelgra_stroke_style(3);
    st.dashes = dashes;
    st.dash_count = 2;
    ASSERT_EQ(0, pelgra_stroke_circle(s, 12, 12, 8, &st, &paint));
    EXPECT_EQ(1, interpose.lockCalls);
    EXPECT_EQ(1, interpose.unlockCalls);
    EXPECT_FALSE(s.changedPixels().empty());
    s.snapshot();
    interpose.failLocks = 1;
    EXPECT_EQ(-1, pelgra_stroke_circle(s, 12, 12, 6, &st, &paint));
    EXPECT_TRUE(s.unchanged());
    EXPECT_EQ(1, interpose.unlockCalls);
}

// Far coordinates and huge widths are clipped before rasterising: the
// outline holds what the clip rectangle needs, however long the path and
// its dashes; a width of 10^6 covers the surface; a pattern that would lay
// more dash ends than the budget where they show is refused.
TEST(StrokeHostile, FarCoordinatesHugeWidthsAndFineDashesAreCheap)
{
    const SDL_Rect clip{0, 0, 64, 48};
    auto edgesOf = [&](const pelgra_stroke &st, const std::function<void(pelgra::vector::Stroker &)> &build) {
        pelgra::vector::StrokeStyle style;
        EXPECT_TRUE(pelgra::vector::strokeStyleOf(st, style));
        pelgra::vector::EdgeList edges(clip);
        {
            pelgra::vector::Stroker s(edges, style);
            build(s);
            s.finish();
        }
        edges.finish();
        return edges.failed() ? std::size_t(-1) : edges.size();
    };
    const double fine[] = {0.25, 0.25};
    pelgra_stroke st = pelgra_stroke_style(2);
    st.cap = PELGRA_CAP_ROUND;
    st.dashes = fine;
    st.dash_count = 2;
    // A dashed line 2 * 10^9 px long across the surface: the dashes of its
    // 64 px in view and a little on either side.
    EXPECT_LT(edgesOf(st, [](pelgra::vector::Stroker &s) { s.move(-1e9, 20.5); s.line(1e9, 20.5); }), 8000u);
    // A dashed circle of radius 10^8 through the surface: only what shows.
    EXPECT_LT(edgesOf(st, [](pelgra::vector::Stroker &s) {
                  s.arc(pelgra::vector::circleArc(32, 1e8 + 10, 1e8, 1e8, 0, 360), true);
                  s.close();
              }),
              20000u);
    // Far vertices of a polyline with miters, and a pattern below 1/256 px.
    st.dashes = nullptr;
    st.dash_count = 0;
    st.join = PELGRA_JOIN_MITER;
    st.miter_limit = 1000;
    EXPECT_LT(edgesOf(st, [](pelgra::vector::Stroker &s) {
                  s.move(-1e15, 3);
                  s.line(30, 1e300);
                  s.line(30.5, 20);
                  s.line(1e12, -1e12);
              }),
              100u);
    // Round caps and joins that cannot be seen are their chords: a zigzag
    // left of the surface, 20 px wide, costs a few lines a vertex.
    {
        pelgra_stroke round = pelgra_stroke_style(20);
        round.cap = PELGRA_CAP_ROUND;
        round.join = PELGRA_JOIN_ROUND;
        pelgra::vector::StrokeStyle style;
        ASSERT_TRUE(pelgra::vector::strokeStyleOf(round, style));
        pelgra::vector::EdgeList edges(clip);
        {
            pelgra::vector::Stroker k(edges, style);
            k.move(-300, 0);
            for (int i = 1; i < 200; ++i)
                k.line(i % 2 == 0 ? -300 : -100, i * 0.25);
            k.finish();
        }
        edges.finish();
        EXPECT_LT(edges.lines(), 200u * 6);
    }
    // Widths beyond 2^25 px are drawn at 2^25: the round caps and joins of
    // wider ones are arcs no double places within a pixel, and their curve
    // work would escape the dash budget.
    {
        pelgra::vector::StrokeStyle style;
        ASSERT_TRUE(pelgra::vector::strokeStyleOf(pelgra_stroke_style(2.25e86), style));
        EXPECT_EQ(16777216.0, style.half);
        ASSERT_TRUE(pelgra::vector::strokeStyleOf(pelgra_stroke_style(33554432.0), style));
        EXPECT_EQ(16777216.0, style.half);
    }
    const double tiny[] = {1.0 / 1024, 1.0 / 1024};
    st.dashes = tiny;
    st.dash_count = 2;
    EXPECT_LT(edgesOf(st, [](pelgra::vector::Stroker &s) { s.move(-1e9, 20.5); s.line(1e9, 20.5); }), 20u);

    TestSurface s(formatNamed("xrgb8888"), 64, 48, 1);
    s.fillPixels(0);
    const pelgra_paint paint = pelgra_paint_color(0xFFFFFFFF);
    pelgra_stroke huge = pelgra_stroke_style(1e6);
    huge.cap = PELGRA_CAP_ROUND;
    huge.join = PELGRA_JOIN_ROUND;
    const double zigzag[] = {-3e5, 10, 40, 4e5, 3e5, -2e5};
    ASSERT_EQ(0, pelgra_polyline(s, zigzag, 3, &huge, &paint));
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(0xFFFFFFu, s.pixel(x, y)) << x << "," << y;
    // Dashes of 1/64 px on a stroke 2 * 10^5 px wide: some 10^7 dash ends
    // could reach the surface.
    s.fillPixels(0);
    s.snapshot();
    const double dense[] = {1.0 / 128, 1.0 / 128};
    huge.width = 2e5;
    huge.cap = PELGRA_CAP_BUTT;
    huge.dashes = dense;
    huge.dash_count = 2;
    EXPECT_EQ(-1, pelgra_line(s, -1e6, 24, 1e6, 24, &huge, &paint));
    EXPECT_TRUE(s.unchanged());
}

// The k-th allocation fails, for every k a call makes: -1, nothing drawn,
// nothing leaked.
TEST(StrokeHostile, AllocationFailureAtEverySite)
{
    pelgra_path *path = pelgra_path_create();
    for (int i = 0; i < 6; ++i)
        pelgra_path_add_ellipse(path, 10 + 3 * i, 12, 8, 5, i * 9.0);
    pelgra_path_move_to(path, 2, 30);
    pelgra_path_cubic_to(path, 40, 0, 0, 0, 38, 30);
    const double dashes[] = {3, 1.5, 0, 2};
    const std::vector<DrawCall> calls = {
        {"path", [&](SDL_Surface *s) {
             const pelgra_paint paint = pelgra_paint_color(0x80808080);
             pelgra_stroke st = pelgra_stroke_style(3);
             st.join = PELGRA_JOIN_ROUND;
             return pelgra_stroke_path(s, path, &st, &paint);
         }},
        {"dashed path", [&](SDL_Surface *s) {
             const pelgra_paint paint = pelgra_paint_color(0x80808080);
             pelgra_stroke st = pelgra_stroke_style(2.5);
             st.cap = PELGRA_CAP_ROUND;
             st.dashes = dashes;
             st.dash_count = 4;
             return pelgra_stroke_path(s, path, &st, &paint);
         }},
    };
    expectEveryAllocationFailureRefused(calls, 4);
    pelgra_path_destroy(path);
}
