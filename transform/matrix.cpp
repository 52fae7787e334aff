// SPDX-License-Identifier: Zlib
// The matrix helpers of the affine transform. A matrix {a, b, c, d, e, f}
// maps (x, y) to (a x + b y + c, d x + e y + f); every result is checked
// to be finite before it is written.
#include <cmath>

#include "pelgra_image.h"
#include "transform/trig_p.h"

namespace pelgra {
namespace {

bool finite(const double *m)
{
    for (int i = 0; i < 6; ++i)
        if (!std::isfinite(m[i]))
            return false;
    return true;
}

int store(double out[6], const double m[6])
{
    if (out == nullptr || !finite(m))
        return -1;
    for (int i = 0; i < 6; ++i)
        out[i] = m[i];
    return 0;
}

// The cosine and sine of an angle in degrees: exact at whole multiples of
// 90, the polynomial sine elsewhere.
void cosSin(double degrees, double &c, double &s)
{
    const double turn = std::fmod(degrees, 360.0);  // exact
    const double quarter = turn / 90.0;
    if (quarter == std::floor(quarter)) {
        static const double cosines[] = {1, 0, -1, 0}, sines[] = {0, 1, 0, -1};
        const int q = (int(quarter) % 4 + 4) % 4;
        c = cosines[q];
        s = sines[q];
        return;
    }
    s = sinPi(turn / 180.0);
    c = sinPi(turn / 180.0 + 0.5);
}

} // namespace
} // namespace pelgra

using namespace pelgra;

extern "C" {

int pelgra_matrix_identity(double m[6]) noexcept
{
    const double r[6] = {1, 0, 0, 0, 1, 0};
    return store(m, r);
}

int pelgra_matrix_translate(double m[6], double tx, double ty) noexcept
{
    const double r[6] = {1, 0, tx, 0, 1, ty};
    return store(m, r);
}

int pelgra_matrix_scale(double m[6], double sx, double sy) noexcept
{
    const double r[6] = {sx, 0, 0, 0, sy, 0};
    return store(m, r);
}

int pelgra_matrix_rotate(double m[6], double degrees, double cx, double cy) noexcept
{
    if (!std::isfinite(degrees) || !std::isfinite(cx) || !std::isfinite(cy))
        return -1;
    double c, s;
    cosSin(degrees, c, s);
    // Rows grow downward, so a counter-clockwise turn as displayed takes
    // the point right of the pivot upward: (dx, dy) -> (c dx + s dy,
    // -s dx + c dy).
    const double r[6] = {c, s, cx - c * cx - s * cy, -s, c, cy + s * cx - c * cy};
    return store(m, r);
}

int pelgra_matrix_compose(double out[6], const double first[6], const double second[6]) noexcept
{
    if (first == nullptr || second == nullptr || !finite(first) || !finite(second))
        return -1;
    const double *a = second, *b = first;
    const double r[6] = {a[0] * b[0] + a[1] * b[3], a[0] * b[1] + a[1] * b[4], a[0] * b[2] + a[1] * b[5] + a[2],
                         a[3] * b[0] + a[4] * b[3], a[3] * b[1] + a[4] * b[4], a[3] * b[2] + a[4] * b[5] + a[5]};
    return store(out, r);
}

int pelgra_matrix_invert(double out[6], const double m[6]) noexcept
{
    if (m == nullptr || !finite(m))
        return -1;
    const double det = m[0] * m[4] - m[1] * m[3];
    if (det == 0.0 || !std::isfinite(det))
        return -1;
    const double r[6] = {m[4] / det, -m[1] / det, (m[1] * m[5] - m[4] * m[2]) / det,
                         -m[3] / det, m[0] / det, (m[3] * m[2] - m[0] * m[5]) / det};
    return store(out, r);
}

} // extern "C"
