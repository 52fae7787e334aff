/* SPDX-License-Identifier: Zlib */
/* Pelgra drawing primitives: pixels, spans, lines, shapes and text drawn
 * into a caller's SDL_Surface.
 *
 * Conventions shared by every function below:
 * - Colours ending in "Color" are packed 0xRRGGBBAA; alpha is opacity (255
 *   opaque). The "RGBA" twin of a function takes r, g, b, a instead, packs
 *   them and calls the Color form.
 * - A "pixel value" is a colour already in the surface's format, as
 *   SDL_MapRGBA returns it (a palette index on 8-bit surfaces).
 * - Translucent colours blend each channel toward the colour by
 *   d + floor((s - d) * alpha / 256), in the channel's own units.
 * - On 8-bit palette surfaces the blend works on palette colours: s is the
 *   entry SDL_MapRGBA picks for the colour, d the pixel's entry, and the
 *   pixel gets the index SDL_MapRGB picks for the result. The palette never
 *   changes, so translucency is as fine as its colours allow.
 * - A destination's alpha channel, where it has one, is a channel like the
 *   others: shapes blend it toward the colour's alpha with the same weight
 *   (opaque ones store 255) and bits that no mask covers become 0. Text
 *   leaves it as it is, and textured polygons do what SDL's blit of their
 *   pattern does.
 * - Every pixel is clipped to dst->clip_rect (bounds inclusive).
 * - Functions that write pixels lock dst once per call when SDL_MUSTLOCK
 *   holds; "Nolock" forms expect the caller to hold the lock. Shapes built
 *   of spans or lines (fills, outlines, curves) lock once per span or line.
 *   On a surface with SDL_RLEACCEL, SDL decodes and re-encodes the whole
 *   surface at every outermost lock and unlock (a filled circle of radius
 *   500 on a 1024 x 1024 RLE surface: seconds, not a millisecond), so lock
 *   such a surface yourself around many calls.
 * - Results: 0 on success, -1 on failure (a failed lock, a bad argument).
 *   Functions built from several calls return the OR of their results.
 * - dst must be a valid surface; pointers are not checked.
 * - Surfaces of fewer than 8 bits per pixel (1, 2 or 4, several pixels
 *   packed into each byte) are not drawn on: every function leaves their
 *   bytes untouched and returns what it returns for any pixel width it does
 *   not serve (0; still -1 for a failed lock or a bad argument). Text and
 *   textured polygons refuse them before making a glyph or copying a
 *   pixel, and draw nothing from a pattern of those depths.
 * - Threads: calls on different surfaces may run at once on any threads,
 *   fills and text included: the polygon fills' intersection buffer and the
 *   font with its glyph cache are process-wide but guarded (see their
 *   sections), and each call gives what it gives alone. One surface
 *   (target or pattern) must not be used by two threads at once.
 * - clip_rect is trusted: SDL_SetClipRect always keeps it within the
 *   surface, but one written by hand past the surface's edges makes shapes
 *   write past them too (text and textured polygons clip to the surface as
 *   well). */
#ifndef PELGRA_DRAW_H
#define PELGRA_DRAW_H

#include "SDL.h"
#include "pelgra_api.h"

PELGRA_BEGIN_DECLS

/* ---- Pixels ------------------------------------------------------------ */

/* Blends (or, at alpha 255, stores) the packed colour at (x, y), clipped.
 * Locks dst if needed. Returns 0, or -1 when the lock fails. */
PELGRA_API int pixelColor(SDL_Surface *dst, Sint16 x, Sint16 y, Uint32 color) PELGRA_NOEXCEPT;
/* Twin of pixelColor. With a = 255 the mapped colour is stored directly, as
 * fastPixelRGBA does. */
