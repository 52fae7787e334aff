// SPDX-License-Identifier: Zlib
// Calls into each family of the library with arguments from a source,
// shared by the fuzz targets (arguments decoded from the fuzzer's bytes)
// and the clip-guard suite (arguments from a seeded generator). A source
// provides:
//   Sint16 x(), y()      coordinates, often on or next to the clip edges
//                        and at the ends of the Sint16 range
//   Uint8 u8(), Uint32 u32(), int below(int n)  (0 .. n - 1)
//   Uint8 alpha()        often 255 or 0
//   Uint32 color()       a packed colour, its alpha as alpha()
//   Sint16 size16()      a radius, angle or other size: often small,
//                        sometimes negative or at the ends of Sint16
//   int side()           a glyph side: mostly small, sometimes one that
//                        no surface can hold, 0 or negative
//   bool heavy()         whether a call whose work grows with a radius of
//                        more than 128 may run (a pie of radius r is a
//                        polygon of about 2 r vertices, each scanned on
//                        every visible row)
// Arguments are read into locals (or braced lists, which C++ evaluates in
// order) before the call, so an input makes the same calls whatever order
// a compiler evaluates function arguments in.
//
// Each call returns false when the function's result is one it cannot
// give for those arguments (no lock fails and no allocation is refused
// here, so most must return 0).
#ifndef PELGRA_FUZZ_CALLS_H
#define PELGRA_FUZZ_CALLS_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "core/splitmix64_p.h"
#include "pelgra_draw.h"
#include "pelgra_filters.h"

namespace pgcalls {

// The fuzz build traces comparisons for coverage; this loop's tell the
// fuzzer nothing about the library.
#if defined(__clang__)
#define PGCALLS_UNTRACED __attribute__((no_sanitize("coverage"), noinline))
#else
#define PGCALLS_UNTRACED
#endif

PGCALLS_UNTRACED inline void fill(unsigned char *p, std::size_t n, uint64_t seed)
{
    pelgra::SplitMix64 gen(seed);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const uint64_t v = gen.next();
        std::memcpy(p + i, &v, 8);
    }
    const uint64_t v = gen.next();
    std::memcpy(p + i, &v, n - i);
}

struct Pt {
    Sint16 x, y;
};
struct Seg {
    Sint16 x1, y1, x2, y2;
};
struct Span {
    Sint16 a, b, at;
};
struct Rgba {
    Uint8 r, g, b, a;
};

template <class A> Pt point(A &a) { return Pt{a.x(), a.y()}; }
template <class A> Seg segment(A &a) { return Seg{a.x(), a.y(), a.x(), a.y()}; }
template <class A> Span hspan(A &a) { return Span{a.x(), a.x(), a.y()}; }
template <class A> Span vspan(A &a) { return Span{a.y(), a.y(), a.x()}; }
template <class A> Rgba rgba(A &a) { return Rgba{a.u8(), a.u8(), a.u8(), a.alpha()}; }

// Holds the surface lock around the Nolock writers, as their callers must.
class Locked {
public:
    explicit Locked(SDL_Surface *s) : s_(s), locked_(SDL_MUSTLOCK(s) && SDL_LockSurface(s) == 0) {}
    ~Locked()
    {
        if (locked_)
            SDL_UnlockSurface(s_);
    }
    Locked(const Locked &) = delete;
    Locked &operator=(const Locked &) = delete;

private:
    SDL_Surface *s_;
    bool locked_;
};

// The pixel bytes of a surface, row by row without slack.
inline std::vector<Uint8> pixelBytes(SDL_Surface *s)
{
    Locked lock(s);
    std::vector<Uint8> out;
    const std::size_t row = std::size_t(s->w) * s->format->BytesPerPixel;
    for (int y = 0; y < s->h; ++y) {
        const Uint8 *p = static_cast<const Uint8 *>(s->pixels) + std::ptrdiff_t(y) * s->pitch;
        out.insert(out.end(), p, p + row);
    }
    return out;
}

// A point of the clip rectangle picked by v, for the writers that do not
// clip. False when the clip rectangle is empty.
inline bool pointInClip(const SDL_Surface *s, Uint32 v, Sint16 &x, Sint16 &y)
{
    const SDL_Rect &c = s->clip_rect;
    if (c.w == 0 || c.h == 0)
        return false;
    x = Sint16(c.x + int(v % c.w));
    y = Sint16(c.y + int(v / c.w % c.h));
    return true;
}

// ---- Calls as tables --------------------------------------------------------

// A family's calls are a table of functions, one row a call (a row listed
// n times is picked n times as often); the input picks a row, which reads
// its arguments and makes the call. Adding a call is adding its row.
template <class Fn, std::size_t N, class A>
Fn pickCall(const Fn (&calls)[N], A &a)
{
    return calls[a.below(int(N))];
}

// ---- Pixels, blended rectangles, spans, rectangles, boxes and lines -------

template <class A> using PrimitiveCall = bool (*)(SDL_Surface *s, A &a);

// The rectangle writers neither clip nor order: both corners are put inside
// the clip rectangle, in either order. Four writers, so four rows.
template <class A>
bool rectangleWriter(SDL_Surface *s, A &a)
{
    const int op = a.below(4);
    Sint16 x1, y1, x2, y2;
    const Uint32 p1 = a.u32(), p2 = a.u32(), c = a.color();
    if (!pointInClip(s, p1, x1, y1) || !pointInClip(s, p2, x2, y2))
        return true;
    switch (op) {
    case 0: {
        Locked lock(s);
        return _filledRectAlpha(s, x1, y1, x2, y2, c, Uint8(c >> 8)) == 0;
    }
    case 1: return filledRectAlpha(s, x1, y1, x2, y2, c) == 0;
    case 2: return HLineAlpha(s, x1, x2, y1, c) == 0;
    default: return VLineAlpha(s, x1, y1, y2, c) == 0;
    }
}

