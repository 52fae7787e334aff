// SPDX-License-Identifier: Zlib
// The byte arithmetic of OVER on 32-bit pixels of whole-byte channels and
// no alpha channel, shared by the scalar rows (fast_composite.cpp) and the
// short runs of cells that SolidRow::cover works out in place (the one or
// two edge pixels a row of most shapes has, where a call to a row would
// cost more than the pixels).
#ifndef PELGRA_COMPOSITE_PIXEL32_P_H
#define PELGRA_COMPOSITE_PIXEL32_P_H

#include <cstdint>

#include "composite/simd_p.h"
#include "core/memory_p.h"

namespace pelgra::composite {

// round(x / 255) for x of 0..65025 (see simd_p.h).
inline uint32_t div255(uint32_t x)
{
    const uint32_t t = x + 128;
    return (t + (t >> 8)) >> 8;
}

// The same on the four bytes of a 32-bit pixel, two at a time in the
// 16-bit halves of a word (each half stays below 2^16, so none carries into
// the other), the bytes in keep put back from the target.
inline uint32_t over32(uint32_t d, uint32_t s, uint32_t a, uint32_t keep)
{
    const uint32_t ia = 255 - a;
    uint32_t lo = (d & 0x00FF00FFu) * ia + (s & 0x00FF00FFu) * a + 0x00800080u;
    uint32_t hi = ((d >> 8) & 0x00FF00FFu) * ia + ((s >> 8) & 0x00FF00FFu) * a + 0x00800080u;
    lo = ((lo + ((lo >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    hi = (hi + ((hi >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return ((lo | hi) & ~keep) | (d & keep);
}

// OVER of the colour with a coverage per pixel: w = alpha * coverage,
// round((d (65025 - w) + s w) / 65025) per byte, the rule's ratio for
// 8-bit channels with its common factor 255 taken out; an opaque colour's
// coverage is the alpha of the 8-bit rule (w = 255 c).
inline void overCells32(uint8_t *p, int32_t n, const uint8_t *cov, const SolidSource &s)
{
    if (s.alpha == 255) {
        for (int32_t i = 0; i < n; ++i, p += 4)
            if (cov[i] != 0)
                store32(p, over32(load32(p), s.color, cov[i], s.keep));
        return;
    }
    for (int32_t i = 0; i < n; ++i, p += 4) {
        const uint32_t c = cov[i];
        if (c == 0)
            continue;
        const uint32_t w = s.alpha * c, iw = 65025 - w, d = load32(p);
        uint32_t out = 0;
        for (int sh = 0; sh < 32; sh += 8)
            out |= ((((d >> sh) & 0xFF) * iw + ((s.color >> sh) & 0xFF) * w + 32512) / 65025) << sh;
        store32(p, (out & ~s.keep) | (d & s.keep));
    }
}

} // namespace pelgra::composite

#endif