PELGRA_API int pixelRGBA(SDL_Surface *dst, Sint16 x, Sint16 y, Uint8 r, Uint8 g, Uint8 b, Uint8 a) PELGRA_NOEXCEPT;
/* pixelColor without locking: the caller holds the lock. Returns 0. */
PELGRA_API int pixelColorNolock(SDL_Surface *dst, Sint16 x, Sint16 y, Uint32 color) PELGRA_NOEXCEPT;
/* Writes a pixel value at (x, y), clipped: a plain store at alpha 255, a
 * blend with opacity alpha otherwise. Does not lock. Returns 0. */
PELGRA_API int _putPixelAlpha(SDL_Surface *dst, Sint16 x, Sint16 y, Uint32 pixel, Uint8 alpha) PELGRA_NOEXCEPT;
/* pixelColor with the colour's alpha replaced by (alpha * weight) >> 8
 * (unclamped, ORed into the low byte); weight 256 keeps it. */
PELGRA_API int pixelColorWeight(SDL_Surface *dst, Sint16 x, Sint16 y, Uint32 color, Uint32 weight) PELGRA_NOEXCEPT;
/* pixelColorWeight without locking. Returns 0. */
PELGRA_API int pixelColorWeightNolock(SDL_Surface *dst, Sint16 x, Sint16 y, Uint32 color, Uint32 weight) PELGRA_NOEXCEPT;
/* Stores a pixel value at (x, y), clipped, never blending. Locks dst if
 * needed. Returns 0, or -1 when the lock fails. */
PELGRA_API int fastPixelColor(SDL_Surface *dst, Sint16 x, Sint16 y, Uint32 pixel) PELGRA_NOEXCEPT;
/* fastPixelColor with the pixel value SDL_MapRGBA(dst->format, r, g, b, a). */
PELGRA_API int fastPixelRGBA(SDL_Surface *dst, Sint16 x, Sint16 y, Uint8 r, Uint8 g, Uint8 b, Uint8 a) PELGRA_NOEXCEPT;
/* fastPixelColor without locking. Returns 0. */
PELGRA_API int fastPixelColorNolock(SDL_Surface *dst, Sint16 x, Sint16 y, Uint32 pixel) PELGRA_NOEXCEPT;
/* fastPixelRGBA without locking. Returns 0. */
PELGRA_API int fastPixelRGBANolock(SDL_Surface *dst, Sint16 x, Sint16 y, Uint8 r, Uint8 g, Uint8 b, Uint8 a) PELGRA_NOEXCEPT;
/* Stores a pixel value without locking or clipping: (x, y) must lie inside
 * the surface. Returns 0. */
PELGRA_API int fastPixelColorNolockNoclip(SDL_Surface *dst, Sint16 x, Sint16 y, Uint32 pixel) PELGRA_NOEXCEPT;

/* ---- Blended rectangles ------------------------------------------------ */

/* Blends a pixel value with opacity alpha over the rectangle x1..x2, y1..y2
 * (inclusive). Every pixel is blended, also at alpha 255 (a channel below
 * the colour then ends one unit short). Neither clips, orders nor locks:
 * the rectangle must lie inside the surface; empty ranges draw nothing.
 * Returns 0. */
PELGRA_API int _filledRectAlpha(SDL_Surface *dst, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Uint32 pixel, Uint8 alpha) PELGRA_NOEXCEPT;
/* _filledRectAlpha with a packed colour, under the lock. Returns 0, or -1
 * when the lock fails. */
PELGRA_API int filledRectAlpha(SDL_Surface *dst, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Uint32 color) PELGRA_NOEXCEPT;
/* filledRectAlpha over the row y from x1 to x2 (note: both x before y). */
PELGRA_API int HLineAlpha(SDL_Surface *dst, Sint16 x1, Sint16 x2, Sint16 y, Uint32 color) PELGRA_NOEXCEPT;
/* filledRectAlpha over the column x from y1 to y2. */
PELGRA_API int VLineAlpha(SDL_Surface *dst, Sint16 x, Sint16 y1, Sint16 y2, Uint32 color) PELGRA_NOEXCEPT;