template <class A>
inline constexpr PrimitiveCall<A> kPrimitiveCalls[] = {
    [](SDL_Surface *s, A &a) {
        const Pt p = point(a);
        return pixelColor(s, p.x, p.y, a.color()) == 0;
    },
    [](SDL_Surface *s, A &a) {
        const Pt p = point(a);
        const Rgba c = rgba(a);
        return pixelRGBA(s, p.x, p.y, c.r, c.g, c.b, c.a) == 0;
    },
    [](SDL_Surface *s, A &a) {
        const Pt p = point(a);
        const Uint32 c = a.color();
        Locked lock(s);
        return pixelColorNolock(s, p.x, p.y, c) == 0;
    },
    [](SDL_Surface *s, A &a) {
        const Pt p = point(a);
        const Uint32 pixel = a.u32();
        const Uint8 alpha = a.alpha();
        Locked lock(s);
        return _putPixelAlpha(s, p.x, p.y, pixel, alpha) == 0;
    },
    [](SDL_Surface *s, A &a) {
        const Pt p = point(a);
        const Uint32 c = a.color();
        return pixelColorWeight(s, p.x, p.y, c, a.u32()) == 0;
    },
    [](SDL_Surface *s, A &a) {
        const Pt p = point(a);
        const Uint32 c = a.color(), weight = a.u32();
        Locked lock(s);
        return pixelColorWeightNolock(s, p.x, p.y, c, weight) == 0;
    },
    [](SDL_Surface *s, A &a) {
        const Pt p = point(a);
        return fastPixelColor(s, p.x, p.y, a.u32()) == 0;
    },
    [](SDL_Surface *s, A &a) {
        const Pt p = point(a);
        const Rgba c = rgba(a);
        return fastPixelRGBA(s, p.x, p.y, c.r, c.g, c.b, c.a) == 0;
    },
    [](SDL_Surface *s, A &a) {
        const Pt p = point(a);
        const Uint32 pixel = a.u32();
        Locked lock(s);
        return fastPixelColorNolock(s, p.x, p.y, pixel) == 0;
    },
    [](SDL_Surface *s, A &a) {
        const Pt p = point(a);
        const Rgba c = rgba(a);
        Locked lock(s);
        return fastPixelRGBANolock(s, p.x, p.y, c.r, c.g, c.b, c.a) == 0;
    },
    [](SDL_Surface *s, A &a) {
        Sint16 x, y;
        const Uint32 where = a.u32(), pixel = a.u32();
        if (!pointInClip(s, where, x, y))
            return true;
        Locked lock(s);
        return fastPixelColorNolockNoclip(s, x, y, pixel) == 0;
    },
    rectangleWriter<A>,
    rectangleWriter<A>,
    rectangleWriter<A>,
    rectangleWriter<A>,
    [](SDL_Surface *s, A &a) {
        const Span p = hspan(a);
        return hlineColor(s, p.a, p.b, p.at, a.color()) == 0;
    },
    [](SDL_Surface *s, A &a) {
        const Span p = hspan(a);
        const Rgba c = rgba(a);
        return hlineRGBA(s, p.a, p.b, p.at, c.r, c.g, c.b, c.a) == 0;
    },
    [](SDL_Surface *s, A &a) {
        const Span p = vspan(a);
        return vlineColor(s, p.at, p.a, p.b, a.color()) == 0;
    },
    [](SDL_Surface *s, A &a) {
        const Span p = vspan(a);
        const Rgba c = rgba(a);
        return vlineRGBA(s, p.at, p.a, p.b, c.r, c.g, c.b, c.a) == 0;
    },
    [](SDL_Surface *s, A &a) {
        const Span p = hspan(a);
        return hlineColorStore(s, p.a, p.b, p.at, a.u32()) == 0;
    },
    [](SDL_Surface *s, A &a) {
        const Span p = hspan(a);
        const Rgba c = rgba(a);
        return hlineRGBAStore(s, p.a, p.b, p.at, c.r, c.g, c.b, c.a) == 0;
    },
    [](SDL_Surface *s, A &a) {
        const Seg g = segment(a);
        return rectangleColor(s, g.x1, g.y1, g.x2, g.y2, a.color()) == 0;
    },
    [](SDL_Surface *s, A &a) {
        const Seg g = segment(a);
        const Rgba c = rgba(a);
        return rectangleRGBA(s, g.x1, g.y1, g.x2, g.y2, c.r, c.g, c.b, c.a) == 0;
    },
    [](SDL_Surface *s, A &a) {
        const Seg g = segment(a);
        return boxColor(s, g.x1, g.y1, g.x2, g.y2, a.color()) == 0;
    },
    [](SDL_Surface *s, A &a) {
        const Seg g = segment(a);
        const Rgba c = rgba(a);
        return boxRGBA(s, g.x1, g.y1, g.x2, g.y2, c.r, c.g, c.b, c.a) == 0;
    },
    [](SDL_Surface *s, A &a) {
        const Seg g = segment(a);
        return lineColor(s, g.x1, g.y1, g.x2, g.y2, a.color()) == 0;
    },
    [](SDL_Surface *s, A &a) {
        const Seg g = segment(a);
        const Rgba c = rgba(a);
        return lineRGBA(s, g.x1, g.y1, g.x2, g.y2, c.r, c.g, c.b, c.a) == 0;
    },
};

