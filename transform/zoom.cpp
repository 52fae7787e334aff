// SPDX-License-Identifier: Zlib
// Zooming by separate horizontal and vertical factors.
//
// The source advance per target pixel is a 16.16 step, 65536.0 * sw / dw
// (65536.0 * (sw - 1) / dw when interpolating, so that the right and lower
// neighbours stay inside the source), truncated toward zero: target column
// x samples source column x * step / 65536, floor for the pixel and the
// remainder for the fraction, and rows likewise. For the sizes that can
// occur the division in double yields floor of the exact quotient, so
// (dw - 1) * step / 65536 stays below sw (below sw - 1 when interpolating).
//
// The per-call tables carry these positions without a division per pixel.
// 32-bit tables hold dw + 1 entries: entry[0] = 0 and entry[i] =
// (entry[i - 1] & 0xFFFF) + step, whose upper bits are the whole pixels from
// position i - 1 to i and whose lower 16 bits are the fraction of position
// i. 8-bit tables hold dw entries, each the whole advance after position i.
// A step must leave room for the carried fraction: a source more than 32767
// (8 bits: 65535) times the target's size along an axis cannot be stepped
// and is refused, by the same bound with and without interpolation (whose
// step over sw - 1 pixels would fit one pixel more).
//
// Nearest-pixel mirroring reads the source mirrored: column sw - 1 - i for
// the column i the unmirrored zoom reads. The interpolating zoom mirrors
// its result instead, target column x taking the value of column dw - 1 - x,
// so it reads exactly what the unmirrored one reads. 8-bit zooms neither
// mirror nor interpolate.
#include <cstdlib>

#include "transform/zoom_p.h"

namespace pelgra {
namespace {

// Whether a step over `span` source pixels per `length` target pixels
// leaves room for the fraction in `limit` * 65536 + 65535.
bool steppable(int32_t span, int32_t length, int64_t limit)
{
    return int64_t(span) <= limit * length;
}

// The two step tables of one call, freed with it.
struct StepTables {
    int *x = nullptr, *y = nullptr;

    StepTables() = default;
    StepTables(const StepTables &) = delete;
    StepTables &operator=(const StepTables &) = delete;
    ~StepTables()
    {
        std::free(x);
        std::free(y);
    }
    bool allocate(std::size_t nx, std::size_t ny)
    {
        x = static_cast<int *>(std::malloc(nx * sizeof(int)));
        if (x == nullptr)
            return false;
        y = static_cast<int *>(std::malloc(ny * sizeof(int)));
        return y != nullptr;
    }
};

void fillStepsRGBA(int *table, int32_t step, int32_t n)
{
    int32_t v = 0;
    table[0] = 0;
    for (int32_t i = 1; i <= n; ++i) {
        v = (v & 0xFFFF) + step;
        table[i] = v;
    }
}

void fillStepsY(int *table, Uint32 step, int32_t n)
{
    Uint32 f = 0;
    for (int32_t i = 0; i < n; ++i) {
        const Uint32 t = f + step;
        table[i] = int(t >> 16);
        f = t & 0xFFFF;
    }
}

} // namespace

void zoom_nearest(const SDL_Surface *src, SDL_Surface *dst, int *tx, const int *ty, bool flipX, bool flipY)
{
    const int32_t sw = src->w, sh = src->h, dw = dst->w, dh = dst->h;
    int32_t j = 0;
    for (int32_t y = 0; y < dh; ++y) {
        const int32_t row = flipY ? sh - 1 - j : j;
        int32_t i = 0;
        for (int32_t x = 0; x < dw; ++x) {
            storeRGBA(dst, x, y, loadRGBA(src, flipX ? sw - 1 - i : i, row));
            i += tx[x + 1] >> 16;
        }
        j += ty[y + 1] >> 16;
    }
}

void zoom_smooth(const SDL_Surface *src, SDL_Surface *dst, int *tx, const int *ty, bool flipX, bool flipY)
{
    const int32_t sw = src->w, sh = src->h, dw = dst->w, dh = dst->h;
    int32_t j = 0;
    for (int32_t y = 0; y < dh; ++y) {
        const int32_t fy = ty[y] & 0xFFFF;
        const int32_t j1 = nextIndex(j, fy, sh);
        const int32_t out = flipY ? dh - 1 - y : y;
        int32_t i = 0;
        for (int32_t x = 0; x < dw; ++x) {
            const int32_t fx = tx[x] & 0xFFFF;
            const int32_t i1 = nextIndex(i, fx, sw);
            storeRGBA(dst, flipX ? dw - 1 - x : x, out,
                      bilinear(loadRGBA(src, i, j), loadRGBA(src, i1, j), loadRGBA(src, i, j1),
                               loadRGBA(src, i1, j1), fx, fy));
            i += tx[x + 1] >> 16;
        }
        j += ty[y + 1] >> 16;
    }
}

SDL_Surface *zoomWorkingSource(WorkingSurfaces &work, double zoomX, double zoomY, bool flipX, bool flipY,
                               bool smooth)
{
    SDL_Surface *src = work.source();
    int dw, dh;
    zoomSurfaceSize(src->w, src->h, zoomX, zoomY, &dw, &dh);
    if (!work.start(dw, dh))
        return nullptr;
    const int r = work.wide() ? zoomSurfaceRGBA(src, work.target(), flipX, flipY, smooth)
                              : zoomSurfaceY(src, work.target(), flipX, flipY);
    // A target whose pixels could not be filled is no result.
    if (r != 0)
        return nullptr;
    return work.finish();
}

} // namespace pelgra

