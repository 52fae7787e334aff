/* SPDX-License-Identifier: Zlib */
/* Pelgra image filters: element-wise operations on byte buffers.
 *
 * Conventions shared by every filter below:
 * - srcA, srcB and dest are plain byte buffers holding at least length
 *   bytes; no alignment is needed and no pointer is checked. Byte i of dest
 *   is computed from byte i of each source only, in increasing i, so dest
 *   may be one of the sources (in-place filtering), or overlap one anywhere
 *   and get what such a byte-by-byte pass gives; but SDL_imageFilterAddUint
 *   and SDL_imageFilterSubUint read each four-byte group whole before
 *   writing it, so a dest 1 to 3 bytes after srcA gives other bytes (a dest
 *   at or before srcA, or 4 or more bytes after it, is served), and the
 *   32-bit word forms read each word whole as well.
 * - Rules are evaluated in int on the unsigned byte values. "Capped" means a
 *   result above 255 stores 255; "raised" means a result below 0 stores 0.
 * - Results: 0 after processing; -1 only where a function names a check,
 *   and then nothing is written. A length of 0 writes nothing.
 * - Where the processor has SSE2 or AVX2, the filters run kernels of that
 *   set, chosen once at run time, which give the bytes of the portable rule
 *   for every input. The capability query still answers 0: it reports on
 *   the MMX entry points below, which stay inert. The filters keep no state
 *   and may run on any thread at once on disjoint buffers. They never
 *   allocate. */
#ifndef PELGRA_FILTERS_H
#define PELGRA_FILTERS_H

#include "SDL.h"
#include "pelgra_api.h"

PELGRA_BEGIN_DECLS

/* ---- Frame ------------------------------------------------------------- */

/* Capability query for the MMX entry points: always 0, since they are
 * inert. The filters' own fast paths need no query. */
PELGRA_API int SDL_imageFilterMMXdetect(void) PELGRA_NOEXCEPT;
/* Processor feature flags: always 0, none are reported. */
PELGRA_API int cpuFlags(void) PELGRA_NOEXCEPT;
/* Set the process-wide acceleration preference to 1 (the initial value) or
 * to 0. No filter reads it, so no result depends on it. */
PELGRA_API void SDL_imageFilterMMXon(void) PELGRA_NOEXCEPT;
PELGRA_API void SDL_imageFilterMMXoff(void) PELGRA_NOEXCEPT;
/* Do nothing; there is no stack to align for the portable filters. */
PELGRA_API void SDL_imageFilterAlignStack(void) PELGRA_NOEXCEPT;
PELGRA_API void SDL_imageFilterRestoreStack(void) PELGRA_NOEXCEPT;

/* ---- Accelerated-variant entry points -----------------------------------
 * Inert: each is declared with the parameters of the filter it is named
 * after, so that code written for it compiles, but reads none of them,
 * touches no memory, filters nothing and returns 0. Call the filter of the
 * same name without the MMX or ASM suffix instead. */

