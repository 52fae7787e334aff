// SPDX-License-Identifier: Zlib
// Window filters of the image family (convolution and Sobel) on planes of
// bytes: an image whose element (x, y) of channel c lies at
// base + y * pitch + x * step + offset[c]. A packed byte image is one
// channel with step 1; a 24- or 32-bit surface is one plane of up to four
// channels.
//
// Every output element is computed from the source elements of its window
// with the indices clamped to the image (the edge rows and columns repeat).
// In place (dst the same plane as src), the original rows that the windows
// of later rows still need are saved before they are overwritten, so the
// result is the same as into a separate image.
#ifndef PELGRA_FILTERS_CONVOLVE_P_H
#define PELGRA_FILTERS_CONVOLVE_P_H

#include <cstddef>
#include <cstdint>

#include "SDL.h"

namespace pelgra {

constexpr int kMaxKernelSide = 9;

struct BytePlane {
    Uint8 *base;
    std::ptrdiff_t pitch;
    int step;
    int channels;
    int offset[4];
};

// The rows of the output, and its columns, that are written:
// x0 <= x < x1, y0 <= y < y1, inside the w x h image.
struct Window {
    int32_t w, h;
    int32_t x0, y0, x1, y1;
};

// dst = clamp(roundDiv(sum, divisor) + bias) over a kw x kh kernel whose
// centre is ((kw - 1) / 2, (kh - 1) / 2); the sum is not flipped.
struct Convolution {
    const Sint16 *kernel;
    int kw, kh;
    int32_t divisor, bias;
};

// sum / divisor rounded to nearest, halves toward plus infinity, for any
// non-zero divisor, without overflow.
inline int64_t roundedQuotient(int64_t sum, int64_t divisor)
{
    if (divisor < 0) {
        sum = -sum;
        divisor = -divisor;
    }
    const int64_t n = sum + divisor / 2;
    int64_t q = n / divisor;
    if (n % divisor != 0 && n < 0)
        --q;
    return q;
}

inline Uint8 saturate(int64_t v) { return Uint8(v < 0 ? 0 : v > 255 ? 255 : v); }

// Both return 0, or -1 when the scratch rows of an in-place call cannot be
// allocated (then nothing is written). inPlace: dst is src's plane.
int convolvePlane(const BytePlane &src, const BytePlane &dst, const Window &win, const Convolution &k, bool inPlace);
int sobelPlane(const BytePlane &src, const BytePlane &dst, const Window &win, bool inPlace);

} // namespace pelgra

#endif
