// SPDX-License-Identifier: Zlib
// The scalar ink kernel of glyph copies (its table is in blit_p.h, its rule
// in simd_p.h).
#include "draw/blit_p.h"
#include "draw/pixels_p.h"

namespace pelgra {

void copy_ink_8888(const InkSource &ink, const uint8_t *src, std::ptrdiff_t spitch, uint8_t *dst,
                   std::ptrdiff_t dpitch, int32_t count, int32_t rows)
{
    if (ink.alpha == 0)
        return;
    const uint32_t a = ink.alpha;
    for (; rows > 0; --rows, src += spitch, dst += dpitch) {
        const uint8_t *s = src;
        uint8_t *d = dst;
        for (int32_t n = count; n > 0; --n, s += 4, d += 4) {
            if (load32(s) == 0)
                continue;
            const uint32_t dp = load32(d);
            uint32_t out = dp & ink.keep;
            for (unsigned shift = 0; shift < 32; shift += 8) {
                if ((ink.colour >> shift & 0xFF) == 0)
                    continue;
                const uint32_t dc = dp >> shift & 0xFF, sc = ink.pixel >> shift & 0xFF;
                if (sc >= dc) {
                    out |= (dc + (((sc - dc) * a + 255) >> 8)) << shift;
                } else {
                    const uint32_t down = (dc - sc) * a >> 8;
                    out |= (dc - down) << shift;
                    if (shift == 0 && down != 0)
                        out |= ink.spill;
                }
            }
            store32(d, out);
        }
    }
}

} // namespace pelgra