template <class A>
bool callPrimitive(SDL_Surface *s, A &a)
{
    return pickCall(kPrimitiveCalls<A>, a)(s, a);
}

// ---- Anti-aliased lines ---------------------------------------------------

template <class A> using AALineCall = bool (*)(SDL_Surface *s, A &a, const Seg &g);

template <class A>
inline constexpr AALineCall<A> kAALineCalls[] = {
    [](SDL_Surface *s, A &a, const Seg &g) {
        const Uint32 c = a.color();
        const int lastPixel = a.below(3) - 1;
        return aalineColorInt(s, g.x1, g.y1, g.x2, g.y2, c, lastPixel) == 0;
    },
    [](SDL_Surface *s, A &a, const Seg &g) { return aalineColor(s, g.x1, g.y1, g.x2, g.y2, a.color()) == 0; },
    [](SDL_Surface *s, A &a, const Seg &g) {
        const Rgba c = rgba(a);
        return aalineRGBA(s, g.x1, g.y1, g.x2, g.y2, c.r, c.g, c.b, c.a) == 0;
    },
};

// The row is picked before the segment is read.
template <class A>
bool callAALine(SDL_Surface *s, A &a)
{
    const AALineCall<A> call = pickCall(kAALineCalls<A>, a);
    const Seg g = segment(a);
    return call(s, a, g);
}

// ---- Circles, ellipses, pies and Bezier curves -----------------------------

// Vertex or control point arrays of exactly n elements on the heap, so that
// a read past them is seen; n may be below 3 (the call must refuse it).
class Vertices {
public:
    template <class A>
    Vertices(A &a, int n) : n_(n)
    {
        const std::size_t count = n > 0 ? std::size_t(n) : 0;
        x_ = static_cast<Sint16 *>(std::malloc(count * sizeof(Sint16) + 1));
        y_ = static_cast<Sint16 *>(std::malloc(count * sizeof(Sint16) + 1));
        for (std::size_t i = 0; x_ != nullptr && y_ != nullptr && i < count; ++i) {
            x_[i] = a.x();
            y_[i] = a.y();
        }
    }
    ~Vertices()
    {
        std::free(x_);
        std::free(y_);
    }
    Vertices(const Vertices &) = delete;
    Vertices &operator=(const Vertices &) = delete;

    bool ok() const { return x_ != nullptr && y_ != nullptr; }
    const Sint16 *x() const { return x_; }
    const Sint16 *y() const { return y_; }
    int n() const { return n_; }

private:
    int n_;
    Sint16 *x_ = nullptr, *y_ = nullptr;
};

// A vertex count: mostly 3 to 40, sometimes one too few, 0 or negative.
template <class A>
int vertexCount(A &a)
{
    const int pick = a.below(16);
    return pick == 0 ? a.below(3) - 1 : 3 + a.below(38);
}

// A Bezier curve (form 0: bezierColor, 1: bezierRGBA, 2: the evaluator). A
// curve costs steps * n samples of n terms of n factors each: counts that
// overflow must be refused, others that would take long are left out.
template <int Form, class A>
bool bezierCall(SDL_Surface *s, A &a)
{
    const int n = a.below(16) == 0 ? a.below(3) - 1 : 3 + a.below(10);
    int steps = a.below(40);
    if (a.below(8) == 0) {
        const int picks[] = {INT32_MIN, -1, 0, 1, 2, INT32_MAX, INT32_MAX / 2, INT32_MAX / 3 + 1, 5000};
        steps = picks[a.below(9)];
    }
    Vertices v(a, n);
    const Uint32 c = a.color();
    if (!v.ok())
        return true;
    const bool overflows = int64_t(steps) * n > INT32_MAX;
    if (!overflows && int64_t(steps) * n * n * n > (int64_t(1) << 16))
        return true;
    const int want = n < 3 || steps < 2 || overflows ? -1 : 0;
    if constexpr (Form == 0)
        return bezierColor(s, v.x(), v.y(), n, steps, c) == want;
    else if constexpr (Form == 1)
        return bezierRGBA(s, v.x(), v.y(), n, steps, Uint8(c >> 24), Uint8(c >> 16), Uint8(c >> 8), Uint8(c)) == want;
    // The evaluator on the control points as doubles: reads only them.
    const int count = n < 1 ? 1 : n;
    double *coords = static_cast<double *>(std::malloc(std::size_t(count) * sizeof(double)));
    if (coords == nullptr)
        return true;
    for (int i = 0; i < count; ++i)
        coords[i] = i < n ? v.x()[i] : 0.0;
    const double position = double(a.size16()) / double(1 + a.below(64));
    const double r = evaluateBezier(coords, n, position);
    std::free(coords);
    return n >= 1 || r == 0.0;
}

// The arguments of a circle, an ellipse or a pie: a centre, two sizes (the
// radii, or a pie's radius and start angle) and a colour. A negative radius
// is refused; everything else draws (no lock fails), so `circle` and
// `ellipse` are the results wanted.
struct Round {
    Pt p;
    Sint16 r1, r2;
    Uint32 c;
    Uint8 cr, cg, cb, ca;
    int circle, ellipse;
};