/* ---- Spans ------------------------------------------------------------- */

/* Draws the row y from x1 to x2 (either order, both ends included), clipped
 * as a whole: stored when opaque, blended once per pixel otherwise.
 * Returns 0, or -1 when the lock fails. */
PELGRA_API int hlineColor(SDL_Surface *dst, Sint16 x1, Sint16 x2, Sint16 y, Uint32 color) PELGRA_NOEXCEPT;
PELGRA_API int hlineRGBA(SDL_Surface *dst, Sint16 x1, Sint16 x2, Sint16 y, Uint8 r, Uint8 g, Uint8 b, Uint8 a) PELGRA_NOEXCEPT;
/* Draws the column x from y1 to y2, as hlineColor does rows. */
PELGRA_API int vlineColor(SDL_Surface *dst, Sint16 x, Sint16 y1, Sint16 y2, Uint32 color) PELGRA_NOEXCEPT;
PELGRA_API int vlineRGBA(SDL_Surface *dst, Sint16 x, Sint16 y1, Sint16 y2, Uint8 r, Uint8 g, Uint8 b, Uint8 a) PELGRA_NOEXCEPT;
/* Stores a pixel value, unmapped and unblended, into the row y from x1 to
 * x2, clipped. Returns 0, or -1 when the lock fails. */
PELGRA_API int hlineColorStore(SDL_Surface *dst, Sint16 x1, Sint16 x2, Sint16 y, Uint32 pixel) PELGRA_NOEXCEPT;
/* hlineColorStore with the packed value (r << 24 | g << 16 | b << 8 | a) as
 * pixel value, whatever the surface's format. */
PELGRA_API int hlineRGBAStore(SDL_Surface *dst, Sint16 x1, Sint16 x2, Sint16 y, Uint8 r, Uint8 g, Uint8 b, Uint8 a) PELGRA_NOEXCEPT;

/* ---- Rectangles and boxes ---------------------------------------------- */

/* Draws the outline of the rectangle with corners (x1, y1) and (x2, y2), in
 * any order, as up to four spans that clip and lock for themselves; no pixel
 * is drawn twice, so a translucent outline blends each pixel once. A
 * rectangle one pixel wide or high is one span (or pixel). Returns the OR of
 * the spans' results: -1 if any lock failed, the other sides still drawn. */
PELGRA_API int rectangleColor(SDL_Surface *dst, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Uint32 color) PELGRA_NOEXCEPT;
PELGRA_API int rectangleRGBA(SDL_Surface *dst, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Uint8 r, Uint8 g, Uint8 b, Uint8 a) PELGRA_NOEXCEPT;
/* Fills the rectangle with corners (x1, y1) and (x2, y2), in any order,
 * clamped to the clip rectangle: stored under one lock when opaque, blended
 * once per pixel otherwise. What is left one pixel wide or high after
 * clamping is drawn as a span (or pixel), whose result is returned.
 * Returns 0, or -1 when the lock fails. */
PELGRA_API int boxColor(SDL_Surface *dst, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Uint32 color) PELGRA_NOEXCEPT;
PELGRA_API int boxRGBA(SDL_Surface *dst, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Uint8 r, Uint8 g, Uint8 b, Uint8 a) PELGRA_NOEXCEPT;

/* ---- Lines ------------------------------------------------------------- */

/* Draws the line from (x1, y1) to (x2, y2), both ends included, clipped as
 * a whole (end points may lie anywhere in Sint16). Translucent lines blend
 * each pixel once, with the same pixels from either end; opaque ones may
 * differ in a few. Axis-parallel lines and points return the result of
 * hlineColor, vlineColor or pixelColor; others lock once and return 0, or
 * -1 when the lock fails. */