PELGRA_API int SDL_imageFilterAddMMX(unsigned char *srcA, unsigned char *srcB, unsigned char *dest, unsigned int length) PELGRA_NOEXCEPT;
PELGRA_API int SDL_imageFilterMeanMMX(unsigned char *srcA, unsigned char *srcB, unsigned char *dest, unsigned int length) PELGRA_NOEXCEPT;
PELGRA_API int SDL_imageFilterSubMMX(unsigned char *srcA, unsigned char *srcB, unsigned char *dest, unsigned int length) PELGRA_NOEXCEPT;
PELGRA_API int SDL_imageFilterAbsDiffMMX(unsigned char *srcA, unsigned char *srcB, unsigned char *dest, unsigned int length) PELGRA_NOEXCEPT;
PELGRA_API int SDL_imageFilterMultMMX(unsigned char *srcA, unsigned char *srcB, unsigned char *dest, unsigned int length) PELGRA_NOEXCEPT;
PELGRA_API int SDL_imageFilterMultNorASM(unsigned char *srcA, unsigned char *srcB, unsigned char *dest, unsigned int length) PELGRA_NOEXCEPT;
PELGRA_API int SDL_imageFilterMultDivby2MMX(unsigned char *srcA, unsigned char *srcB, unsigned char *dest, unsigned int length) PELGRA_NOEXCEPT;
PELGRA_API int SDL_imageFilterMultDivby4MMX(unsigned char *srcA, unsigned char *srcB, unsigned char *dest, unsigned int length) PELGRA_NOEXCEPT;
PELGRA_API int SDL_imageFilterBitAndMMX(unsigned char *srcA, unsigned char *srcB, unsigned char *dest, unsigned int length) PELGRA_NOEXCEPT;
PELGRA_API int SDL_imageFilterBitOrMMX(unsigned char *srcA, unsigned char *srcB, unsigned char *dest, unsigned int length) PELGRA_NOEXCEPT;
PELGRA_API int SDL_imageFilterDivASM(unsigned char *srcA, unsigned char *srcB, unsigned char *dest, unsigned int length) PELGRA_NOEXCEPT;
PELGRA_API int SDL_imageFilterBitNegationMMX(unsigned char *srcA, unsigned char *dest, unsigned int length) PELGRA_NOEXCEPT;
PELGRA_API int SDL_imageFilterAddByteMMX(unsigned char *srcA, unsigned char *dest, unsigned int length, unsigned char value) PELGRA_NOEXCEPT;
PELGRA_API int SDL_imageFilterAddUintMMX(unsigned char *srcA, unsigned char *dest, unsigned int length, unsigned int value) PELGRA_NOEXCEPT;
PELGRA_API int SDL_imageFilterAddByteToHalfMMX(unsigned char *srcA, unsigned char *dest, unsigned int length, unsigned char value) PELGRA_NOEXCEPT;
PELGRA_API int SDL_imageFilterSubByteMMX(unsigned char *srcA, unsigned char *dest, unsigned int length, unsigned char value) PELGRA_NOEXCEPT;
PELGRA_API int SDL_imageFilterSubUintMMX(unsigned char *srcA, unsigned char *dest, unsigned int length, unsigned int value) PELGRA_NOEXCEPT;
PELGRA_API int SDL_imageFilterShiftRightMMX(unsigned char *srcA, unsigned char *dest, unsigned int length, unsigned char bits) PELGRA_NOEXCEPT;
PELGRA_API int SDL_imageFilterShiftRightUintMMX(unsigned char *srcA, unsigned char *dest, unsigned int length, unsigned char bits) PELGRA_NOEXCEPT;
PELGRA_API int SDL_imageFilterMultByByteMMX(unsigned char *srcA, unsigned char *dest, unsigned int length, unsigned char value) PELGRA_NOEXCEPT;
PELGRA_API int SDL_imageFilterShiftRightAndMultByByteMMX(unsigned char *srcA, unsigned char *dest, unsigned int length, unsigned char bits, unsigned char value) PELGRA_NOEXCEPT;
PELGRA_API int SDL_imageFilterShiftLeftByteMMX(unsigned char *srcA, unsigned char *dest, unsigned int length, unsigned char bits) PELGRA_NOEXCEPT;
PELGRA_API int SDL_imageFilterShiftLeftUintMMX(unsigned char *srcA, unsigned char *dest, unsigned int length, unsigned char bits) PELGRA_NOEXCEPT;
PELGRA_API int SDL_imageFilterShiftLeftMMX(unsigned char *srcA, unsigned char *dest, unsigned int length, unsigned char bits) PELGRA_NOEXCEPT;
PELGRA_API int SDL_imageFilterBinarizeUsingThresholdMMX(unsigned char *srcA, unsigned char *dest, unsigned int length, unsigned char threshold) PELGRA_NOEXCEPT;
PELGRA_API int SDL_imageFilterClipToRangeMMX(unsigned char *srcA, unsigned char *dest, unsigned int length, unsigned char low, unsigned char high) PELGRA_NOEXCEPT;
PELGRA_API int SDL_imageFilterNormalizeLinearMMX(unsigned char *srcA, unsigned char *dest, unsigned int length, int fromLow, int fromHigh, int toLow, int toHigh) PELGRA_NOEXCEPT;