template <class A>
Round round(A &a)
{
    Round k;
    k.p = point(a);
    k.r1 = a.size16();
    k.r2 = a.size16();
    k.c = a.color();
    k.cr = Uint8(k.c >> 24);
    k.cg = Uint8(k.c >> 16);
    k.cb = Uint8(k.c >> 8);
    k.ca = Uint8(k.c);
    k.circle = k.r1 < 0 ? -1 : 0;
    k.ellipse = k.r1 < 0 || k.r2 < 0 ? -1 : 0;
    return k;
}

// A pie: r2 is the start angle; the end angle and the fill flag follow. A
// large one is made only when the input allows a heavy call.
struct Pie {
    Round k;
    Sint16 end;
    Uint8 filled;
    bool skip;
};

template <class A>
Pie pie(A &a)
{
    Pie p;
    p.k = round(a);
    p.end = a.size16();
    p.filled = a.u8();
    p.skip = p.k.r1 > 128 && !a.heavy();
    return p;
}

template <class A> using CurveCall = bool (*)(SDL_Surface *s, A &a);

// The rows of the circle and ellipse forms, one template per signature.
template <class A, auto Draw>
bool circleCall(SDL_Surface *s, A &a)
{
    const Round k = round(a);
    return Draw(s, k.p.x, k.p.y, k.r1, k.c) == k.circle;
}
template <class A, auto Draw>
bool circleRgbaCall(SDL_Surface *s, A &a)
{
    const Round k = round(a);
    return Draw(s, k.p.x, k.p.y, k.r1, k.cr, k.cg, k.cb, k.ca) == k.circle;
}
template <class A, auto Draw>
bool ellipseCall(SDL_Surface *s, A &a)
{
    const Round k = round(a);
    return Draw(s, k.p.x, k.p.y, k.r1, k.r2, k.c) == k.ellipse;
}
template <class A, auto Draw>
bool ellipseRgbaCall(SDL_Surface *s, A &a)
{
    const Round k = round(a);
    return Draw(s, k.p.x, k.p.y, k.r1, k.r2, k.cr, k.cg, k.cb, k.ca) == k.ellipse;
}

template <class A>
inline constexpr CurveCall<A> kCurveCalls[] = {
    circleCall<A, circleColor>,
    circleRgbaCall<A, circleRGBA>,
    ellipseCall<A, ellipseColor>,
    ellipseRgbaCall<A, ellipseRGBA>,
    circleCall<A, filledCircleColor>,
    circleRgbaCall<A, filledCircleRGBA>,
    ellipseCall<A, filledEllipseColor>,
    ellipseRgbaCall<A, filledEllipseRGBA>,
    ellipseCall<A, aaellipseColor>,
    ellipseRgbaCall<A, aaellipseRGBA>,
    circleCall<A, aacircleColor>,
    circleRgbaCall<A, aacircleRGBA>,
    [](SDL_Surface *s, A &a) {
        const Pie p = pie(a);
        const Round &k = p.k;
        return p.skip || doPieColor(s, k.p.x, k.p.y, k.r1, k.r2, p.end, k.c, p.filled) == k.circle;
    },
    [](SDL_Surface *s, A &a) {
        const Pie p = pie(a);
        const Round &k = p.k;
        return p.skip || pieRGBA(s, k.p.x, k.p.y, k.r1, k.r2, p.end, k.cr, k.cg, k.cb, k.ca) == k.circle;
    },
    [](SDL_Surface *s, A &a) {
        const Pie p = pie(a);
        const Round &k = p.k;
        return p.skip || filledPieColor(s, k.p.x, k.p.y, k.r1, k.r2, p.end, k.c) == k.circle;
    },
    [](SDL_Surface *s, A &a) {
        const Pie p = pie(a);
        const Round &k = p.k;
        return p.skip || filledPieRGBA(s, k.p.x, k.p.y, k.r1, k.r2, p.end, k.cr, k.cg, k.cb, k.ca) == k.circle;
    },
    bezierCall<0, A>,
    bezierCall<1, A>,
    bezierCall<2, A>,
};

template <class A>
bool callCurve(SDL_Surface *s, A &a)
{
    return pickCall(kCurveCalls<A>, a)(s, a);
}

// ---- Polygons, trigons and textured polygons --------------------------------

// The pattern surfaces textured polygons draw with: 32 bits with per-pixel
// alpha, 16 bits with a colour key, 8 bits with a palette, 24 bits plain,
// each 1 to 9 pixels a side with random pixels, and one 0 pixels wide.
class Patterns {
public:
    static constexpr int kCount = 5;

