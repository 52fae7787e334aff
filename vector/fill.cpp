// SPDX-License-Identifier: Zlib
// The fills: checks, the edges of the shape, one coverage pass under the
// lock, and the paint composited row by row.
#include <cmath>

#include "composite/composite_p.h"
#include "pelgra_vector.h"
#include "vector/fill_p.h"
#include "vector/path_p.h"
#include "vector/raster_p.h"
#include "vector/shapes_p.h"

namespace pelgra::vector {
namespace {

// Paints paths, ellipses, pies, rounded boxes and polygons onto a surface in one colour. The shape
// functions check their geometry and hand fill() a callback, which it runs only when the surface
// and paint are usable and there is something to draw. The callback feeds an EdgeList cut to the
// clip rectangle, the Rasterizer turns those edges into coverage, and PaintSink passes the
// coverage to the SolidRow that writes the pixels. The result is 0 on success, even when nothing
// is drawn, and -1 on failure.
class PaintSink final : public CoverageSink {
public:
    PaintSink(SDL_Surface *dst, composite::SolidRow &row) : dst_(dst), row_(row), bpp_(dst->format->BytesPerPixel) {}
    // The row sends a partial coverage through its per-pixel kernels.
    void span(int x, int y, int n, Uint8 cov) override { row_.span(at(x, y), n, cov); }
    void cells(int x, int y, int n, const Uint8 *cov) override { row_.cover(at(x, y), n, cov); }

private:
    Uint8 *at(int x, int y) const
    {
        // Pitch is in bytes, so x is scaled by the pixel size: with pitch 400 and 4 bytes per
        // pixel, (3, 2) is at byte 812. The products are formed in ptrdiff_t so that a large
        // surface cannot overflow int.
        return static_cast<Uint8 *>(dst_->pixels) + std::ptrdiff_t(y) * dst_->pitch + std::ptrdiff_t(x) * bpp_;
    }
    SDL_Surface *dst_;
    composite::SolidRow &row_;
    int bpp_;
};

// The clip rectangle within the surface.
SDL_Rect clipOf(const SDL_Surface *dst)
{
    const SDL_Rect &c = dst->clip_rect;
    // A clip rectangle at x -5 of width 20 on a surface 10 wide gives x0 = 0 and x1 = 10.
    const int32_t x0 = std::max<int32_t>(c.x, 0), y0 = std::max<int32_t>(c.y, 0);
    const int32_t x1 = std::min<int32_t>(int32_t(c.x) + c.w, dst->w), y1 = std::min<int32_t>(int32_t(c.y) + c.h, dst->h);
    // The size stays 0 by 0 when the rectangle misses the surface; a difference of -2 cast to
    // Uint16 would become 65534.
    SDL_Rect r{Sint16(x0), Sint16(y0), 0, 0};
    if (x1 > x0 && y1 > y0) {
        r.w = Uint16(x1 - x0);
        r.h = Uint16(y1 - y0);
    }
    return r;
}

bool ruleOf(int rule, FillRule *out)
{
    if (rule != PELGRA_FILL_NONZERO && rule != PELGRA_FILL_EVENODD)
        return false;
    *out = rule == PELGRA_FILL_NONZERO ? FillRule::NonZero : FillRule::EvenOdd;
    return true;
}

// Fills the outline build(EdgeBuilder &) draws, the geometry being
// checked already; an empty shape only has its surface and paint checked.
template <class Build>
int fill(SDL_Surface *dst, FillRule rule, const pelgra_paint *paint, bool empty, Build build)
{
    composite::Blend blend;
    if (dst == nullptr || dst->format == nullptr || paint == nullptr || !composite::blendFromInt(paint->blend, &blend))
        return -1;
    const composite::Format format(dst->format);
    if (!format.usable())
        return -1;
    composite::SolidRow row(format, paint->color, blend);
    const SDL_Rect clip = clipOf(dst);
    if (empty || clip.w == 0 || clip.h == 0 || row.inert())
        return 0;
    EdgeList edges(clip);
    EdgeBuilder builder{edges};
    build(builder);
    // Supplies the closing edge of a last contour left open, so it must run before prepare() reads
    // the edges.
    edges.finish();
    // After a failed allocation the list may lack edges, and filling it would paint a wrong shape.
    if (edges.failed())
        return -1;
    Rasterizer raster;
    if (!raster.prepare(edges, paint->antialias != 0))
        return -1;
    // Everything that can fail for lack of memory comes before the lock, so the returns above need
    // no unlock.
    if (SDL_MUSTLOCK(dst) && SDL_LockSurface(dst) < 0)
        return -1;
    int result = -1;
    // The pointer is read only after locking, since SDL may set it then; when null, the result
    // stays -1 and the unlock still runs.
    if (dst->pixels != nullptr) {
        PaintSink sink(dst, row);
        raster.run(rule, sink);
        result = 0;
    }
    if (SDL_MUSTLOCK(dst))
        SDL_UnlockSurface(dst);
    return result;
}

} // namespace

int fillOutline(SDL_Surface *dst, FillRule rule, const pelgra_paint *paint, bool empty,
                void (*build)(EdgeList &edges, void *context), void *context)
{
    // The callback runs before fill() returns, and the edge list dies with that call, so build
    // must not keep the reference.
    return fill(dst, rule, paint, empty, [&](EdgeBuilder &b) { build(b.edges, context); });
}

} // namespace pelgra::vector

