// SPDX-License-Identifier: Zlib
// Scalar kernels of the line walks (lines_p.h has their tables): the
// opaque walk specialised by pixel width, and the anti-aliased walk with the
// colour mapped and the blend prepared once per line instead of once per
// pixel.
#include "draw/lines_p.h"

namespace pelgra {
namespace {

// The reference walk with the store fixed at compile time. (Folding the
// minor step into the pointer through a mask, without the branch, makes
// every pixel wait for the error of the one before and is slower.)
template <int Bpp>
void opaqueWalkBpp(Uint8 *p, std::ptrdiff_t major, std::ptrdiff_t minor, int32_t n, int32_t m, Uint32 pixel)
{
    int32_t e = 0;
    for (int32_t i = 1; i < n; ++i) {
        storePixel(p, Bpp, pixel);
        e += m;
        std::ptrdiff_t step = major;
        if (e >= n) {
            e -= n;
            step += minor;
        }
        p += step;
    }
    storePixel(p, Bpp, pixel);
}

// The pixel value of the colour at opacity o. Without an alpha channel SDL
// maps every opacity to the same value, so that is mapped once; otherwise
// each opacity met is mapped once per line.
class MappedByOpacity {
public:
    MappedByOpacity(const SDL_Surface *dst, Uint32 color)
        : dst_(dst), color_(color & 0xFFFFFF00u), fixed_(dst->format->Amask == 0)
    {
        if (fixed_)
            pixel_[0] = mapColor(dst, color);
    }
    Uint32 operator()(Uint32 o)
    {
        if (fixed_)
            return pixel_[0];
        if ((known_[o >> 6] >> (o & 63) & 1) == 0) {
            pixel_[o] = mapColor(dst_, color_ | o);
            known_[o >> 6] |= uint64_t(1) << (o & 63);
        }
        return pixel_[o];
    }

private:
    const SDL_Surface *dst_;
    Uint32 color_;
    bool fixed_;
    uint64_t known_[4] = {0, 0, 0, 0};
    Uint32 pixel_[256];
};

// Writes of the anti-aliased walk. Opacities are (a * weight) >> 8 with
// a and weight at most 255, so at most 254: every write blends, as the
// reference's _putPixelAlpha does below 255.
template <bool Bytes32>
class AaWriter {
public:
    AaWriter(SDL_Surface *dst, Uint32 color)
        : dst_(dst), clip_(dst), map_(dst, color), a_(color & 0xFF), keep_(channelBits(dst->format))
    {
    }
    void write(int32_t x, int32_t y, Uint32 weight)
    {
        if (!clip_.contains(x, y))
            return;
        const Uint32 o = a_ * weight >> 8;
        Uint8 *p = pixelAddress(dst_, x, y);
        if constexpr (Bytes32)
            store32(p, blend8888(load32(p), map_(o), keep_, o));
        else
            Blender(dst_->format, map_(o)).apply(p, o);
    }

private:
    SDL_Surface *dst_;
    ClipBounds clip_;
    MappedByOpacity map_;
    Uint32 a_, keep_;
};

template <bool Bytes32>
void aaPairs(SDL_Surface *dst, int32_t xs, int32_t ys, int32_t dx, int32_t dy, int32_t xdir, Uint32 color)
{
    AaWriter<Bytes32> out(dst, color);
    aaPairWalk(xs, ys, dx, dy, xdir, [&](int32_t x, int32_t y, Uint32 weight) { out.write(x, y, weight); });
}

template <int Bpp>
void walkBpp(SDL_Surface *dst, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Uint32 pixel)
{
    const auto [major, minor, n, m] = opaqueSteps(dst, x1, y1, x2, y2);
    opaqueWalkBpp<Bpp>(pixelAddress(dst, x1, y1, Bpp), major, minor, n, m, pixel);
}

} // namespace

void walk_line_8(SDL_Surface *dst, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Uint32 pixel)
{
    walkBpp<1>(dst, x1, y1, x2, y2, pixel);
}

void walk_line_16(SDL_Surface *dst, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Uint32 pixel)
{
    walkBpp<2>(dst, x1, y1, x2, y2, pixel);
}

void walk_line_24(SDL_Surface *dst, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Uint32 pixel)
{
    walkBpp<3>(dst, x1, y1, x2, y2, pixel);
}

void walk_line_32(SDL_Surface *dst, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Uint32 pixel)
{
    walkBpp<4>(dst, x1, y1, x2, y2, pixel);
}

void walk_aaline_8888(SDL_Surface *dst, int32_t xs, int32_t ys, int32_t dx, int32_t dy, int32_t xdir, Uint32 color)
{
    aaPairs<true>(dst, xs, ys, dx, dy, xdir, color);
}

void walk_aaline_mapped(SDL_Surface *dst, int32_t xs, int32_t ys, int32_t dx, int32_t dy, int32_t xdir,
                        Uint32 color)
{
    aaPairs<false>(dst, xs, ys, dx, dy, xdir, color);
}

} // namespace pelgra
