// SPDX-License-Identifier: Zlib
// Coverage of the rasterizer against areas computed here, independently:
// polygon-square intersections (simple polygons), a trapezoid
// decomposition with every crossing (any polygon, either rule), and the
// closed-form area of a disc over a square. Also the symmetry of shapes on
// the grid, whole-pixel rectangles, and the centre rule without
// anti-aliasing.
#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "surfaces.h"
#include "vector_testing.h"
#include "vector/edges_p.h"
#include "vector/raster_p.h"
#include "vector/shapes_p.h"

using namespace pgtest;
using pelgra::vector::EdgeList;
using pelgra::vector::FillRule;
using pelgra::vector::Rasterizer;

namespace {

struct Pt {
    double x, y;
};
using Contour = std::vector<Pt>;

// The coverage a pass hands out, per pixel of a w x h area (-1: never told).
struct Grid final : pelgra::vector::CoverageSink {
    int w, h;
    std::vector<int> cov;
    Grid(int w_, int h_) : w(w_), h(h_), cov(std::size_t(w_ * h_), -1) {}
    int at(int x, int y) const { return cov[std::size_t(y * w + x)]; }
    int value(int x, int y) const { return std::max(0, at(x, y)); }
    void put(int x, int y, int c)
    {
        ASSERT_TRUE(x >= 0 && x < w && y >= 0 && y < h) << "pixel (" << x << ", " << y << ") outside the clip";
        ASSERT_EQ(-1, at(x, y)) << "pixel (" << x << ", " << y << ") told twice";
        cov[std::size_t(y * w + x)] = c;
    }
    void span(int x, int y, int n, Uint8 c) override
    {
        EXPECT_GT(c, 0);
        for (int i = 0; i < n; ++i)
            put(x + i, y, c);
    }
    void cells(int x, int y, int n, const Uint8 *c) override
    {
        for (int i = 0; i < n; ++i)
            put(x + i, y, c[i]);
    }
};

SDL_Rect rect(int x, int y, int w, int h) { return SDL_Rect{Sint16(x), Sint16(y), Uint16(w), Uint16(h)}; }

// Every pass runs twice, the second time working every pixel out the exact
// way; both must give the same coverage.
Grid rasterize(const SDL_Rect &clip, FillRule rule, bool aa, const std::function<void(EdgeList &)> &build)
{
    EdgeList edges(clip);
    build(edges);
    edges.finish();
    EXPECT_FALSE(edges.failed());
    // The grid covers the whole surface; the clip is where the pass may write.
    Grid g(clip.x + clip.w, clip.y + clip.h), exact(g.w, g.h);
    Rasterizer r, e;
    EXPECT_TRUE(r.prepare(edges, aa));
    r.run(rule, g);
    e.exactEverywhere();
    EXPECT_TRUE(e.prepare(edges, aa));
    e.run(rule, exact);
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x)
            if (std::abs(g.value(x, y) - exact.value(x, y)) > 1) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") " << g.value(x, y) << ", worked out exactly "
                              << exact.value(x, y);
                return g;
            }
    return g;
}

Grid rasterize(const std::vector<Contour> &contours, int w, int h, FillRule rule, bool aa = true)
{
    return rasterize(rect(0, 0, w, h), rule, aa, [&](EdgeList &e) {
        for (const Contour &c : contours) {
            e.moveTo(c[0].x, c[0].y);
            for (std::size_t i = 1; i < c.size(); ++i)
                e.lineTo(c[i].x, c[i].y);
            e.close();
        }
    });
}

double onGrid(double v) { return std::floor(v * 256) / 256; }

std::string describe(const std::vector<Contour> &contours)
{
    std::ostringstream os;
    for (const Contour &c : contours) {
        os << "{";
        for (const Pt &p : c)
            os << "{" << p.x << ", " << p.y << "}, ";
        os << "} ";
    }
    return os.str();
}

// ---- Oracle 1: simple polygon clipped to a square ---------------------------

