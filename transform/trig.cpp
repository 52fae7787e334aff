// SPDX-License-Identifier: Zlib
// Sines the same on every system.
#include <cmath>

#include "transform/trig_p.h"

namespace pelgra {

double sinPi(double x)
{
    // sin(pi x) = (-1)^n sin(pi r) with r = x - n in [-0.5, 0.5), then the
    // Taylor series of sin to the 19th power, whose error at pi / 2 is
    // below 1e-13; n and r are exact in double for |x| below 2^52.
    const double n = std::floor(x + 0.5);
    const double z = 3.14159265358979323846 * (x - n);
    const double z2 = z * z;
    double p = -1.0 / 121645100408832000.0;
    p = p * z2 + 1.0 / 355687428096000.0;
    p = p * z2 - 1.0 / 1307674368000.0;
    p = p * z2 + 1.0 / 6227020800.0;
    p = p * z2 - 1.0 / 39916800.0;
    p = p * z2 + 1.0 / 362880.0;
    p = p * z2 - 1.0 / 5040.0;
    p = p * z2 + 1.0 / 120.0;
    p = p * z2 - 1.0 / 6.0;
    const double s = z + z * z2 * p;
    return std::fmod(n, 2.0) != 0.0 ? -s : s;
}

} // namespace pelgra