    template <class A>
    explicit Patterns(A &a)
    {
        const uint64_t seed = a.u32();
        for (int i = 0; i < kCount; ++i) {
            const int w = i == kCount - 1 ? 0 : 1 + a.below(9), h = 1 + a.below(9);
            SDL_Surface *p = nullptr;
            switch (i) {
            case 0:
                p = SDL_CreateRGBSurface(0, w, h, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
                if (p != nullptr)
                    SDL_SetAlpha(p, SDL_SRCALPHA, 255);
                break;
            case 1:
                p = SDL_CreateRGBSurface(0, w, h, 16, 0xF800, 0x07E0, 0x001F, 0);
                if (p != nullptr)
                    SDL_SetColorKey(p, SDL_SRCCOLORKEY, 0);
                break;
            case 2: p = SDL_CreateRGBSurface(0, w, h, 8, 0, 0, 0, 0); break;
            default: p = SDL_CreateRGBSurface(0, w, h, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0); break;
            }
            if (p != nullptr && p->pixels != nullptr)
                fill(static_cast<unsigned char *>(p->pixels), std::size_t(p->pitch) * std::size_t(p->h), seed + i);
            if (p != nullptr && p->format->palette != nullptr)
                fill(reinterpret_cast<unsigned char *>(p->format->palette->colors),
                     std::size_t(p->format->palette->ncolors) * sizeof(SDL_Color), seed ^ 0xFACE);
            pattern_[i] = p;
        }
    }
    ~Patterns()
    {
        for (SDL_Surface *p : pattern_)
            if (p != nullptr)
                SDL_FreeSurface(p);
    }
    Patterns(const Patterns &) = delete;
    Patterns &operator=(const Patterns &) = delete;

    SDL_Surface *get(int i) const { return pattern_[i]; }

private:
    SDL_Surface *pattern_[kCount] = {};
};

template <class A> using PolygonCall = bool (*)(SDL_Surface *s, A &a, const Patterns &patterns);

// The outline or fill form of a vertex array (forms 0 to 5: polygonColor,
// polygonRGBA, aapolygonColor, aapolygonRGBA, filledPolygonColor,
// filledPolygonRGBA; 6: texturedPolygon). Too few vertices are refused.
template <int Form, class A>
bool polygonCall(SDL_Surface *s, A &a, const Patterns &patterns)
{
    Vertices v(a, vertexCount(a));
    const Uint32 c = a.color();
    const Uint8 cr = Uint8(c >> 24), cg = Uint8(c >> 16), cb = Uint8(c >> 8), ca = Uint8(c);
    if (!v.ok())
        return true;
    const int want = v.n() < 3 ? -1 : 0;
    switch (Form) {
    case 0: return polygonColor(s, v.x(), v.y(), v.n(), c) == want;
    case 1: return polygonRGBA(s, v.x(), v.y(), v.n(), cr, cg, cb, ca) == want;
    case 2: return aapolygonColor(s, v.x(), v.y(), v.n(), c) == want;
    case 3: return aapolygonRGBA(s, v.x(), v.y(), v.n(), cr, cg, cb, ca) == want;
    case 4: return filledPolygonColor(s, v.x(), v.y(), v.n(), c) == want;
    case 5: return filledPolygonRGBA(s, v.x(), v.y(), v.n(), cr, cg, cb, ca) == want;
    default: {
        SDL_Surface *pattern = patterns.get(a.below(Patterns::kCount));
        const int ox = int(a.u32()), oy = int(a.u32());
        if (pattern == nullptr)
            return true;
        const int refused = v.n() < 3 || pattern->w == 0 || pattern->h == 0 ? -1 : 0;
        return texturedPolygon(s, v.x(), v.y(), v.n(), pattern, ox, oy) == refused;
    }
    }
}

// A trigon of each style (forms 0 to 5 as for polygonCall), which draws
// whatever its corners.
template <int Form, class A>
bool trigonCall(SDL_Surface *s, A &a, const Patterns &)
{
    const Seg g = segment(a);
    const Pt p = point(a);
    const Uint32 c = a.color();
    const Uint8 cr = Uint8(c >> 24), cg = Uint8(c >> 16), cb = Uint8(c >> 8), ca = Uint8(c);
    switch (Form) {
    case 0: return trigonColor(s, g.x1, g.y1, g.x2, g.y2, p.x, p.y, c) == 0;
    case 1: return trigonRGBA(s, g.x1, g.y1, g.x2, g.y2, p.x, p.y, cr, cg, cb, ca) == 0;
    case 2: return aatrigonColor(s, g.x1, g.y1, g.x2, g.y2, p.x, p.y, c) == 0;
    case 3: return aatrigonRGBA(s, g.x1, g.y1, g.x2, g.y2, p.x, p.y, cr, cg, cb, ca) == 0;
    case 4: return filledTrigonColor(s, g.x1, g.y1, g.x2, g.y2, p.x, p.y, c) == 0;
    default: return filledTrigonRGBA(s, g.x1, g.y1, g.x2, g.y2, p.x, p.y, cr, cg, cb, ca) == 0;
    }
}

// The sort comparison, twice as often as one call.
template <class A>
bool compareCall(SDL_Surface *, A &a, const Patterns &)
{
    const Sint32 first = Sint32(a.u32()), second = Sint32(a.u32());
    return pelgraPrimitivesCompareInt(&first, &second) == int(Sint32(Uint32(first) - Uint32(second)));
}

template <class A>
inline constexpr PolygonCall<A> kPolygonCalls[] = {
    polygonCall<0, A>,
    polygonCall<1, A>,
    polygonCall<2, A>,
    polygonCall<3, A>,
    polygonCall<4, A>,
    polygonCall<5, A>,
    trigonCall<0, A>,
    trigonCall<1, A>,
    trigonCall<2, A>,
    trigonCall<3, A>,
    trigonCall<4, A>,
    trigonCall<5, A>,
    polygonCall<6, A>,
    [](SDL_Surface *s, A &a, const Patterns &patterns) {
        const Span p = hspan(a);
        SDL_Surface *pattern = patterns.get(a.below(Patterns::kCount));
        const int ox = int(a.u32()), oy = int(a.u32());
        if (pattern == nullptr)
            return true;
        return _texturedHLine(s, p.a, p.b, p.at, pattern, ox, oy) == (pattern->w == 0 ? -1 : 0);
    },
    compareCall<A>,
    compareCall<A>,
};

template <class A>
bool callPolygon(SDL_Surface *s, A &a, const Patterns &patterns)
{
    return pickCall(kPolygonCalls<A>, a)(s, a, patterns);
}

// ---- Text -------------------------------------------------------------------

// Owns the caller font given to the library: a bitmap of exactly the size
// the font's glyphs need, so that a read past it is seen. Sizes the
// library cannot draw get a one-byte bitmap it must never read. Restores
// the built-in font (and with it an empty glyph cache) when destroyed.
class FontStore {
public:
    // Largest caller bitmap, to keep one input quick.
    static constexpr std::size_t kMaxBytes = std::size_t(1) << 18;

