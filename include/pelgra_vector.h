/* SPDX-License-Identifier: Zlib */
/* Pelgra vector drawing: paths with sub-pixel coordinates, anti-aliased
 * fills and straight-alpha compositing on every SDL 1.2 surface format.
 *
 * Coordinates are doubles in pixels. Pixel (i, j) is the unit square
 * [i, i+1) x [j, j+1), so its centre is (i + 0.5, j + 0.5): a circle that
 * should sit centred on pixel (10, 10) has its centre at (10.5, 10.5), and
 * the rectangle (2, 3, 4, 1) covers exactly the pixels (2..5, 3):
 *
 *     pelgra_paint paint = pelgra_paint_color(0x3399CCFF);
 *     pelgra_fill_circle(screen, 10.5, 10.5, 4.0, &paint);
 *
 * Angles are in degrees, from the positive x axis toward the positive y
 * axis: clockwise on a surface whose rows grow downward.
 *
 * Coverage. The coverage of a pixel is the area of its square inside the
 * shape, quantised to 0..255 by rounding. Curves are flattened to lines
 * with a chord error of at most 1/64 px (so curved edges are within about
 * 4/255 of the true curve's area) and every vertex is snapped to the 1/256
 * px grid. For a polygon with vertices on that grid, every pixel's coverage
 * is within +-1 of round(255 x exact area), under the non-zero and the
 * even-odd rule alike, with three exceptions: in a pixel where edges cross,
 * and where more than 48 edges crowd one run of pixels of a row, the
 * signed-area sum of scanline rasterizers (clamped for non-zero, folded for
 * even-odd) stands in for the exact area; and edges that reach farther than
 * 2^20 px from the clip rectangle are first clipped to that distance in
 * double precision, which may move them by up to 1/512 px. A rectangle on
 * whole pixels gives 255 inside and 0 outside. With anti-aliasing off, a
 * pixel is covered (255) when its centre is inside the shape; a centre
 * exactly on an edge is inside for left and top edges only.
 *
 * Compositing works on straight (non-premultiplied) colours. The source
 * alpha is paint alpha x coverage / 255, kept exact. Without a destination
 * alpha channel, OVER gives d + (s - d) * alpha; ADD min(1, d + s * alpha);
 * MULTIPLY d + (d * s - d) * alpha; SCREEN d + (s - d * s) * alpha; SOURCE
 * d + (s - d) * coverage, the paint's alpha being dropped. With one, SOURCE
 * moves every channel, alpha included, by coverage alone, and the other
 * modes follow source-over's alpha rule: alpha_r = alpha + alpha_d * (1 -
 * alpha), C_r = (alpha * (1 - alpha_d) * s + alpha_d * R) / alpha_r, where R
 * is the result over an opaque destination (for OVER, MULTIPLY and SCREEN
 * this is the W3C compositing model). Every channel is computed in its own
 * precision (5 bits of a 565 red) and is the real result rounded to
 * nearest; channels of 16-bit sources widen by bit replication. Palette
 * surfaces blend the palette colours in RGB and store the nearest entry
 * (SDL_MapRGB's choice); colour-keyed destinations are ordinary pixels.
 * Bits of a pixel that no channel covers keep their values, and pixels of
 * coverage 0 are not touched. The results are the same bytes on every
 * compiler and CPU.
 *
 * Every drawing call clips to dst->clip_rect (and to the surface), locks
 * dst once when SDL_MUSTLOCK holds (-1, nothing drawn, when the lock
 * fails), and returns 0 or -1. Bad input is refused with -1 before anything
 * is allocated or drawn: a NULL pointer, NaN or infinite coordinates, radii
 * or angles, negative radii or sizes, an unknown mode or rule, a surface of
 * fewer than 8 bits per pixel. A shape of zero area returns 0 and draws
 * nothing. Coordinates far outside the surface are clipped in double
 * precision before rasterising, never wrapped; the cost of a call is
 * bounded by the clip rectangle's size and the number of edges, and curves
 * outside the clip rectangle are not flattened finely. Allocation failure
 * anywhere: -1, nothing drawn, the path intact.
 *
 * Nothing here keeps process-wide mutable state: calls on different
 * surfaces (and paths) from different threads are safe; one surface or path
 * must not be used by two threads at once. */
