// SPDX-License-Identifier: Zlib
// Scalar kernels of the even-odd scanline fill and of its sort (polygons_p.h
// has the rule and the tables).
//
// The spans go to a SpanWriter, which maps the colour and chooses its
// kernels once per polygon. The carried fill makes the same intersections
// on the same rows (those of the clip rectangle), with each edge's 16.16
// quotient carried from row to row instead of divided anew. An edge is met on a run of consecutive rows, from its upper end or
// from the first row visited, where its quotient is divided once; on each
// row after that its dividend grows by exactly 65536 = whole * dy + rest,
// and quotient and remainder grow by whole and rest, with one more when the
// remainder reaches dy. Dividends that would wrap (edges of 32768 rows or
// more) and polygons with more edges than the state below holds are left
// to the plain spans kernel.
#include "draw/polygons_p.h"
#include "draw/spans_p.h"

#include "core/assert_p.h"

namespace pelgra {
namespace {

constexpr int kMaxEdges = 64;

struct Edge {
    int32_t xa, ya, yb, dx, dy;
    int32_t whole, rest;   // 65536 / dy and 65536 % dy
    int32_t row = INT32_MIN;  // row of the quotient below
    int32_t q = 0, r = 0;     // quotient and remainder of ((row - ya) << 16) / dy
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

int fill_polygon_carried(SDL_Surface *dst, const Sint16 *vx, const Sint16 *vy, int n, Sint32 *buffer,
                         Uint32 color)
{
    PELGRA_ASSERT(n <= kMaxEdges);
    const ClipBounds clip(dst);
    const int32_t top = clip.top, bottom = clip.bottom;
    const SpanWriter span(dst, color);
    Edge edges[kMaxEdges];
    int count = 0;
    int32_t miny = vy[0], maxy = vy[0];
    for (int e = 0; e < n; ++e) {
        const int from = e == 0 ? n - 1 : e - 1;
        int32_t xa = vx[from], ya = vy[from], xb = vx[e], yb = vy[e];
        if (vy[e] < miny)
            miny = vy[e];
        if (vy[e] > maxy)
            maxy = vy[e];
        if (ya == yb)
            continue;
        if (ya > yb) {
            std::swap(xa, xb);
            std::swap(ya, yb);
        }
        PELGRA_ASSERT(yb - ya < 32768);
        Edge &g = edges[count++];
        g.xa = xa;
        g.ya = ya;
        g.yb = yb;
        g.dx = xb - xa;
        g.dy = yb - ya;
        g.whole = 65536 / g.dy;
        g.rest = 65536 % g.dy;
    }
    int result = 0;
    const int32_t first = miny > top ? miny : top, last = maxy < bottom ? maxy : bottom;
    for (int32_t y = first; y <= last; ++y) {
        int found = 0;
        for (int e = 0; e < count; ++e) {
            Edge &g = edges[e];
            if (!((y >= g.ya && y < g.yb) || (y == maxy && y > g.ya && y <= g.yb)))
                continue;
            if (g.row == y - 1) {
                // Without a branch: the carry is as often taken as not.
                const int32_t r = g.r + g.rest, carry = int32_t(r >= g.dy);
                g.q += g.whole + carry;
                g.r = r - (g.dy & -carry);
            } else {
                // The first row of the edge's run: its upper end (quotient
                // 0), or the first row visited. The dividend stays below
                // 2^31, the edge spanning fewer than 32768 rows.
                const uint32_t dividend = uint32_t(fx16(y - g.ya));
                g.q = int32_t(dividend / uint32_t(g.dy));
                g.r = int32_t(dividend % uint32_t(g.dy));
            }
            g.row = y;
            buffer[found++] = edgeCrossing(g.q, g.dx, g.xa);
        }
        result |= drawRow(buffer, found, y, span);
    }
    return result;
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