using namespace pelgra;

extern "C" {

int zoomSurfaceRGBA(SDL_Surface *src, SDL_Surface *dst, int flipX, int flipY, int smooth) noexcept
{
    const int32_t sw = src->w, sh = src->h, dw = dst->w, dh = dst->h;
    if (dw <= 0 || dh <= 0)
        return 0;
    if (sw <= 0 || sh <= 0 || !steppable(sw, dw, 32767) || !steppable(sh, dh, 32767))
        return -1;
    const int32_t spanX = smooth ? sw - 1 : sw, spanY = smooth ? sh - 1 : sh;
    const int32_t sx = int32_t(65536.0 * spanX / dw);
    const int32_t sy = int32_t(65536.0 * spanY / dh);

    StepTables t;
    if (!t.allocate(std::size_t(dw) + 1, std::size_t(dh) + 1))
        return -1;
    fillStepsRGBA(t.x, sx, dw);
    fillStepsRGBA(t.y, sy, dh);
    if (smooth)
        runPath<kZoomSmoothPaths>(Formats::Any, src, dst, t.x, t.y, flipX != 0, flipY != 0);
    else
        runPath<kZoomNearestPaths>(Formats::Any, src, dst, t.x, t.y, flipX != 0, flipY != 0);
    return 0;
}

int zoomSurfaceY(SDL_Surface *src, SDL_Surface *dst, int flipX, int flipY) noexcept
{
    (void)flipX;
    (void)flipY;
    const int32_t sw = src->w, sh = src->h, dw = dst->w, dh = dst->h;
    if (dw <= 0 || dh <= 0)
        return 0;
    if (sw <= 0 || sh <= 0 || !steppable(sw, dw, 65535) || !steppable(sh, dh, 65535))
        return -1;
    const Uint32 sx = Uint32(65536.0 * sw / dw);
    const Uint32 sy = Uint32(65536.0 * sh / dh);

    StepTables t;
    if (!t.allocate(std::size_t(dw), std::size_t(dh)))
        return -1;
    fillStepsY(t.x, sx, dw);
    fillStepsY(t.y, sy, dh);
    int32_t j = 0;
    for (int32_t y = 0; y < dh; ++y) {
        const ColorY *in = pixelY(src, 0, j);
        ColorY *out = pixelY(dst, 0, y);
        int32_t i = 0;
        for (int32_t x = 0; x < dw; ++x) {
            out[x] = in[i];
            i += t.x[x];
        }
        j += t.y[y];
    }
    return 0;
}

SDL_Surface *zoomSurface(SDL_Surface *src, double zoomX, double zoomY, int smooth) noexcept
{
    WorkingSurfaces work;
    if (!work.open(src))
        return nullptr;
    const bool flipX = zoomX < 0, flipY = zoomY < 0;
    return zoomWorkingSource(work, flipX ? -zoomX : zoomX, flipY ? -zoomY : zoomY, flipX, flipY, smooth != 0);
}

} // extern "C"
