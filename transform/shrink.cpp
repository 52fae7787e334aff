// SPDX-License-Identifier: Zlib
// Shrinking by whole factors with a box filter: target pixel (x, y) is the
// average of the source block x * factorX .. + factorX - 1, y * factorY ..
// + factorY - 1, each byte of a 32-bit pixel on its own and 8-bit indices
// as numbers, the sum divided by factorX * factorY with truncation (the
// sums are never negative, so this rounds down: 255 and 254 give 254).
// Source columns and rows beyond the last whole block are not read. Sums
// are 64-bit, so blocks of any size cannot overflow them.
#include "transform/transform_p.h"

namespace pelgra {
namespace {

// Factors of at least 1 whose blocks for every pixel of dst lie in src.
bool blocksInside(const SDL_Surface *src, const SDL_Surface *dst, int factorX, int factorY)
{
    return factorX >= 1 && factorY >= 1 && int64_t(dst->w) * factorX <= src->w &&
           int64_t(dst->h) * factorY <= src->h;
}

// Averages each of the Bytes bytes of a pixel over its block: the four
// bytes of a ColorRGBA, or the one index of a ColorY.
template <int Bytes>
int averageBlocks(const SDL_Surface *src, SDL_Surface *dst, int factorX, int factorY)
{
    if (!blocksInside(src, dst, factorX, factorY))
        return -1;
    const uint64_t n = uint64_t(factorX) * uint64_t(factorY);
    for (int32_t y = 0; y < dst->h; ++y) {
        Uint8 *out = rowAddress(dst, y);
        for (int32_t x = 0; x < dst->w; ++x, out += Bytes) {
            uint64_t sum[std::size_t(Bytes)] = {};
            for (int32_t j = 0; j < factorY; ++j) {
                const Uint8 *in = rowAddress(src, y * factorY + j) + std::ptrdiff_t(x) * factorX * Bytes;
                for (int32_t i = 0; i < factorX; ++i, in += Bytes)
                    for (int k = 0; k < Bytes; ++k)
                        sum[k] += in[k];
            }
            for (int k = 0; k < Bytes; ++k)
                out[k] = Uint8(sum[k] / n);
        }
    }
    return 0;
}

} // namespace
} // namespace pelgra

using namespace pelgra;

extern "C" {

int shrinkSurfaceRGBA(SDL_Surface *src, SDL_Surface *dst, int factorX, int factorY) noexcept
{
    return averageBlocks<sizeof(ColorRGBA)>(src, dst, factorX, factorY);
}

int shrinkSurfaceY(SDL_Surface *src, SDL_Surface *dst, int factorX, int factorY) noexcept
{
    return averageBlocks<sizeof(ColorY)>(src, dst, factorX, factorY);
}

SDL_Surface *shrinkSurface(SDL_Surface *src, int factorX, int factorY) noexcept
{
    if (factorX < 1 || factorY < 1)
        return nullptr;
    WorkingSurfaces work;
    if (!work.open(src))
        return nullptr;
    SDL_Surface *source = work.source();
    if (!work.start(source->w / factorX, source->h / factorY))
        return nullptr;
    if (work.wide())
        shrinkSurfaceRGBA(source, work.target(), factorX, factorY);
    else
        shrinkSurfaceY(source, work.target(), factorX, factorY);
    return work.finish();
}

} // extern "C"
