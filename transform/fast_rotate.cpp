// SPDX-License-Identifier: Zlib
// Fast paths of the 32-bit rotation (rotate.cpp has the reference): whole
// target rows go to the kernels of simd_p.h, which take the same source
// positions as the reference (the same wrapping sums, lane by lane) and
// hand back to its per-pixel work whatever they do not serve themselves.
#include "core/pathlevel_p.h"
#include "transform/simd_p.h"
#include "transform/transform_p.h"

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

namespace {

using RowKernel = void (*)(const RotateRow &);

// The kernels address the source with 32-bit byte offsets.
bool offsetsFit(const SDL_Surface *src)
{
    return src->w > 0 && src->h > 0 && int64_t(src->w) * 4 <= src->pitch &&
           int64_t(src->h) * src->pitch <= INT32_MAX;
}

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

bool transformNearestFast(const SDL_Surface *src, SDL_Surface *dst, const Mapping &m, bool flipX, bool flipY)
{
#if PELGRA_X86_SIMD
    if (activePathLevel() >= PathLevel::Avx2 && offsetsFit(src)) {
        runRows(src, dst, m, flipX, flipY, rotate_nearest_row_avx2);
        return true;
    }
#endif
    (void)src, (void)dst, (void)m, (void)flipX, (void)flipY;
    return false;
}

bool transformSmoothFast(const SDL_Surface *src, SDL_Surface *dst, const Mapping &m)
{
#if PELGRA_X86_SIMD
    const PathLevel level = activePathLevel();
    if (level >= PathLevel::Sse2 && offsetsFit(src)) {
        runRows(src, dst, m, false, false, level >= PathLevel::Avx2 ? rotate_smooth_row_avx2 : rotate_smooth_row_sse2);
        return true;
    }
#endif
    (void)src, (void)dst, (void)m;
    return false;
}

} // namespace pelgra
