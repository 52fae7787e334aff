// SPDX-License-Identifier: Zlib
// Compares a window capture made by xwd with the picture the program itself
// rendered for that frame, pixel for pixel, and keeps the capture as a PNG
// for a person to look at.
//
//   window_check CAPTURE.xwd RENDER.png SCREENSHOT.png
//
// An XWD file is a header of 32-bit fields (big-endian as xwd writes them),
// the window name, a colour table of 12-byte entries, then the image in
// ZPixmap rows of bytes_per_line bytes, each pixel in the image's own byte
// order with its channels where the visual's masks put them.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../png_io.h"

namespace {

enum Field {
    kHeaderSize, kFileVersion, kPixmapFormat, kPixmapDepth, kPixmapWidth, kPixmapHeight, kXOffset,
    kByteOrder, kBitmapUnit, kBitmapBitOrder, kBitmapPad, kBitsPerPixel, kBytesPerLine,
    kVisualClass, kRedMask, kGreenMask, kBlueMask, kBitsPerRgb, kColormapEntries, kNColors,
    kFieldCount = 25
};

std::uint32_t read32(const unsigned char *p, bool bigEndian)
{
    return bigEndian ? std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3]
                     : std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}

// The channel under mask, scaled to 0..255.
std::uint8_t channel(std::uint32_t pixel, std::uint32_t mask)
{
    if (mask == 0)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    const std::uint32_t max = mask >> shift;
    return std::uint8_t(((pixel & mask) >> shift) * 255u / max);
}

bool readXwd(const std::string &path, demo::RgbImage &image, std::string &error)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.size() < 4 * kFieldCount) {
        error = path + ": too short for an XWD header";
        return false;
    }
    bool big = true;
    if (read32(&data[4 * kFileVersion], true) != 7) {
        big = false;
        if (read32(&data[4 * kFileVersion], false) != 7) {
            error = path + ": not an XWD file of version 7";
            return false;
        }
    }
    std::uint32_t h[kFieldCount];
    for (int i = 0; i < kFieldCount; ++i)
        h[i] = read32(&data[4 * std::size_t(i)], big);
    const std::uint32_t bpp = h[kBitsPerPixel];
    if (h[kPixmapFormat] != 2 || (bpp != 16 && bpp != 24 && bpp != 32) || h[kVisualClass] < 4) {
        error = path + ": only true-colour ZPixmap captures of 16, 24 or 32 bits are read";
        return false;
    }
    const std::size_t width = h[kPixmapWidth], height = h[kPixmapHeight], stride = h[kBytesPerLine];
    const std::size_t start = std::size_t(h[kHeaderSize]) + std::size_t(h[kNColors]) * 12;
    if (width == 0 || height == 0 || width > 16384 || height > 16384 || stride < width * (bpp / 8) ||
        start > data.size() || (data.size() - start) / stride < height) {
        error = path + ": image size does not match the file";
        return false;
    }
    const bool msbFirst = h[kByteOrder] == 1;
    const std::size_t bytes = bpp / 8;
    image.width = int(width);
    image.height = int(height);
    image.rgb.resize(width * height * 3);
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = 0; x < width; ++x) {
            const unsigned char *p = &data[start + y * stride + x * bytes];
            std::uint32_t v = 0;
            for (std::size_t k = 0; k < bytes; ++k)
                v |= std::uint32_t(p[k]) << (8 * (msbFirst ? bytes - 1 - k : k));
            unsigned char *o = &image.rgb[(y * width + x) * 3];
            o[0] = channel(v, h[kRedMask]);
            o[1] = channel(v, h[kGreenMask]);
            o[2] = channel(v, h[kBlueMask]);
        }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: window_check CAPTURE.xwd RENDER.png SCREENSHOT.png\n");
        return 2;
    }
    std::string error;
    demo::RgbImage shot, render;
    if (!readXwd(argv[1], shot, error) || !demo::writePng(argv[3], shot, error) ||
        !demo::readPng(argv[2], render, error)) {
        std::fprintf(stderr, "window_check: %s\n", error.c_str());
        return 1;
    }
    std::printf("window_check: screenshot of the window kept as %s\n", argv[3]);
    if (shot.width != render.width || shot.height != render.height) {
        std::fprintf(stderr, "window_check: the window is %d x %d, the render %d x %d\n", shot.width,
                     shot.height, render.width, render.height);
        return 1;
    }

    // Mark every differing pixel in red over a dimmed copy of the render.
    demo::RgbImage diff = render;
    long differing = 0;
    for (std::size_t i = 0; i < shot.rgb.size(); i += 3) {
        const bool same = std::memcmp(&shot.rgb[i], &render.rgb[i], 3) == 0;
        for (int k = 0; k < 3; ++k)
            diff.rgb[i + std::size_t(k)] = same ? std::uint8_t(render.rgb[i + std::size_t(k)] / 4) : (k == 0 ? 255 : 0);
        if (!same && differing++ < 5) {
            const long p = long(i / 3);
            std::fprintf(stderr, "window_check: (%ld, %ld) shows %02X%02X%02X, rendered %02X%02X%02X\n",
                         p % shot.width, p / shot.width, shot.rgb[i], shot.rgb[i + 1], shot.rgb[i + 2],
                         render.rgb[i], render.rgb[i + 1], render.rgb[i + 2]);
        }
    }
    if (differing != 0) {
        const std::string diffPath = std::string(argv[3]) + ".diff.png";
        demo::writePng(diffPath, diff, error);
        std::fprintf(stderr, "window_check: %ld of %d pixels differ; differences marked in %s\n", differing,
                     shot.width * shot.height, diffPath.c_str());
        return 1;
    }
    std::printf("window_check: all %d x %d pixels of the window match the render\n", shot.width,
                shot.height);
    return 0;
}