double shoelace(const Contour &p)
{
    double a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Pt &u = p[i], &v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a / 2;
}

Contour clipHalf(const Contour &in, const std::function<double(const Pt &)> &side)
{
    Contour out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const Pt &a = in[i], &b = in[(i + 1) % in.size()];
        const double sa = side(a), sb = side(b);
        if (sa >= 0)
            out.push_back(a);
        if ((sa >= 0) != (sb >= 0)) {
            const double t = sa / (sa - sb);
            out.push_back(Pt{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        }
    }
    return out;
}

double squareArea(const Contour &poly, int i, int j)
{
    Contour c = clipHalf(poly, [&](const Pt &p) { return p.x - i; });
    c = clipHalf(c, [&](const Pt &p) { return i + 1 - p.x; });
    c = clipHalf(c, [&](const Pt &p) { return p.y - j; });
    c = clipHalf(c, [&](const Pt &p) { return j + 1 - p.y; });
    return c.size() < 3 ? 0 : std::fabs(shoelace(c));
}

// ---- Oracle 2: trapezoids between every vertex and crossing -----------------

struct Seg {
    Pt a, b;  // a.y != b.y
    int dir;  // +1 downward
    double xAt(double y) const { return a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y); }
};

std::vector<Seg> segmentsOf(const std::vector<Contour> &contours)
{
    std::vector<Seg> s;
    for (const Contour &c : contours)
        for (std::size_t i = 0; i < c.size(); ++i) {
            const Pt &a = c[i], &b = c[(i + 1) % c.size()];
            if (a.y != b.y)
                s.push_back(Seg{a, b, b.y > a.y ? 1 : -1});
        }
    return s;
}

bool crossPoint(const Pt &p1, const Pt &p2, const Pt &q1, const Pt &q2, Pt &out)
{
    const double rx = p2.x - p1.x, ry = p2.y - p1.y, sx = q2.x - q1.x, sy = q2.y - q1.y;
    const double den = rx * sy - ry * sx;
    if (den == 0)
        return false;
    const double t = ((q1.x - p1.x) * sy - (q1.y - p1.y) * sx) / den;
    const double u = ((q1.x - p1.x) * ry - (q1.y - p1.y) * rx) / den;
    if (t <= 0 || t >= 1 || u <= 0 || u >= 1)
        return false;
    out = Pt{p1.x + rx * t, p1.y + ry * t};
    return true;
}

// Area over y in [y0, y1] between lines l and r (l left of r), within x in [c, c + 1].
double trapezoidInColumn(double l0, double l1, double r0, double r1, double y0, double y1, double c)
{
    std::vector<double> ts = {0, 1};
    for (double v : {c, c + 1.0}) {
        if ((l0 - v) * (l1 - v) < 0)
            ts.push_back((v - l0) / (l1 - l0));
        if ((r0 - v) * (r1 - v) < 0)
            ts.push_back((v - r0) / (r1 - r0));
    }
    std::sort(ts.begin(), ts.end());
    auto len = [&](double t) {
        const double l = l0 + (l1 - l0) * t, r = r0 + (r1 - r0) * t;
        return std::max(0.0, std::min(r, c + 1) - std::max(l, c));
    };
    double a = 0;
    for (std::size_t k = 0; k + 1 < ts.size(); ++k)
        a += (len(ts[k]) + len(ts[k + 1])) / 2 * (ts[k + 1] - ts[k]);
    return a * (y1 - y0);
}

// Exact area per pixel under the rule, and the pixels where edges cross.
struct Exact {
    int w, h;
    std::vector<double> area;
    std::vector<bool> crossed;
    double at(int x, int y) const { return area[std::size_t(y * w + x)]; }
    bool crossedAt(int x, int y) const { return crossed[std::size_t(y * w + x)]; }
};