PELGRA_API int lineColor(SDL_Surface *dst, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Uint32 color) PELGRA_NOEXCEPT;
PELGRA_API int lineRGBA(SDL_Surface *dst, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Uint8 r, Uint8 g, Uint8 b, Uint8 a) PELGRA_NOEXCEPT;

/* ---- Anti-aliased lines ------------------------------------------------ */

/* Draws an anti-aliased line, clipped as a whole: both end points at the
 * colour's opacity, pairs of pixels sharing it in between. lastPixel 0
 * leaves out (x2, y2), for chains of lines; where (x2, y2) is outside the
 * clip rectangle, the point where clipping cut the line is drawn instead.
 * Horizontal, vertical and diagonal lines are drawn whole by hlineColor,
 * vlineColor or lineColor, whose result is returned; others lock once and
 * return 0, or -1 when the lock fails. */
PELGRA_API int aalineColorInt(SDL_Surface *dst, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Uint32 color, int lastPixel) PELGRA_NOEXCEPT;
/* aalineColorInt with lastPixel 1: both end points drawn. */
PELGRA_API int aalineColor(SDL_Surface *dst, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Uint32 color) PELGRA_NOEXCEPT;
PELGRA_API int aalineRGBA(SDL_Surface *dst, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Uint8 r, Uint8 g, Uint8 b, Uint8 a) PELGRA_NOEXCEPT;

/* ---- Circle and ellipse outlines --------------------------------------- */

/* Draws the outline of the circle of radius rad around (x, y), each point
 * clipped, under one lock; some points are written (and blended) twice.
 * rad 0 is pixelColor; above 16386 the 16-bit trace wraps and the outline
 * is no longer round. Returns 0; -1 for rad < 0 or a failed lock; 0 without
 * locking when the circle lies wholly beside the clip rectangle, judged on
 * the 16-bit bounds x - rad .. x + rad, y - rad .. y + rad, which wrap: a
 * circle whose bounds leave the Sint16 range (a huge radius around a centre
 * away from the origin) may be skipped and draw nothing. So are ellipses
 * (x +- rx, y +- ry) and the filled circles and ellipses below. */
PELGRA_API int circleColor(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rad, Uint32 color) PELGRA_NOEXCEPT;
PELGRA_API int circleRGBA(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rad, Uint8 r, Uint8 g, Uint8 b, Uint8 a) PELGRA_NOEXCEPT;
/* Draws the outline of the axis-parallel ellipse with radii rx, ry, as
 * circleColor does (flat ones write some points up to three times). rx 0 is
 * vlineColor from y - ry to y + ry, ry 0 hlineColor from x - rx to x + rx.
 * Returns 0; -1 for a negative radius or a failed lock; the span's result
 * for a zero radius; 0 without locking when beside the clip rectangle. */
PELGRA_API int ellipseColor(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rx, Sint16 ry, Uint32 color) PELGRA_NOEXCEPT;
PELGRA_API int ellipseRGBA(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rx, Sint16 ry, Uint8 r, Uint8 g, Uint8 b, Uint8 a) PELGRA_NOEXCEPT;

/* ---- Filled circles and ellipses --------------------------------------- */

/* Fills the circle of radius rad around (x, y) with one hlineColor span per
 * row: a translucent colour blends every covered pixel exactly once. Takes
 * no lock of its own; each span clips and locks. rad 0 is pixelColor.
 * Returns the OR of the span results (-1 if a lock failed, the other spans
 * still drawn); -1 for rad < 0; 0 when wholly beside the clip rectangle, on
 * the wrapping 16-bit bounds of circleColor (filledCircleColor(dst, 10, 10,
 * 32758, c) draws nothing, 10 + 32758 wrapping to -32768). */
