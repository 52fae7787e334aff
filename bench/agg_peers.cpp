// SPDX-License-Identifier: Zlib
// AGG as a peer of the drawing workloads, on the shared target's pixels:
// its integer primitives (Bresenham lines and ellipses, solid ellipses as
// spans), its anti-aliased outline renderer, and its scanline rasterizer
// with binary scanlines for polygons without anti-aliasing.
#include <agg_ellipse.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_outline_aa.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_outline_aa.h>
#include <agg_renderer_primitives.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_bin.h>

#include "peers.h"

namespace pbench {
namespace {

// XRGB8888 in little-endian memory is B, G, R, X: AGG's bgra32, which
// writes 255 into the unused byte where Pelgra writes 0 (the checks read
// the colour channels only).
using PixFmt = agg::pixfmt_bgra32;
using RenBase = agg::renderer_base<PixFmt>;

struct Agg {
    agg::rendering_buffer buffer;
    PixFmt pixfmt;
    RenBase base;
    Agg()
        : buffer(static_cast<agg::int8u *>(target()->pixels), unsigned(kWidth), unsigned(kHeight), target()->pitch),
          pixfmt(buffer), base(pixfmt)
    {
    }
};

Agg &agg()
{
    static Agg a;
    return a;
}

agg::rgba8 colour(double alpha) { return agg::rgba8(kR, kG, kB, agg::int8u(alpha * 255 + 0.5)); }

} // namespace

void aggLines()
{
    agg::renderer_primitives<RenBase> ren(agg().base);
    ren.line_color(colour(1.0));
    // Its coordinates are in 1/256 pixel; the last point is drawn too.
    for (const Line &l : lines())
        ren.line(l.x1 << 8, l.y1 << 8, l.x2 << 8, l.y2 << 8, true);
}

void aggAALines()
{
    static agg::line_profile_aa profile(1.0, agg::gamma_none());
    agg::renderer_outline_aa<RenBase> ren(agg().base, profile);
    ren.color(colour(1.0));
    agg::rasterizer_outline_aa<agg::renderer_outline_aa<RenBase>> ras(ren);
    for (const Line &l : lines()) {
        ras.move_to_d(l.x1 + 0.5, l.y1 + 0.5);
        ras.line_to_d(l.x2 + 0.5, l.y2 + 0.5);
        ras.render(false);
    }
}

void aggCircles(bool fill, double alpha)
{
    agg::renderer_primitives<RenBase> ren(agg().base);
    ren.line_color(colour(alpha));
    ren.fill_color(colour(alpha));
    for (const Circle &c : circles()) {
        if (fill)
            ren.solid_ellipse(c.x, c.y, c.r, c.r);
        else
            ren.ellipse(c.x, c.y, c.r, c.r);
    }
}

void aggAACircles()
{
    static agg::line_profile_aa profile(1.0, agg::gamma_none());
    agg::renderer_outline_aa<RenBase> ren(agg().base, profile);
    ren.color(colour(1.0));
    agg::rasterizer_outline_aa<agg::renderer_outline_aa<RenBase>> ras(ren);
    for (const Circle &c : circles()) {
        agg::ellipse e(c.x + 0.5, c.y + 0.5, c.r, c.r);
        ras.add_path(e);
    }
}

void aggPolygons(int n)
{
    agg::rasterizer_scanline_aa<> ras;
    ras.clip_box(0, 0, kWidth, kHeight);
    ras.filling_rule(agg::fill_even_odd);
    // A pixel is in when at least half of it is covered.
    ras.gamma(agg::gamma_threshold(0.5));
    agg::scanline_bin sl;
    agg::renderer_scanline_bin_solid<RenBase> ren(agg().base);
    ren.color(colour(1.0));
    for (const Polygon &p : polygons(n)) {
        ras.reset();
        ras.move_to_d(p.vx[0] + 0.5, p.vy[0] + 0.5);
        for (int i = 1; i < n; ++i)
            ras.line_to_d(p.vx[i] + 0.5, p.vy[i] + 0.5);
        ras.close_polygon();
        agg::render_scanlines(ras, sl, ren);
    }
}

} // namespace pbench
