// SPDX-License-Identifier: Zlib
// Rotation with zoom: an inverse mapping in 16.16 fixed point.
//
// Target pixel (x, y) reads the source at
//   X = (sw - dw) * 32768 + centerX * 65536 + (x - centerX) * cosStep - (y - centerY) * sinStep
//   Y = (sh - dh) * 32768 + centerY * 65536 + (x - centerX) * sinStep + (y - centerY) * cosStep
// in 32-bit two's complement arithmetic that wraps, evaluated incrementally
// (cosStep, sinStep along a row; -sinStep, cosStep from row to row). The
// source pixel is (X >> 16, Y >> 16), shifts that floor, and the fractions
// are the low 16 bits. With centerX = dw / 2, centerY = dh / 2 the target
// centre falls on the source centre (sw / 2, sh / 2, pixel corners).
// Every read is bounds-tested, so positions that wrap (sources or targets
// of 32768 pixels or more) stay inside the source; the rotating operation
// refuses the sizes at which they would wrap at all.
//
// The interpolating form also writes a one-pixel band left of and above the
// source (integer part -1), not right of or below it, blending the
// neighbours of this table (W1 = sw - 1, H1 = sh - 1), corners first:
//   inside            p(xs, ys)  p(xs+1, ys)  p(xs, ys+1)  p(xs+1, ys+1)
//   the four corners  the corner pixel, four times
//   left, xs = -1     p(0, ys)   p(0, ys)     p(0, ys)     p(0, ys+1)
//   top, ys = -1      p(xs, 0)   p(xs, 0)     p(xs, 0)     p(xs+1, 0)
//   right, xs = W1    p(W1, ys)  p(W1, ys)    p(W1, ys+1)  p(W1, ys+1)
//   bottom, ys = H1   p(xs, H1)  p(xs+1, H1)  p(xs+1, H1)  p(xs+1, H1)
// It never mirrors; the nearest-pixel form mirrors the source before the
// turn. 8-bit targets start as the colour key's low byte everywhere,
// including the bytes past each row.
#include <cmath>
#include <initializer_list>

#include "transform/rotate_p.h"

namespace pelgra {
namespace {

// Walks the target in rows from the top, pixels from the left, calling
// visit(x, y, X, Y) with each pixel's source position.
template <class Visit>
void forEachPosition(const Mapping &m, int32_t dw, int32_t dh, Visit visit)
{
    Uint32 rowX = m.x0, rowY = m.y0;
    for (int32_t y = 0; y < dh; ++y, rowX -= m.sinStep, rowY += m.cosStep) {
        Uint32 X = rowX, Y = rowY;
        for (int32_t x = 0; x < dw; ++x, X += m.cosStep, Y += m.sinStep)
            visit(x, y, X, Y);
    }
}

struct Neighbours {
    ColorRGBA c00, c01, c10, c11;
};

Neighbours neighbours(const SDL_Surface *src, int32_t xs, int32_t ys)
{
    const int32_t w1 = src->w - 1, h1 = src->h - 1;
    const auto p = [src](int32_t i, int32_t j) { return loadRGBA(src, i, j); };
    if (xs >= 0 && xs < w1 && ys >= 0 && ys < h1)
        return {p(xs, ys), p(xs + 1, ys), p(xs, ys + 1), p(xs + 1, ys + 1)};
    if ((xs == -1 || xs == w1) && (ys == -1 || ys == h1)) {
        const ColorRGBA c = p(xs < 0 ? 0 : w1, ys < 0 ? 0 : h1);
        return {c, c, c, c};
    }
    if (xs == -1) {
        const ColorRGBA c = p(0, ys);
        return {c, c, c, p(0, ys + 1)};
    }
    if (ys == -1) {
        const ColorRGBA c = p(xs, 0);
        return {c, c, c, p(xs + 1, 0)};
    }
    if (xs == w1) {
        const ColorRGBA a = p(w1, ys), b = p(w1, ys + 1);
        return {a, a, b, b};
    }
    const ColorRGBA a = p(xs, h1), b = p(xs + 1, h1);
    return {a, b, b, b};
}

// Whether the mapping of every target pixel fits 32 bits, so that nothing
// wraps. The mapping is affine, so the corners bound it.
bool positionsFit(int32_t sw, int32_t sh, int32_t dw, int32_t dh, int32_t centerX, int32_t centerY,
                  int32_t sinStep, int32_t cosStep)
{
    for (int32_t y : {0, dh - 1})
        for (int32_t x : {0, dw - 1}) {
            const int64_t dx = int64_t(x) - centerX, dy = int64_t(y) - centerY;
            const int64_t X = (int64_t(sw) - dw) * 32768 + int64_t(centerX) * 65536 + dx * cosStep - dy * sinStep;
            const int64_t Y = (int64_t(sh) - dh) * 32768 + int64_t(centerY) * 65536 + dx * sinStep + dy * cosStep;
            if (X < INT32_MIN || X > INT32_MAX || Y < INT32_MIN || Y > INT32_MAX)
                return false;
        }
    return true;
}

} // namespace

void rotateNearestPixel(const SDL_Surface *src, Uint8 *out, Uint32 X, Uint32 Y, bool flipX, bool flipY)
{
    const int32_t sw = src->w, sh = src->h;
    // 64 bits: sw - 1 - xs overflows int for the widest sources.
    const int64_t xs = flipX ? int64_t(sw) - 1 - fx16Whole(X) : fx16Whole(X);
    const int64_t ys = flipY ? int64_t(sh) - 1 - fx16Whole(Y) : fx16Whole(Y);
    if (xs >= 0 && xs < sw && ys >= 0 && ys < sh) {
        const ColorRGBA c = loadRGBA(src, int32_t(xs), int32_t(ys));
        std::memcpy(out, &c, 4);
    }
}

void rotateSmoothPixel(const SDL_Surface *src, Uint8 *out, Uint32 X, Uint32 Y)
{
    const int32_t xs = fx16Whole(X), ys = fx16Whole(Y);
    if (xs < -1 || xs >= src->w || ys < -1 || ys >= src->h)
        return;
    const Neighbours n = neighbours(src, xs, ys);
    const ColorRGBA c = bilinear(n.c00, n.c01, n.c10, n.c11, fx16Fraction(X), fx16Fraction(Y));
    std::memcpy(out, &c, 4);
}

void rotate_nearest(const SDL_Surface *src, SDL_Surface *dst, const Mapping &m, bool flipX, bool flipY)
{
    forEachPosition(m, dst->w, dst->h, [&](int32_t x, int32_t y, Uint32 X, Uint32 Y) {
        rotateNearestPixel(src, pixelRGBA(dst, x, y), X, Y, flipX, flipY);
    });
}

void rotate_smooth(const SDL_Surface *src, SDL_Surface *dst, const Mapping &m)
{
    forEachPosition(m, dst->w, dst->h,
                    [&](int32_t x, int32_t y, Uint32 X, Uint32 Y) { rotateSmoothPixel(src, pixelRGBA(dst, x, y), X, Y); });
}

} // namespace pelgra

