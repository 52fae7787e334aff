// SPDX-License-Identifier: Zlib
// The paths of the 32-bit zoom loops (zoom.cpp has the rule and the step
// tables, fast_zoom.cpp the fast paths).
#ifndef PELGRA_TRANSFORM_ZOOM_P_H
#define PELGRA_TRANSFORM_ZOOM_P_H

#include "core/dispatch_p.h"
#include "transform/transform_p.h"

namespace pelgra {

// Fills dst from src on the call's column and row tables tx and ty, as
// zoomSurfaceRGBA lays them out; the fast paths use up tx (they rewrite it).
using ZoomFn = void (*)(const SDL_Surface *src, SDL_Surface *dst, int *tx, const int *ty, bool flipX, bool flipY);

// The reference loops (zoom.cpp).
void zoom_nearest(const SDL_Surface *src, SDL_Surface *dst, int *tx, const int *ty, bool flipX, bool flipY);
void zoom_smooth(const SDL_Surface *src, SDL_Surface *dst, int *tx, const int *ty, bool flipX, bool flipY);
// Scalar paths: rows addressed once instead of per pixel, the mirroring
// decided once per call, and (nearest) target rows that read one source
// row copied from the first of them.
void zoom_nearest_rows(const SDL_Surface *src, SDL_Surface *dst, int *tx, const int *ty, bool flipX, bool flipY);
void zoom_smooth_rows(const SDL_Surface *src, SDL_Surface *dst, int *tx, const int *ty, bool flipX, bool flipY);
// SIMD paths: the nearest zoom stores each result into all the target rows
// that repeat it; the interpolating zoom makes each source row's pass along
// the row once, for every target row that uses it (fast_zoom.cpp), when
// zoomBandsServe holds.
void zoom_nearest_avx2(const SDL_Surface *src, SDL_Surface *dst, int *tx, const int *ty, bool flipX, bool flipY);
void zoom_smooth_sse2(const SDL_Surface *src, SDL_Surface *dst, int *tx, const int *ty, bool flipX, bool flipY);
void zoom_smooth_avx2(const SDL_Surface *src, SDL_Surface *dst, int *tx, const int *ty, bool flipX, bool flipY);
bool zoomBandsServe(const SDL_Surface *src, SDL_Surface *dst, int *tx, const int *ty, bool flipX, bool flipY);

inline constexpr PathRow<ZoomFn> kZoomNearestPaths[] = {
#if PELGRA_X86_SIMD
    {Formats::Any, PathLevel::Avx2, zoom_nearest_avx2},
#endif
    {Formats::Any, PathLevel::Scalar, zoom_nearest_rows},
    {Formats::Any, PathLevel::Reference, zoom_nearest},
};
static_assert(endsWithReference(kZoomNearestPaths));

inline constexpr PathRow<ZoomFn> kZoomSmoothPaths[] = {
#if PELGRA_X86_SIMD
    {Formats::Any, PathLevel::Avx2, zoom_smooth_avx2, zoomBandsServe},
    {Formats::Any, PathLevel::Sse2, zoom_smooth_sse2, zoomBandsServe},
#endif
    {Formats::Any, PathLevel::Scalar, zoom_smooth_rows},
    {Formats::Any, PathLevel::Reference, zoom_smooth},
};
static_assert(endsWithReference(kZoomSmoothPaths));

} // namespace pelgra

#endif