Exact exactAreas(const std::vector<Contour> &contours, int w, int h, FillRule rule)
{
    Exact ex{w, h, std::vector<double>(std::size_t(w * h), 0), std::vector<bool>(std::size_t(w * h), false)};
    const std::vector<Seg> segs = segmentsOf(contours);
    std::vector<Pt> crossings;
    std::vector<Pt> all;  // every edge, horizontal ones too, for the crossings
    for (const Contour &c : contours)
        for (std::size_t i = 0; i < c.size(); ++i)
            all.push_back(c[i]), all.push_back(c[(i + 1) % c.size()]);
    for (std::size_t i = 0; i < all.size(); i += 2)
        for (std::size_t k = i + 2; k < all.size(); k += 2) {
            Pt p;
            if (crossPoint(all[i], all[i + 1], all[k], all[k + 1], p))
                crossings.push_back(p);
        }
    for (const Pt &p : crossings)
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                // The pixel of the crossing, and its neighbours when it lies
                // within 1/64 px of their side.
                const int x = int(std::floor(p.x + dx / 64.0)), y = int(std::floor(p.y + dy / 64.0));
                if (x >= 0 && x < w && y >= 0 && y < h)
                    ex.crossed[std::size_t(y * w + x)] = true;
            }
    for (int j = 0; j < h; ++j) {
        std::vector<double> ys = {double(j), double(j + 1)};
        for (const Seg &s : segs)
            for (double y : {s.a.y, s.b.y})
                if (y > j && y < j + 1)
                    ys.push_back(y);
        for (const Pt &p : crossings)
            if (p.y > j && p.y < j + 1)
                ys.push_back(p.y);
        std::sort(ys.begin(), ys.end());
        ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
        for (std::size_t k = 0; k + 1 < ys.size(); ++k) {
            const double y0 = ys[k], y1 = ys[k + 1], ym = (y0 + y1) / 2;
            struct In {
                double xm, x0, x1;
                int dir;
            };
            std::vector<In> in;
            for (const Seg &s : segs)
                if (std::min(s.a.y, s.b.y) <= y0 && std::max(s.a.y, s.b.y) >= y1)
                    in.push_back(In{s.xAt(ym), s.xAt(y0), s.xAt(y1), s.dir});
            std::sort(in.begin(), in.end(), [](const In &a, const In &b) { return a.xm < b.xm; });
            int wnd = 0;
            for (std::size_t e = 0; e + 1 < in.size(); ++e) {
                wnd += in[e].dir;
                const bool inside = rule == FillRule::NonZero ? wnd != 0 : (wnd & 1) != 0;
                if (!inside)
                    continue;
                const int c0 = std::max(0, int(std::floor(std::min(in[e].x0, in[e].x1))));
                const int c1 = std::min(w - 1, int(std::floor(std::max(in[e + 1].x0, in[e + 1].x1))));
                for (int c = c0; c <= c1; ++c)
                    ex.area[std::size_t(j * w + c)] +=
                        trapezoidInColumn(in[e].x0, in[e].x1, in[e + 1].x0, in[e + 1].x1, y0, y1, c);
            }
        }
    }
    return ex;
}

// ---- Oracle 3: a disc over a square ------------------------------------------

// The integral of sqrt(r^2 - u^2) from 0 to u.
double halfChord(double u, double r)
{
    u = std::max(-r, std::min(r, u));
    return (u * std::sqrt(std::max(0.0, r * r - u * u)) + r * r * std::asin(u / r)) / 2;
}