PELGRA_API int filledCircleColor(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rad, Uint32 color) PELGRA_NOEXCEPT;
PELGRA_API int filledCircleRGBA(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rad, Uint8 r, Uint8 g, Uint8 b, Uint8 a) PELGRA_NOEXCEPT;
/* Fills the axis-parallel ellipse with radii rx, ry around (x, y), one span
 * per row, as filledCircleColor does. rx 0 is vlineColor from y - ry to
 * y + ry, ry 0 hlineColor from x - rx to x + rx. Returns as
 * filledCircleColor; -1 for a negative radius. */
PELGRA_API int filledEllipseColor(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rx, Sint16 ry, Uint32 color) PELGRA_NOEXCEPT;
PELGRA_API int filledEllipseRGBA(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rx, Sint16 ry, Uint8 r, Uint8 g, Uint8 b, Uint8 a) PELGRA_NOEXCEPT;

/* ---- Anti-aliased circles and ellipses --------------------------------- */

/* Draws the anti-aliased outline of the ellipse with radii rx, ry: each
 * point and its neighbour share the opacity and blend (even when opaque),
 * clipped, under one lock. Traced in 64-bit terms, exact for all radii up
 * to 32767 (32-bit terms would fail from radius 967 on). rx 0 or ry 0 draws
 * the span of ellipseColor. Returns 0; -1 for a negative radius or a failed
 * lock. */
PELGRA_API int aaellipseColor(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rx, Sint16 ry, Uint32 color) PELGRA_NOEXCEPT;
PELGRA_API int aaellipseRGBA(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rx, Sint16 ry, Uint8 r, Uint8 g, Uint8 b, Uint8 a) PELGRA_NOEXCEPT;
/* aaellipseColor with both radii rad. */
PELGRA_API int aacircleColor(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rad, Uint32 color) PELGRA_NOEXCEPT;
PELGRA_API int aacircleRGBA(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rad, Uint8 r, Uint8 g, Uint8 b, Uint8 a) PELGRA_NOEXCEPT;

/* ---- Pies -------------------------------------------------------------- */

/* Draws the pie (circular sector) of radius rad around (x, y) from angle
 * start to end, in degrees from the positive x axis toward positive y, each
 * reduced by a truncating % 360. The arc gets a vertex about every 3 pixels
 * (step 3 / rad radians) and stops at the last step not past end; start >
 * end goes round through 360. The centre and the arc vertices form a
 * polygon drawn by polygonColor (filled 0) or filledPolygonColor (filled
 * non-zero), whose result is returned. Equal reduced angles, or an arc of a
 * single vertex, draw one radius line with lineColor; rad 0, or an arc
 * that ends before it starts (only with negative angles), the centre pixel
 * with pixelColor. Returns -1 when rad < 0 or the vertex buffer (allocated
 * and freed inside the call) cannot be had, nothing drawn; 0 without
 * drawing when the pie's box lies wholly beside the clip rectangle, judged
 * on 16-bit bounds that wrap (so a huge radius around a centre away from
 * the origin may be skipped). Takes no lock of its own. */
PELGRA_API int doPieColor(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rad, Sint16 start, Sint16 end, Uint32 color, Uint8 filled) PELGRA_NOEXCEPT;
/* doPieColor with filled 0: the outline, centre to arc and back. */
PELGRA_API int pieColor(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rad, Sint16 start, Sint16 end, Uint32 color) PELGRA_NOEXCEPT;
PELGRA_API int pieRGBA(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rad, Sint16 start, Sint16 end, Uint8 r, Uint8 g, Uint8 b, Uint8 a) PELGRA_NOEXCEPT;
/* doPieColor with filled 1; uses the polygon fills' shared buffer. */
PELGRA_API int filledPieColor(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rad, Sint16 start, Sint16 end, Uint32 color) PELGRA_NOEXCEPT;
PELGRA_API int filledPieRGBA(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rad, Sint16 start, Sint16 end, Uint8 r, Uint8 g, Uint8 b, Uint8 a) PELGRA_NOEXCEPT;

/* ---- Polygons and trigons ---------------------------------------------- */

