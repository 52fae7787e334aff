// SPDX-License-Identifier: Zlib
// The paths of the 32-bit rotation (rotate.cpp has the mapping and the
// reference, fast_rotate.cpp the fast paths).
#ifndef PELGRA_TRANSFORM_ROTATE_P_H
#define PELGRA_TRANSFORM_ROTATE_P_H

#include "core/dispatch_p.h"
#include "transform/transform_p.h"

namespace pelgra {

// Fills dst from src by the mapping m: nearest pixel (mirrored where flipX,
// flipY) and interpolating.
using RotateNearestFn = void (*)(const SDL_Surface *src, SDL_Surface *dst, const Mapping &m, bool flipX, bool flipY);
using RotateSmoothFn = void (*)(const SDL_Surface *src, SDL_Surface *dst, const Mapping &m);

// The reference loops (rotate.cpp).
void rotate_nearest(const SDL_Surface *src, SDL_Surface *dst, const Mapping &m, bool flipX, bool flipY);
void rotate_smooth(const SDL_Surface *src, SDL_Surface *dst, const Mapping &m);
// SIMD paths: whole target rows to the row kernels of simd_p.h, which
// address the source with 32-bit byte offsets (rotateOffsetsFit).
void rotate_nearest_avx2(const SDL_Surface *src, SDL_Surface *dst, const Mapping &m, bool flipX, bool flipY);
void rotate_smooth_sse2(const SDL_Surface *src, SDL_Surface *dst, const Mapping &m);
void rotate_smooth_avx2(const SDL_Surface *src, SDL_Surface *dst, const Mapping &m);
bool rotateOffsetsFit(const SDL_Surface *src, SDL_Surface *dst, const Mapping &m, bool flipX, bool flipY);
bool rotateOffsetsFit(const SDL_Surface *src, SDL_Surface *dst, const Mapping &m);

inline constexpr PathRow<RotateNearestFn> kRotateNearestPaths[] = {
#if PELGRA_X86_SIMD
    {Formats::Any, PathLevel::Avx2, rotate_nearest_avx2, rotateOffsetsFit},
#endif
    {Formats::Any, PathLevel::Reference, rotate_nearest},
};
static_assert(endsWithReference(kRotateNearestPaths));

inline constexpr PathRow<RotateSmoothFn> kRotateSmoothPaths[] = {
#if PELGRA_X86_SIMD
    {Formats::Any, PathLevel::Avx2, rotate_smooth_avx2, rotateOffsetsFit},
    {Formats::Any, PathLevel::Sse2, rotate_smooth_sse2, rotateOffsetsFit},
#endif
    {Formats::Any, PathLevel::Reference, rotate_smooth},
};
static_assert(endsWithReference(kRotateSmoothPaths));

} // namespace pelgra

#endif