double discArea(double cx, double cy, double r, int i, int j)
{
    std::vector<double> xs = {double(i), double(i + 1), cx - r, cx + r};
    for (double y : {double(j), double(j + 1)})
        if (std::fabs(y - cy) < r) {
            const double d = std::sqrt(r * r - (y - cy) * (y - cy));
            xs.push_back(cx - d);
            xs.push_back(cx + d);
        }
    std::sort(xs.begin(), xs.end());
    double a = 0;
    for (std::size_t k = 0; k + 1 < xs.size(); ++k) {
        const double x0 = std::max(xs[k], double(i)), x1 = std::min(xs[k + 1], double(i + 1));
        if (x1 <= x0 || x0 < cx - r || x1 > cx + r)
            continue;
        const double xm = (x0 + x1) / 2, hm = std::sqrt(std::max(0.0, r * r - (xm - cx) * (xm - cx)));
        const bool topIsArc = cy + hm < j + 1, bottomIsArc = cy - hm > j;
        if ((topIsArc ? cy + hm : j + 1) <= (bottomIsArc ? cy - hm : j))
            continue;
        const double arc = halfChord(x1 - cx, r) - halfChord(x0 - cx, r);
        a += (topIsArc ? cy * (x1 - x0) + arc : (j + 1) * (x1 - x0)) -
             (bottomIsArc ? cy * (x1 - x0) - arc : j * (x1 - x0));
    }
    return a;
}

Contour starPolygon(Rng &rng, double cx, double cy, double rmax, int n)
{
    // Angles spread round the centre so that no gap reaches half a turn:
    // the polygon is star-shaped about the centre, hence simple.
    std::vector<double> angles;
    for (int i = 0; i < n; ++i)
        angles.push_back((i + 0.9 * double(rng.u32()) / 4294967296.0) / n * 2 * M_PI);
    Contour c;
    for (double a : angles) {
        const double r = rmax * (0.15 + 0.85 * double(rng.u32()) / 4294967296.0);
        c.push_back(Pt{onGrid(cx + r * std::cos(a)), onGrid(cy + r * std::sin(a))});
    }
    return c;
}

Contour randomPolygon(Rng &rng, int w, int h, int n)
{
    Contour c;
    for (int i = 0; i < n; ++i)
        c.push_back(Pt{rng.range(-512, w * 256 + 512) / 256.0, rng.range(-512, h * 256 + 512) / 256.0});
    return c;
}

const FillRule kRules[] = {FillRule::NonZero, FillRule::EvenOdd};

} // namespace

// Simple polygons (either rule gives the same shape), vertices on the grid,
// some reaching past the clip: every pixel within 1 of 255 x its area.
TEST(Coverage, SimplePolygonsAreExactToTheRounding)
{
    Rng rng(1);
    const int cases = int(casesHere(200, 5));
    for (int n = 0; n < cases; ++n) {
        const int w = 40, h = 30;
        const Contour poly = starPolygon(rng, rng.range(0, w), rng.range(0, h), rng.range(2, 30), rng.range(3, 24));
        for (FillRule rule : kRules) {
            const Grid g = rasterize({poly}, w, h, rule);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const double want = 255 * squareArea(poly, x, y);
                    ASSERT_LE(std::fabs(g.value(x, y) - want), 1.0)
                        << "case " << n << " rule " << int(rule) << " pixel (" << x << ", " << y << ") of "
                        << describe({poly});
                    if (want == 0) {
                        ASSERT_EQ(0, g.value(x, y)) << "case " << n << " coverage outside the polygon";
                    }
                }
        }
    }
}

// Self-intersecting polygons and overlapping contours (winding numbers of
// 2 and more, passages of the outline sharing pixels): exact but where
// edges cross.
TEST(Coverage, AnyPolygonIsExactOutsideCrossingPixels)
{
    Rng rng(2);
    const int cases = int(casesHere(300, 8));
    long checked = 0;
    for (int n = 0; n < cases; ++n) {
        const int w = 32, h = 24;
        std::vector<Contour> contours;
        if (n % 3 == 0) {
            contours.push_back(randomPolygon(rng, w, h, rng.range(3, 10)));
        } else {
            // Two or three overlapping stars, some turned the other way.
            for (int k = 0, m = rng.range(2, 3); k < m; ++k) {
                Contour c = starPolygon(rng, rng.range(4, w - 4), rng.range(4, h - 4), rng.range(3, 14), rng.range(3, 12));
                if (rng.range(0, 2) == 0)
                    std::reverse(c.begin(), c.end());
                contours.push_back(c);
            }
        }
        for (FillRule rule : kRules) {
            const Grid g = rasterize(contours, w, h, rule);
            const Exact ex = exactAreas(contours, w, h, rule);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    if (ex.crossedAt(x, y))
                        continue;
                    ++checked;
                    ASSERT_LE(std::fabs(g.value(x, y) - 255 * ex.at(x, y)), 1.0)
                        << "case " << n << " rule " << int(rule) << " pixel (" << x << ", " << y << ") of "
                        << describe(contours);
                }
        }
    }
    EXPECT_GT(checked, cases * 1000L);
}