using namespace pelgra;

extern "C" {

void transformSurfaceRGBA(SDL_Surface *src, SDL_Surface *dst, int centerX, int centerY, int sinStep, int cosStep,
                          int flipX, int flipY, int smooth) noexcept
{
    // An empty source has no pixel to read, not even for the band.
    if (src->w <= 0 || src->h <= 0 || dst->w <= 0 || dst->h <= 0)
        return;
    const Mapping m(src->w, src->h, dst->w, dst->h, centerX, centerY, sinStep, cosStep);
    if (smooth)
        runPath<kRotateSmoothPaths>(Formats::Any, src, dst, m);
    else
        runPath<kRotateNearestPaths>(Formats::Any, src, dst, m, flipX != 0, flipY != 0);
}

void transformSurfaceY(SDL_Surface *src, SDL_Surface *dst, int centerX, int centerY, int sinStep,
                       int cosStep) noexcept
{
    const int32_t sw = src->w, sh = src->h, dw = dst->w, dh = dst->h;
    if (dw <= 0 || dh <= 0)
        return;
    std::memset(dst->pixels, int(src->format->colorkey & 0xFF), std::size_t(dh) * dst->pitch);
    if (sw <= 0 || sh <= 0)
        return;
    const Mapping m(sw, sh, dw, dh, centerX, centerY, sinStep, cosStep);
    forEachPosition(m, dw, dh, [&](int32_t x, int32_t y, Uint32 X, Uint32 Y) {
        const int32_t xs = fx16Whole(X), ys = fx16Whole(Y);
        if (xs >= 0 && xs < sw && ys >= 0 && ys < sh)
            *pixelY(dst, x, y) = *pixelY(src, xs, ys);
    });
}

SDL_Surface *rotozoomSurfaceXY(SDL_Surface *src, double angle, double zoomX, double zoomY, int smooth) noexcept
{
    WorkingSurfaces work;
    if (!work.open(src))
        return nullptr;
    const bool flipX = zoomX < 0, flipY = zoomY < 0;
    if (flipX)
        zoomX = -zoomX;
    if (flipY)
        zoomY = -zoomY;
    // The inverse factor 65536 / zoomX^2; the lower limit has its constant.
    double k;
    if (!(zoomX >= kMinZoom)) {
        zoomX = kMinZoom;
        k = 6.5536e10;
    } else {
        k = 65536 / (zoomX * zoomX);
    }
    if (!(zoomY >= kMinZoom))
        zoomY = kMinZoom;
    if (!(std::fabs(angle) > 0.001))
        return zoomWorkingSource(work, zoomX, zoomY, flipX, flipY, smooth != 0);

    SDL_Surface *source = work.source();
    int dw, dh;
    double cosZoom, sinZoom;
    rotozoomSurfaceSizeTrig(source->w, source->h, angle, zoomX, zoomY, &dw, &dh, &cosZoom, &sinZoom);
    // Steps of a NaN sine or cosine (an infinite angle) are 0.
    const int32_t sinStep = truncToInt(k * sinZoom), cosStep = truncToInt(k * cosZoom);
    const int32_t centerX = dw / 2, centerY = dh / 2;
    if (!positionsFit(source->w, source->h, dw, dh, centerX, centerY, sinStep, cosStep) || !work.start(dw, dh))
        return nullptr;
    if (work.wide())
        transformSurfaceRGBA(source, work.target(), centerX, centerY, sinStep, cosStep, flipX, flipY, smooth);
    else
        transformSurfaceY(source, work.target(), centerX, centerY, sinStep, cosStep);
    return work.finish();
}

SDL_Surface *rotozoomSurface(SDL_Surface *src, double angle, double zoom, int smooth) noexcept
{
    return rotozoomSurfaceXY(src, angle, zoom, zoom, smooth);
}

} // extern "C"