/* Polygons are n vertices (vx[i], vy[i]), closed from the last back to the
 * first, in any winding; n < 3 gives -1 with nothing drawn. They are chains
 * of line or span calls that clip and lock for themselves: a failed call
 * does not stop the rest, and the result is the OR of all of them. The
 * trigon forms pass the arrays {x1, x2, x3} and {y1, y2, y3} to the polygon
 * form of their style. */

/* Draws the outline with lineColor, edge i - 1 -> i in turn, the closing
 * edge last. Every vertex is written by both of its edges, so a translucent
 * outline blends the vertices twice. */
PELGRA_API int polygonColor(SDL_Surface *dst, const Sint16 *vx, const Sint16 *vy, int n, Uint32 color) PELGRA_NOEXCEPT;
PELGRA_API int polygonRGBA(SDL_Surface *dst, const Sint16 *vx, const Sint16 *vy, int n, Uint8 r, Uint8 g, Uint8 b, Uint8 a) PELGRA_NOEXCEPT;
/* Draws the outline with aalineColorInt(..., lastPixel 0), in the same
 * order, so each vertex is written once by the edge leaving it. Horizontal,
 * vertical and exactly diagonal edges are drawn whole and write their
 * second vertex too. */
PELGRA_API int aapolygonColor(SDL_Surface *dst, const Sint16 *vx, const Sint16 *vy, int n, Uint32 color) PELGRA_NOEXCEPT;
PELGRA_API int aapolygonRGBA(SDL_Surface *dst, const Sint16 *vx, const Sint16 *vy, int n, Uint8 r, Uint8 g, Uint8 b, Uint8 a) PELGRA_NOEXCEPT;
/* Fills the polygon by the even-odd rule, row by row from its lowest to its
 * highest vertex y, with one hlineColor per pair of edge crossings (16.16
 * fixed point; span ends halfway between pixels round inward; the last row
 * counts the edges ending on it). Self-overlapping spans blend twice. Works
 * in a process-wide intersection buffer that grows to the largest n seen and
 * is freed only by pelgra_release_caches; a fill that finds it in use by a fill on another thread
 * (filled polygons, trigons and pies, textured polygons) works in a buffer
 * of its own, allocated and freed in the call. Returns -1 without drawing
 * when the buffer cannot grow (or be had), keeping the previous one. Coordinates anywhere in Sint16 are safe;
 * an edge spanning 32768 rows or more wraps the fixed-point arithmetic and
 * fills meaningless (but clipped) spans. */
PELGRA_API int filledPolygonColor(SDL_Surface *dst, const Sint16 *vx, const Sint16 *vy, int n, Uint32 color) PELGRA_NOEXCEPT;
PELGRA_API int filledPolygonRGBA(SDL_Surface *dst, const Sint16 *vx, const Sint16 *vy, int n, Uint8 r, Uint8 g, Uint8 b, Uint8 a) PELGRA_NOEXCEPT;
/* The triangle (x1, y1), (x2, y2), (x3, y3) drawn by polygonColor,
 * aapolygonColor or filledPolygonColor, whose result is returned. */
PELGRA_API int trigonColor(SDL_Surface *dst, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Sint16 x3, Sint16 y3, Uint32 color) PELGRA_NOEXCEPT;
PELGRA_API int trigonRGBA(SDL_Surface *dst, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Sint16 x3, Sint16 y3, Uint8 r, Uint8 g, Uint8 b, Uint8 a) PELGRA_NOEXCEPT;
PELGRA_API int aatrigonColor(SDL_Surface *dst, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Sint16 x3, Sint16 y3, Uint32 color) PELGRA_NOEXCEPT;
PELGRA_API int aatrigonRGBA(SDL_Surface *dst, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Sint16 x3, Sint16 y3, Uint8 r, Uint8 g, Uint8 b, Uint8 a) PELGRA_NOEXCEPT;
PELGRA_API int filledTrigonColor(SDL_Surface *dst, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Sint16 x3, Sint16 y3, Uint32 color) PELGRA_NOEXCEPT;
PELGRA_API int filledTrigonRGBA(SDL_Surface *dst, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Sint16 x3, Sint16 y3, Uint8 r, Uint8 g, Uint8 b, Uint8 a) PELGRA_NOEXCEPT;
/* qsort comparison of two Sint32: *first - *second, wrapping in 32 bits.
 * It orders ascending values less than 2^31 apart. */