#ifndef PELGRA_VECTOR_H
#define PELGRA_VECTOR_H

#include "SDL.h"
#include "pelgra_api.h"

PELGRA_BEGIN_DECLS

/* ---- Paint ------------------------------------------------------------- */

/* Blend modes (see the top of this header). */
enum {
    PELGRA_BLEND_OVER = 0,
    PELGRA_BLEND_SOURCE = 1,
    PELGRA_BLEND_ADD = 2,
    PELGRA_BLEND_MULTIPLY = 3,
    PELGRA_BLEND_SCREEN = 4
};

/* Fill rules. */
enum { PELGRA_FILL_NONZERO = 0, PELGRA_FILL_EVENODD = 1 };

/* How a shape is drawn: a straight colour 0xRRGGBBAA (alpha 255 opaque), a
 * PELGRA_BLEND_* mode, and anti-aliasing (non-zero: on). */
typedef struct pelgra_paint {
    Uint32 color;
    int blend;
    int antialias;
} pelgra_paint;

/* The paint of a colour: OVER, anti-aliased. */
PELGRA_API pelgra_paint pelgra_paint_color(Uint32 color) PELGRA_NOEXCEPT;

/* ---- Paths ------------------------------------------------------------- */

/* A caller-owned outline of subpaths made of lines, curves and arcs. */
typedef struct pelgra_path pelgra_path;

/* A new empty path, or NULL when memory is short. Free it with
 * pelgra_path_destroy. */
PELGRA_API pelgra_path *pelgra_path_create(void) PELGRA_NOEXCEPT;
/* Frees a path; NULL is ignored. */
PELGRA_API void pelgra_path_destroy(pelgra_path *path) PELGRA_NOEXCEPT;
/* Empties a path, keeping its memory for reuse. NULL is ignored. */
PELGRA_API void pelgra_path_clear(pelgra_path *path) PELGRA_NOEXCEPT;

/* The appending calls below return 0, or -1 (the path unchanged) for a NULL
 * path, a NaN or infinite argument, a negative radius or size, or when
 * memory is short. Every subpath is closed when filled. */

/* Starts a subpath at (x, y). */
PELGRA_API int pelgra_path_move_to(pelgra_path *path, double x, double y) PELGRA_NOEXCEPT;
/* A line from the current point to (x, y); without a current point this
 * starts a subpath there. */
PELGRA_API int pelgra_path_line_to(pelgra_path *path, double x, double y) PELGRA_NOEXCEPT;
/* A quadratic Bezier curve with control point (cx, cy) to (x, y). Without a
 * current point the curve starts at its control point. */
PELGRA_API int pelgra_path_quad_to(pelgra_path *path, double cx, double cy, double x, double y) PELGRA_NOEXCEPT;
/* A cubic Bezier curve with control points (c1x, c1y) and (c2x, c2y) to
 * (x, y). Without a current point the curve starts at its first control
 * point. */
PELGRA_API int pelgra_path_cubic_to(pelgra_path *path, double c1x, double c1y, double c2x, double c2y, double x,
                                    double y) PELGRA_NOEXCEPT;
/* The arc of the ellipse with centre (cx, cy) and radii rx, ry from angle
 * start to angle end (degrees; toward negative angles when end < start; at
 * most one turn). A line joins the current point to the arc's start, which
 * begins a subpath when there is no current point. */
PELGRA_API int pelgra_path_arc(pelgra_path *path, double cx, double cy, double rx, double ry, double start,
                               double end) PELGRA_NOEXCEPT;
/* Closes the current subpath with a line to its start, where the current
 * point then is. Nothing happens without a current subpath. */
PELGRA_API int pelgra_path_close(pelgra_path *path) PELGRA_NOEXCEPT;

/* The shape appenders add one closed subpath each, running clockwise on
 * the screen, and leave the current point at its start; a shape of zero
 * area adds nothing. */

