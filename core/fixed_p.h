// SPDX-License-Identifier: Zlib
// 16.16 fixed point: a 32-bit value whose low 16 bits are a fraction, in
// two's complement arithmetic that wraps. The wrap is made explicit by
// working in unsigned, so no signed arithmetic overflows.
#ifndef PELGRA_CORE_FIXED_P_H
#define PELGRA_CORE_FIXED_P_H

#include <cstdint>

namespace pelgra {

// v << 16, wrapping.
constexpr int32_t fx16(int32_t v) { return int32_t(uint32_t(v) << 16); }

// The whole part (an arithmetic shift, so it floors) and the fraction.
constexpr int32_t fx16Whole(uint32_t v) { return int32_t(v) >> 16; }
constexpr int32_t fx16Fraction(uint32_t v) { return int32_t(v & 0xFFFF); }

// Where an edge from column xa crosses a row, at the fraction t (16.16) of
// its height, the edge's columns running over dx: t * dx + (xa << 16),
// wrapping. The reference and the fast scanline fills both take it.
constexpr int32_t edgeCrossing(int32_t t, int32_t dx, int32_t xa)
{
    return int32_t(uint32_t(t) * uint32_t(dx) + uint32_t(fx16(xa)));
}

} // namespace pelgra

#endif
