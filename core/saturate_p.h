// SPDX-License-Identifier: Zlib
// 64-bit sums and products held to the int64_t range instead of
// overflowing: for nanosecond clocks and text positions that hostile input
// can push anywhere, where the ends of the range are answers enough.
#ifndef PELGRA_CORE_SATURATE_P_H
#define PELGRA_CORE_SATURATE_P_H

#include <cstdint>

namespace pelgra {

inline int64_t satAdd(int64_t a, int64_t b)
{
    int64_t r;
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? INT64_MAX : INT64_MIN;
    return r;
}

inline int64_t satSub(int64_t a, int64_t b)
{
    int64_t r;
    if (__builtin_sub_overflow(a, b, &r))
        return b < 0 ? INT64_MAX : INT64_MIN;
    return r;
}

// For a, b >= 0.
inline int64_t satMul(int64_t a, int64_t b)
{
    int64_t r;
    return __builtin_mul_overflow(a, b, &r) ? INT64_MAX : r;
}

} // namespace pelgra

#endif
