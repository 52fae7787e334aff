// SPDX-License-Identifier: Zlib
// Drawing workloads W2 to W7 on the shared 1024x768 target, with Pelgra,
// its reference paths, pixman, cairo, AGG and SDL's own routines.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "pelgra_draw.h"
#include "peers.h"

namespace pbench {
namespace {

// ---- Peers' drawing loops ----------------------------------------------

Uint32 opaquePixel() { return SDL_MapRGB(target()->format, kR, kG, kB); }

// pixman takes 16-bit channels that are already multiplied by alpha. A byte times 257 fills the
// 16-bit range: 255 becomes 65535 and kR, which is 51, becomes 13107. With alpha 128/255 the red
// stored is 6579 and the alpha 32896. Without the multiplication by alpha, OVER would add too much
// colour. The caller owns the image returned.
pixman_image_t *solid(double alpha)
{
    const double a = alpha * 65535.0;
    pixman_color_t c;
    c.red = uint16_t(std::lround(kR * 257.0 * alpha));
    c.green = uint16_t(std::lround(kG * 257.0 * alpha));
    c.blue = uint16_t(std::lround(kB * 257.0 * alpha));
    c.alpha = uint16_t(std::lround(a));
    return pixman_image_create_solid_fill(&c);
}

// Created on the first call and kept until the program ends, so the box loop can ask for it once
// per box without building an image each time. The alpha is that of kHalf, whose low byte is 0x80,
// or 128.
pixman_image_t *solidHalf()
{
    static pixman_image_t *img = solid(128.0 / 255.0);
    return img;
}

// The plain Bresenham loop an application would write: all octants, one
// error term, one store per pixel.
void bresenham(Uint32 *px, int stride, int x0, int y0, int x1, int y1, Uint32 c)
{
    // dy is kept negative so that a single error term serves both axes, while sx and sy carry the
    // direction. From (0,0) to (3,1), dx is 3, dy is -1 and err starts at 2; the loop then stores
    // (0,0), (1,0), (2,1) and (3,1).
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        // Nothing is clipped here, so both ends must lie inside the target, as those of the shared
        // lines do. The stride counts pixels, not bytes.
        px[std::ptrdiff_t(y0) * stride + x0] = c;
        // Tested after the store, so the last point is drawn too and a line whose ends coincide
        // still gets its one pixel.
        if (x0 == x1 && y0 == y1)
            break;
        // Taken once, before either step, so that both tests see the same error and one pass can
        // move along x and y together. In the line from (0,0) to (3,1), e2 is 2 at (1,0), passes
        // both tests and leads diagonally to (2,1).
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// Draws with whatever antialiasing and alpha the case's prepare step handed to resetCairo, so one
// loop serves the smooth, hard-edged and translucent circle workloads.
void cairoCircles(bool fill)
{
    cairo_t *cr = targetCairo();
    for (const Circle &c : circles()) {
        // cairo_arc draws a line from the current point to the start of the arc if there is such a
        // point, so each circle has to begin with an empty path.
        cairo_new_path(cr);
        // Whole numbers are pixel corners in cairo. Adding 0.5 puts the centre in the middle of
        // pixel (c.x, c.y), which is what the integer coordinates mean to the other rasterisers.
        cairo_arc(cr, c.x + 0.5, c.y + 0.5, c.r, 0, 2 * M_PI);
        if (fill)
            cairo_fill(cr);
        else
            cairo_stroke(cr);
    }
    // Part of the run, so whatever cairo still has to finish is counted in its time.
    flushCairo();
}

// n must not exceed 10, the size of the vertex arrays in Polygon, and must be the count that
// polygons(n) was asked for.
void cairoPolygons(int n)
{
    cairo_t *cr = targetCairo();
    for (const Polygon &p : polygons(n)) {
        cairo_move_to(cr, p.vx[0] + 0.5, p.vy[0] + 0.5);
        for (int i = 1; i < n; ++i)
            cairo_line_to(cr, p.vx[i] + 0.5, p.vy[i] + 0.5);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    flushCairo();
}

// ---- Families built on the spans --------------------------------------------

using CircleFn = int(SDL_Surface *, Sint16, Sint16, Sint16, Uint32) noexcept;

// aggGoal is the goal against AGG's row, aggRun draws that row.
void circleWorkload(const char *key, CircleFn *f, Uint32 color, bool fill, cairo_antialias_t aa, const char *aggName,
                    double aggGoal, std::function<void()> aggRun)
{
    // f and color are captured by value because the lambda runs long after this function has
    // returned.
    pelgraCanvas(key, "circle", kCircles, [f, color] {
        SDL_Surface *t = target();
        for (const Circle &c : circles())
            f(t, c.x, c.y, c.r, color);
    });
    // Read from the low byte of the packed colour, so cairo blends with the same alpha as Pelgra:
    // 0x80 gives 128/255 and 0xFF gives 1. The AGG row does not get it from here; its alpha is
    // fixed inside aggRun and has to be kept in step by the caller.
    const double alpha = (color & 0xFF) / 255.0;
    // Outlines differ in shape between rasterisers; fills only along edges.
    const Tolerance tol = fill ? Tolerance{4, 0.05, 0.9, 1.1} : Tolerance{40, 0.6, 0.5, 2.0};
    canvasCase(key, "cairo", Kind::Peer, "circle", kCircles, 1.5, tol, [aa, alpha] { resetCairo(aa, alpha); },
               [fill] { cairoCircles(fill); });
    canvasCase(key, aggName, Kind::Peer, "circle", kCircles, aggGoal, tol, nullptr, std::move(aggRun));
}

void polygonWorkload(const char *key, int n)
{
    pelgraCanvas(key, "polygon", kPolygons, [n] {
        SDL_Surface *t = target();
        for (const Polygon &p : polygons(n)) {
            // Three vertices go through the triangle call and larger counts through the array
            // call, so the two W7 workloads time different entry points of Pelgra.
            if (n == 3)
                filledTrigonColor(t, p.vx[0], p.vy[0], p.vx[1], p.vy[1], p.vx[2], p.vy[2], kOpaque);
            else
                filledPolygonColor(t, p.vx, p.vy, n, kOpaque);
        }
    });
    // The channel limit of 0 counts a pixel with the slightest difference as a mismatch, but 5% of
    // the pixels may be such. On 1024x768 that is 39321 pixels, room for edges placed differently.
    const Tolerance edges{0, 0.05, 0.9, 1.1};
    canvasCase(key, "cairo", Kind::Peer, "polygon", kPolygons, 2.0, edges, [] { resetCairo(CAIRO_ANTIALIAS_NONE); },
               [n] { cairoPolygons(n); });
    canvasCase(key, "AGG scanline_bin", Kind::Peer, "polygon", kPolygons, 0, edges, nullptr, [n] { aggPolygons(n); });
}

} // namespace

// Only registers cases; the drawing happens later, when their functions are run. The lambdas keep
// the pointer t, so they rely on the shared target staying in place for as long as the cases
// exist.
void registerDrawWorkloads()
{
    SDL_Surface *t = target();
    const Tolerance exact{0, 0.0, 1.0, 1.0};

    // W2: opaque fills.
    pelgraCanvas("W2.fill-full", "fill", 1, [t] { boxColor(t, 0, 0, kWidth - 1, kHeight - 1, kOpaque); });
    canvasCase("W2.fill-full", "pixman_fill", Kind::Peer, "fill", 1, 1.0, exact, nullptr, [t] {
        // pixman counts the stride in 32-bit words, hence the pitch of 4096 bytes divided by 4.
        pixman_fill(static_cast<uint32_t *>(t->pixels), t->pitch / 4, 32, 0, 0, kWidth, kHeight, opaquePixel());
    });
    canvasCase("W2.fill-full", "SDL_FillRect", Kind::Peer, "fill", 1, 3.0, exact, nullptr,
               [t] { SDL_FillRect(t, nullptr, opaquePixel()); });
    canvasCase("W2.fill-full", "cairo", Kind::Peer, "fill", 1, 0, exact,
               [] { resetCairo(CAIRO_ANTIALIAS_NONE); }, [] {
                   cairo_paint(targetCairo());
                   flushCairo();
               });
    // This row has no run of its own and goes straight to addCase. figureOf must spell the key and
    // impl of the memset case exactly, since that text is the only link to it.
    Case limit;
    limit.key = "W2.fill-full";
    limit.impl = "memset (limit)";
    limit.kind = Kind::Limit;
    limit.unit = "fill";
    limit.figureOf = "W1.memset/memset";
    addCase(std::move(limit));

    // boxColor takes inclusive corners, while the peers take a width and height. A box at x = 100
    // ends at 163, which makes 64 pixels; without the -1 Pelgra would fill 65 and fail the exact
    // check.
    pelgraCanvas("W2.fill-box64", "box", kBoxes, [t] {
        for (const Box &b : boxes())
            boxColor(t, b.x, b.y, Sint16(b.x + kBox - 1), Sint16(b.y + kBox - 1), kOpaque);
    });
    canvasCase("W2.fill-box64", "pixman_fill", Kind::Peer, "box", kBoxes, 1.0, exact, nullptr, [t] {
        // Mapped once before the loop, so the conversion of the colour is not charged to each box.
        const Uint32 p = opaquePixel();
        for (const Box &b : boxes())
            pixman_fill(static_cast<uint32_t *>(t->pixels), t->pitch / 4, 32, b.x, b.y, kBox, kBox, p);
    });
    canvasCase("W2.fill-box64", "SDL_FillRect", Kind::Peer, "box", kBoxes, 3.0, exact, nullptr, [t] {
        const Uint32 p = opaquePixel();
        for (const Box &b : boxes()) {
            SDL_Rect r{b.x, b.y, kBox, kBox};
            SDL_FillRect(t, &r, p);
        }
    });
    canvasCase("W2.fill-box64", "cairo", Kind::Peer, "box", kBoxes, 0, exact,
               [] { resetCairo(CAIRO_ANTIALIAS_NONE); }, [] {
                   cairo_t *cr = targetCairo();
                   for (const Box &b : boxes()) {
                       cairo_rectangle(cr, b.x, b.y, kBox, kBox);
                       cairo_fill(cr);
                   }
                   flushCairo();
               });

    // W3: the same with alpha 128. Peers round their blends differently.
    const Tolerance blend{3, 0.0, 0.98, 1.02};
    pelgraCanvas("W3.blend-box64", "box", kBoxes, [t] {
        for (const Box &b : boxes())
            boxColor(t, b.x, b.y, Sint16(b.x + kBox - 1), Sint16(b.y + kBox - 1), kHalf);
    });
    canvasCase("W3.blend-box64", "pixman OVER", Kind::Peer, "box", kBoxes, 1.2, blend, nullptr, [] {
        // The boxes overlap, and a pixel under two of them is blended twice. Over black, blue 204
        // becomes about 102 after one box and about 153 after two, so a peer has to draw every box
        // separately.
        for (const Box &b : boxes())
            pixman_image_composite32(PIXMAN_OP_OVER, solidHalf(), nullptr, targetPixman(), 0, 0, 0, 0, b.x, b.y,
                                     kBox, kBox);
    });
    canvasCase("W3.blend-box64", "cairo", Kind::Peer, "box", kBoxes, 0, blend,
               [] { resetCairo(CAIRO_ANTIALIAS_NONE, 128.0 / 255.0); }, [] {
                   cairo_t *cr = targetCairo();
                   // One path holding all the boxes would be filled in a single blend and lose the
                   // second blend where they overlap, so each box gets its own fill.
                   for (const Box &b : boxes()) {
                       cairo_rectangle(cr, b.x, b.y, kBox, kBox);
                       cairo_fill(cr);
                   }
                   flushCairo();
               });

    pelgraCanvas("W3.blend-full", "fill", 1, [t] { boxColor(t, 0, 0, kWidth - 1, kHeight - 1, kHalf); });
    canvasCase("W3.blend-full", "pixman OVER", Kind::Peer, "fill", 1, 1.0, blend, nullptr, [] {
        pixman_image_composite32(PIXMAN_OP_OVER, solidHalf(), nullptr, targetPixman(), 0, 0, 0, 0, 0, 0, kWidth,
                                 kHeight);
    });
    canvasCase("W3.blend-full", "cairo", Kind::Peer, "fill", 1, 0, blend,
               [] { resetCairo(CAIRO_ANTIALIAS_NONE, 128.0 / 255.0); }, [] {
                   cairo_paint(targetCairo());
                   flushCairo();
               });

    // W4, W5: lines. Rasterisers place some pixels of a line differently.
    pelgraCanvas("W4.line", "line", kLines, [t] {
        for (const Line &l : lines())
            lineColor(t, l.x1, l.y1, l.x2, l.y2, kOpaque);
    });
    canvasCase("W4.line", "Bresenham loop", Kind::Peer, "line", kLines, 1.0, Tolerance{255, 0.1, 0.9, 1.1},
               nullptr, [t] {
                   const Uint32 p = opaquePixel();
                   for (const Line &l : lines())
                       bresenham(static_cast<Uint32 *>(t->pixels), t->pitch / 4, l.x1, l.y1, l.x2, l.y2, p);
               });
    canvasCase("W4.line", "cairo", Kind::Peer, "line", kLines, 1.5, Tolerance{255, 0.2, 0.9, 1.2},
               [] { resetCairo(CAIRO_ANTIALIAS_NONE); }, [] { cairoLines(); });
    canvasCase("W4.line", "AGG primitives", Kind::Peer, "line", kLines, 0, Tolerance{255, 0.1, 0.9, 1.1}, nullptr,
               [] { aggLines(); });

    pelgraCanvas("W5.aaline", "line", kLines, [t] {
        for (const Line &l : lines())
            aalineColor(t, l.x1, l.y1, l.x2, l.y2, kOpaque);
    });
    // The drawing loop is the one of W4; only the antialiasing mode set in the prepare step
    // differs.
    canvasCase("W5.aaline", "cairo", Kind::Peer, "line", kLines, 1.5, Tolerance{255, 0.6, 0.8, 1.25},
               [] { resetCairo(CAIRO_ANTIALIAS_DEFAULT); }, [] { cairoLines(); });
    canvasCase("W5.aaline", "AGG outline_aa", Kind::Peer, "line", kLines, 0, Tolerance{255, 0.6, 0.8, 1.25}, nullptr,
               [] { aggAALines(); });

    // W6, W7: families built on the spans.
    circleWorkload("W6.circle-aa", aacircleColor, kOpaque, false, CAIRO_ANTIALIAS_DEFAULT, "AGG outline_aa", 0,
                   [] { aggAACircles(); });
    circleWorkload("W6.circle", circleColor, kOpaque, false, CAIRO_ANTIALIAS_NONE, "AGG primitives", 1.5,
                   [] { aggCircles(false, 1.0); });
    circleWorkload("W6.circle-filled", filledCircleColor, kOpaque, true, CAIRO_ANTIALIAS_NONE, "AGG solid_ellipse",
                   1.5, [] { aggCircles(true, 1.0); });
    // The alpha given to AGG has to match kHalf: 128.0 / 255.0 turns back into the byte 128 in its
    // colour function. The fill flag is likewise stated twice, once for cairo and the tolerance
    // and once for AGG.
    circleWorkload("W6.circle-filled-a128", filledCircleColor, kHalf, true, CAIRO_ANTIALIAS_NONE,
                   "AGG solid_ellipse", 0, [] { aggCircles(true, 128.0 / 255.0); });
    polygonWorkload("W7.triangle", 3);
    polygonWorkload("W7.polygon10", 10);
}

} // namespace pbench
