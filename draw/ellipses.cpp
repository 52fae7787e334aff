// SPDX-License-Identifier: Zlib
// Circle and ellipse outlines and fills.
//
// Circles are traced with the integer midpoint method on 16-bit state: p
// counts up from 0, q falls from rad, and the decision value E = 1 - rad
// moves by A (from 3) or B (from 5 - 2 rad); each of them wraps at 16 bits.
// B's start is the most negative value any of them reaches, so up to
// rad 16386 nothing wraps; above that the outline is no longer a circle,
// but it is still drawn, point by point and clipped.
//
// Ellipses walk a circle whose radius r is the larger radius by an
// incremental rotation in fixed point with 6 fractional bits: u from 0 and
// w from 64 r, then u += w / r and w -= u / r (with the new u) per step.
// a = (u + 32) >> 6 and b = (w + 32) >> 6 are their nearest integers
// (halves upward), the smaller radius is reached by scaling with
// truncating division, and the walk ends with the first step whose
// a >= b. Checked for every r up to 32767: the walk ends within 0.8 r + 2
// steps and keeps u, w, a and b between 0 and 64 r (a, b <= r), so products
// such as a * ry stay below 2^30.
//
// Points and spans lie at the centre plus or minus an offset, formed in
// 16 bits: a shape reaching past the Sint16 range wraps round instead of
// being cut off, and every point or span is clipped on its own.
#include "draw/ellipses_p.h"

namespace pelgra {
namespace {

// The shape's box x - rx .. x + rx, y - ry .. y + ry, its edges formed in
// 16 bits, lies beside the clip rectangle.
bool besideClip(const SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rx, Sint16 ry)
{
    return besideClip16(dst->clip_rect, wrap16(x - rx), wrap16(x + rx), wrap16(y - ry), wrap16(y + ry));
}

// The outline's point writer: opaque colours are mapped once and stored
// plainly, any other alpha is mapped and blended per point. Points outside
// the clip rectangle are dropped before any mapping, which only saves work:
// a huge shape mostly outside costs a comparison per point.
class PointWriter {
public:
    PointWriter(SDL_Surface *dst, Uint32 color)
        : dst_(dst), clip_(dst), color_(color), opaque_((color & 0xFF) == 0xFF),
          pixel_(opaque_ ? mapColor(dst, color) : 0)
    {
    }

    void operator()(int32_t x, int32_t y) const
    {
        const Sint16 px = wrap16(x), py = wrap16(y);
        if (!clip_.contains(px, py))
            return;
        if (opaque_)
            storePixel(pixelAddress(dst_, px, py), pixelWidth(dst_), pixel_);
        else
            putColor(dst_, px, py, color_);
    }

private:
    SDL_Surface *dst_;
    ClipBounds clip_;
    Uint32 color_;
    bool opaque_;
    Uint32 pixel_;
};

// The four mirror images of the offset (ox, oy), or two on the centre row.
// An offset of 0 on the other axis still writes both of its images.
void plot4(const PointWriter &put, Sint16 x, Sint16 y, int32_t ox, int32_t oy)
{
    if (oy > 0) {
        put(x - ox, y + oy);
        put(x + ox, y + oy);
        put(x - ox, y - oy);
        put(x + ox, y - oy);
    } else {
        put(x - ox, y);
        put(x + ox, y);
    }
}

} // namespace

void outline_circle(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rad, Uint32 color)
{
    const PointWriter put(dst, color);
    traceCircle(rad, [&](Sint16 p, Sint16 q) {
        plot4(put, x, y, p, q);
        plot4(put, x, y, q, p);
    });
}

// The references of the fills draw every span with the public span drawer,
// which clips, maps and locks per span.
int fill_circle(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rad, Uint32 color)
{
    return fillCircleSpans(x, y, rad, [dst, color](Sint16 x1, Sint16 x2, Sint16 row) {
        return hlineColor(dst, x1, x2, row, color);
    });
}

int fill_ellipse(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rx, Sint16 ry, Uint32 color)
{
    return fillEllipseSpans(x, y, rx, ry, [dst, color](Sint16 x1, Sint16 x2, Sint16 row) {
        return hlineColor(dst, x1, x2, row, color);
    });
}

bool settledEllipse(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rx, Sint16 ry, Uint32 color, int &result)
{
    if (rx < 0 || ry < 0)
        result = -1;
    else if (rx == 0)
        result = vlineColor(dst, x, wrap16(y - ry), wrap16(y + ry), color);
    else if (ry == 0)
        result = hlineColor(dst, wrap16(x - rx), wrap16(x + rx), y, color);
    else if (besideClip(dst, x, y, rx, ry))
        result = 0;
    else
        return false;
    return true;
}

bool settledCircle(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rad, Uint32 color, int &result)
{
    if (rad < 0)
        result = -1;
    else if (rad == 0)
        result = pixelColor(dst, x, y, color);
    else if (besideClip(dst, x, y, rad, rad))
        result = 0;
    else
        return false;
    return true;
}

} // namespace pelgra

