// SPDX-License-Identifier: Zlib
// Convolution and Sobel entry points: -1 for valid and invalid arguments
// alike, with neither image nor coefficients touched.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pelgra_filters.h"

namespace {

// Each entry point with its last argument (denominator or bits; unused by
// the plain Sobel), the smallest accepted width and height, and the last
// argument that passes and one that fails.
struct Entry {
    const char *name;
    std::function<int(unsigned char *, unsigned char *, int h, int w, signed char *, unsigned char)> call;
    int minWidth, minHeight;
    unsigned char good, bad;
};

const Entry kEntries[] = {
    {"3x3Divide", SDL_imageFilterConvolveKernel3x3Divide, 3, 3, 9, 0},
    {"5x5Divide", SDL_imageFilterConvolveKernel5x5Divide, 5, 5, 9, 0},
    {"7x7Divide", SDL_imageFilterConvolveKernel7x7Divide, 7, 7, 9, 0},
    {"9x9Divide", SDL_imageFilterConvolveKernel9x9Divide, 9, 9, 9, 0},
    {"3x3ShiftRight", SDL_imageFilterConvolveKernel3x3ShiftRight, 3, 3, 3, 8},
    {"5x5ShiftRight", SDL_imageFilterConvolveKernel5x5ShiftRight, 5, 5, 3, 8},
    {"7x7ShiftRight", SDL_imageFilterConvolveKernel7x7ShiftRight, 7, 7, 0, 8},
    {"9x9ShiftRight", SDL_imageFilterConvolveKernel9x9ShiftRight, 9, 9, 7, 255},
    {"SobelX", [](auto s, auto d, int h, int w, auto, unsigned char) { return SDL_imageFilterSobelX(s, d, h, w); },
     8, 3, 0, 0},
    {"SobelXShiftRight",
     [](auto s, auto d, int h, int w, auto, unsigned char bits) { return SDL_imageFilterSobelXShiftRight(s, d, h, w, bits); },
     8, 3, 3, 8},
};

} // namespace

TEST(Convolution, NotAvailableForAnyArguments)
{
    std::vector<unsigned char> src(256), dest(256, 0xA5);
    for (std::size_t i = 0; i < src.size(); ++i)
        src[i] = static_cast<unsigned char>(i);
    const std::vector<unsigned char> srcWas = src, destWas = dest;
    std::vector<signed char> kernel(81, 1);
    for (const Entry &e : kEntries) {
        struct Args {
            const char *what;
            int h, w;
            unsigned char last;
        };
        const Args args[] = {
            {"valid", 16, 16, e.good},
            {"smallest valid", e.minHeight, e.minWidth, e.good},
            {"too narrow", 16, e.minWidth - 1, e.good},
            {"too low", e.minHeight - 1, 16, e.good},
            {"negative sizes", -16, -16, e.good},
            {"bad divisor or shift", 16, 16, e.bad},
        };
        for (const Args &a : args) {
            SCOPED_TRACE(std::string(e.name) + " " + a.what);
            EXPECT_EQ(-1, e.call(src.data(), dest.data(), a.h, a.w, kernel.data(), a.last));
            EXPECT_EQ(-1, e.call(nullptr, nullptr, a.h, a.w, nullptr, a.last));
        }
    }
    EXPECT_EQ(srcWas, src);
    EXPECT_EQ(destWas, dest);
}
