// SPDX-License-Identifier: Zlib
// Internal pieces shared by the circle and ellipse families: the checks
// every form makes first, the traces (ellipses.cpp has their rules), the
// paths of the outline circle and of the fills, and the region lengths of
// the anti-aliased trace.
#ifndef PELGRA_DRAW_ELLIPSES_P_H
#define PELGRA_DRAW_ELLIPSES_P_H

#include "core/dispatch_p.h"
#include "draw/pixels_p.h"

namespace pelgra {

// Settles the calls that draw no curve: a negative radius (rx tested first)
// gives -1; rx 0 draws the column x, y - ry .. y + ry (one pixel when ry is
// 0 too), ry 0 the row y, x - rx .. x + rx, each through the public span
// drawer with its own clipping and locking; a box x - rx .. x + rx,
// y - ry .. y + ry beside the clip rectangle (besideClip16, its edges formed
// in 16 bits) gives 0. Returns true when it settled the call, with its
// result in `result`.
bool settledEllipse(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rx, Sint16 ry, Uint32 color, int &result);

// The same for a circle of radius rad: a negative one gives -1, 0 draws the
// pixel (x, y) with pixelColor, and a box beside the clip rectangle gives 0.
bool settledCircle(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rad, Uint32 color, int &result);

// ---- Traces -----------------------------------------------------------------------

// Calls step(p, q) for every step of the midpoint circle. Since p grows by
// one per step and q never grows, p > q holds after rad + 1 steps unless p
// has wrapped past 32767, which only rad 32767 could reach if its wrapped
// state never let q fall. No radius does (each ends after about 0.71 rad
// steps), but the bound keeps that from resting on the wrapped arithmetic
// and cannot cut any trace short.
template <class Step>
void traceCircle(Sint16 rad, Step &&step)
{
    Sint16 p = 0, q = rad, e = wrap16(1 - rad), a = 3, b = wrap16(5 - 2 * rad);
    for (int32_t n = 0; n <= rad; ++n) {
        step(p, q);
        if (e < 0) {
            e = wrap16(e + a);
            b = wrap16(b + 2);
        } else {
            e = wrap16(e + b);
            b = wrap16(b + 4);
            q = wrap16(q - 1);
        }
        a = wrap16(a + 2);
        p = wrap16(p + 1);
        if (p > q)
            break;
    }
}

// Calls step(a, b) for every step of the rotation on a circle of radius r,
// the last one being the first with a >= b.
template <class Step>
void traceRotation(int32_t r, Step &&step)
{
    int32_t u = 0, w = 64 * r;
    for (;;) {
        const int32_t a = (u + 32) >> 6, b = (w + 32) >> 6;
        step(a, b);
        if (a >= b)
            return;
        u += w / r;
        w -= u / r;
    }
}

// Marks "nothing plotted yet" in the ellipse walks: no offset reaches it.
constexpr int32_t kNone = 65535;

// The spans of half-width hw on the rows y +- oy (one span on the centre
// row), the lower row first when lowerFirst, drawn by span(x1, x2, y).
// Returns the OR of both results.
template <class Span>
int spanPair(Span &span, Sint16 x, Sint16 y, int32_t hw, int32_t oy, bool lowerFirst)
{
    const Sint16 x1 = wrap16(x - hw), x2 = wrap16(x + hw);
    if (oy <= 0)
        return span(x1, x2, y);
    const Sint16 below = wrap16(y + oy), above = wrap16(y - oy);
    const int first = span(x1, x2, lowerFirst ? below : above);
    return first | span(x1, x2, lowerFirst ? above : below);
}

// The fills emit the rows y +- p whenever p steps on, and the rows y +- q
// (or their scaled images) only in the first step that reaches a new value,
// so every row of the shape gets exactly one span: the narrowest of the
// steps that share it. These give filledCircleColor's and
// filledEllipseColor's spans, in their order, to span(x1, x2, y) and
// return the OR of its results.
template <class Span>
int fillCircleSpans(Sint16 x, Sint16 y, Sint16 rad, Span &&span)
{
    int result = 0;
    Sint16 lastQ = -1;
    traceCircle(rad, [&](Sint16 p, Sint16 q) {
        if (q != lastQ)
            result |= spanPair(span, x, y, p, q, true);
        if (p != q)
            result |= spanPair(span, x, y, q, p, false);
        lastQ = q;
    });
    return result;
}

template <class Span>
int fillEllipseSpans(Sint16 x, Sint16 y, Sint16 rx, Sint16 ry, Span &&span)
{
    int result = 0;
    int32_t lastB = kNone, lastA = kNone;
    if (rx > ry) {
        traceRotation(rx, [&](int32_t a, int32_t b) {
            const int32_t as = ry * a / rx, bs = ry * b / rx;
            if (bs != lastB && bs != lastA) {
                result |= spanPair(span, x, y, a, bs, true);
                lastB = bs;
            }
            if (as != lastA && as != lastB && as != bs) {
                result |= spanPair(span, x, y, b, as, true);
                lastA = as;
            }
        });
    } else {
        traceRotation(ry, [&](int32_t a, int32_t b) {
            if (b != lastB && b != lastA) {
                result |= spanPair(span, x, y, rx * a / ry, b, true);
                lastB = b;
            }
            if (a != lastA && a != lastB && a != b) {
                result |= spanPair(span, x, y, rx * b / ry, a, true);
                lastA = a;
            }
        });
    }
    return result;
}

// ---- Paths -------------------------------------------------------------------------

// circleColor's points for a radius of at least 1, under the lock.
using CircleOutlineFn = void (*)(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rad, Uint32 color);

// The reference (ellipses.cpp): point by point, each clipped on its own.
void outline_circle(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rad, Uint32 color);
// Scalar kernels (fast_ellipses.cpp) for opaque colours on 1- and 2-byte
// pixels, where no point wraps: the colour mapped once and the points
// stored through row addresses carried from step to step, without a clip
// test when the whole circle lies inside the clip rectangle. On 4-byte
// pixels the reference's own stores measured faster (W6.circle), so they
// have no kernel.
void outline_circle_8(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rad, Uint32 color);
void outline_circle_16(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rad, Uint32 color);
bool outlineCircleServes(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rad, Uint32 color);

inline constexpr PathRow<CircleOutlineFn> kCircleOutlinePaths[] = {
    {Formats::Pixels16, PathLevel::Scalar, outline_circle_16, outlineCircleServes},
    {Formats::Pixels8, PathLevel::Scalar, outline_circle_8, outlineCircleServes},
    {Formats::Any, PathLevel::Reference, outline_circle},
};
static_assert(endsWithReference(kCircleOutlinePaths));

// The fills after their checks: the OR of their span results.
using FilledCircleFn = int (*)(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rad, Uint32 color);
using FilledEllipseFn = int (*)(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rx, Sint16 ry, Uint32 color);

// The references (ellipses.cpp): every span through hlineColor. Scalar
// kernels (fast_ellipses.cpp), for a surface that needs no lock: the spans
// written by a SpanWriter, which maps the colour and chooses its kernels
// once per shape.
int fill_circle(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rad, Uint32 color);
int fill_circle_spans(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rad, Uint32 color);
bool circleSpansServe(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rad, Uint32 color);
int fill_ellipse(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rx, Sint16 ry, Uint32 color);
int fill_ellipse_spans(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rx, Sint16 ry, Uint32 color);
bool ellipseSpansServe(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rx, Sint16 ry, Uint32 color);

inline constexpr PathRow<FilledCircleFn> kFilledCirclePaths[] = {
    {Formats::Any, PathLevel::Scalar, fill_circle_spans, circleSpansServe},
    {Formats::Any, PathLevel::Reference, fill_circle},
};
static_assert(endsWithReference(kFilledCirclePaths));

inline constexpr PathRow<FilledEllipseFn> kFilledEllipsePaths[] = {
    {Formats::Any, PathLevel::Scalar, fill_ellipse_spans, ellipseSpansServe},
    {Formats::Any, PathLevel::Reference, fill_ellipse},
};
static_assert(endsWithReference(kFilledEllipsePaths));

// Step counts of the two regions of the anti-aliased trace (rx, ry >= 1):
// od is the overdraw, one extra step per region for every 100 pixels of
// sqrt(rx^2 + ry^2); first = nearest(rx^2 / that root) + od + 1 steps one
// column each, second = nearest(ry^2 / that root) + od + 1 steps one row
// each, with halves rounded to even.
struct AARegions {
    int32_t overdraw, first, second;
};
AARegions aaRegions(Sint16 rx, Sint16 ry);

} // namespace pelgra

#endif