using namespace pelgra;

extern "C" {

int circleColor(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rad, Uint32 color) noexcept
{
    int result;
    if (settledCircle(dst, x, y, rad, color, result))
        return result;
    if (!lockSurface(dst))
        return -1;
    runPath<kCircleOutlinePaths>(formatsOf(dst->format), dst, x, y, rad, color);
    unlockSurface(dst);
    return 0;
}

int circleRGBA(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rad, Uint8 r, Uint8 g, Uint8 b, Uint8 a) noexcept
{
    return circleColor(dst, x, y, rad, packColor(r, g, b, a));
}

int ellipseColor(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rx, Sint16 ry, Uint32 color) noexcept
{
    int result;
    if (settledEllipse(dst, x, y, rx, ry, color, result))
        return result;
    if (!lockSurface(dst))
        return -1;
    const PointWriter put(dst, color);
    int32_t lastB = kNone, lastA = kNone;
    if (rx > ry) {
        // A step is plotted unless both scaled offsets repeat and are equal,
        // so flat ellipses write some points two or three times.
        traceRotation(rx, [&](int32_t a, int32_t b) {
            const int32_t as = a * ry / rx, bs = b * ry / rx;
            if ((bs != lastB && bs != lastA) || (as != lastA && as != lastB) || as != bs) {
                plot4(put, x, y, a, bs);
                lastB = bs;
                plot4(put, x, y, b, as);
                lastA = as;
            }
        });
    } else {
        traceRotation(ry, [&](int32_t a, int32_t b) {
            if ((b != lastB && b != lastA) || (a != lastA && a != lastB && a != b)) {
                plot4(put, x, y, rx * a / ry, b);
                lastB = b;
                plot4(put, x, y, rx * b / ry, a);
                lastA = a;
            }
        });
    }
    unlockSurface(dst);
    return 0;
}

int ellipseRGBA(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rx, Sint16 ry, Uint8 r, Uint8 g, Uint8 b, Uint8 a) noexcept
{
    return ellipseColor(dst, x, y, rx, ry, packColor(r, g, b, a));
}

int filledCircleColor(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rad, Uint32 color) noexcept
{
    int result;
    if (settledCircle(dst, x, y, rad, color, result))
        return result;
    return runPath<kFilledCirclePaths>(Formats::Any, dst, x, y, rad, color);
}

int filledCircleRGBA(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rad, Uint8 r, Uint8 g, Uint8 b, Uint8 a) noexcept
{
    return filledCircleColor(dst, x, y, rad, packColor(r, g, b, a));
}

int filledEllipseColor(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rx, Sint16 ry, Uint32 color) noexcept
{
    int result;
    if (settledEllipse(dst, x, y, rx, ry, color, result))
        return result;
    return runPath<kFilledEllipsePaths>(Formats::Any, dst, x, y, rx, ry, color);
}

int filledEllipseRGBA(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rx, Sint16 ry, Uint8 r, Uint8 g, Uint8 b, Uint8 a) noexcept
{
    return filledEllipseColor(dst, x, y, rx, ry, packColor(r, g, b, a));
}

} // extern "C"