/* ---- Two-source filters -------------------------------------------------
 * dest[i] from a = srcA[i] and b = srcB[i], for i below length. No argument
 * is checked; each returns 0. */

/* a + b, capped. */
PELGRA_API int SDL_imageFilterAdd(unsigned char *srcA, unsigned char *srcB, unsigned char *dest, unsigned int length) PELGRA_NOEXCEPT;
/* (a >> 1) + (b >> 1): each source halved, rounding down, before the sum
 * (at most 254). */
PELGRA_API int SDL_imageFilterMean(unsigned char *srcA, unsigned char *srcB, unsigned char *dest, unsigned int length) PELGRA_NOEXCEPT;
/* a - b, raised. */
PELGRA_API int SDL_imageFilterSub(unsigned char *srcA, unsigned char *srcB, unsigned char *dest, unsigned int length) PELGRA_NOEXCEPT;
/* |a - b|. */
PELGRA_API int SDL_imageFilterAbsDiff(unsigned char *srcA, unsigned char *srcB, unsigned char *dest, unsigned int length) PELGRA_NOEXCEPT;
/* a * b, capped. */
PELGRA_API int SDL_imageFilterMult(unsigned char *srcA, unsigned char *srcB, unsigned char *dest, unsigned int length) PELGRA_NOEXCEPT;
/* a * b, wrapping: the low 8 bits of the product. */
PELGRA_API int SDL_imageFilterMultNor(unsigned char *srcA, unsigned char *srcB, unsigned char *dest, unsigned int length) PELGRA_NOEXCEPT;
/* (a >> 1) * b, capped: only the first source is halved. */
PELGRA_API int SDL_imageFilterMultDivby2(unsigned char *srcA, unsigned char *srcB, unsigned char *dest, unsigned int length) PELGRA_NOEXCEPT;
/* (a >> 1) * (b >> 1), capped: both halved before the product. */
PELGRA_API int SDL_imageFilterMultDivby4(unsigned char *srcA, unsigned char *srcB, unsigned char *dest, unsigned int length) PELGRA_NOEXCEPT;
/* a AND b, bitwise. */
PELGRA_API int SDL_imageFilterBitAnd(unsigned char *srcA, unsigned char *srcB, unsigned char *dest, unsigned int length) PELGRA_NOEXCEPT;
/* a OR b, bitwise. */
PELGRA_API int SDL_imageFilterBitOr(unsigned char *srcA, unsigned char *srcB, unsigned char *dest, unsigned int length) PELGRA_NOEXCEPT;
/* a / b, truncated. A zero divisor byte stores 255 (the quotient's upper
 * bound) and neither traps nor stops the pass. */
PELGRA_API int SDL_imageFilterDiv(unsigned char *srcA, unsigned char *srcB, unsigned char *dest, unsigned int length) PELGRA_NOEXCEPT;

/* ---- One-source filters -------------------------------------------------
 * dest[i] from s = srcA[i] under constant arguments. Byte arguments (value,
 * threshold, low, high, bits) are unsigned char: only the low 8 bits of a
 * wider argument count. A shift count outside its range returns -1 and
 * writes nothing; otherwise the result is 0. */

