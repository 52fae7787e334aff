// SPDX-License-Identifier: Zlib
// AGG filling shapes on the shared target, for the vector and stroke
// workloads: its scanline rasterizer with a solid renderer on the target's
// own pixels.
#ifndef PELGRA_BENCH_AGG_FILL_H
#define PELGRA_BENCH_AGG_FILL_H

#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_u.h>

#include "bench.h"

namespace pbench {

// The XRGB target's bytes are B, G, R, X: AGG's BGRA format, whose blend
// of a plain colour leaves the colour channels as an XRGB target needs.
struct Agg {
    agg::rendering_buffer buffer;
    agg::pixfmt_bgra32 format;
    agg::renderer_base<agg::pixfmt_bgra32> base;
    agg::renderer_scanline_aa_solid<agg::renderer_base<agg::pixfmt_bgra32>> solid;
    agg::rasterizer_scanline_aa<> raster;
    agg::scanline_u8 scanline;
    Agg()
        : buffer(static_cast<agg::int8u *>(target()->pixels), unsigned(kWidth), unsigned(kHeight), target()->pitch),
          format(buffer), base(format), solid(base)
    {
    }
};

inline Agg &agg()
{
    static Agg a;
    return a;
}

template <class VertexSource>
void aggFill(VertexSource &shape, agg::rgba8 color, agg::filling_rule_e rule = agg::fill_non_zero)
{
    Agg &a = agg();
    a.raster.reset();
    a.raster.filling_rule(rule);
    a.raster.add_path(shape);
    a.solid.color(color);
    agg::render_scanlines(a.raster, a.scanline, a.solid);
}

inline agg::rgba8 aggColor(Uint32 rgba)
{
    return agg::rgba8(rgba >> 24, (rgba >> 16) & 0xFF, (rgba >> 8) & 0xFF, rgba & 0xFF);
}

} // namespace pbench

#endif
