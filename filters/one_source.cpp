// SPDX-License-Identifier: Zlib
// One-source filters: dest[i] from s = srcA[i] under constant arguments, in
// int on the byte values; "capped" stores 255 for results above it, "raised"
// 0 for results below 0, and the wrapping forms keep the low 8 bits.
//
// Shift counts are checked before anything is written: 1..8 for the byte
// forms, 1..32 for the word forms. A word shifted by 32 is 0 (every bit has
// left it); the word forms shift in two steps, by bits - 1 and then by 1,
// so that no shift in the code reaches 32.
//
// NormalizeLinear computes in 32-bit two's complement throughout: the two
// range widths, the truncating quotient (formed in 64 bits, so INT_MIN / -1
// cannot trap, then narrowed) and v = (s - fromLow) * factor + toLow wrap
// exactly as 32-bit registers do. v above 255 stores 255; anything else,
// negative values included, stores its low 8 bits.
//
// Each filter first lets its fast path (filters_p.h) do what it can of the
// buffers, then finishes with its reference loop.
#include "filters/filters_p.h"

using namespace pelgra;

namespace {

bool shiftInRange(unsigned char bits, int most) { return bits >= 1 && bits <= most; }

// The low 32 bits of v as a signed 32-bit value (modular since C++20).
int32_t wrap32(int64_t v) { return static_cast<int32_t>(v); }

FilterConstants byteConstant(Uint32 value)
{
    FilterConstants k;
    k.value = value;
    return k;
}

FilterConstants shiftConstant(unsigned char bits)
{
    FilterConstants k;
    k.bits = bits;
    return k;
}

} // namespace

