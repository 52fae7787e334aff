// SPDX-License-Identifier: Zlib
// Fast paths of the 32-bit zoom (zoom.cpp has the reference and the step
// tables, zoom_p.h the paths): rows addressed once instead of per pixel, the mirroring decided
// once per call, and the target rows that read one source row made once,
// since they get the same bytes (the scalar loop copies the first of them,
// the AVX2 kernel stores each result into all of them).
//
// The interpolating zoom at SSE2 and above splits the rule into its two
// passes: t1 and t2 of a target pixel depend only on its column and on one
// source row, so each source row is interpolated along once (into a row of
// bytes, as t lies in 0..255) and kept while the target rows that use it
// go by; each target row is then the interpolation between two such rows.
// An enlargement reads every source row for two or more target rows, so
// this does the work along rows once instead of twice per target row. The
// rows are kept on the stack, for bands of at most kBand target columns.
#include "transform/simd_p.h"
#include "transform/zoom_p.h"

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
        const int32_t i1 = nextIndex(i, fx, sw);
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

// Entry x of the column table becomes the source column of target column x,
// each read before the entry after it is overwritten.
void nearestColumns(int *tx, int32_t sw, int32_t dw, bool flipX)
{
    int32_t i = 0;
    for (int32_t x = 0; x < dw; ++x) {
        const int32_t advance = tx[x + 1] >> 16;
        tx[x] = flipX ? sw - 1 - i : i;
        i += advance;
    }
}

} // namespace

void zoom_smooth_rows(const SDL_Surface *src, SDL_Surface *dst, int *tx, const int *ty, bool flipX, bool flipY)
{
    const int32_t sw = src->w, sh = src->h, dw = dst->w, dh = dst->h;
    int32_t j = 0;
    for (int32_t y = 0; y < dh; ++y) {
        const int32_t fy = ty[y] & 0xFFFF;
        const int32_t j1 = nextIndex(j, fy, sh);
        smoothRow(rowAddress(src, j), rowAddress(src, j1), rowAddress(dst, flipY ? dh - 1 - y : y), tx, sw, dw, fy,
                  flipX);
        j += ty[y + 1] >> 16;
    }
}

#if PELGRA_X86_SIMD
namespace {

constexpr int32_t kBand = 1024;

using AcrossFn = void (*)(const uint8_t *, uint8_t *, const uint32_t *, int32_t, bool);
using DownFn = void (*)(const uint8_t *, const uint8_t *, uint8_t *, int32_t, int32_t);

// The source rows interpolated along for one band, the last two made.
class AcrossRows {
public:
    AcrossRows(const SDL_Surface *src, const uint32_t *pos, int32_t n, bool reverse, AcrossFn across)
        : src_(src), pos_(pos), n_(n), reverse_(reverse), across_(across)
    {
    }