// Thin slivers that pass through one pixel twice, with winding 0, 1 and 2
// in it, are exact too (the case the summed integral gets wrong), and so
// are edges that lie on one another.
TEST(Coverage, TwoPassagesThroughOnePixel)
{
    // Two long, nearly parallel triangles overlapping in a thin band, and a
    // thin loop out and back inside one row.
    const std::vector<std::vector<Contour>> shapes = {
        {{{1, 2}, {30, 2.5}, {30, 20}}, {{1, 2.25}, {30, 2.75}, {1, 20}}},
        {{{2, 5.25}, {28, 5.375}, {2, 5.5}, {28, 5.625}, {2, 5.75}}},
        // One contour twice: every edge passes twice the same way.
        {{{2.5, 2.25}, {27.75, 4.5}, {14.3, 19.6}}, {{2.5, 2.25}, {27.75, 4.5}, {14.3, 19.6}}},
    };
    for (const auto &contours : shapes)
        for (FillRule rule : kRules) {
            const Grid g = rasterize(contours, 32, 24, rule);
            const Exact ex = exactAreas(contours, 32, 24, rule);
            for (int y = 0; y < 24; ++y)
                for (int x = 0; x < 32; ++x)
                    if (!ex.crossedAt(x, y)) {
                        ASSERT_LE(std::fabs(g.value(x, y) - 255 * ex.at(x, y)), 1.0)
                            << "rule " << int(rule) << " pixel (" << x << ", " << y << ")";
                    }
        }
}

// Discs against their exact area: the flattened outline lies within 1/64
// px of the circle, so a pixel loses at most about 4/255.
TEST(Coverage, CirclesAgainstTheirArea)
{
    Rng rng(3);
    for (int n = 0; n < int(casesHere(60, 5)); ++n) {
        const double cx = rng.range(0, 40 * 64) / 64.0, cy = rng.range(0, 30 * 64) / 64.0;
        const double r = n < 4 ? 0.3 + n * 0.4 : rng.range(64, 25 * 64) / 64.0;
        const Grid g = rasterize(rect(0, 0, 40, 30), FillRule::NonZero, true,
                                 [&](EdgeList &e) { e.arc(pelgra::vector::circleArc(cx, cy, r, r, 0, 360)); });
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                const double want = 255 * discArea(cx, cy, r, x, y);
                ASSERT_LE(std::fabs(g.value(x, y) - want), 5.0)
                    << "centre (" << cx << ", " << cy << ") r " << r << " pixel (" << x << ", " << y << ")";
            }
    }
}

// A whole disc's outline runs outside and inside the circle alike, within
// 3/4 of 1/64 px either way. Its pixels err less than those of chords
// through points on the circle, which sag up to 1/64 px inward (about
// 4/255 and the rounding), and its summed coverage misses the disc's area
// by well under what such chords lose, pi r^2 (1 - sin h / h) with
// r h^2 / 8 = 1/64.
TEST(Coverage, WholeDiscsErrBothWays)
{
    Rng rng(11);
    for (int n = 0; n < int(casesHere(200, 8)); ++n) {
        const double cx = 30 + rng.range(0, 64) / 64.0, cy = 30 + rng.range(0, 64) / 64.0;
        const double r = rng.range(2 * 64, 28 * 64) / 64.0;
        const Grid g = rasterize(rect(0, 0, 60, 60), FillRule::NonZero, true,
                                 [&](EdgeList &e) { e.arc(pelgra::vector::circleArc(cx, cy, r, r, 0, 360)); });
        double sum = 0, worst = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x) {
                const double err = g.value(x, y) - 255 * discArea(cx, cy, r, x, y);
                sum += err;
                worst = std::max(worst, std::fabs(err));
            }
        const double h = std::sqrt(8.0 / (64 * r)), chords = 255 * M_PI * r * r * (1 - std::sin(h) / h);
        SCOPED_TRACE(testing::Message() << "centre (" << cx << ", " << cy << ") r " << r << ": summed error " << sum
                                        << ", chords " << -chords << ", worst pixel " << worst);
        EXPECT_LE(std::fabs(sum), 0.6 * chords);
        EXPECT_LE(worst, 4.0);
    }
}