extern "C" {

int SDL_imageFilterBitNegation(unsigned char *srcA, unsigned char *dest, unsigned int length) noexcept
{
    const unsigned done = fastOneSource(kFilterBitNegation, srcA, dest, length, {});
    return filterBytes(srcA + done, dest + done, length - done, [](int s) { return 255 - s; });
}

int SDL_imageFilterAddByte(unsigned char *srcA, unsigned char *dest, unsigned int length, unsigned char value) noexcept
{
    const int v = value;
    const unsigned done = fastOneSource(kFilterAddByte, srcA, dest, length, byteConstant(value));
    return filterBytes(srcA + done, dest + done, length - done, [v](int s) { return capAt255(s + v); });
}

int SDL_imageFilterAddUint(unsigned char *srcA, unsigned char *dest, unsigned int length, unsigned int value) noexcept
{
    const unsigned done = fastOneSource(kFilterAddUint, srcA, dest, length, byteConstant(value));
    return filterGroups(srcA + done, dest + done, length - done, value, [](int s, int k) { return capAt255(s + k); });
}

int SDL_imageFilterAddByteToHalf(unsigned char *srcA, unsigned char *dest, unsigned int length,
                                 unsigned char value) noexcept
{
    const int v = value;
    const unsigned done = fastOneSource(kFilterAddByteToHalf, srcA, dest, length, byteConstant(value));
    return filterBytes(srcA + done, dest + done, length - done, [v](int s) { return capAt255((s >> 1) + v); });
}

int SDL_imageFilterSubByte(unsigned char *srcA, unsigned char *dest, unsigned int length, unsigned char value) noexcept
{
    const int v = value;
    const unsigned done = fastOneSource(kFilterSubByte, srcA, dest, length, byteConstant(value));
    return filterBytes(srcA + done, dest + done, length - done, [v](int s) { return raiseTo0(s - v); });
}

int SDL_imageFilterSubUint(unsigned char *srcA, unsigned char *dest, unsigned int length, unsigned int value) noexcept
{
    const unsigned done = fastOneSource(kFilterSubUint, srcA, dest, length, byteConstant(value));
    return filterGroups(srcA + done, dest + done, length - done, value, [](int s, int k) { return raiseTo0(s - k); });
}

int SDL_imageFilterShiftRight(unsigned char *srcA, unsigned char *dest, unsigned int length, unsigned char bits) noexcept
{
    if (!shiftInRange(bits, 8))
        return -1;
    const int n = bits;
    const unsigned done = fastOneSource(kFilterShiftRight, srcA, dest, length, shiftConstant(bits));
    return filterBytes(srcA + done, dest + done, length - done, [n](int s) { return s >> n; });
}

int SDL_imageFilterShiftRightUint(unsigned char *srcA, unsigned char *dest, unsigned int length,
                                  unsigned char bits) noexcept
{
    if (!shiftInRange(bits, 32))
        return -1;
    const int n = bits - 1;
    const unsigned done = fastOneSource(kFilterShiftRightUint, srcA, dest, length, shiftConstant(bits));
    return filterWords(srcA + done, dest + done, length - done, [n](Uint32 w) { return (w >> n) >> 1; });
}

int SDL_imageFilterMultByByte(unsigned char *srcA, unsigned char *dest, unsigned int length, unsigned char value) noexcept
{
    const int v = value;
    const unsigned done = fastOneSource(kFilterMultByByte, srcA, dest, length, byteConstant(value));
    return filterBytes(srcA + done, dest + done, length - done, [v](int s) { return capAt255(s * v); });
}

int SDL_imageFilterShiftRightAndMultByByte(unsigned char *srcA, unsigned char *dest, unsigned int length,
                                           unsigned char bits, unsigned char value) noexcept
{
    if (!shiftInRange(bits, 8))
        return -1;
    const int n = bits, v = value;
    FilterConstants k = shiftConstant(bits);
    k.value = value;
    const unsigned done = fastOneSource(kFilterShiftRightAndMultByByte, srcA, dest, length, k);
    return filterBytes(srcA + done, dest + done, length - done, [n, v](int s) { return capAt255((s >> n) * v); });
}

int SDL_imageFilterShiftLeftByte(unsigned char *srcA, unsigned char *dest, unsigned int length,
                                 unsigned char bits) noexcept
{
    if (!shiftInRange(bits, 8))
        return -1;
    const int n = bits;
    const unsigned done = fastOneSource(kFilterShiftLeftByte, srcA, dest, length, shiftConstant(bits));
    // The store keeps the low 8 bits.
    return filterBytes(srcA + done, dest + done, length - done, [n](int s) { return s << n; });
}

int SDL_imageFilterShiftLeftUint(unsigned char *srcA, unsigned char *dest, unsigned int length,
                                 unsigned char bits) noexcept
{
    if (!shiftInRange(bits, 32))
        return -1;
    const int n = bits - 1;
    const unsigned done = fastOneSource(kFilterShiftLeftUint, srcA, dest, length, shiftConstant(bits));
    return filterWords(srcA + done, dest + done, length - done, [n](Uint32 w) { return (w << n) << 1; });
}

int SDL_imageFilterShiftLeft(unsigned char *srcA, unsigned char *dest, unsigned int length, unsigned char bits) noexcept
{
    if (!shiftInRange(bits, 8))
        return -1;
    const int n = bits;
    const unsigned done = fastOneSource(kFilterShiftLeft, srcA, dest, length, shiftConstant(bits));
    return filterBytes(srcA + done, dest + done, length - done, [n](int s) { return capAt255(s << n); });
}

int SDL_imageFilterBinarizeUsingThreshold(unsigned char *srcA, unsigned char *dest, unsigned int length,
                                          unsigned char threshold) noexcept
{
    const int t = threshold;
    const unsigned done = fastOneSource(kFilterBinarize, srcA, dest, length, byteConstant(threshold));
    return filterBytes(srcA + done, dest + done, length - done, [t](int s) { return s >= t ? 255 : 0; });
}

int SDL_imageFilterClipToRange(unsigned char *srcA, unsigned char *dest, unsigned int length, unsigned char low,
                               unsigned char high) noexcept
{
    const int lo = low, hi = high;
    FilterConstants k;
    k.low = low;
    k.high = high;
    const unsigned done = fastOneSource(kFilterClipToRange, srcA, dest, length, k);
    return filterBytes(srcA + done, dest + done, length - done,
                       [lo, hi](int s) { return s < lo ? lo : s > hi ? hi : s; });
}

int SDL_imageFilterNormalizeLinear(unsigned char *srcA, unsigned char *dest, unsigned int length, int fromLow,
                                   int fromHigh, int toLow, int toHigh) noexcept
{
    if (fromHigh == fromLow)
        return 0;
    // Distinct ends give a non-zero width even when it wraps.
    const int32_t fromWidth = wrap32(int64_t(fromHigh) - fromLow);
    const int32_t toWidth = wrap32(int64_t(toHigh) - toLow);
    const Uint32 factor = Uint32(wrap32(int64_t(toWidth) / fromWidth));
    const Uint32 base = Uint32(fromLow), offset = Uint32(toLow);
    FilterConstants k;
    k.base = base;
    k.factor = factor;
    k.offset = offset;
    const unsigned done = fastOneSource(kFilterNormalizeLinear, srcA, dest, length, k);
    return filterBytes(srcA + done, dest + done, length - done, [=](int s) {
        const int32_t v = static_cast<int32_t>((Uint32(s) - base) * factor + offset);
        return v > 255 ? 255 : v;
    });
}

} // extern "C"