/* The rectangle from (x, y) of w x h pixels. */
PELGRA_API int pelgra_path_add_rect(pelgra_path *path, double x, double y, double w, double h) PELGRA_NOEXCEPT;
/* The rectangle with quarter-circle corners of radius r, r reduced to half
 * the shorter side when larger. */
PELGRA_API int pelgra_path_add_rounded_rect(pelgra_path *path, double x, double y, double w, double h,
                                            double r) PELGRA_NOEXCEPT;
/* The same with its own radius per corner (top left, top right, bottom
 * right, bottom left); when two corners on a side need more than its
 * length, every radius is scaled down by the same factor until they fit. */
PELGRA_API int pelgra_path_add_rounded_rect4(pelgra_path *path, double x, double y, double w, double h,
                                             double top_left, double top_right, double bottom_right,
                                             double bottom_left) PELGRA_NOEXCEPT;
/* The ellipse with centre (cx, cy) and radii rx, ry, turned by angle
 * degrees about its centre. */
PELGRA_API int pelgra_path_add_ellipse(pelgra_path *path, double cx, double cy, double rx, double ry,
                                       double angle) PELGRA_NOEXCEPT;
/* The circular sector of radius r from angle start clockwise to angle end
 * (an end below the start is raised by whole turns; a sweep of one turn or
 * more is the whole disc). */
PELGRA_API int pelgra_path_add_pie(pelgra_path *path, double cx, double cy, double r, double start,
                                   double end) PELGRA_NOEXCEPT;
/* The polygon of n points xy[0], xy[1], ... xy[2n-1] (x and y in turn); n 0
 * adds nothing, and xy may then be NULL. */
PELGRA_API int pelgra_path_add_polygon(pelgra_path *path, const double *xy, int n) PELGRA_NOEXCEPT;

/* ---- Fills ------------------------------------------------------------- */

/* Fills every subpath of path (each closed) by rule (PELGRA_FILL_*) with
 * paint. The path is only read. */
PELGRA_API int pelgra_fill_path(SDL_Surface *dst, const pelgra_path *path, int rule,
                                const pelgra_paint *paint) PELGRA_NOEXCEPT;
/* The disc of centre (cx, cy) and radius r. */
PELGRA_API int pelgra_fill_circle(SDL_Surface *dst, double cx, double cy, double r,
                                  const pelgra_paint *paint) PELGRA_NOEXCEPT;
/* The ellipse of radii rx, ry turned by angle degrees about its centre. */
PELGRA_API int pelgra_fill_ellipse(SDL_Surface *dst, double cx, double cy, double rx, double ry, double angle,
                                   const pelgra_paint *paint) PELGRA_NOEXCEPT;
/* The sector of pelgra_path_add_pie. */
PELGRA_API int pelgra_fill_pie(SDL_Surface *dst, double cx, double cy, double r, double start, double end,
                               const pelgra_paint *paint) PELGRA_NOEXCEPT;
/* The box from (x, y) of w x h pixels with corners of radius r (reduced to
 * half the shorter side when larger; 0 gives a plain box). */
PELGRA_API int pelgra_fill_rounded_box(SDL_Surface *dst, double x, double y, double w, double h, double r,
                                       const pelgra_paint *paint) PELGRA_NOEXCEPT;
/* The polygon of n points xy (as pelgra_path_add_polygon) by rule. */
PELGRA_API int pelgra_fill_polygon(SDL_Surface *dst, const double *xy, int n, int rule,
                                   const pelgra_paint *paint) PELGRA_NOEXCEPT;

