// SPDX-License-Identifier: Zlib
// Scalar kernels of the even-odd scanline fill and of its sort (polygons_p.h
// has the rule and the tables).
//
// The spans go to a SpanWriter, which maps the colour and chooses its
// kernels once per polygon. The carried fill makes the same intersections
// on the same rows (those of the clip rectangle) from a list of the edges
// that count on the row, kept in the order of their crossings. An edge
// joins the list on its upper row, or on the first row visited, where its
// 16.16 quotient is divided once; on each row after that its dividend
// grows by exactly 65536 = whole * dy + rest, and quotient and remainder
// grow by whole and rest, with one more when the remainder reaches dy. It
// leaves the list on its lower row, unless that is the polygon's last row.
// As the crossings move little from row to row, keeping the list ordered
// costs a pass of insertion sort, and the ordered crossings are the sorted
// intersections, which the reference sorts by value too. Dividends that
// would wrap (edges of 32768 rows or more) and polygons with more edges
// than the state below holds are left to the plain spans kernel.
#include "draw/polygons_p.h"
#include "draw/spans_p.h"

#include "core/assert_p.h"

namespace pelgra {
namespace {

constexpr int kMaxEdges = 64;

struct Edge {
    int32_t xa, ya, yb, dx, dy;
    int32_t whole, rest;  // 65536 / dy and 65536 % dy
    int32_t q, r;         // quotient and remainder of ((row - ya) << 16) / dy
    int32_t x;            // the crossing on the row
};

} // namespace

bool polygonSpansServe(SDL_Surface *dst, const Sint16 *, const Sint16 *, int, Sint32 *, Uint32)
{
    return !SDL_MUSTLOCK(dst);
}

bool polygonCarriedServes(SDL_Surface *dst, const Sint16 *, const Sint16 *vy, int n, Sint32 *, Uint32)
{
    if (SDL_MUSTLOCK(dst) || n > kMaxEdges)
        return false;
    for (int e = 0; e < n; ++e) {
        const int32_t ya = vy[e == 0 ? n - 1 : e - 1], yb = vy[e];
        if ((ya < yb ? yb - ya : ya - yb) >= 32768)
            return false;
    }
    return true;
}

int fill_polygon_spans(SDL_Surface *dst, const Sint16 *vx, const Sint16 *vy, int n, Sint32 *buffer, Uint32 color)
{
    const ClipBounds clip(dst);
    return fillScanlines(vx, vy, n, buffer, clip.top, clip.bottom, SpanWriter(dst, color));
}

int fill_polygon_carried(SDL_Surface *dst, const Sint16 *vx, const Sint16 *vy, int n, Sint32 *, Uint32 color)
{
    PELGRA_ASSERT(n <= kMaxEdges);
    const ClipBounds clip(dst);
    const SpanWriter span(dst, color);
    // The edges by their upper row (insertion keeps this cheap for the
    // few edges a list holds).
    Edge edges[kMaxEdges];
    int count = 0;
    int32_t miny = vy[0], maxy = vy[0];
    for (int e = 0; e < n; ++e) {
        const int from = e == 0 ? n - 1 : e - 1;
        int32_t xa = vx[from], ya = vy[from], xb = vx[e], yb = vy[e];
        miny = vy[e] < miny ? vy[e] : miny;
        maxy = vy[e] > maxy ? vy[e] : maxy;
        if (ya == yb)
            continue;
        if (ya > yb) {
            std::swap(xa, xb);
            std::swap(ya, yb);
        }
        PELGRA_ASSERT(yb - ya < 32768);
        Edge g{xa, ya, yb, xb - xa, yb - ya, 65536 / (yb - ya), 65536 % (yb - ya), 0, 0, 0};
        int i = count++;
        for (; i > 0 && edges[i - 1].ya > ya; --i)
            edges[i] = edges[i - 1];
        edges[i] = g;
    }
    Edge active[kMaxEdges];
    int live = 0, next = 0;
    const int32_t first = miny > clip.top ? miny : clip.top, last = maxy < clip.bottom ? maxy : clip.bottom;
    for (int32_t y = first; y <= last; ++y) {
        // The edges of the row before go on, one row further, unless they
        // ended there (on the polygon's last row every edge left ends on it).
        int kept = 0;
        for (int i = 0; i < live; ++i) {
            Edge &g = active[i];
            if (y >= g.yb && y != maxy)
                continue;
            // Without a branch: the carry is as often taken as not.
            const int32_t r = g.r + g.rest, carry = int32_t(r >= g.dy);
            g.q += g.whole + carry;
            g.r = r - (g.dy & -carry);
            g.x = edgeCrossing(g.q, g.dx, g.xa);
            if (kept != i)
                active[kept] = g;
            ++kept;
        }
        live = kept;
        // Edges that start by this row join it: on the first row visited
        // those reaching it from above, with their quotient divided there.
        for (; next < count && edges[next].ya <= y; ++next) {
            Edge g = edges[next];
            if (!(y < g.yb || (y == maxy && y > g.ya && y <= g.yb)))
                continue;
            const uint32_t dividend = uint32_t(fx16(y - g.ya));
            g.q = int32_t(dividend / uint32_t(g.dy));
            g.r = int32_t(dividend % uint32_t(g.dy));
            g.x = edgeCrossing(g.q, g.dx, g.xa);
            active[live++] = g;
        }
        for (int i = 1; i < live; ++i) {
            if (active[i - 1].x <= active[i].x)
                continue;
            const Edge g = active[i];
            int j = i;
            for (; j > 0 && active[j - 1].x > g.x; --j)
                active[j] = active[j - 1];
            active[j] = g;
        }
        for (int i = 0; i + 1 < live; i += 2) {
            const Sint16 left = wrap16(roundFixed(Sint32(uint32_t(active[i].x) + 1u)));
            const Sint16 right = wrap16(roundFixed(Sint32(uint32_t(active[i + 1].x) - 1u)));
            span(left, right, Sint16(y));
        }
    }
    return 0;
}

// Short rows (the common case: two or four intersections) by insertion,
// long ones by std::sort; both order by value, as the reference's
// comparisons do on every row.
void sort_intersections_by_value(Sint32 *v, int count)
{
    if (count > 16) {
        std::sort(v, v + count);
        return;
    }
    for (int i = 1; i < count; ++i) {
        const Sint32 x = v[i];
        int j = i;
        for (; j > 0 && v[j - 1] > x; --j)
            v[j] = v[j - 1];
        v[j] = x;
    }
}

} // namespace pelgra