PELGRA_API int pelgraPrimitivesCompareInt(const void *first, const void *second) PELGRA_NOEXCEPT;

/* ---- Textured polygons ------------------------------------------------- */

/* Fills the polygon as filledPolygonColor does, copying each span from the
 * pattern surface tiled over dst: pixel (X, Y) shows pattern pixel
 * ((X - offsetX) mod pattern->w, (Y + offsetY) mod pattern->h), so offsetX
 * moves the pattern right and offsetY up; offsets may be any int. Spans
 * leave out their right end (see _texturedHLine). Pixels are copied as
 * SDL 1.2.15's SDL_UpperBlit copies them, by the library's own copy (never
 * the pattern's blit), so the pattern's alpha and colour key settings apply
 * and the bytes are the same on every SDL 1.2; dst and the pattern are
 * locked for each piece where SDL_MUSTLOCK holds.
 * Returns -1 when n < 3, when the pattern has a width or height of 0 (the
 * tile period would be empty), or when the shared intersection buffer
 * cannot grow, nothing drawn; otherwise 0, also for a polygon wholly beside
 * the surface and whatever the blits return. */
PELGRA_API int texturedPolygon(SDL_Surface *dst, const Sint16 *vx, const Sint16 *vy, int n, SDL_Surface *pattern, int offsetX, int offsetY) PELGRA_NOEXCEPT;
/* Copies the row y from x1 to x2 (either order) from the tiled pattern, as
 * texturedPolygon does each span: clipped to dst's clip rectangle on 16-bit
 * values, then right - left pixels from the left end, so the larger end is
 * left out; a span cut back by the clip's right edge still fills the clip's
 * last column. One blit per pattern period touched. Returns -1 for a
 * pattern of width or height 0, else 0. */
PELGRA_API int _texturedHLine(SDL_Surface *dst, Sint16 x1, Sint16 x2, Sint16 y, SDL_Surface *pattern, int offsetX, int offsetY) PELGRA_NOEXCEPT;

/* ---- Bezier curves ----------------------------------------------------- */

/* Draws the Bezier curve of degree n - 1 through the n control points
 * (vx[k], vy[k]), sampled steps times per control point, as steps * n + 1
 * lineColor segments from (vx[0], vy[0]) to the last point; every segment
 * clips and locks for itself, and the result is the OR of their results.
 * Returns -1 with nothing drawn when n < 3, steps < 2, steps * n overflows
 * an int, or a working array (n + 1 doubles each, freed before return)
 * cannot be allocated. Samples are those of evaluateBezier, x and y sharing
 * one evaluation: O(n^2) a sample where the folded sum holds, O(n) where
 * it underflows. */
PELGRA_API int bezierColor(SDL_Surface *dst, const Sint16 *vx, const Sint16 *vy, int n, int steps, Uint32 color) PELGRA_NOEXCEPT;
PELGRA_API int bezierRGBA(SDL_Surface *dst, const Sint16 *vx, const Sint16 *vy, int n, int steps, Uint8 r, Uint8 g, Uint8 b, Uint8 a) PELGRA_NOEXCEPT;
/* The Bernstein polynomial over coordinates[0 .. coordinateCount - 1] at
 * parameter position / coordinateCount: coordinates[0] for a position below
 * 0 (or at it), the last coordinate for a position of coordinateCount or
 * more, NaN for a NaN position. A coordinateCount below 1 returns 0.0
 * without reading. The sum is formed term by term with each binomial
 * coefficient folded in, O(n^2) for n coordinates; where any term of it
 * would underflow (near the end of a curve from about 90 coordinates on,
 * everywhere from about 340) the value comes from the same sum scaled so
 * that no term that matters underflows, in O(n), exactly the coordinate
 * when all are equal. No O(n) form gives the folded sum's bits, so where it
 * holds its cost stays quadratic. */