/* ---- Strokes ------------------------------------------------------------
 * A stroke of width w is the union of a rectangle of width w along each
 * segment of the path (its curves and arcs flattened as for fills), a cap
 * beyond each end of an open subpath and of each dash (none, a half disc of
 * diameter w, or a half square of side w), and at each vertex a join on the
 * outer side of the turn: the sector of the disc of diameter w about the
 * vertex between the two rectangles' ends (round), the triangle of that
 * sector's chord (bevel), or the corner out to where the two outer edges
 * meet (miter). With round caps and joins it is the set of points within
 * w / 2 of the path. It is filled in one coverage pass by the non-zero
 * rule, each pixel getting the area of that set within it, within the
 * bounds of the fills at the top of this header (the summed area standing
 * in where edges of the outline cross inside a pixel, and where the caps
 * of close dashes crowd a row with edges): a translucent stroke blends
 * once where it crosses itself, at its joins and where its dashes meet,
 * and a stroke narrower than a pixel thins its coverage with its width.
 * Joins inside a flattened curve or arc are round. The fill of a shape
 * together with a stroke of its outline with round joins covers the shape
 * grown by w / 2, and the stroke of a symmetric closed shape is symmetric.
 *
 * A subpath of zero length (a move followed by lines, curves or a close
 * that go nowhere) draws a dot with round caps (a disc of diameter w) or
 * square caps (an upright square of side w) and nothing with butt caps; a
 * lone move draws nothing. Points within 1/4096 px of the one before count
 * as that point. A turn of 180 degrees ends in a half disc with round joins
 * and flat with miter or bevel joins: no join reaches farther than the
 * miter limit allows.
 *
 * Dashes: the lengths of the dash array run along each subpath from its
 * start, on, off, on..., a pattern of odd length being taken twice, and
 * dash_offset starts the pattern that far into it (a negative offset
 * before it). Every dash gets the caps; a zero-length dash is a dot turned
 * along the path. On a closed subpath the dash across its start is one
 * dash with a join there. A pattern whose lengths add up to less than
 * 1/256 px is drawn as the solid stroke. Curves are flattened along their
 * whole length for a dashed stroke, so its dashes stay in place when the
 * clip rectangle moves.
 *
 * Every stroking call checks the surface and paint as the fills do and
 * returns 0 or -1; -1, nothing drawn, also for a NULL style, a width NaN,
 * infinite or negative, an unknown cap or join, a miter limit NaN,
 * infinite or below 1, a negative dash count, a NULL dash array of a
 * positive count, a dash length NaN, infinite or negative, dash lengths
 * all zero, or a dash offset NaN or infinite. Width 0 returns 0 and draws
 * nothing; widths above 2^25 px are drawn as 2^25. Far coordinates and
 * widths up to 10^6 are clipped as for fills:
 * the cost is bounded by what can be seen plus the number of edges, dashes
 * being laid only where they can reach the clip rectangle. A dashed stroke
 * whose dashes there would cost more than 2^23 to fill (each dash's edges
 * times the rows of the clip rectangle they may cross, one for each line
 * of its outline, and one for each dash end) returns -1 and draws nothing: patterns much finer than the
 * stroke is wide come to that; a polyline of 100 lines across a 1024 x 768
 * screen, 2 px wide and dashed 10 on, 5 off, to some 2.5 percent. */

/* Caps at the ends of open subpaths and dashes: none, a half disc, or a
 * half square reaching w / 2 beyond the end. */
enum { PELGRA_CAP_BUTT = 0, PELGRA_CAP_ROUND = 1, PELGRA_CAP_SQUARE = 2 };

/* Joins on the outer side of a turn: a miter (the offset lines extended
 * until they meet), an arc about the vertex, or a straight bevel. */
enum { PELGRA_JOIN_MITER = 0, PELGRA_JOIN_ROUND = 1, PELGRA_JOIN_BEVEL = 2 };

/* How a path is stroked: the width in pixels, a PELGRA_CAP_* and a
 * PELGRA_JOIN_*; the miter limit, the longest miter from the vertex to its
 * tip in half widths (1 / sin(a / 2) for segments meeting at angle a), a
 * longer one becoming a bevel; and dash_count dash lengths in pixels
 * (none: solid) with the offset of their start. The style only points at
 * the dash array, which the caller keeps. */
typedef struct pelgra_stroke {
    double width;
    int cap;
    int join;
    double miter_limit;
    const double *dashes;
    int dash_count;
    double dash_offset;
} pelgra_stroke;

/* The style of a width: butt caps, miter joins with limit 4 (miters for
 * angles of 29 degrees and more), solid. */
PELGRA_API pelgra_stroke pelgra_stroke_style(double width) PELGRA_NOEXCEPT;

/* Strokes every subpath of path, open or closed as it was built. The path
 * is only read. */
