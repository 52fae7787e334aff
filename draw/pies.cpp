// SPDX-License-Identifier: Zlib
// Pies: circular sectors turned into polygons whose first vertex is the
// centre and whose others lie on the arc, drawn by the polygon outline or
// fill.
//
// Angles are degrees from the positive x axis toward the positive y axis,
// each first reduced by a truncating % 360 (so it keeps its sign). The arc
// runs in radians from a0 = start * pi / 180 to a1 = end * pi / 180, a1
// raised by 2 * pi when start > end; its vertices sit at a0, a0 + step,
// a0 + 2 * step, ... (repeated double additions, step = 3 / rad, about 3
// pixels of arc) for every angle not above a1, at the centre plus
// trunc(rad * cos) and trunc(rad * sin), each sum taken in 16 bits. The arc
// thus stops up to one step short of the end angle, and equal angles give a
// single radius line.
//
// Bounds. After reduction a1 - a0 is at most 718 degrees and the step at
// least 3 / 32767, so an arc has at most about 137,000 vertices; the
// counting pass and the filling pass make the same additions in the same
// order, so they see the same angles.
#include "draw/ellipses_p.h"

#include <cmath>
#include <cstdlib>

namespace pelgra {
namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kTwoPi = 6.283185307179586;

// centre + trunc(offset) in 16 bits; |offset| <= 32767, so the conversion
// is exact.
Sint16 arcCoordinate(Sint16 centre, double offset) { return wrap16(int32_t(centre) + int32_t(offset)); }

} // namespace
} // namespace pelgra

using namespace pelgra;

extern "C" {

int doPieColor(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rad, Sint16 start, Sint16 end, Uint32 color, Uint8 filled) noexcept
{
    int result;
    if (settledCircle(dst, x, y, rad, color, result))
        return result;

    const int startDeg = start % 360, endDeg = end % 360;
    const double r = rad, step = 3.0 / r;
    const double a0 = startDeg * kRadiansPerDegree;
    double a1 = endDeg * kRadiansPerDegree;
    if (startDeg > endDeg)
        a1 += kTwoPi;
    if (a1 < a0)
        return pixelColor(dst, x, y, color);

    int arcCount = 0;
    for (double angle = a0; angle <= a1; angle += step)
        ++arcCount;
    const int n = arcCount + 1;
    if (n == 2)
        return lineColor(dst, x, y, arcCoordinate(x, r * std::cos(a0)), arcCoordinate(y, r * std::sin(a0)),
                         color);

    Sint16 *vx = static_cast<Sint16 *>(std::malloc(std::size_t(n) * 2 * sizeof(Sint16)));
    if (vx == nullptr)
        return -1;
    Sint16 *vy = vx + n;
    vx[0] = x;
    vy[0] = y;
    double angle = a0;
    for (int j = 1; j < n; ++j, angle += step) {
        vx[j] = arcCoordinate(x, std::cos(angle) * r);
        vy[j] = arcCoordinate(y, std::sin(angle) * r);
    }
    result = filled ? filledPolygonColor(dst, vx, vy, n, color) : polygonColor(dst, vx, vy, n, color);
    std::free(vx);
    return result;
}

int pieColor(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rad, Sint16 start, Sint16 end, Uint32 color) noexcept
{
    return doPieColor(dst, x, y, rad, start, end, color, 0);
}

int pieRGBA(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rad, Sint16 start, Sint16 end, Uint8 r, Uint8 g, Uint8 b, Uint8 a) noexcept
{
    return doPieColor(dst, x, y, rad, start, end, packColor(r, g, b, a), 0);
}

int filledPieColor(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rad, Sint16 start, Sint16 end, Uint32 color) noexcept
{
    return doPieColor(dst, x, y, rad, start, end, color, 1);
}

int filledPieRGBA(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rad, Sint16 start, Sint16 end, Uint8 r, Uint8 g, Uint8 b, Uint8 a) noexcept
{
    return doPieColor(dst, x, y, rad, start, end, packColor(r, g, b, a), 1);
}

} // extern "C"
