// SPDX-License-Identifier: Zlib
// Bezier curves of degree n - 1 through n control points, one Bernstein
// polynomial over all of them, drawn as a polyline of lines.
//
// The curve position runs from 0 to n (the parameter is position / n) and
// advances by repeated double additions of 1 / steps, steps * n + 1 times;
// the last sample lies past n and so on the last control point. Each sample
// is truncated toward zero to a pixel. Rounding can carry a sample a little
// past the hull of the control points; one past the Sint16 range is held
// at its end and a NaN counts as 0, so no out-of-range double is ever
// converted.
//
// The evaluator folds the binomial coefficient into the running product,
// one multiplication and at most two divisions per pass, instead of forming
// factorials.
#include "draw/pixels_p.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace pelgra {
namespace {

Sint16 samplePixel(double v)
{
    if (!(v == v))
        return 0;
    if (v <= -32768.0)
        return -32768;
    if (v >= 32767.0)
        return 32767;
    return Sint16(v);
}

double *allocCoordinates(int n)
{
    const std::size_t count = std::size_t(n) + 1;
    if (count > SIZE_MAX / sizeof(double))
        return nullptr;
    return static_cast<double *>(std::malloc(count * sizeof(double)));
}

} // namespace
} // namespace pelgra

using namespace pelgra;

extern "C" {

double evaluateBezier(double *coordinates, int coordinateCount, double position) noexcept
{
    if (coordinateCount < 1)
        return 0.0;
    const int last = coordinateCount - 1;
    if (position < 0)
        return coordinates[0];
    if (position >= coordinateCount)
        return coordinates[last];
    const double mu = position / coordinateCount;
    double muk = 1.0, munk = std::pow(1.0 - mu, last), sum = 0.0;
    for (int k = 0; k <= last; ++k) {
        double blend = muk * munk;
        muk *= mu;
        munk /= 1.0 - mu;
        for (int m = last, p = k, q = last - k; m > 0; --m) {
            blend *= m;
            if (p > 1)
                blend /= p--;
            if (q > 1)
                blend /= q--;
        }
        sum += coordinates[k] * blend;
    }
    return sum;
}

int bezierColor(SDL_Surface *dst, const Sint16 *vx, const Sint16 *vy, int n, int steps, Uint32 color) noexcept
{
    if (n < 3 || steps < 2)
        return -1;
    const int64_t segments = int64_t(steps) * n;
    if (segments > INT_MAX)
        return -1;
    double *xs = allocCoordinates(n);
    if (xs == nullptr)
        return -1;
    double *ys = allocCoordinates(n);
    if (ys == nullptr) {
        std::free(xs);
        return -1;
    }
    for (int k = 0; k < n; ++k) {
        xs[k] = vx[k];
        ys[k] = vy[k];
    }

    const double step = 1.0 / steps;
    double position = 0.0;
    Sint16 px = vx[0], py = vy[0];
    int result = 0;
    for (int64_t i = 0; i <= segments; ++i) {
        position += step;
        const Sint16 x = samplePixel(evaluateBezier(xs, n, position));
        const Sint16 y = samplePixel(evaluateBezier(ys, n, position));
        result |= lineColor(dst, px, py, x, y, color);
        px = x;
        py = y;
    }
    std::free(xs);
    std::free(ys);
    return result;
}

int bezierRGBA(SDL_Surface *dst, const Sint16 *vx, const Sint16 *vy, int n, int steps, Uint8 r, Uint8 g, Uint8 b, Uint8 a) noexcept
{
    return bezierColor(dst, vx, vy, n, steps, packColor(r, g, b, a));
}

} // extern "C"