    FontStore() = default;
    ~FontStore() { restore(); }
    FontStore(const FontStore &) = delete;
    FontStore &operator=(const FontStore &) = delete;

    template <class A>
    void set(A &a)
    {
        int w = a.side(), h = a.side();
        const uint64_t seed = a.u32();
        if (a.below(8) == 0) {
            // The built-in font, whatever the sizes say.
            pelgraPrimitivesSetFont(nullptr, w, h);
            release();
            return;
        }
        std::size_t bytes = 1;
        if (w >= 1 && w <= 16383 && h >= 1 && h <= 16383) {
            const std::size_t rowBytes = std::size_t(w + 7) / 8;
            if (256 * rowBytes * std::size_t(h) > kMaxBytes)
                h = int(kMaxBytes / 256 / rowBytes) > 0 ? int(kMaxBytes / 256 / rowBytes) : 1;
            bytes = 256 * rowBytes * std::size_t(h);
        }
        unsigned char *bits = static_cast<unsigned char *>(std::malloc(bytes));
        if (bits == nullptr)
            return;
        fill(bits, bytes, seed);
        pelgraPrimitivesSetFont(bits, w, h);
        release();
        bits_ = bits;
    }

    void restore()
    {
        pelgraPrimitivesSetFont(nullptr, 8, 8);
        release();
    }

private:
    void release()
    {
        std::free(bits_);
        bits_ = nullptr;
    }
    unsigned char *bits_ = nullptr;
};

template <class A> using TextCall = bool (*)(SDL_Surface *s, A &a, FontStore &font);

// A glyph either misses the clip rectangle (0), cannot be made (-1) or is
// blitted (0, or -1 from SDL).
inline bool textResult(int r) { return r == 0 || r == -1; }

template <bool Rgba4, class A>
bool characterCall(SDL_Surface *s, A &a, FontStore &)
{
    const Pt p = point(a);
    const char code = char(a.u8());
    if constexpr (Rgba4) {
        const Rgba c = rgba(a);
        return textResult(characterRGBA(s, p.x, p.y, code, c.r, c.g, c.b, c.a));
    } else {
        return textResult(characterColor(s, p.x, p.y, code, a.color()));
    }
}

template <bool Rgba4, class A>
bool stringCall(SDL_Surface *s, A &a, FontStore &)
{
    const Pt p = point(a);
    char text[65];
    const int n = a.below(65);
    for (int i = 0; i < n; ++i) {
        text[i] = char(a.u8());
        if (text[i] == '\0')
            text[i] = 'A';
    }
    text[n] = '\0';
    if constexpr (Rgba4) {
        const Rgba c = rgba(a);
        return textResult(stringRGBA(s, p.x, p.y, text, c.r, c.g, c.b, c.a));
    } else {
        return textResult(stringColor(s, p.x, p.y, text, a.color()));
    }
}

template <class A>
inline constexpr TextCall<A> kTextCalls[] = {
    [](SDL_Surface *, A &a, FontStore &font) {
        font.set(a);
        return true;
    },
    characterCall<false, A>,
    characterCall<true, A>,
    characterCall<false, A>,
    characterCall<true, A>,
    stringCall<false, A>,
    stringCall<true, A>,
    stringCall<false, A>,
    stringCall<true, A>,
};

template <class A>
bool callText(SDL_Surface *s, A &a, FontStore &font)
{
    return pickCall(kTextCalls<A>, a)(s, a, font);
}

// ---- Filters ----------------------------------------------------------------

struct FilterArgs {
    Uint8 value, bits, low, high;
    Uint32 word;
    int fromLow, fromHigh, toLow, toHigh;
};

template <class A>
FilterArgs filterArgs(A &a)
{
    FilterArgs f{a.u8(), a.u8(), a.u8(), a.u8(), a.u32(), 0, 0, 0, 0};
    // Shift counts mostly in or next to their ranges.
    if (a.below(4) != 0)
        f.bits = Uint8(a.below(35));
    const int pick = a.below(4);
    if (pick == 0) {
        f.fromLow = int(a.u32());
        f.fromHigh = int(a.u32());
        f.toLow = int(a.u32());
        f.toHigh = int(a.u32());
    } else {
        f.fromLow = a.below(300) - 20;
        f.fromHigh = pick == 1 ? f.fromLow : a.below(300) - 20;
        f.toLow = a.below(300) - 20;
        f.toHigh = a.below(300) - 20;
    }
    return f;
}

// What a filter does with its arguments: processes every byte, processes
// whole 32-bit words only (the bytes after the last one stay), or refuses
// them (-1) or skips (0), writing nothing in both cases.
enum class Outcome { Bytes, Words, Refused, Skipped };

struct Filter {
    const char *name;
    int sources;  // 1 or 2; 0: an entry point that touches no buffer
    int (*run)(unsigned char *a, unsigned char *b, unsigned char *d, unsigned int n, const FilterArgs &f);
    Outcome (*outcome)(const FilterArgs &f);
};

inline Outcome bytes(const FilterArgs &) { return Outcome::Bytes; }
inline Outcome shiftBytes(const FilterArgs &f) { return f.bits >= 1 && f.bits <= 8 ? Outcome::Bytes : Outcome::Refused; }
inline Outcome shiftWords(const FilterArgs &f) { return f.bits >= 1 && f.bits <= 32 ? Outcome::Words : Outcome::Refused; }
inline Outcome normalize(const FilterArgs &f) { return f.fromHigh == f.fromLow ? Outcome::Skipped : Outcome::Bytes; }
inline Outcome refused(const FilterArgs &) { return Outcome::Refused; }
inline Outcome skipped(const FilterArgs &) { return Outcome::Skipped; }

using uchar = unsigned char;

#define PGCALLS_TWO(name) \
    {#name, 2, [](uchar *a, uchar *b, uchar *d, unsigned n, const FilterArgs &) { return name(a, b, d, n); }, bytes}
#define PGCALLS_ONE(name, outcome, ...) \
    {#name, 1, [](uchar *a, uchar *, uchar *d, unsigned n, const FilterArgs &f) { \
         (void)f; return name(a, d, n __VA_OPT__(,) __VA_ARGS__); }, outcome}
#define PGCALLS_CONV(name, last) \
    {#name, 0, [](uchar *, uchar *, uchar *, unsigned, const FilterArgs &f) { \
         return name(nullptr, nullptr, f.fromLow, f.fromHigh, nullptr, last); }, refused}
