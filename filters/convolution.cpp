// SPDX-License-Identifier: Zlib
// Convolution and Sobel entry points. These filters exist only as
// accelerated kernels and the library has none, so every entry point
// reports -1, "not available", whatever its arguments: the checks a kernel
// would make first (an image smaller than the kernel, at least eight
// columns and three rows for Sobel, a zero divisor, a shift above 7) would
// refuse with the same -1. Neither image nor the coefficients are ever
// touched.
#include "pelgra_filters.h"

extern "C" {

int SDL_imageFilterConvolveKernel3x3Divide(unsigned char *, unsigned char *, int, int,
                                           signed char *, unsigned char) noexcept
{
    return -1;
}

int SDL_imageFilterConvolveKernel5x5Divide(unsigned char *, unsigned char *, int, int,
                                           signed char *, unsigned char) noexcept
{
    return -1;
}

int SDL_imageFilterConvolveKernel7x7Divide(unsigned char *, unsigned char *, int, int,
                                           signed char *, unsigned char) noexcept
{
    return -1;
}

int SDL_imageFilterConvolveKernel9x9Divide(unsigned char *, unsigned char *, int, int,
                                           signed char *, unsigned char) noexcept
{
    return -1;
}

int SDL_imageFilterConvolveKernel3x3ShiftRight(unsigned char *, unsigned char *, int, int,
                                               signed char *, unsigned char) noexcept
{
    return -1;
}

int SDL_imageFilterConvolveKernel5x5ShiftRight(unsigned char *, unsigned char *, int, int,
                                               signed char *, unsigned char) noexcept
{
    return -1;
}

int SDL_imageFilterConvolveKernel7x7ShiftRight(unsigned char *, unsigned char *, int, int,
                                               signed char *, unsigned char) noexcept
{
    return -1;
}

int SDL_imageFilterConvolveKernel9x9ShiftRight(unsigned char *, unsigned char *, int, int,
                                               signed char *, unsigned char) noexcept
{
    return -1;
}

int SDL_imageFilterSobelX(unsigned char *, unsigned char *, int, int) noexcept
{
    return -1;
}

int SDL_imageFilterSobelXShiftRight(unsigned char *, unsigned char *, int, int,
                                    unsigned char) noexcept
{
    return -1;
}

} // extern "C"
