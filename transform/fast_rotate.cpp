// SPDX-License-Identifier: Zlib
// Fast paths of the 32-bit rotation (rotate.cpp has the reference,
// rotate_p.h the paths): whole target rows go to the kernels of simd_p.h, which take the same source
// positions as the reference (the same wrapping sums, lane by lane) and
// hand back to its per-pixel work whatever they do not serve themselves.
#include "transform/rotate_p.h"
#include "transform/simd_p.h"

namespace pelgra {

void rotate_nearest_pixels(const RotateRow &row, int32_t first, int32_t count)
{
    for (int32_t k = first; k < first + count; ++k)
        rotateNearestPixel(row.surface, row.out + std::ptrdiff_t(k) * 4, row.x + Uint32(k) * row.cosStep,
                           row.y + Uint32(k) * row.sinStep, row.flipX, row.flipY);
}

void rotate_smooth_pixels(const RotateRow &row, int32_t first, int32_t count)
{
    for (int32_t k = first; k < first + count; ++k)
        rotateSmoothPixel(row.surface, row.out + std::ptrdiff_t(k) * 4, row.x + Uint32(k) * row.cosStep,
                          row.y + Uint32(k) * row.sinStep);
}

// The kernels address the source with 32-bit byte offsets.
bool rotateOffsetsFit(const SDL_Surface *src, SDL_Surface *, const Mapping &)
{
    return src->w > 0 && src->h > 0 && int64_t(src->w) * 4 <= src->pitch &&
           int64_t(src->h) * src->pitch <= INT32_MAX;
}

bool rotateOffsetsFit(const SDL_Surface *src, SDL_Surface *dst, const Mapping &m, bool, bool)
{
    return rotateOffsetsFit(src, dst, m);
}

#if PELGRA_X86_SIMD
namespace {

using RowKernel = void (*)(const RotateRow &);

void runRows(const SDL_Surface *src, SDL_Surface *dst, const Mapping &m, bool flipX, bool flipY, RowKernel kernel)
{
    RotateRow row{src, static_cast<const uint8_t *>(src->pixels), src->pitch, src->w, src->h, nullptr, dst->w,
                  m.x0, m.y0, m.cosStep, m.sinStep, flipX, flipY};
    for (int32_t y = 0; y < dst->h; ++y, row.x -= m.sinStep, row.y += m.cosStep) {
        row.out = rowAddress(dst, y);
        kernel(row);
    }
}

} // namespace

void rotate_nearest_avx2(const SDL_Surface *src, SDL_Surface *dst, const Mapping &m, bool flipX, bool flipY)
{
    runRows(src, dst, m, flipX, flipY, rotate_nearest_row_avx2);
}

void rotate_smooth_sse2(const SDL_Surface *src, SDL_Surface *dst, const Mapping &m)
{
    runRows(src, dst, m, false, false, rotate_smooth_row_sse2);
}

void rotate_smooth_avx2(const SDL_Surface *src, SDL_Surface *dst, const Mapping &m)
{
    runRows(src, dst, m, false, false, rotate_smooth_row_avx2);
}

#endif

} // namespace pelgra