/* NOT s, bitwise (255 - s). */
PELGRA_API int SDL_imageFilterBitNegation(unsigned char *srcA, unsigned char *dest, unsigned int length) PELGRA_NOEXCEPT;
/* s + value, capped. */
PELGRA_API int SDL_imageFilterAddByte(unsigned char *srcA, unsigned char *dest, unsigned int length, unsigned char value) PELGRA_NOEXCEPT;
/* s + byte (i % 4) of value, capped: byte j of the constant, (value >> 8j)
 * & 0xFF, goes with byte j of every four-byte group whatever the host's byte
 * order; a last partial group is processed up to length. */
PELGRA_API int SDL_imageFilterAddUint(unsigned char *srcA, unsigned char *dest, unsigned int length, unsigned int value) PELGRA_NOEXCEPT;
/* (s >> 1) + value, capped. */
PELGRA_API int SDL_imageFilterAddByteToHalf(unsigned char *srcA, unsigned char *dest, unsigned int length, unsigned char value) PELGRA_NOEXCEPT;
/* s - value, raised. */
PELGRA_API int SDL_imageFilterSubByte(unsigned char *srcA, unsigned char *dest, unsigned int length, unsigned char value) PELGRA_NOEXCEPT;
/* s - byte (i % 4) of value, raised; groups as SDL_imageFilterAddUint. */
PELGRA_API int SDL_imageFilterSubUint(unsigned char *srcA, unsigned char *dest, unsigned int length, unsigned int value) PELGRA_NOEXCEPT;
/* s >> bits, for 1 <= bits <= 8 (8 gives 0); else -1. */
PELGRA_API int SDL_imageFilterShiftRight(unsigned char *srcA, unsigned char *dest, unsigned int length, unsigned char bits) PELGRA_NOEXCEPT;
/* Each whole 32-bit word, read least significant byte first, shifted right
 * by bits (1 to 32, else -1) with zeros shifted in; a count of 32 gives 0.
 * The 1 to 3 bytes after the last whole word are not written (a length
 * below 4 writes nothing). */
PELGRA_API int SDL_imageFilterShiftRightUint(unsigned char *srcA, unsigned char *dest, unsigned int length, unsigned char bits) PELGRA_NOEXCEPT;
/* s * value, capped. */
PELGRA_API int SDL_imageFilterMultByByte(unsigned char *srcA, unsigned char *dest, unsigned int length, unsigned char value) PELGRA_NOEXCEPT;
/* (s >> bits) * value, capped, for 1 <= bits <= 8; else -1. */
PELGRA_API int SDL_imageFilterShiftRightAndMultByByte(unsigned char *srcA, unsigned char *dest, unsigned int length, unsigned char bits, unsigned char value) PELGRA_NOEXCEPT;
/* s << bits, wrapping to the low 8 bits, for 1 <= bits <= 8; else -1. */
PELGRA_API int SDL_imageFilterShiftLeftByte(unsigned char *srcA, unsigned char *dest, unsigned int length, unsigned char bits) PELGRA_NOEXCEPT;
/* Each whole 32-bit word shifted left by bits (1 to 32, else -1), bits
 * carrying into the next byte and the low 32 bits kept; a count of 32 gives
 * 0. Words and the unwritten tail as SDL_imageFilterShiftRightUint. */
PELGRA_API int SDL_imageFilterShiftLeftUint(unsigned char *srcA, unsigned char *dest, unsigned int length, unsigned char bits) PELGRA_NOEXCEPT;
/* s << bits, capped, for 1 <= bits <= 8; else -1. */
PELGRA_API int SDL_imageFilterShiftLeft(unsigned char *srcA, unsigned char *dest, unsigned int length, unsigned char bits) PELGRA_NOEXCEPT;
/* 255 where s >= threshold, else 0 (threshold 0 gives 255 everywhere). */
PELGRA_API int SDL_imageFilterBinarizeUsingThreshold(unsigned char *srcA, unsigned char *dest, unsigned int length, unsigned char threshold) PELGRA_NOEXCEPT;
/* low where s < low, else high where s > high, else s. The tests run in that
 * order, so with low > high every byte becomes low or high. */
