// SPDX-License-Identifier: Zlib
// Two-source filters: dest[i] from a = srcA[i] and b = srcB[i], in int on
// the byte values. Sums and products above 255 are capped at 255, except in
// MultNor, which keeps the low 8 bits of the product; Sub raises results
// below 0 to 0. Mean and the halving Mult forms halve a source by a right
// shift (rounding down) before the sum or product. Div truncates, and a zero
// divisor byte stores 255, the largest quotient any divisor can give.
//
// Each filter first lets its fast path (filters_p.h) do what it can of the
// buffers, then finishes with its reference loop.
#include "filters/filters_p.h"

using namespace pelgra;

extern "C" {

int SDL_imageFilterAdd(unsigned char *srcA, unsigned char *srcB, unsigned char *dest, unsigned int length) noexcept
{
    const unsigned done = fastTwoSource(kFilterAdd, srcA, srcB, dest, length);
    return filterBytes(srcA + done, srcB + done, dest + done, length - done,
                       [](int a, int b) { return capAt255(a + b); });
}

int SDL_imageFilterMean(unsigned char *srcA, unsigned char *srcB, unsigned char *dest, unsigned int length) noexcept
{
    const unsigned done = fastTwoSource(kFilterMean, srcA, srcB, dest, length);
    return filterBytes(srcA + done, srcB + done, dest + done, length - done,
                       [](int a, int b) { return (a >> 1) + (b >> 1); });
}

int SDL_imageFilterSub(unsigned char *srcA, unsigned char *srcB, unsigned char *dest, unsigned int length) noexcept
{
    const unsigned done = fastTwoSource(kFilterSub, srcA, srcB, dest, length);
    return filterBytes(srcA + done, srcB + done, dest + done, length - done,
                       [](int a, int b) { return raiseTo0(a - b); });
}

int SDL_imageFilterAbsDiff(unsigned char *srcA, unsigned char *srcB, unsigned char *dest, unsigned int length) noexcept
{
    const unsigned done = fastTwoSource(kFilterAbsDiff, srcA, srcB, dest, length);
    return filterBytes(srcA + done, srcB + done, dest + done, length - done,
                       [](int a, int b) { return a > b ? a - b : b - a; });
}

int SDL_imageFilterMult(unsigned char *srcA, unsigned char *srcB, unsigned char *dest, unsigned int length) noexcept
{
    const unsigned done = fastTwoSource(kFilterMult, srcA, srcB, dest, length);
    return filterBytes(srcA + done, srcB + done, dest + done, length - done,
                       [](int a, int b) { return capAt255(a * b); });
}

int SDL_imageFilterMultNor(unsigned char *srcA, unsigned char *srcB, unsigned char *dest, unsigned int length) noexcept
{
    // The store keeps the low 8 bits.
    const unsigned done = fastTwoSource(kFilterMultNor, srcA, srcB, dest, length);
    return filterBytes(srcA + done, srcB + done, dest + done, length - done,
                       [](int a, int b) { return a * b; });
}

int SDL_imageFilterMultDivby2(unsigned char *srcA, unsigned char *srcB, unsigned char *dest,
                              unsigned int length) noexcept
{
    const unsigned done = fastTwoSource(kFilterMultDivby2, srcA, srcB, dest, length);
    return filterBytes(srcA + done, srcB + done, dest + done, length - done,
                       [](int a, int b) { return capAt255((a >> 1) * b); });
}

int SDL_imageFilterMultDivby4(unsigned char *srcA, unsigned char *srcB, unsigned char *dest,
                              unsigned int length) noexcept
{
    const unsigned done = fastTwoSource(kFilterMultDivby4, srcA, srcB, dest, length);
    return filterBytes(srcA + done, srcB + done, dest + done, length - done,
                       [](int a, int b) { return capAt255((a >> 1) * (b >> 1)); });
}

int SDL_imageFilterBitAnd(unsigned char *srcA, unsigned char *srcB, unsigned char *dest, unsigned int length) noexcept
{
    const unsigned done = fastTwoSource(kFilterBitAnd, srcA, srcB, dest, length);
    return filterBytes(srcA + done, srcB + done, dest + done, length - done,
                       [](int a, int b) { return a & b; });
}

int SDL_imageFilterBitOr(unsigned char *srcA, unsigned char *srcB, unsigned char *dest, unsigned int length) noexcept
{
    const unsigned done = fastTwoSource(kFilterBitOr, srcA, srcB, dest, length);
    return filterBytes(srcA + done, srcB + done, dest + done, length - done,
                       [](int a, int b) { return a | b; });
}

int SDL_imageFilterDiv(unsigned char *srcA, unsigned char *srcB, unsigned char *dest, unsigned int length) noexcept
{
    const unsigned done = fastTwoSource(kFilterDiv, srcA, srcB, dest, length);
    return filterBytes(srcA + done, srcB + done, dest + done, length - done,
                       [](int a, int b) { return b == 0 ? 255 : a / b; });
}

} // extern "C"
