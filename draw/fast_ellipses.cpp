// SPDX-License-Identifier: Zlib
// Scalar kernels of the circle outline and of the filled circles and
// ellipses (ellipses_p.h has the traces and the tables).
//
// An opaque outline stores one pixel value at every point of the trace, so
// the order of the points and the points written twice change nothing: the
// kernels map the colour once and store through the rows of the step,
// carried from step to step. They serve the traces that do not wrap, on
// 32-bit state; when the whole circle lies inside the clip rectangle no
// point is tested.
#include "draw/ellipses_p.h"
#include "draw/spans_p.h"

namespace pelgra {
namespace {

template <int Bpp>
inline void store(uint8_t *p, Uint32 pixel)
{
    if constexpr (Bpp == 2)
        store16(p, uint16_t(pixel));
    else
        *p = uint8_t(pixel);
}

// The largest radius whose trace keeps its 16-bit state unwrapped.
constexpr int32_t kUnwrappedRadius = 16386;

// The trace on 32-bit state, unwrapped, with the rows of both plots
// carried as addresses: below and above are the rows y +- q, lower and
// upper the rows y +- p. put(row, y, offset) writes the pixel offset
// pixels from the centre column of the row y, row being its address at
// the centre column.
template <int Bpp, class Put>
void walkCircle(uint8_t *centre, std::ptrdiff_t pitch, int32_t y, int32_t rad, Put &&put)
{
    int32_t p = 0, q = rad, e = 1 - rad, a = 3, b = 5 - 2 * rad;
    uint8_t *below = centre + q * pitch, *above = centre - q * pitch, *lower = centre, *upper = centre;
    do {
        put(below, y + q, -p);
        put(below, y + q, p);
        put(above, y - q, -p);
        put(above, y - q, p);
        put(lower, y + p, -q);
        put(lower, y + p, q);
        put(upper, y - p, -q);
        put(upper, y - p, q);
        if (e < 0) {
            e += a;
            b += 2;
        } else {
            e += b;
            b += 4;
            --q;
            below -= pitch;
            above += pitch;
        }
        a += 2;
        ++p;
        lower += pitch;
        upper -= pitch;
    } while (p <= q);
}

// Stores n >= 1 pixels from p, each of Bpp bytes.
template <int Bpp>
inline void storeRun(uint8_t *p, int32_t n, Uint32 pixel)
{
    for (int32_t i = 0; i < n; ++i)
        store<Bpp>(p + i * Bpp, pixel);
}

// The unclipped walk with the runs of the rows y +- q stored whole: the
// steps that share q plot x +- p for consecutive p on those rows.
template <int Bpp>
void walkCircleRuns(uint8_t *centre, std::ptrdiff_t pitch, int32_t rad, Uint32 pixel)
{
    int32_t p = 0, q = rad, e = 1 - rad, a = 3, b = 5 - 2 * rad, first = 0;
    uint8_t *below = centre + q * pitch, *above = centre - q * pitch, *lower = centre, *upper = centre;
    for (;;) {
        store<Bpp>(lower - q * Bpp, pixel);
        store<Bpp>(lower + q * Bpp, pixel);
        store<Bpp>(upper - q * Bpp, pixel);
        store<Bpp>(upper + q * Bpp, pixel);
        bool flush;
        if (e < 0) {
            e += a;
            b += 2;
            flush = false;
        } else {
            e += b;
            b += 4;
            flush = true;
        }
        a += 2;
        const bool last = p + 1 > q - int32_t(flush);
        if (flush || last) {
            const int32_t n = p - first + 1;
            storeRun<Bpp>(below - p * Bpp, n, pixel);
            storeRun<Bpp>(below + first * Bpp, n, pixel);
            storeRun<Bpp>(above - p * Bpp, n, pixel);
            storeRun<Bpp>(above + first * Bpp, n, pixel);
            first = p + 1;
        }
        if (flush) {
            --q;
            below -= pitch;
            above += pitch;
        }
        ++p;
        lower += pitch;
        upper -= pitch;
        if (last)
            return;
    }
}

template <int Bpp>
void outlineCircle(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rad, Uint32 color)
{
    const Uint32 pixel = mapColor(dst, color);
    const ClipBounds clip(dst);
    const int32_t r = rad;
    const std::ptrdiff_t pitch = dst->pitch;
    if (x - r >= clip.left && x + r <= clip.right && y - r >= clip.top && y + r <= clip.bottom) {
        walkCircleRuns<Bpp>(pixelAddress(dst, x, y, Bpp), pitch, r, pixel);
        return;
    }
    // An empty clip rectangle takes no point. Rows are addressed from the
    // surface's first row, as rows outside the surface have no address.
    if (clip.right < clip.left || clip.bottom < clip.top)
        return;
    const uint32_t width = uint32_t(clip.right - clip.left), height = uint32_t(clip.bottom - clip.top);
    uint8_t *const origin = static_cast<uint8_t *>(dst->pixels);
    walkCircle<Bpp>(nullptr, 0, y, r, [&](uint8_t *, int32_t row, int32_t offset) {
        const int32_t column = x + offset;
        if (uint32_t(row - clip.top) <= height && uint32_t(column - clip.left) <= width)
            store<Bpp>(origin + row * pitch + column * Bpp, pixel);
    });
}

} // namespace

// Opaque colours, on traces that do not wrap: the radius keeps the state in
// range, and every point's coordinates lie in the Sint16 range.
bool outlineCircleServes(SDL_Surface *, Sint16 x, Sint16 y, Sint16 rad, Uint32 color)
{
    return (color & 0xFF) == 0xFF && rad <= kUnwrappedRadius && x - rad >= INT16_MIN && x + rad <= INT16_MAX &&
           y - rad >= INT16_MIN && y + rad <= INT16_MAX;
}

void outline_circle_8(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rad, Uint32 color)
{
    outlineCircle<1>(dst, x, y, rad, color);
}

void outline_circle_16(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rad, Uint32 color)
{
    outlineCircle<2>(dst, x, y, rad, color);
}

namespace {

// The most rows a fill gathers before drawing them.
constexpr int32_t kGatheredRows = 2049;

// Every row of a fill gets one span, none of them overlapping, so their
// order changes no byte: trace(span) gives them to span(x1, x2, row), and
// when the n rows from top get exactly one each they are drawn from the
// top row down, which keeps the rows in flight in the caches ahead of one
// another (the trace's own order jumps between four regions of rows). Any
// other trace is drawn as it comes.
template <class Trace>
int fillByRows(SDL_Surface *dst, Uint32 color, int32_t top, int32_t n, Trace &&trace)
{
    const SpanWriter span(dst, color);
    if (n > kGatheredRows)
        return trace(span);
    Sint16 left[kGatheredRows], right[kGatheredRows];
    bool seen[kGatheredRows];
    std::memset(seen, 0, std::size_t(n));
    int32_t gathered = 0;
    bool once = true;
    trace([&](Sint16 x1, Sint16 x2, Sint16 row) {
        const int32_t i = row - top;
        if (i < 0 || i >= n || seen[i]) {
            once = false;
            return 0;
        }
        seen[i] = true;
        left[i] = x1;
        right[i] = x2;
        ++gathered;
        return 0;
    });
    if (!once || gathered != n)
        return trace(span);
    for (int32_t i = 0; i < n; ++i)
        span(left[i], right[i], Sint16(top + i));
    return 0;
}

} // namespace

bool circleSpansServe(SDL_Surface *dst, Sint16, Sint16, Sint16, Uint32) { return !SDL_MUSTLOCK(dst); }

bool ellipseSpansServe(SDL_Surface *dst, Sint16, Sint16, Sint16, Sint16, Uint32) { return !SDL_MUSTLOCK(dst); }

int fill_circle_spans(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rad, Uint32 color)
{
    return fillByRows(dst, color, y - rad, 2 * int32_t(rad) + 1,
                      [&](auto &&span) { return fillCircleSpans(x, y, rad, span); });
}

int fill_ellipse_spans(SDL_Surface *dst, Sint16 x, Sint16 y, Sint16 rx, Sint16 ry, Uint32 color)
{
    return fillByRows(dst, color, y - ry, 2 * int32_t(ry) + 1,
                      [&](auto &&span) { return fillEllipseSpans(x, y, rx, ry, span); });
}

} // namespace pelgra
