// SPDX-License-Identifier: Zlib
// Pixel offsets beyond 2^31 bytes: a surface of gigabytes over a sparse
// mapping (only the pages touched take memory), with marked pixels that
// must be read from exactly pixels + y * pitch + x * 4. Row 40000 of a
// 16383-wide 32-bit surface lies at 2.6e9 bytes, which the zoom and shrink
// routines reach from a tall source. (Drawing cannot get there: with
// coordinates up to 32767 and a 16-bit pitch the last pixel lies at
// 32767 * 65535 + 65532 = 2147450877, below 2^31.)
#include <sys/mman.h>

#include <cstddef>
#include <cstring>
#include <stdexcept>

#include <gtest/gtest.h>

#include "pelgra_transform.h"

namespace {

// A surface whose pixels are a private anonymous mapping reserving no
// memory: untouched pages read as zero and cost nothing.
class SparseSurface {
public:
    SparseSurface(int w, int h, int bits, Uint32 r, Uint32 g, Uint32 b, Uint32 a)
    {
        pitch_ = std::size_t(w) * std::size_t(bits / 8);
        bytes_ = pitch_ * std::size_t(h);
        void *m = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (m == MAP_FAILED)
            throw std::runtime_error("mmap failed");
        pixels_ = static_cast<Uint8 *>(m);
        surface_ = SDL_CreateRGBSurfaceFrom(pixels_, w, h, bits, int(pitch_), r, g, b, a);
        if (surface_ == nullptr)
            throw std::runtime_error("SDL_CreateRGBSurfaceFrom failed");
    }
    ~SparseSurface()
    {
        SDL_FreeSurface(surface_);
        munmap(pixels_, bytes_);
    }
    SparseSurface(const SparseSurface &) = delete;
    SparseSurface &operator=(const SparseSurface &) = delete;

    operator SDL_Surface *() const { return surface_; }
    // The bytes of pixel (x, y), by 64-bit arithmetic.
    Uint8 *at(int x, int y) const
    {
        return pixels_ + std::size_t(y) * pitch_ + std::size_t(x) * std::size_t(surface_->format->BytesPerPixel);
    }
    void setPixel32(int x, int y, Uint32 v) { std::memcpy(at(x, y), &v, 4); }

private:
    SDL_Surface *surface_ = nullptr;
    Uint8 *pixels_ = nullptr;
    std::size_t pitch_ = 0, bytes_ = 0;
};

Uint32 pixelAt(SDL_Surface *s, int x, int y)
{
    Uint32 v;
    std::memcpy(&v, static_cast<Uint8 *>(s->pixels) + std::ptrdiff_t(y) * s->pitch + std::ptrdiff_t(x) * 4, 4);
    return v;
}

} // namespace

TEST(OffsetOverflow, ZoomAndShrinkReadRowsBeyond2GiB)
{
    const int w = 16383, h = 40001;
    SparseSurface src(w, h, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
    ASSERT_GT(src.at(w - 1, h - 1) - src.at(0, 0), std::ptrdiff_t(1) << 31);
    src.setPixel32(w - 1, 40000, 0xA1B2C3D4);
    src.setPixel32(0, 40000, 0x11223344);
    src.setPixel32(w - 1, 20000, 0x55667788);

    // Mirrored along x, the one target column samples the last source column.
    SDL_Surface *column = SDL_CreateRGBSurface(0, 1, h, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
    ASSERT_NE(nullptr, column);
    ASSERT_EQ(0, zoomSurfaceRGBA(src, column, 1, 0, 0));
    EXPECT_EQ(0xA1B2C3D4u, pixelAt(column, 0, 40000));
    EXPECT_EQ(0x55667788u, pixelAt(column, 0, 20000));
    EXPECT_EQ(0u, pixelAt(column, 0, 39999));

    // Blocks of one pixel: the target column is the first source column.
    ASSERT_EQ(0, shrinkSurfaceRGBA(src, column, 1, 1));
    EXPECT_EQ(0x11223344u, pixelAt(column, 0, 40000));
    EXPECT_EQ(0u, pixelAt(column, 0, 20000));
    SDL_FreeSurface(column);

    // Through the public zoom: a factor below 0.001 counts as 0.001, so 16
    // target columns, the first one mirrored from the last source column.
    SDL_Surface *zoomed = zoomSurface(src, -1.0 / w, 1.0, 0);
    ASSERT_NE(nullptr, zoomed);
    ASSERT_EQ(16, zoomed->w);
    ASSERT_EQ(h, zoomed->h);
    EXPECT_EQ(0xA1B2C3D4u, pixelAt(zoomed, 0, 40000));
    SDL_FreeSurface(zoomed);
}
