// SPDX-License-Identifier: Zlib
// Reading and writing 8-bit RGB images as PNG files, through libpng.
#ifndef PELGRA_EXAMPLES_PNG_IO_H
#define PELGRA_EXAMPLES_PNG_IO_H

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

// An image as rows of R, G, B bytes, top row first, no padding.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// Writes the image to path. The file appears complete or not at all: it is
// written under a temporary name and renamed. Returns false and sets error
// on failure.
bool writePng(const std::string &path, const RgbImage &image, std::string &error);

// Reads any PNG file into 8-bit RGB (alpha, if present, is composed over
// black by libpng). Returns false and sets error on failure.
bool readPng(const std::string &path, RgbImage &image, std::string &error);

} // namespace demo

#endif