// Centres on integers and halves: discs, ellipses and rounded boxes are
// mirror images of themselves to the last bit; a turned ellipse is
// symmetric about its centre.
TEST(Coverage, ShapesOnTheGridAreSymmetric)
{
    const int w = 41, h = 41;
    for (double c : {20.0, 20.5})
        for (double r : {0.5, 1.0, 3.25, 7.0, 12.5, 17.3}) {
            SCOPED_TRACE(testing::Message() << "centre " << c << " r " << r);
            const Grid disc = rasterize(rect(0, 0, w, h), FillRule::NonZero, true,
                                        [&](EdgeList &e) { e.arc(pelgra::vector::circleArc(c, c, r, r, 0, 360)); });
            const Grid oval = rasterize(rect(0, 0, w, h), FillRule::NonZero, true, [&](EdgeList &e) {
                e.arc(pelgra::vector::circleArc(c, c, r, r * 0.6, 0, 360));
            });
            const Grid turned = rasterize(rect(0, 0, w, h), FillRule::NonZero, true, [&](EdgeList &e) {
                e.arc(pelgra::vector::circleArc(c, c, r, r * 0.4, 0, 360, 33));
            });
            const double radii[4] = {r / 2, r / 2, r / 2, r / 2};
            const Grid box = rasterize(rect(0, 0, w, h), FillRule::NonZero, true, [&](EdgeList &e) {
                pelgra::vector::EdgeBuilder b{e};
                pelgra::vector::roundedRectShape(b, c - r, c - r * 0.75, 2 * r, 1.5 * r, radii);
            });
            // Mirror about the centre: pixel x and 2c - 1 - x (c an integer) or 2c - 1 - x (a half).
            const int m = int(2 * c) - 1;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const int mx = m - x, my = m - y;
                    if (mx < 0 || mx >= w || my < 0 || my >= h)
                        continue;
                    ASSERT_EQ(disc.value(x, y), disc.value(mx, y)) << x << "," << y;
                    ASSERT_EQ(disc.value(x, y), disc.value(x, my)) << x << "," << y;
                    ASSERT_EQ(disc.value(x, y), disc.value(y, x)) << x << "," << y;
                    ASSERT_EQ(oval.value(x, y), oval.value(mx, y)) << x << "," << y;
                    ASSERT_EQ(oval.value(x, y), oval.value(x, my)) << x << "," << y;
                    ASSERT_EQ(turned.value(x, y), turned.value(mx, my)) << x << "," << y;
                    ASSERT_EQ(box.value(x, y), box.value(mx, y)) << x << "," << y;
                    ASSERT_EQ(box.value(x, y), box.value(x, my)) << x << "," << y;
                }
        }
}

