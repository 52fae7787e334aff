// SPDX-License-Identifier: Zlib
// The C++ layer in one small program: owned surfaces, a scoped lock and
// container overloads. Draws a star and a curve, zooms the result, and
// writes it as a BMP file.
//
//   cpp_example [FILE]      (default: cpp_example.bmp)
//
// Build it like any C++17 program against the library:
//   c++ -std=c++17 cpp_example.cpp $(pkg-config --cflags --libs pelgra)
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "pelgra.hpp"

constexpr double kPi = 3.14159265358979323846;

int main(int argc, char **argv)
{
    const char *out = argc > 1 ? argv[1] : "cpp_example.bmp";

    pelgra::SurfacePtr canvas(
        SDL_CreateRGBSurface(SDL_SWSURFACE, 160, 120, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0));
    if (!canvas) {
        std::fprintf(stderr, "cpp_example: no surface: %s\n", SDL_GetError());
        return 1;
    }
    SDL_FillRect(canvas.get(), nullptr, SDL_MapRGB(canvas->format, 16, 24, 48));

    // A five-pointed star: the vertex arrays carry their own length.
    std::array<Sint16, 10> vx{}, vy{};
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 == 0 ? 50.0 : 20.0;
        const double a = -kPi / 2 + i * kPi / 5;
        vx[std::size_t(i)] = Sint16(80 + std::lround(r * std::cos(a)));
        vy[std::size_t(i)] = Sint16(60 + std::lround(r * std::sin(a)));
    }
    bool ok = pelgra::filledPolygonColor(canvas.get(), vx, vy, 0xFFCC33C0u);
    ok = pelgra::aapolygonColor(canvas.get(), vx, vy, 0xFFFFFFFFu) && ok;

    const std::vector<Sint16> cx = {5, 40, 120, 155}, cy = {115, 20, 110, 10};
    ok = pelgra::bezierColor(canvas.get(), cx, cy, 20, 0x66CCFFFFu) && ok;

    // A translucent band, darkened through a byte filter on the surface's
    // own rows, under the surface's lock where SDL needs one.
    {
        pelgra::SurfaceLock lock(canvas.get());
        if (!lock) {
            std::fprintf(stderr, "cpp_example: cannot lock the canvas\n");
            return 1;
        }
        for (int y = 100; y < 110; ++y) {
            auto *row = static_cast<Uint8 *>(canvas->pixels) + std::ptrdiff_t(y) * canvas->pitch;
            std::vector<Uint8> bytes(row, row + std::ptrdiff_t(canvas->w) * 4);
            ok = pelgra::SDL_imageFilterShiftRight(bytes, bytes, 1) && ok;
            std::copy(bytes.begin(), bytes.end(), row);
        }
    }

    // The zoomed copy is owned: it is freed however main returns.
    pelgra::SurfacePtr zoomed = pelgra::zoomSurface(canvas.get(), 2.0, 2.0, 1);
    if (!ok || !zoomed) {
        std::fprintf(stderr, "cpp_example: a drawing call failed\n");
        return 1;
    }
    if (SDL_SaveBMP(zoomed.get(), out) != 0) {
        std::fprintf(stderr, "cpp_example: cannot write %s: %s\n", out, SDL_GetError());
        return 1;
    }
    std::printf("cpp_example: %s written (%d x %d), Pelgra %d.%d.%d\n", out, zoomed->w, zoomed->h,
                pelgra_version() / 10000, pelgra_version() / 100 % 100, pelgra_version() % 100);
    return 0;
}