    // Source row j along the band; the row `keep` stays if it is kept.
    const uint8_t *row(int32_t j, int32_t keep)
    {
        for (int s = 0; s < 2; ++s)
            if (rows_[s] == j)
                return bytes_[s];
        const int s = rows_[0] == keep ? 1 : 0;
        across_(rowAddress(src_, j), bytes_[s], pos_, n_, reverse_);
        rows_[s] = j;
        return bytes_[s];
    }

private:
    const SDL_Surface *src_;
    const uint32_t *pos_;
    int32_t n_;
    bool reverse_;
    AcrossFn across_;
    int32_t rows_[2] = {-1, -1};
    alignas(32) uint8_t bytes_[2][kBand * 4];
};

// pos holds each target column's source position as zoom_across_* takes
// it; every column's right neighbour lies inside the source.
void smoothBands(const SDL_Surface *src, SDL_Surface *dst, const uint32_t *pos, const int *ty, bool flipX, bool flipY,
                 AcrossFn across, DownFn down)
{
    const int32_t sh = src->h, dw = dst->w, dh = dst->h;
    for (int32_t x0 = 0; x0 < dw; x0 += kBand) {
        const int32_t n = dw - x0 < kBand ? dw - x0 : kBand;
        const std::ptrdiff_t at = std::ptrdiff_t(flipX ? dw - x0 - n : x0) * 4;
        AcrossRows rows(src, pos + x0, n, flipX, across);
        int32_t j = 0;
        for (int32_t y = 0; y < dh; ++y) {
            const int32_t fy = ty[y] & 0xFFFF;
            const int32_t j1 = nextIndex(j, fy, sh);
            Uint8 *out = rowAddress(dst, flipY ? dh - 1 - y : y) + at;
            const uint8_t *a = rows.row(j, j1);
            // With one row the rule gives t1.
            if (j1 == j)
                std::memcpy(out, a, std::size_t(n) * 4);
            else
                down(a, rows.row(j1, j), out, n, fy);
            j += ty[y + 1] >> 16;
        }
    }
}

// The column table rewritten in place as the source positions the
// kernels take: entry x, read before the entry after it is overwritten,
// becomes the fraction of column x above its byte offset in the row.
void smoothInBands(const SDL_Surface *src, SDL_Surface *dst, int *tx, const int *ty, bool flipX, bool flipY,
                   AcrossFn across, DownFn down)
{
    Uint32 *pos = reinterpret_cast<Uint32 *>(tx);
    Uint32 i = 0;
    for (int32_t x = 0; x < dst->w; ++x) {
        const Uint32 advance = Uint32(tx[x + 1] >> 16);
        pos[x] = Uint32(tx[x] & 0xFFFF) << 16 | i * 4;
        i += advance;
    }
    smoothBands(src, dst, pos, ty, flipX, flipY, across, down);
}

} // namespace

// Byte offsets into a row must fit 16 bits, and a source one pixel wide has
// no right neighbour to read. The steps keep the last column's right
// neighbour inside; should they not, the scalar rows clamp it.
bool zoomBandsServe(const SDL_Surface *src, SDL_Surface *dst, int *tx, const int *, bool, bool)
{
    const int32_t sw = src->w, dw = dst->w;
    if (sw < 2 || sw > 16384)
        return false;
    int32_t last = 0;
    for (int32_t x = 1; x < dw; ++x)
        last += tx[x] >> 16;
    return last + 1 < sw;
}

void zoom_smooth_sse2(const SDL_Surface *src, SDL_Surface *dst, int *tx, const int *ty, bool flipX, bool flipY)
{
    smoothInBands(src, dst, tx, ty, flipX, flipY, zoom_across_sse2, zoom_down_sse2);
}

void zoom_smooth_avx2(const SDL_Surface *src, SDL_Surface *dst, int *tx, const int *ty, bool flipX, bool flipY)
{
    smoothInBands(src, dst, tx, ty, flipX, flipY, zoom_across_avx2, zoom_down_avx2);
}

// Target rows that read one source row are made together.
void zoom_nearest_avx2(const SDL_Surface *src, SDL_Surface *dst, int *tx, const int *ty, bool flipX, bool flipY)
{
    const int32_t sw = src->w, sh = src->h, dw = dst->w, dh = dst->h;
    // Entry 1 is the step itself: exactly two pixels halve the row.
    const bool halves = dw > 1 && tx[1] == 0x20000;
    nearestColumns(tx, sw, dw, flipX);
    int32_t j = 0;
    for (int32_t y = 0; y < dh;) {
        int32_t rows = 1;
        while (y + rows < dh && (ty[y + rows] >> 16) == 0)
            ++rows;
        zoom_nearest_rows_avx2(rowAddress(src, flipY ? sh - 1 - j : j), sw, rowAddress(dst, y), dst->pitch, rows, tx,
                               dw, halves);
        y += rows;
        if (y < dh)
            j += ty[y] >> 16;
    }
}

#endif

void zoom_nearest_rows(const SDL_Surface *src, SDL_Surface *dst, int *tx, const int *ty, bool flipX, bool flipY)
{
    const int32_t sw = src->w, sh = src->h, dw = dst->w, dh = dst->h;
    nearestColumns(tx, sw, dw, flipX);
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
}

} // namespace pelgra
