// SPDX-License-Identifier: Zlib
// The even-odd scanline fill shared by filled and textured polygons, and the
// process-wide intersection buffer it works in.
//
// Rows run from the smallest to the largest vertex y, but only those on
// which the span drawer can draw are visited: it refuses a row outside the
// clip rectangle whole, without locking, and returns 0, so skipping those
// rows changes no pixel and no result. (Visiting them all made a pie of the
// largest radius, some 68000 vertices over 65535 rows, cost billions of
// edge tests however small the clip.) Clipping within a row is the span
// drawer's. Edge e joins vertex
// e - 1 to vertex e (edge 0 closes the polygon from vertex n - 1); with
// (xa, ya) its end with the smaller y and (xb, yb) the other, a horizontal
// edge never counts, and an edge counts on row y when ya <= y < yb, or, on
// the polygon's last row only, when ya < y <= yb. Its intersection, in 16.16
// fixed point, is t = ((y - ya) << 16) / (yb - ya), truncated, and
// X = t * (xb - xa) + (xa << 16). A row's intersections are sorted and
// paired in order; a pair (X0, X1) becomes the span R(X0 + 1) .. R(X1 - 1),
// where R(v) = (v >> 16) + ((v >> 15) & 1) rounds to the nearest column with
// halves upward, so ends exactly halfway round inward. Both ends are handed
// on as their low 16 bits.
//
// The fixed-point arithmetic is 32-bit two's complement and wraps, in
// unsigned: an edge spanning 32768 rows or more gets a wrapped dividend and
// so a meaningless (but harmless) intersection.
#ifndef PELGRA_DRAW_POLYGONS_P_H
#define PELGRA_DRAW_POLYGONS_P_H

#include <algorithm>
#include <utility>

#include "core/dispatch_p.h"
#include "core/fixed_p.h"
#include "draw/pixels_p.h"

namespace pelgra {

// The intersection buffer of one fill of n >= 3 vertices, held for as long
// as this object lives. It is the process-wide buffer, grown to exactly n
// elements when n exceeds its capacity and reused otherwise, unless
// another thread holds that one: then it is a buffer of this fill's own,
// allocated here and freed with it, so that fills on several threads
// neither share memory nor wait for each other. On one thread the shared
// buffer is always had, as if there were no lock.
class Intersections {
public:
    explicit Intersections(int n);
    ~Intersections();
    Intersections(const Intersections &) = delete;
    Intersections &operator=(const Intersections &) = delete;

