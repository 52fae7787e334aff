// SPDX-License-Identifier: Zlib
// The scalar ink kernels of glyph copies (their table is in blit_p.h, their
// rule in simd_p.h).
#include "draw/blit_p.h"
#include "draw/pixels_p.h"

namespace pelgra {

namespace {

// The low byte of the blended channel (simd_p.h).
inline uint32_t inkChannel(uint32_t d, uint32_t s, uint32_t a)
{
    // Splitting on s >= d keeps the unsigned subtraction from wrapping. Rising values round up,
    // falling ones truncate the step: at a = 255, 0 toward 255 gives 65280 >> 8 = 255, but 255
    // toward 0 moves only 254 and stops at 1.
    return s >= d ? d + (((s - d) * a + 255) >> 8) : d - ((d - s) * a >> 8);
}

} // namespace

void copy_ink_8888(const InkSource &ink, const uint8_t *src, std::ptrdiff_t spitch, uint8_t *dst,
                   std::ptrdiff_t dpitch, int32_t count, int32_t rows)
{
    // Blending at zero would keep each channel, but the masking with keep could still clear other
    // bits, so the pixels are left untouched.
    if (ink.alpha == 0)
        return;
    const uint32_t a = ink.alpha;
    for (; rows > 0; --rows, src += spitch, dst += dpitch) {
        const uint8_t *s = src;
        uint8_t *d = dst;
        for (int32_t n = count; n > 0; --n, s += 4, d += 4) {
            // The source serves only as a stencil: a zero pixel is skipped, and any other value
            // takes the same ink.
            if (load32(s) == 0)
                continue;
            const uint32_t dp = load32(d);
            uint32_t out = dp & ink.keep;
            for (unsigned shift = 0; shift < 32; shift += 8) {
                // A byte without colour bits is not blended; it holds whatever keep preserved.
                if ((ink.colour >> shift & 0xFF) == 0)
                    continue;
                const uint32_t dc = dp >> shift & 0xFF, sc = ink.pixel >> shift & 0xFF;
                out |= inkChannel(dc, sc, a) << shift;
                // Bit 24 where the blend went down.
                if (shift == 0 && sc < dc && (dc - sc) * a >> 8 != 0)
                    out |= ink.spill;
            }
            store32(d, out);
        }
    }
}

void copy_ink_16(const InkSource &ink, const uint8_t *src, std::ptrdiff_t spitch, uint8_t *dst,
                 std::ptrdiff_t dpitch, int32_t count, int32_t rows)
{
    if (ink.alpha == 0)
        return;
    for (; rows > 0; --rows, src += spitch, dst += dpitch) {
        const uint8_t *s = src;
        uint8_t *d = dst;
        for (int32_t n = count; n > 0; --n, s += 4, d += 2) {
            if (load32(s) == 0)
                continue;
            const uint32_t dp = load16(d);
            uint32_t out = dp & ink.keep16;
            for (int c = 0; c < 3; ++c) {
                // The channel is widened to 8-bit scale with zero low bits: with a loss of 3, 31
                // becomes 248.
                const uint32_t dc = (dp & ink.mask16[c]) >> ink.shift16[c] << ink.loss16[c];
                out |= inkChannel(dc, ink.ink16[c], ink.alpha) >> ink.loss16[c] << ink.shift16[c];
            }
            store16(d, uint16_t(out));
        }
    }
}

} // namespace pelgra