// Whole pixels give 255 inside and nothing at all outside, whatever the
// clip and under both rules; an inner rectangle turned the other way cuts a
// hole under both rules, one turned the same way only under even-odd.
TEST(Coverage, WholePixelRectanglesAndHoles)
{
    const Contour outer = {{3, 2}, {17, 2}, {17, 12}, {3, 12}};
    const Contour same = {{6, 4}, {10, 4}, {10, 9}, {6, 9}};
    const Contour reversed = {{6, 4}, {6, 9}, {10, 9}, {10, 4}};
    for (bool aa : {true, false})
        for (FillRule rule : kRules)
            for (const Contour *inner : {&same, &reversed}) {
                const Grid g = rasterize({outer, *inner}, 20, 14, rule, aa);
                const bool hole = rule == FillRule::EvenOdd || inner == &reversed;
                for (int y = 0; y < 14; ++y)
                    for (int x = 0; x < 20; ++x) {
                        const bool in = x >= 3 && x < 17 && y >= 2 && y < 12;
                        const bool inHole = x >= 6 && x < 10 && y >= 4 && y < 9;
                        const int want = in && !(hole && inHole) ? 255 : -1;
                        ASSERT_EQ(want, g.at(x, y) == 0 ? -1 : g.at(x, y))
                            << "aa " << aa << " rule " << int(rule) << " pixel (" << x << ", " << y << ")";
                    }
            }
}

// Without anti-aliasing a pixel is in when its centre is: on an edge, for
// left and top edges only.
TEST(Coverage, CentresWithoutAntialiasing)
{
    // Edges through pixel centres: columns 2.5 .. 5.5 take 2, 3, 4 (5's
    // centre is on the right edge); rows 1.5 .. 3.5 take 1 and 2.
    const Grid g = rasterize({{{2.5, 1.5}, {5.5, 1.5}, {5.5, 3.5}, {2.5, 3.5}}}, 8, 6, FillRule::NonZero, false);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(x >= 2 && x <= 4 && y >= 1 && y <= 2 ? 255 : -1, g.at(x, y)) << x << "," << y;

    // Random polygons: the winding number at each centre, counted here.
    Rng rng(4);
    for (int n = 0; n < int(casesHere(300, 6)); ++n) {
        const Contour poly = randomPolygon(rng, 24, 16, rng.range(3, 9));
        for (FillRule rule : kRules) {
            const Grid got = rasterize({poly}, 24, 16, rule, false);
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 24; ++x) {
                    const double cx = x + 0.5, cy = y + 0.5;
                    int wnd = 0;
                    for (std::size_t i = 0; i < poly.size(); ++i) {
                        Pt a = poly[i], b = poly[(i + 1) % poly.size()];
                        const int dir = b.y > a.y ? 1 : -1;
                        if (a.y > b.y)
                            std::swap(a, b);
                        // Rows from the top end up to, not including, the bottom end;
                        // a centre on the edge counts as right of it.
                        if (!(a.y <= cy && cy < b.y))
                            continue;
                        const double side = (b.x - a.x) * (cy - a.y) - (cx - a.x) * (b.y - a.y);
                        if (side <= 0)
                            wnd += dir;
                    }
                    const bool in = rule == FillRule::NonZero ? wnd != 0 : (wnd & 1) != 0;
                    ASSERT_EQ(in ? 255 : -1, got.at(x, y))
                        << "case " << n << " rule " << int(rule) << " pixel (" << x << ", " << y << ")";
                }
        }
    }
}

// The clip rectangle bounds what a pass touches, wherever the shape lies.
TEST(Coverage, PassesStayInTheClipRectangle)
{
    Rng rng(5);
    for (int n = 0; n < 200; ++n) {
        const SDL_Rect clip = rect(rng.range(0, 10), rng.range(0, 10), rng.range(1, 20), rng.range(1, 20));
        const Contour poly = randomPolygon(rng, 40, 40, rng.range(3, 12));
        for (bool aa : {true, false}) {
            const Grid g = rasterize(clip, FillRule::EvenOdd, aa, [&](EdgeList &e) {
                e.moveTo(poly[0].x, poly[0].y);
                for (const Pt &p : poly)
                    e.lineTo(p.x, p.y);
            });
            for (int y = 0; y < g.h; ++y)
                for (int x = 0; x < g.w; ++x)
                    if (x < clip.x || y < clip.y) {
                        ASSERT_EQ(-1, g.at(x, y));
                    }
        }
    }
}
