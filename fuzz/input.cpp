// SPDX-License-Identifier: Zlib
#include "input.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

namespace pgfuzz {

Sint16 Input::pick16(int lo, int hi)
{
    const Uint8 sel = u8();
    if (sel < 0x70)
        return Sint16(u16());
    if (sel < 0xB0) {
        // Near and inside lo..hi.
        const int span = hi - lo + 17;
        // Covers lo - 8 to hi + 8: edges 0 and 9 give a span of 26, so -8 to 17. An empty clip has
        // hi = lo - 1 and still leaves 16 values.
        return Sint16(lo - 8 + below(span > 0 ? span : 1));
    }
    const int picks[] = {-32768, -32767, -1, 0, 1, lo - 1, lo, lo + 1, hi - 1, hi, hi + 1, 32766, 32767};
    // The cast wraps when an edge's neighbour leaves the 16-bit range.
    return Sint16(picks[sel % (sizeof picks / sizeof picks[0])]);
}

int Input::side()
{
    const Uint8 sel = u8();
    // Seven in eight sides are 1 to 40, which keeps most calls quick.
    if (sel < 0xE0)
        return 1 + sel % 40;
    const int picks[] = {INT_MIN, -1, 0, 16383, 16384, 65536, INT_MAX, 1, 255, 1000, 2, 3};
    return picks[sel % (sizeof picks / sizeof picks[0])];
}

double Input::real()
{
    const Uint8 sel = u8();
    if (sel < 0x40) {
        double v;
        const uint64_t bits = u64();
        // Copying raw bits can also yield NaNs, infinities and subnormals.
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    if (sel < 0xA0)
        return double(Sint16(u16())) / 64.0;
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double picks[] = {0.0, -0.0, 1e-300, -1e-300, 0.0009, 0.001, 0.0011, 1e6, 1e9, 1e300, -1e300,
                            inf, -inf, std::numeric_limits<double>::quiet_NaN(), 1.0, -1.0, 2.0, 0.5,
                            90.0, 45.0, 360.0, -720.0, 4.9e-324, double(INT_MAX), 2147483648.0};
    return picks[sel % (sizeof picks / sizeof picks[0])];
}

} // namespace pgfuzz