    // n elements, or nullptr when they cannot be had (the shared buffer and
    // its capacity are then kept as they were).
    Sint32 *get() const { return data_; }

private:
    Sint32 *data_ = nullptr;
    bool shared_ = false;
};

// Frees the shared buffer, waiting for a fill that holds it; the next fill
// makes it again (pelgra_release_caches).
void releaseIntersections();

// The shared buffer's capacity in elements (0 before the first fill) and
// its address, for tests.
int intersectionCapacity();
const Sint32 *intersectionBuffer();

// Sorts count intersections ascending.
void sortIntersections(Sint32 *v, int count);

// The reference sort (polygons.cpp): qsort with the exported comparison,
// which orders a row truly when its values lie within 2^31 - 1 of one
// another, else with an exact one. A scalar kernel (fast_polygons.cpp):
// short rows by insertion, long ones by std::sort, by value.
void sort_intersections(Sint32 *v, int count);
void sort_intersections_by_value(Sint32 *v, int count);

using SortFn = void (*)(Sint32 *v, int count);
inline constexpr PathRow<SortFn> kSortPaths[] = {
    {Formats::Any, PathLevel::Scalar, sort_intersections_by_value},
    {Formats::Any, PathLevel::Reference, sort_intersections},
};
static_assert(endsWithReference(kSortPaths));

// R(v) of the rounding rule above.
inline int32_t roundFixed(int32_t v) { return (v >> 16) + ((v >> 15) & 1); }

// Sorts a row's count intersections and draws its pairs as spans; returns
// the OR of drawSpan's results.
template <class SpanDrawer>
int drawRow(Sint32 *buffer, int count, int32_t y, SpanDrawer &&drawSpan)
{
    sortIntersections(buffer, count);
    int result = 0;
    for (int i = 0; i + 1 < count; i += 2) {
        const Sint16 left = wrap16(roundFixed(Sint32(uint32_t(buffer[i]) + 1u)));
        const Sint16 right = wrap16(roundFixed(Sint32(uint32_t(buffer[i + 1]) - 1u)));
        result |= drawSpan(left, right, Sint16(y));
    }
    return result;
}

// Runs the fill over the n vertices (n >= 3) in the buffer that
// Intersections(n) holds, calling drawSpan(left, right, y) for
// every pair on the rows from top to bottom that the polygon covers;
// drawSpan must draw nothing and return 0 on every other row. Returns the
// OR of drawSpan's results.
template <class SpanDrawer>
int fillScanlines(const Sint16 *vx, const Sint16 *vy, int n, Sint32 *buffer, int32_t top, int32_t bottom,
                  SpanDrawer &&drawSpan)
{
    const auto [low, high] = std::minmax_element(vy, vy + n);
    const int32_t miny = *low, maxy = *high;
    // The last-row rule below still takes the polygon's own last row.
    const int32_t first = miny > top ? miny : top, last = maxy < bottom ? maxy : bottom;
    int result = 0;
    for (int32_t y = first; y <= last; ++y) {
        int count = 0;
        for (int e = 0; e < n; ++e) {
            const int from = e == 0 ? n - 1 : e - 1;
            int32_t xa = vx[from], ya = vy[from], xb = vx[e], yb = vy[e];
            if (ya == yb)
                continue;
            if (ya > yb) {
                std::swap(xa, xb);
                std::swap(ya, yb);
            }
            if (!((y >= ya && y < yb) || (y == maxy && y > ya && y <= yb)))
                continue;
            buffer[count++] = edgeCrossing(fx16(y - ya) / (yb - ya), xb - xa, xa);
        }
        result |= drawRow(buffer, count, y, drawSpan);
    }
    return result;
}

// ---- Paths of the filled polygon ---------------------------------------------------

// filledPolygonColor on n >= 3 vertices in a buffer of n elements
// (Intersections), on the rows of dst's clip rectangle: the OR of the span results.
using PolygonFillFn = int (*)(SDL_Surface *dst, const Sint16 *vx, const Sint16 *vy, int n, Sint32 *buffer,
                              Uint32 color);

// The reference (polygons.cpp): fillScanlines through hlineColor.
int fill_polygon(SDL_Surface *dst, const Sint16 *vx, const Sint16 *vy, int n, Sint32 *buffer, Uint32 color);
// Scalar kernels (fast_polygons.cpp), for a surface that needs no lock:
// the spans written by a SpanWriter, and also each edge's 16.16 quotient
// carried from row to row instead of divided anew, for polygons whose edges
// the carried state holds.
int fill_polygon_spans(SDL_Surface *dst, const Sint16 *vx, const Sint16 *vy, int n, Sint32 *buffer, Uint32 color);
int fill_polygon_carried(SDL_Surface *dst, const Sint16 *vx, const Sint16 *vy, int n, Sint32 *buffer,
                         Uint32 color);
bool polygonSpansServe(SDL_Surface *dst, const Sint16 *vx, const Sint16 *vy, int n, Sint32 *buffer, Uint32 color);
bool polygonCarriedServes(SDL_Surface *dst, const Sint16 *vx, const Sint16 *vy, int n, Sint32 *buffer,
                          Uint32 color);

inline constexpr PathRow<PolygonFillFn> kPolygonFillPaths[] = {
    {Formats::Any, PathLevel::Scalar, fill_polygon_carried, polygonCarriedServes},
    {Formats::Any, PathLevel::Scalar, fill_polygon_spans, polygonSpansServe},
    {Formats::Any, PathLevel::Reference, fill_polygon},
};
static_assert(endsWithReference(kPolygonFillPaths));

} // namespace pelgra

#endif