PELGRA_API int SDL_imageFilterClipToRange(unsigned char *srcA, unsigned char *dest, unsigned int length, unsigned char low, unsigned char high) PELGRA_NOEXCEPT;
/* Linear remap: factor = (toHigh - toLow) / (fromHigh - fromLow), truncated
 * toward zero, then v = (s - fromLow) * factor + toLow, storing 255 where
 * v > 255 and the low 8 bits of v otherwise (-50 stores 206). All of it is
 * 32-bit two's complement: differences and products beyond int wrap, and
 * INT_MIN / -1 gives INT_MIN instead of trapping. fromHigh == fromLow
 * returns 0 and writes nothing. */
PELGRA_API int SDL_imageFilterNormalizeLinear(unsigned char *srcA, unsigned char *dest, unsigned int length, int fromLow, int fromHigh, int toLow, int toHigh) PELGRA_NOEXCEPT;

/* ---- Convolution and Sobel entry points ---------------------------------
 * Not available: these filters exist only as accelerated kernels, which
 * this library does not have. Each returns -1 whatever its arguments (a
 * kernel's own checks of the image size, denominator or bits would refuse
 * with the same -1); srcA, dest and coefficients (size x size signed bytes)
 * are never read or written and may be NULL. Treat -1 as "filter not
 * available". */

PELGRA_API int SDL_imageFilterConvolveKernel3x3Divide(unsigned char *srcA, unsigned char *dest, int imageHeight, int imageWidth, signed char *coefficients, unsigned char denominator) PELGRA_NOEXCEPT;
PELGRA_API int SDL_imageFilterConvolveKernel5x5Divide(unsigned char *srcA, unsigned char *dest, int imageHeight, int imageWidth, signed char *coefficients, unsigned char denominator) PELGRA_NOEXCEPT;
PELGRA_API int SDL_imageFilterConvolveKernel7x7Divide(unsigned char *srcA, unsigned char *dest, int imageHeight, int imageWidth, signed char *coefficients, unsigned char denominator) PELGRA_NOEXCEPT;
PELGRA_API int SDL_imageFilterConvolveKernel9x9Divide(unsigned char *srcA, unsigned char *dest, int imageHeight, int imageWidth, signed char *coefficients, unsigned char denominator) PELGRA_NOEXCEPT;
PELGRA_API int SDL_imageFilterConvolveKernel3x3ShiftRight(unsigned char *srcA, unsigned char *dest, int imageHeight, int imageWidth, signed char *coefficients, unsigned char bits) PELGRA_NOEXCEPT;
PELGRA_API int SDL_imageFilterConvolveKernel5x5ShiftRight(unsigned char *srcA, unsigned char *dest, int imageHeight, int imageWidth, signed char *coefficients, unsigned char bits) PELGRA_NOEXCEPT;
PELGRA_API int SDL_imageFilterConvolveKernel7x7ShiftRight(unsigned char *srcA, unsigned char *dest, int imageHeight, int imageWidth, signed char *coefficients, unsigned char bits) PELGRA_NOEXCEPT;
PELGRA_API int SDL_imageFilterConvolveKernel9x9ShiftRight(unsigned char *srcA, unsigned char *dest, int imageHeight, int imageWidth, signed char *coefficients, unsigned char bits) PELGRA_NOEXCEPT;
/* Horizontal Sobel gradient, plain or shifted right by bits; the sizes
 * checked are imageWidth > 7 and imageHeight > 2. Always -1, as above. */
PELGRA_API int SDL_imageFilterSobelX(unsigned char *srcA, unsigned char *dest, int imageHeight, int imageWidth) PELGRA_NOEXCEPT;
PELGRA_API int SDL_imageFilterSobelXShiftRight(unsigned char *srcA, unsigned char *dest, int imageHeight, int imageWidth, unsigned char bits) PELGRA_NOEXCEPT;

PELGRA_END_DECLS

#endif
