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
// The evaluator forms term k as mu^k (1 - mu)^(N - k) from running factors
// and folds the binomial coefficient into it, one multiplication and at
// most two divisions a pass, instead of forming factorials: O(N) a term and
// O(N^2) a point. That sum underflows on long curves: (1 - mu)^N vanishes
// near the end of a curve of some 90 points, and the folding divides first,
// dipping each middle term of a curve of some 340 points below the smallest
// double before it climbs back. Wherever any factor or partial product of
// a term is subnormal or zero, the point is evaluated instead as a scaled
// sum (scaledSum), in O(N) and exact for equal coordinates; everywhere else
// the folded sum stands as it is, to the bit. No linear form gives the
// folded sum's bits, so evaluation stays quadratic where it applies.
#include "draw/pixels_p.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstddef>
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

// Below the smallest normal double a value has lost precision (or all of
// it); NaN counts as lost too.
inline bool underflows(double v) { return !(v >= DBL_MIN); }

// Folds the coefficient (last choose k) into blend as the specified sum
// does. False when a partial product is subnormal or zero; each pass ends
// on its smallest value, so checking there suffices.
bool foldCoefficient(double &blend, int last, int k)
{
    for (int m = last, p = k, q = last - k; m > 0; --m) {
        blend *= m;
        if (p > 1)
            blend /= p--;
        if (q > 1)
            blend /= q--;
        if (underflows(blend))
            return false;
    }
    return true;
}

// The folded Bernstein sum over D coordinate arrays at once (their terms
// are the same), 0 <= mu < 1. False, with sum unset, when some term
// underflows: the running factors are checked first, then the middle term,
// whose folding dips deepest, and only then is the whole sum formed. At mu
// 0 the terms after the first are exactly 0 (folded or not), which is no
// underflow.
template <std::size_t D>
bool foldedSum(const double *const (&c)[D], int last, double mu, double (&sum)[D])
{
    const bool zeroTerms = mu == 0.0;
    const int middle = last / 2;
    double muk = 1.0, munk = std::pow(1.0 - mu, last), middleTerm = 0.0;
    for (int k = 0; k <= last; ++k) {
        const double blend = muk * munk;
        if (underflows(blend) && !(zeroTerms && k > 0))
            return false;
        if (k == middle)
            middleTerm = blend;
        muk *= mu;
        munk /= 1.0 - mu;
    }
    if (!foldCoefficient(middleTerm, last, middle) && !(zeroTerms && middle > 0))
        return false;
    double acc[D] = {};
    muk = 1.0;
    munk = std::pow(1.0 - mu, last);
    for (int k = 0; k <= last; ++k) {
        double blend = muk * munk;
        muk *= mu;
        munk /= 1.0 - mu;
        if (!foldCoefficient(blend, last, k) && !(zeroTerms && k > 0))
            return false;
        for (std::size_t d = 0; d < D; ++d)
            acc[d] += c[d][k] * blend;
    }
    for (std::size_t d = 0; d < D; ++d)
        sum[d] = acc[d];
    return true;
}

// The same sum with every term scaled alike: the largest, at the mode
// floor((N + 1) mu) of the binomial distribution, is 1, and each neighbour
// follows from the one before by the ratio of consecutive terms, so no
// term that matters underflows; the sum is divided by the terms' total.
// Those that do underflow lie over 300 orders of magnitude below the
// largest, and the walk stops at the first. Taken about the first
// coordinate, so that equal coordinates give exactly their value. 0 <= mu < 1.
template <std::size_t D>
void scaledSum(const double *const (&c)[D], int last, double mu, double (&sum)[D])
{
    const double ratio = mu / (1.0 - mu);
    const double at = double(last) * mu + mu;
    const int mode = at < double(last) ? int(at) : last;
    double acc[D], total = 1.0, t = 1.0;
    for (std::size_t d = 0; d < D; ++d)
        acc[d] = c[d][mode] - c[d][0];
    for (int k = mode; k < last; ++k) {
        t *= double(last - k) / double(k + 1) * ratio;
        if (t == 0.0)
            break;
        total += t;
        for (std::size_t d = 0; d < D; ++d)
            acc[d] += (c[d][k + 1] - c[d][0]) * t;
    }
    t = 1.0;
    for (int k = mode; k > 0; --k) {
        t *= double(k) / double(last - k + 1) / ratio;
        if (t == 0.0)
            break;
        total += t;
        for (std::size_t d = 0; d < D; ++d)
            acc[d] += (c[d][k - 1] - c[d][0]) * t;
    }
    for (std::size_t d = 0; d < D; ++d)
        sum[d] = c[d][0] + acc[d] / total;
}

// The curve over D coordinate arrays of count values at position, which
// lies in 0 .. count (not NaN).
template <std::size_t D>
void evaluate(const double *const (&c)[D], int count, double position, double (&value)[D])
{
    const int last = count - 1;
    const double mu = position / count;
    if (!foldedSum(c, last, mu, value))
        scaledSum(c, last, mu, value);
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
    if (position < 0)
        return coordinates[0];
    if (position >= coordinateCount)
        return coordinates[coordinateCount - 1];
    if (position != position)
        return position;
    const double *const c[1] = {coordinates};
    double value[1];
    evaluate(c, coordinateCount, position, value);
    return value[0];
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

    const double *const curve[2] = {xs, ys};
    const double step = 1.0 / steps;
    double position = 0.0;
    Sint16 px = vx[0], py = vy[0];
    int result = 0;
    for (int64_t i = 0; i <= segments; ++i) {
        position += step;
        // x and y share every term: one evaluation gives both.
        double xy[2];
        if (position >= n) {
            xy[0] = xs[n - 1];
            xy[1] = ys[n - 1];
        } else {
            evaluate(curve, n, position, xy);
        }
        const Sint16 x = samplePixel(xy[0]);
        const Sint16 y = samplePixel(xy[1]);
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