PELGRA_API int pelgra_stroke_path(SDL_Surface *dst, const pelgra_path *path, const pelgra_stroke *stroke,
                                  const pelgra_paint *paint) PELGRA_NOEXCEPT;
/* The segment from (x0, y0) to (x1, y1), a dot when they coincide. */
PELGRA_API int pelgra_line(SDL_Surface *dst, double x0, double y0, double x1, double y1,
                           const pelgra_stroke *stroke, const pelgra_paint *paint) PELGRA_NOEXCEPT;
/* The open polyline through n points xy (x and y in turn); n 0 or 1 draws
 * nothing, and xy may be NULL when n is 0. */
PELGRA_API int pelgra_polyline(SDL_Surface *dst, const double *xy, int n, const pelgra_stroke *stroke,
                               const pelgra_paint *paint) PELGRA_NOEXCEPT;
/* The open arc of pelgra_path_arc: from angle start to angle end (toward
 * negative angles when end < start, at most one turn) of the ellipse of
 * radii rx, ry; an arc of no length is a dot. */
PELGRA_API int pelgra_arc(SDL_Surface *dst, double cx, double cy, double rx, double ry, double start, double end,
                          const pelgra_stroke *stroke, const pelgra_paint *paint) PELGRA_NOEXCEPT;

/* The closed outlines of the fills' shapes, as their path appenders add
 * them (a shape of zero area draws nothing): a circle, an ellipse turned
 * by angle degrees, a box with corners of radius r, a polygon of n points
 * (n below 3 draws nothing), and a pie's two radii and arc. */
PELGRA_API int pelgra_stroke_circle(SDL_Surface *dst, double cx, double cy, double r, const pelgra_stroke *stroke,
                                    const pelgra_paint *paint) PELGRA_NOEXCEPT;
PELGRA_API int pelgra_stroke_ellipse(SDL_Surface *dst, double cx, double cy, double rx, double ry, double angle,
                                     const pelgra_stroke *stroke, const pelgra_paint *paint) PELGRA_NOEXCEPT;
PELGRA_API int pelgra_stroke_rounded_box(SDL_Surface *dst, double x, double y, double w, double h, double r,
                                         const pelgra_stroke *stroke, const pelgra_paint *paint) PELGRA_NOEXCEPT;
PELGRA_API int pelgra_stroke_polygon(SDL_Surface *dst, const double *xy, int n, const pelgra_stroke *stroke,
                                     const pelgra_paint *paint) PELGRA_NOEXCEPT;
PELGRA_API int pelgra_stroke_pie(SDL_Surface *dst, double cx, double cy, double r, double start, double end,
                                 const pelgra_stroke *stroke, const pelgra_paint *paint) PELGRA_NOEXCEPT;

/* ---- Blits ------------------------------------------------------------- */

/* Composites srcrect of src (NULL: all of it) onto dst at dstrect's x, y
 * (NULL: 0, 0) with a PELGRA_BLEND_* mode, as a source colour per pixel of
 * coverage alpha. The source's alpha is its per-pixel alpha when it has an
 * alpha channel and SDL_SRCALPHA is set, its per-surface alpha when only
 * SDL_SRCALPHA is set, and opaque otherwise; with SDL_SRCCOLORKEY its key
 * pixels are left out. Unlike SDL's blit, a destination alpha channel takes
 * part, by this family's compositing rules. The rectangles behave as in
 * SDL_BlitSurface: srcrect is clipped to src, the result to dst's clip
 * rectangle, and dstrect (when given) receives the area drawn. When src and
 * dst are one surface, overlapping areas give the result of copying the
 * source first. Locks both surfaces once when SDL requires it. Returns 0,
 * or -1 for a NULL surface, an unknown mode, a surface of fewer than 8 bits
 * per pixel or a failed lock (nothing drawn). */
PELGRA_API int pelgra_blit(SDL_Surface *src, const SDL_Rect *srcrect, SDL_Surface *dst, SDL_Rect *dstrect, int mode,
                           Uint8 alpha) PELGRA_NOEXCEPT;

PELGRA_END_DECLS

#endif