#define PGCALLS_INERT2(name) \
    {#name, 0, [](uchar *, uchar *, uchar *, unsigned n, const FilterArgs &) { return name(nullptr, nullptr, nullptr, n); }, skipped}
#define PGCALLS_INERT1(name, ...) \
    {#name, 0, [](uchar *, uchar *, uchar *, unsigned n, const FilterArgs &f) { \
         (void)f; return name(nullptr, nullptr, n __VA_OPT__(,) __VA_ARGS__); }, skipped}

inline const Filter kFilters[] = {
    PGCALLS_TWO(SDL_imageFilterAdd),
    PGCALLS_TWO(SDL_imageFilterMean),
    PGCALLS_TWO(SDL_imageFilterSub),
    PGCALLS_TWO(SDL_imageFilterAbsDiff),
    PGCALLS_TWO(SDL_imageFilterMult),
    PGCALLS_TWO(SDL_imageFilterMultNor),
    PGCALLS_TWO(SDL_imageFilterMultDivby2),
    PGCALLS_TWO(SDL_imageFilterMultDivby4),
    PGCALLS_TWO(SDL_imageFilterBitAnd),
    PGCALLS_TWO(SDL_imageFilterBitOr),
    PGCALLS_TWO(SDL_imageFilterDiv),
    PGCALLS_ONE(SDL_imageFilterBitNegation, bytes),
    PGCALLS_ONE(SDL_imageFilterAddByte, bytes, f.value),
    PGCALLS_ONE(SDL_imageFilterAddUint, bytes, f.word),
    PGCALLS_ONE(SDL_imageFilterAddByteToHalf, bytes, f.value),
    PGCALLS_ONE(SDL_imageFilterSubByte, bytes, f.value),
    PGCALLS_ONE(SDL_imageFilterSubUint, bytes, f.word),
    PGCALLS_ONE(SDL_imageFilterShiftRight, shiftBytes, f.bits),
    PGCALLS_ONE(SDL_imageFilterShiftRightUint, shiftWords, f.bits),
    PGCALLS_ONE(SDL_imageFilterMultByByte, bytes, f.value),
    PGCALLS_ONE(SDL_imageFilterShiftRightAndMultByByte, shiftBytes, f.bits, f.value),
    PGCALLS_ONE(SDL_imageFilterShiftLeftByte, shiftBytes, f.bits),
    PGCALLS_ONE(SDL_imageFilterShiftLeftUint, shiftWords, f.bits),
    PGCALLS_ONE(SDL_imageFilterShiftLeft, shiftBytes, f.bits),
    PGCALLS_ONE(SDL_imageFilterBinarizeUsingThreshold, bytes, f.value),
    PGCALLS_ONE(SDL_imageFilterClipToRange, bytes, f.low, f.high),
    PGCALLS_ONE(SDL_imageFilterNormalizeLinear, normalize, f.fromLow, f.fromHigh, f.toLow, f.toHigh),
    PGCALLS_CONV(SDL_imageFilterConvolveKernel3x3Divide, f.value),
    PGCALLS_CONV(SDL_imageFilterConvolveKernel5x5Divide, f.value),
    PGCALLS_CONV(SDL_imageFilterConvolveKernel7x7Divide, f.value),
    PGCALLS_CONV(SDL_imageFilterConvolveKernel9x9Divide, f.value),
    PGCALLS_CONV(SDL_imageFilterConvolveKernel3x3ShiftRight, f.bits),
    PGCALLS_CONV(SDL_imageFilterConvolveKernel5x5ShiftRight, f.bits),
    PGCALLS_CONV(SDL_imageFilterConvolveKernel7x7ShiftRight, f.bits),
    PGCALLS_CONV(SDL_imageFilterConvolveKernel9x9ShiftRight, f.bits),
    {"SDL_imageFilterSobelX", 0,
     [](uchar *, uchar *, uchar *, unsigned, const FilterArgs &f) {
         return SDL_imageFilterSobelX(nullptr, nullptr, f.fromLow, f.fromHigh);
     },
     refused},
    {"SDL_imageFilterSobelXShiftRight", 0,
     [](uchar *, uchar *, uchar *, unsigned, const FilterArgs &f) {
         return SDL_imageFilterSobelXShiftRight(nullptr, nullptr, f.fromLow, f.fromHigh, f.bits);
     },
     refused},
    PGCALLS_INERT2(SDL_imageFilterAddMMX),
    PGCALLS_INERT2(SDL_imageFilterMeanMMX),
    PGCALLS_INERT2(SDL_imageFilterSubMMX),
    PGCALLS_INERT2(SDL_imageFilterAbsDiffMMX),
    PGCALLS_INERT2(SDL_imageFilterMultMMX),
    PGCALLS_INERT2(SDL_imageFilterMultNorASM),
    PGCALLS_INERT2(SDL_imageFilterMultDivby2MMX),
    PGCALLS_INERT2(SDL_imageFilterMultDivby4MMX),
    PGCALLS_INERT2(SDL_imageFilterBitAndMMX),
    PGCALLS_INERT2(SDL_imageFilterBitOrMMX),
    PGCALLS_INERT2(SDL_imageFilterDivASM),
    PGCALLS_INERT1(SDL_imageFilterBitNegationMMX),
    PGCALLS_INERT1(SDL_imageFilterAddByteMMX, f.value),
    PGCALLS_INERT1(SDL_imageFilterAddUintMMX, f.word),
    PGCALLS_INERT1(SDL_imageFilterAddByteToHalfMMX, f.value),
    PGCALLS_INERT1(SDL_imageFilterSubByteMMX, f.value),
    PGCALLS_INERT1(SDL_imageFilterSubUintMMX, f.word),
    PGCALLS_INERT1(SDL_imageFilterShiftRightMMX, f.bits),
    PGCALLS_INERT1(SDL_imageFilterShiftRightUintMMX, f.bits),
    PGCALLS_INERT1(SDL_imageFilterMultByByteMMX, f.value),
    PGCALLS_INERT1(SDL_imageFilterShiftRightAndMultByByteMMX, f.bits, f.value),
    PGCALLS_INERT1(SDL_imageFilterShiftLeftByteMMX, f.bits),
    PGCALLS_INERT1(SDL_imageFilterShiftLeftUintMMX, f.bits),
    PGCALLS_INERT1(SDL_imageFilterShiftLeftMMX, f.bits),
    PGCALLS_INERT1(SDL_imageFilterBinarizeUsingThresholdMMX, f.value),
    PGCALLS_INERT1(SDL_imageFilterClipToRangeMMX, f.low, f.high),
    PGCALLS_INERT1(SDL_imageFilterNormalizeLinearMMX, f.fromLow, f.fromHigh, f.toLow, f.toHigh),
};

