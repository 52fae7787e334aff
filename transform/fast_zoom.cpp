// Fast paths of the 32-bit zoom (zoom.cpp has the reference and the step
// tables): rows addressed once instead of per pixel, the mirroring decided
// once per call, and a target row that reads the same source row as the
// row before it copied from that row, since it gets the same bytes.
#include "draw/pathlevel_p.h"
#include "transform/transform_p.h"

namespace pelgra {
namespace {

// Target column x reads source column cols[x].
void nearestRow(const Uint8 *in, Uint8 *out, const int *cols, int32_t dw)
{
    for (int32_t x = 0; x < dw; ++x, out += 4)
        std::memcpy(out, in + std::ptrdiff_t(cols[x]) * 4, 4);
}

// Smooth rows: each channel as the reference rule computes it, on the
// row's two source rows. The four pixels are copied into locals first, so
// that the byte stores cannot alias them.
void smoothRow(const Uint8 *row0, const Uint8 *row1, Uint8 *out, const int *tx, int32_t sw, int32_t dw, int32_t fy,
               bool flipX)
{
    int32_t i = 0;
    for (int32_t x = 0; x < dw; ++x) {
        const int32_t fx = tx[x] & 0xFFFF;
        const int32_t i1 = fx != 0 && i + 1 < sw ? i + 1 : i;
        Uint8 a[4], b[4], c[4], d[4], o[4];
        std::memcpy(a, row0 + std::ptrdiff_t(i) * 4, 4);
        std::memcpy(b, row0 + std::ptrdiff_t(i1) * 4, 4);
        std::memcpy(c, row1 + std::ptrdiff_t(i) * 4, 4);
        std::memcpy(d, row1 + std::ptrdiff_t(i1) * 4, 4);
        for (int k = 0; k < 4; ++k)
            o[k] = bilinearChannel(a[k], b[k], c[k], d[k], fx, fy);
        std::memcpy(out + std::ptrdiff_t(flipX ? dw - 1 - x : x) * 4, o, 4);
        i += tx[x + 1] >> 16;
    }
}

} // namespace

bool zoomNearestFast(const SDL_Surface *src, SDL_Surface *dst, int *tx, const int *ty, bool flipX, bool flipY)
{
    if (activePathLevel() < PathLevel::Scalar)
        return false;
    const int32_t sw = src->w, sh = src->h, dw = dst->w, dh = dst->h;
    // The column table is the reference's own, spent by this call: entry x
    // becomes the source column of target column x, read before the entry
    // after it is overwritten.
    int32_t i = 0;
    for (int32_t x = 0; x < dw; ++x) {
        const int32_t advance = tx[x + 1] >> 16;
        tx[x] = flipX ? sw - 1 - i : i;
        i += advance;
    }
    int32_t j = 0, previous = -1;
    for (int32_t y = 0; y < dh; ++y) {
        const int32_t row = flipY ? sh - 1 - j : j;
        Uint8 *out = rowAddress(dst, y);
        if (row == previous)
            std::memcpy(out, rowAddress(dst, y - 1), std::size_t(dw) * 4);
        else
            nearestRow(rowAddress(src, row), out, tx, dw);
        previous = row;
        j += ty[y + 1] >> 16;
    }
    return true;
}

bool zoomSmoothFast(const SDL_Surface *src, SDL_Surface *dst, const int *tx, const int *ty, bool flipX, bool flipY)
{
    if (activePathLevel() < PathLevel::Scalar)
        return false;
    const int32_t sw = src->w, sh = src->h, dw = dst->w, dh = dst->h;
    int32_t j = 0;
    for (int32_t y = 0; y < dh; ++y) {
        const int32_t fy = ty[y] & 0xFFFF;
        const int32_t j1 = fy != 0 && j + 1 < sh ? j + 1 : j;
        smoothRow(rowAddress(src, j), rowAddress(src, j1), rowAddress(dst, flipY ? dh - 1 - y : y), tx, sw, dw, fy,
                  flipX);
        j += ty[y + 1] >> 16;
    }
    return true;
}

} // namespace pelgra