PELGRA_API double evaluateBezier(double *coordinates, int coordinateCount, double position) PELGRA_NOEXCEPT;

/* ---- Text -------------------------------------------------------------- */

/* Text uses a process-wide font (initially the built-in 8x8 code page 437
 * font) and a cache of one rendered glyph surface per character code
 * (freed by pelgraPrimitivesSetFont and pelgra_release_caches), both
 * held under one lock by each character, string or font change: text may be
 * drawn, and the font set, from several threads at once, a string always
 * drawn whole in one font. Glyphs are copied as SDL 1.2.15's SDL_UpperBlit copies them, by the
 * library's own copy (the glyph surface's blit is never called), so the
 * bytes are the same on every SDL 1.2: clipped to dst's clip rectangle,
 * dst locked for each glyph where SDL_MUSTLOCK holds, ink blended by the
 * colour's alpha, the background leaving dst unchanged (bar 8-bit targets,
 * whose pixels under the whole cell are mapped again through the palette). */

/* Draws the glyph of c (taken as 0..255) with its top-left corner at (x, y).
 * Returns 0 when the glyph cell misses the clip rectangle (decided on 16-bit
 * x + width and y + height) or when the font's width or height is 0 or less;
 * -1 when the glyph surface cannot be made or locked, or when a side of the
 * glyph exceeds 16383 pixels or its surface would take more than 256 MiB
 * (nothing is then allocated), or when dst is already locked or cannot be
 * locked (nothing drawn, as SDL's blit refuses a locked surface); else 0. */
PELGRA_API int characterColor(SDL_Surface *dst, Sint16 x, Sint16 y, char c, Uint32 color) PELGRA_NOEXCEPT;
PELGRA_API int characterRGBA(SDL_Surface *dst, Sint16 x, Sint16 y, char c, Uint8 r, Uint8 g, Uint8 b, Uint8 a) PELGRA_NOEXCEPT;
/* Draws the zero-terminated string s on one line, glyph after glyph, the
 * pen moving right by the glyph width (32 bits, wrapping; each glyph at its
 * low 16 bits). No control characters: '\n' draws glyph 10. Returns the OR
 * of the characterColor results, 0 for an empty string; s must not be NULL. */
PELGRA_API int stringColor(SDL_Surface *dst, Sint16 x, Sint16 y, const char *s, Uint32 color) PELGRA_NOEXCEPT;
PELGRA_API int stringRGBA(SDL_Surface *dst, Sint16 x, Sint16 y, const char *s, Uint8 r, Uint8 g, Uint8 b, Uint8 a) PELGRA_NOEXCEPT;
/* Selects the font and frees every cached glyph. fontdata holds 256 glyphs
 * of cw x ch pixels, ((cw + 7) / 8) * ch bytes each, rows top first, each row
 * in whole bytes with the leftmost pixel in the most significant bit; it is
 * kept, not copied, and must stay valid while it is the font (a cached
 * glyph is read again only when drawn in a new colour). NULL restores the
 * built-in font whatever cw and ch are. Sizes are not checked here: with cw
 * or ch 0 or less nothing is drawn (result 0); with a side above 16383, more
 * than an SDL surface holds, or with more than 256 MiB a glyph (cw x ch x 4
 * bytes), every visible character gives -1. */
PELGRA_API void pelgraPrimitivesSetFont(const void *fontdata, int cw, int ch) PELGRA_NOEXCEPT;

PELGRA_END_DECLS

#endif