using namespace pelgra::vector;

extern "C" {

PELGRA_API pelgra_paint pelgra_paint_color(Uint32 color) noexcept
{
    pelgra_paint p;
    p.color = color;
    p.blend = PELGRA_BLEND_OVER;
    p.antialias = 1;
    return p;
}

PELGRA_API int pelgra_fill_path(SDL_Surface *dst, const pelgra_path *path, int rule, const pelgra_paint *paint) noexcept
{
    FillRule r;
    if (path == nullptr || !ruleOf(rule, &r))
        return -1;
    return fill(dst, r, paint, false, [&](EdgeBuilder &b) { replayPath(*path, b.edges); });
}

PELGRA_API int pelgra_fill_circle(SDL_Surface *dst, double cx, double cy, double r, const pelgra_paint *paint) noexcept
{
    return pelgra_fill_ellipse(dst, cx, cy, r, r, 0, paint);
}

PELGRA_API int pelgra_fill_ellipse(SDL_Surface *dst, double cx, double cy, double rx, double ry, double angle,
                                   const pelgra_paint *paint) noexcept
{
    if (!finite(cx, cy, rx, ry, angle) || rx < 0 || ry < 0)
        return -1;
    // A zero radius encloses no area and succeeds without drawing, provided the surface and paint
    // are valid.
    return fill(dst, FillRule::NonZero, paint, rx == 0 || ry == 0, [&](EdgeBuilder &b) { ellipseShape(b, cx, cy, rx, ry, angle); });
}

PELGRA_API int pelgra_fill_pie(SDL_Surface *dst, double cx, double cy, double r, double start, double end,
                               const pelgra_paint *paint) noexcept
{
    if (!finite(cx, cy, r, start, end) || r < 0)
        return -1;
    const double sweep = pieSweep(start, end);
    return fill(dst, FillRule::NonZero, paint, r == 0 || sweep == 0, [&](EdgeBuilder &b) { pieShape(b, cx, cy, r, start, sweep); });
}

PELGRA_API int pelgra_fill_rounded_box(SDL_Surface *dst, double x, double y, double w, double h, double r,
                                       const pelgra_paint *paint) noexcept
{
    if (!finite(x, y, w, h, r) || w < 0 || h < 0 || r < 0)
        return -1;
    const double radii[4] = {r, r, r, r};
    return fill(dst, FillRule::NonZero, paint, w == 0 || h == 0, [&](EdgeBuilder &b) {
        if (r == 0)
            rectShape(b, x, y, w, h);
        else
            roundedRectShape(b, x, y, w, h, radii);
    });
}

PELGRA_API int pelgra_fill_polygon(SDL_Surface *dst, const double *xy, int n, int rule,
                                   const pelgra_paint *paint) noexcept
{
    FillRule fr;
    // A null xy is accepted when n is 0, which then counts as an empty shape.
    if (n < 0 || (n > 0 && xy == nullptr) || !ruleOf(rule, &fr))
        return -1;
    // EdgeList needs finite values. The count is doubled as size_t because 2 * n could overflow
    // int.
    for (std::size_t i = 0; i < 2 * std::size_t(n); ++i)
        if (!std::isfinite(xy[i]))
            return -1;
    return fill(dst, fr, paint, n < 3, [&](EdgeBuilder &b) { polygonShape(b, xy, n); });
}

} // extern "C"
