// Convolution and Sobel entry points. These filters exist only as
// accelerated kernels and the library has none, so every entry point
// reports -1, "not available". The arguments are still checked in the order
// a kernel would check them (width, height, then the divisor or shift), so
// that an accelerated path, should one come, slots in behind the checks.
// Neither image nor the coefficients are ever touched.
#include "pelgra_filters.h"

namespace {

// Images smaller than the kernel in either direction, a zero divisor or a
// shift above 7 are refused; the rest would go to the accelerated kernel,
// which is missing.
int unavailable(int imageHeight, int imageWidth, int minWidth, int minHeight, bool byteArgumentOk)
{
    if (imageWidth < minWidth || imageHeight < minHeight || !byteArgumentOk)
        return -1;
    return -1;
}

int convolveDivide(int imageHeight, int imageWidth, int size, unsigned char denominator)
{
    return unavailable(imageHeight, imageWidth, size, size, denominator != 0);
}

int convolveShiftRight(int imageHeight, int imageWidth, int size, unsigned char bits)
{
    return unavailable(imageHeight, imageWidth, size, size, bits <= 7);
}

} // namespace

extern "C" {

int SDL_imageFilterConvolveKernel3x3Divide(unsigned char *, unsigned char *, int imageHeight, int imageWidth,
                                           signed char *, unsigned char denominator) noexcept
{
    return convolveDivide(imageHeight, imageWidth, 3, denominator);
}

int SDL_imageFilterConvolveKernel5x5Divide(unsigned char *, unsigned char *, int imageHeight, int imageWidth,
                                           signed char *, unsigned char denominator) noexcept
{
    return convolveDivide(imageHeight, imageWidth, 5, denominator);
}

int SDL_imageFilterConvolveKernel7x7Divide(unsigned char *, unsigned char *, int imageHeight, int imageWidth,
                                           signed char *, unsigned char denominator) noexcept
{
    return convolveDivide(imageHeight, imageWidth, 7, denominator);
}

int SDL_imageFilterConvolveKernel9x9Divide(unsigned char *, unsigned char *, int imageHeight, int imageWidth,
                                           signed char *, unsigned char denominator) noexcept
{
    return convolveDivide(imageHeight, imageWidth, 9, denominator);
}

int SDL_imageFilterConvolveKernel3x3ShiftRight(unsigned char *, unsigned char *, int imageHeight, int imageWidth,
                                               signed char *, unsigned char bits) noexcept
{
    return convolveShiftRight(imageHeight, imageWidth, 3, bits);
}

int SDL_imageFilterConvolveKernel5x5ShiftRight(unsigned char *, unsigned char *, int imageHeight, int imageWidth,
                                               signed char *, unsigned char bits) noexcept
{
    return convolveShiftRight(imageHeight, imageWidth, 5, bits);
}

int SDL_imageFilterConvolveKernel7x7ShiftRight(unsigned char *, unsigned char *, int imageHeight, int imageWidth,
                                               signed char *, unsigned char bits) noexcept
{
    return convolveShiftRight(imageHeight, imageWidth, 7, bits);
}

int SDL_imageFilterConvolveKernel9x9ShiftRight(unsigned char *, unsigned char *, int imageHeight, int imageWidth,
                                               signed char *, unsigned char bits) noexcept
{
    return convolveShiftRight(imageHeight, imageWidth, 9, bits);
}

// Sobel: at least eight columns and three rows.
int SDL_imageFilterSobelX(unsigned char *, unsigned char *, int imageHeight, int imageWidth) noexcept
{
    return unavailable(imageHeight, imageWidth, 8, 3, true);
}

int SDL_imageFilterSobelXShiftRight(unsigned char *, unsigned char *, int imageHeight, int imageWidth,
                                    unsigned char bits) noexcept
{
    return unavailable(imageHeight, imageWidth, 8, 3, bits <= 7);
}

} // extern "C"