#undef PGCALLS_TWO
#undef PGCALLS_ONE
#undef PGCALLS_CONV
#undef PGCALLS_INERT2
#undef PGCALLS_INERT1


// Runs a filter on fresh exact-size heap buffers of n bytes, so that a
// sanitizer sees any access past the end, with dest apart and then on
// each source in turn. Returns a description of the first fault, or null:
// a wrong result, a source changed, a byte written that the filter must
// leave, or an in-place result that differs from the separate one.
inline const char *checkFilter(const Filter &flt, const FilterArgs &args, unsigned int n, uint64_t seed)
{
    const Outcome want = flt.outcome(args);
    const int wantResult = want == Outcome::Refused ? -1 : 0;
    if (flt.sources == 0)
        return flt.run(nullptr, nullptr, nullptr, n, args) == wantResult ? nullptr : "wrong result";

    // a, b, dest, and a copy of each.
    struct Buffers {
        unsigned char *p[6] = {};
        ~Buffers()
        {
            for (unsigned char *q : p)
                std::free(q);
        }
    } buf;
    for (unsigned char *&p : buf.p)
        if ((p = static_cast<unsigned char *>(std::malloc(n == 0 ? 1 : n))) == nullptr)
            return nullptr;
    unsigned char *const a = buf.p[0], *const b = buf.p[1], *const d = buf.p[2];
    unsigned char *const a0 = buf.p[3], *const b0 = buf.p[4], *const d0 = buf.p[5];
    fill(a, n, seed);
    fill(b, n, seed ^ 0x5555);
    fill(d, n, seed ^ 0xAAAA);
    std::memcpy(a0, a, n);
    std::memcpy(b0, b, n);
    std::memcpy(d0, d, n);

    const std::size_t written = want == Outcome::Words ? n / 4 * 4 : want == Outcome::Bytes ? n : 0;
    if (flt.run(a, b, d, n, args) != wantResult)
        return "wrong result";
    if (std::memcmp(a, a0, n) != 0 || std::memcmp(b, b0, n) != 0)
        return "source changed";
    if (std::memcmp(d + written, d0 + written, n - written) != 0)
        return "byte written that must stay";
    // In place on each source: the processed part as when apart, the rest
    // as the source was.
    for (int onB = 0; onB < flt.sources; ++onB) {
        unsigned char *in = onB ? b : a;
        const unsigned char *orig = onB ? b0 : a0;
        if (flt.run(a, b, in, n, args) != wantResult)
            return "wrong result in place";
        if (std::memcmp(in, d, written) != 0 || std::memcmp(in + written, orig + written, n - written) != 0)
            return "in place differs from apart";
        std::memcpy(in, orig, n);
    }
    return nullptr;
}

} // namespace pgcalls

#endif
