// SPDX-License-Identifier: Zlib
#include "png_io.h"

#include <cstdio>
#include <png.h>

namespace demo {

bool writePng(const std::string &path, const RgbImage &image, std::string &error)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width);
    png.height = png_uint_32(image.height);
    png.format = PNG_FORMAT_RGB;
    // The temporary name lies in the same directory as path, so the rename below stays within one
    // directory.
    const std::string part = path + ".part";
    // A stride of 3 * width bytes matches the unpadded rows of RgbImage: 800 pixels take 2400
    // bytes.
    if (!png_image_write_to_file(&png, part.c_str(), 0, image.rgb.data(), 3 * image.width,
                                 nullptr)) {
        error = std::string("cannot write ") + part + ": " + png.message;
        std::remove(part.c_str());
        return false;
    }
    if (std::rename(part.c_str(), path.c_str()) != 0) {
        error = "cannot rename " + part + " to " + path;
        std::remove(part.c_str());
        return false;
    }
    return true;
}

bool readPng(const std::string &path, RgbImage &image, std::string &error)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        error = "cannot read " + path + ": " + png.message;
        return false;
    }
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it.
    png.format = PNG_FORMAT_RGB;
    image.width = int(png.width);
    image.height = int(png.height);
    // With no background colour given below, libpng composes alpha onto what the buffer already
    // holds, so these zeros make the black.
    image.rgb.assign(PNG_IMAGE_SIZE(png), 0);
    // Row stride 0 means tightly packed rows. On failure image already has the new size.
    if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) {
        error = "cannot decode " + path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    return true;
}

} // namespace demo
