// SPDX-License-Identifier: Zlib
// Target sizes of the zoom and of the rotation with zoom.
//
// Plain zoom, per axis: a factor below 0.001 (a negative one, zero, NaN)
// counts as 0.001; the product of factor and pixel count is truncated
// toward zero, and a result below 1 becomes 1. A product beyond int's range
// gives INT_MAX.
//
// Rotated box: with cosZoom = zoomX * cos(rad) and sinZoom = zoomX *
// sin(rad) and the half sizes w2 = width / 2, h2 = height / 2 (integer
// division, so an odd size loses a pixel), the half extents are
//   mx = max(|cosZoom * w2 + sinZoom * h2|, |cosZoom * w2 - sinZoom * h2|)
//   my = max(|cosZoom * h2 + sinZoom * w2|, |sinZoom * w2 - cosZoom * h2|)
// and each size is 2 * ceil(extent), at least 2. The expressions are kept
// in this order and rounded to double before ceil: the residue of sin(pi)
// lifts 2.0 of a 4 x 4 source at 180 degrees to the next double, giving 6.
// zoomY takes no part. An extent that is NaN (the sine of an infinite angle,
// a NaN factor) gives 2; one beyond int's range gives 2147483646, the
// largest even int.
#include <cmath>

#include "transform/transform_p.h"

namespace pelgra {
namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;

int zoomedLength(int length, double factor)
{
    if (!(factor >= kMinZoom))
        factor = kMinZoom;
    const int32_t n = truncToInt(factor * length);
    return n > 0 ? n : 1;
}

int boxLength(double halfExtent)
{
    const double half = std::ceil(halfExtent);
    if (!(half > 1.0))
        return 2;
    if (half >= 1073741823.0)
        return 2147483646;
    return 2 * int(half);
}

} // namespace
} // namespace pelgra

using namespace pelgra;

extern "C" {

void zoomSurfaceSize(int width, int height, double zoomX, double zoomY, int *dstWidth, int *dstHeight) noexcept
{
    *dstWidth = zoomedLength(width, zoomX);
    *dstHeight = zoomedLength(height, zoomY);
}

void rotozoomSurfaceSizeTrig(int width, int height, double angle, double zoomX, double zoomY, int *dstWidth,
                             int *dstHeight, double *cosZoom, double *sinZoom) noexcept
{
    (void)zoomY;
    const double rad = angle * kDegreesToRadians;
    const double sz = zoomX * std::sin(rad);
    const double cz = zoomX * std::cos(rad);
    *sinZoom = sz;
    *cosZoom = cz;
    const double w2 = width / 2;
    const double h2 = height / 2;
    // fmax ignores a NaN beside a number (inf - inf beside inf), so only
    // extents that are NaN on both sides fall to the minimum.
    const double mx = std::fmax(std::fabs(cz * w2 + sz * h2), std::fabs(cz * w2 - sz * h2));
    const double my = std::fmax(std::fabs(cz * h2 + sz * w2), std::fabs(sz * w2 - cz * h2));
    *dstWidth = boxLength(mx);
    *dstHeight = boxLength(my);
}

void rotozoomSurfaceSize(int width, int height, double angle, double zoom, int *dstWidth, int *dstHeight) noexcept
{
    double cosZoom, sinZoom;
    rotozoomSurfaceSizeTrig(width, height, angle, zoom, zoom, dstWidth, dstHeight, &cosZoom, &sinZoom);
}

void rotozoomSurfaceSizeXY(int width, int height, double angle, double zoomX, double zoomY, int *dstWidth,
                           int *dstHeight) noexcept
{
    double cosZoom, sinZoom;
    rotozoomSurfaceSizeTrig(width, height, angle, zoomX, zoomY, dstWidth, dstHeight, &cosZoom, &sinZoom);
}

} // extern "C"
