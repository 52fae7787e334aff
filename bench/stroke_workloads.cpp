// SPDX-License-Identifier: Zlib
// Stroke workloads W15 and W16: W4's lines 5 px wide with round caps, and
// dashed polylines with miter joins; Pelgra against AGG's conv_stroke and
// conv_dash, and cairo.
#include <agg_conv_dash.h>
#include <agg_conv_stroke.h>
#include <agg_path_storage.h>

#include "agg_fill.h"
#include "pelgra_vector.h"
#include "peers.h"

namespace pbench {
namespace {

// Each polyline is a flat array of 200 doubles, x and y in turn.
constexpr int kPolylines = 100, kVertices = 100;
// In cairo's terms a join turns from miter to bevel where 1/sin(angle/2) exceeds the limit: at 4,
// for angles below about 29 degrees.
constexpr double kMiterLimit = 4;
// 10 px drawn, then 5 px left out, a period of 15 px.
const double kDashes[] = {10, 5};

// 100 polylines of 100 vertices each, anywhere in the target.
const std::vector<std::vector<double>> &polylines()
{
    // The fixed seed and the single shared copy give every library the same polylines.
    static const std::vector<std::vector<double>> v = [] {
        SplitMix64 rng(16);
        std::vector<std::vector<double>> out(kPolylines);
        for (std::vector<double> &p : out)
            for (int i = 0; i < kVertices; ++i) {
                // The x must be drawn before the y: both come from one generator, so another order
                // makes other shapes.
                p.push_back(rng.range(0, kWidth - 1) + 0.5);
                p.push_back(rng.range(0, kHeight - 1) + 0.5);
            }
        return out;
    }();
    return v;
}

// Stroking rasterizers differ by a level or two along edges, and in how
// far round caps are flattened; the shapes must match.
const Tolerance kStrokes{8, 0.03, 0.98, 1.02};

// Registers the same lines under one key for each library. Width, cap and the half-pixel offset
// must stay equal in all of them, or the outputs no longer show the same shapes.
void thickLines()
{
    const char *key = "W15.thick-line";
    pelgraCanvas(key, "line", kLines, [] {
        SDL_Surface *t = target();
        const pelgra_paint paint = pelgra_paint_color(kOpaque);
        pelgra_stroke st = pelgra_stroke_style(5);
        st.cap = PELGRA_CAP_ROUND;
        for (const Line &l : lines())
            pelgra_line(t, l.x1 + 0.5, l.y1 + 0.5, l.x2 + 0.5, l.y2 + 0.5, &st, &paint);
    });
    canvasCase(key, "AGG conv_stroke", Kind::Peer, "line", kLines, 1.0, kStrokes, nullptr, [] {
        agg::path_storage path;
        // The stroke reads the path through a reference, so one pair of objects serves all lines
        // and the path must outlive the stroke.
        agg::conv_stroke<agg::path_storage> stroke(path);
        stroke.width(5);
        stroke.line_cap(agg::round_cap);
        for (const Line &l : lines()) {
            // Without this the path would keep the earlier lines, and each fill would draw them
            // again.
            path.remove_all();
            path.move_to(l.x1 + 0.5, l.y1 + 0.5);
            path.line_to(l.x2 + 0.5, l.y2 + 0.5);
            aggFill(stroke, aggColor(kOpaque));
        }
    });
    canvasCase(
        key, "cairo", Kind::Peer, "line", kLines, 1.5, kStrokes,
        [] {
            // The reset comes first because it sets width 1 and butt caps, which the next two
            // calls replace.
            resetCairo(CAIRO_ANTIALIAS_DEFAULT);
            cairo_set_line_width(targetCairo(), 5);
            cairo_set_line_cap(targetCairo(), CAIRO_LINE_CAP_ROUND);
        },
        [] { cairoLines(); });
}

// The style is given three times, once for each library: width 2, miter joins, the same limit and
// the same dashes. A change to one must be made in the others too.
void dashedPolylines()
{
    const char *key = "W16.dashed-polyline";
    pelgraCanvas(key, "polyline", kPolylines, [] {
        SDL_Surface *t = target();
        const pelgra_paint paint = pelgra_paint_color(kOpaque);
        pelgra_stroke st = pelgra_stroke_style(2);
        st.miter_limit = kMiterLimit;
        // The style holds a pointer to the array, whose two entries are counted by dash_count.
        st.dashes = kDashes;
        st.dash_count = 2;
        for (const std::vector<double> &p : polylines())
            pelgra_polyline(t, p.data(), kVertices, &st, &paint);
    });
    canvasCase(key, "AGG conv_dash", Kind::Peer, "polyline", kPolylines, 1.0, kStrokes, nullptr, [] {
        agg::path_storage path;
        agg::conv_dash<agg::path_storage> dash(path);
        dash.add_dash(kDashes[0], kDashes[1]);
        // The order of the chain matters: the centre line is cut into dashes first and each dash
        // is then outlined. The other way round, the outline itself would be dashed.
        agg::conv_stroke<agg::conv_dash<agg::path_storage>> stroke(dash);
        stroke.width(2);
        stroke.line_join(agg::miter_join);
        stroke.miter_limit(kMiterLimit);
        for (const std::vector<double> &p : polylines()) {
            path.remove_all();
            path.move_to(p[0], p[1]);
            for (int i = 1; i < kVertices; ++i)
                path.line_to(p[2 * std::size_t(i)], p[2 * std::size_t(i) + 1]);
            aggFill(stroke, aggColor(kOpaque));
        }
    });
    canvasCase(
        key, "cairo", Kind::Peer, "polyline", kPolylines, 1.5, kStrokes,
        [] {
            cairo_t *cr = targetCairo();
            // This clears the dashes and sets the miter limit to 10, so it has to precede the
            // settings below.
            resetCairo(CAIRO_ANTIALIAS_DEFAULT);
            cairo_set_line_width(cr, 2);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
            cairo_set_miter_limit(cr, kMiterLimit);
            cairo_set_dash(cr, kDashes, 2, 0);
        },
        [] {
            cairo_t *cr = targetCairo();
            for (const std::vector<double> &p : polylines()) {
                // All vertices go into one subpath, so the corners get joins, and the dash pattern
                // runs on across them.
                cairo_move_to(cr, p[0], p[1]);
                for (int i = 1; i < kVertices; ++i)
                    cairo_line_to(cr, p[2 * std::size_t(i)], p[2 * std::size_t(i) + 1]);
                // Stroking also empties the path, so the next polyline starts afresh with its
                // dashes at offset 0.
                cairo_stroke(cr);
            }
            // Flushing inside the run counts any work cairo has put off in its time.
            flushCairo();
        });
}

} // namespace

// Only adds the cases to the registry; the drawing waits in their closures.
void registerStrokeWorkloads()
{
    thickLines();
    dashedPolylines();
}

} // namespace pbench
