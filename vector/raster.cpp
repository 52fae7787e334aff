// SPDX-License-Identifier: Zlib
// The coverage rasterizer (see raster_p.h).
//
// Units: edges come in 1/256 px; within a row, pieces are kept in units of
// S = 1/65536 px, x from the clip rectangle's left side and y from the
// row's top. A piece of height dy (signed by the outline's direction)
// whose ends lie fa and fb into its cell adds dy to the cell's cover and
// dy * (fa + fb) to its area; the doubled integral of the winding number
// over cell c is then 2 S * (the covers of the cells up to c) - area(c),
// and a whole pixel is 2 S^2. Every product stays below 2^62: x values
// below 2^32 times heights below 2^17.
#include "vector/raster_p.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <cstring>

namespace pelgra::vector {
namespace {

constexpr int64_t kS = 65536;
constexpr int64_t kFull2 = 2 * kS * kS;
constexpr std::size_t kExactPieces = 48;

inline int64_t floorDiv(int64_t a, int64_t b)  // b > 0
{
    const int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

inline int64_t ceilDiv(int64_t a, int64_t b) { return -floorDiv(-a, b); }

// a / b rounded to nearest, halves away from zero (b > 0, |a| < 2^61).
// Rounding the same way on both sides of zero is what makes a shape and
// its mirror image give the same coverage bit for bit.
inline int64_t roundDiv(int64_t a, int64_t b)
{
    const int64_t m = a < 0 ? -a : a, q = (2 * m + b) / (2 * b);
    return a < 0 ? -q : q;
}

inline bool insideOf(FillRule rule, int64_t winding)
{
    return rule == FillRule::NonZero ? winding != 0 : (winding & 1) != 0;
}

// Coverage 0..255 of a doubled winding integral under the rule.
inline Uint8 ruleCoverage(FillRule rule, int64_t v2)
{
    uint64_t a = v2 < 0 ? uint64_t(-v2) : uint64_t(v2);
    if (rule == FillRule::NonZero) {
        if (a > uint64_t(kFull2))
            a = uint64_t(kFull2);
    } else {
        a %= uint64_t(2 * kFull2);
        if (a > uint64_t(kFull2))
            a = uint64_t(2 * kFull2) - a;
    }
    return Uint8((a * 255 + uint64_t(kFull2) / 2) / uint64_t(kFull2));
}

// Calls f(cell, x1, y1, x2, y2) for the part of the segment in each cell
// column it crosses, left to right or right to left as it runs. x >= 0.
template <class F>
void walkCells(int64_t xa, int64_t ya, int64_t xb, int64_t yb, F f)
{
    if (xa == xb) {
        f(int32_t(xa >> 16), xa, ya, xb, yb);
        return;
    }
    // y at the column boundaries between, each the exact y rounded as
    // roundDiv, stepped: (boundary - xa) dy = q dx + r grows by S dy a
    // column.
    const int64_t dy = yb - ya, dx = xa < xb ? xb - xa : xa - xb;
    const int64_t first = xa < xb ? ((xa >> 16) + 1) << 16 : ((xa - 1) >> 16) << 16;
    const int64_t last = xa < xb ? (xb - 1) >> 16 : xb >> 16;
    int64_t c = xa < xb ? xa >> 16 : (xa - 1) >> 16;
    const int64_t step = xa < xb ? 1 : -1;
    int64_t x = xa, y = ya;
    if (c != last) {
        const int64_t n0 = (xa < xb ? first - xa : xa - first) * dy;
        int64_t q = n0 / dx, r = n0 % dx;
        // Pieces that cross one boundary (most) need no step.
        const bool one = c + step == last;
        const int64_t stepQ = one ? 0 : kS * dy / dx, stepR = one ? 0 : kS * dy % dx;
        int64_t bx = first;
        for (; c != last; c += step) {
            const int64_t by = ya + q + (2 * r >= dx ? 1 : 0);
            f(int32_t(c), x, y, bx, by);
            x = bx;
            y = by;
            bx += step * kS;
            q += stepQ;
            r += stepR;
            // Carried without a branch: it falls as the slope has it.
            const int64_t carry = r >= dx ? 1 : 0;
            r -= carry * dx;
            q += carry;
        }
    }
    f(int32_t(last), x, y, xb, yb);
}

// Sorts n distinct keys, tmp being room for n more: the runs that rise or
// fall (as the edges of a contour come), each falling one turned, merged
// in pairs until one is left. The merges choose without a branch, as the
// order of two runs' keys is not to be foretold. Returns the array that
// holds the result (v or tmp).
uint64_t *sortKeys(uint64_t *v, uint64_t *tmp, std::size_t n)
{
    for (std::size_t i = 0; i + 1 < n;) {
        std::size_t j = i + 1;
        if (v[j] < v[i]) {
            while (j + 1 < n && v[j + 1] < v[j])
                ++j;
            std::reverse(v + i, v + j + 1);
        } else {
            while (j + 1 < n && v[j + 1] > v[j])
                ++j;
        }
        i = j + 1;
    }
    for (;;) {
        std::size_t i = 0, runs = 0;
        while (i < n) {
            std::size_t b = i + 1;
            while (b < n && v[b] > v[b - 1])
                ++b;
            std::size_t c = b;
            if (c < n)
                for (++c; c < n && v[c] > v[c - 1]; ++c) {
                }
            std::size_t x = i, y = b, k = i;
            while (x < b && y < c) {
                const bool second = v[y] < v[x];
                tmp[k++] = second ? v[y] : v[x];
                y += second ? 1 : 0;
                x += second ? 0 : 1;
            }
            for (; x < b; ++x)
                tmp[k++] = v[x];
            for (; y < c; ++y)
                tmp[k++] = v[y];
            i = c;
            ++runs;
        }
        std::swap(v, tmp);
        if (runs <= 1)
            return v;
    }
}

// Counts of n buckets turned into where each bucket starts.
inline void countsToStarts(uint32_t *count, std::size_t n)
{
    uint32_t sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const uint32_t k = count[i];
        count[i] = sum;
        sum += k;
    }
}

// Sorts n keys of a top (made unsigned in order) over an index, the
// indices rising as they come, by top: two stable passes of 11-bit digits
// of the top's offset from the least (one when the tops lie close), the
// indices staying in order within a top, which is the keys' order; tops
// spread wider are sorted as integers. tmp is room for n more; returns
// the array that holds the result (v or tmp).
uint64_t *sortTops(uint64_t *v, uint64_t *tmp, std::size_t n)
{
    uint32_t lo = UINT32_MAX, hi = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const uint32_t t = uint32_t(v[i] >> 32);
        lo = std::min(lo, t);
        hi = std::max(hi, t);
    }
    if (hi - lo >= (uint32_t(1) << 22)) {
        std::sort(v, v + n);
        return v;
    }
    constexpr uint32_t kDigit = 11, kMask = (uint32_t(1) << kDigit) - 1;
    uint32_t count[kMask + 1];
    for (uint32_t shift = 0; shift == 0 || ((hi - lo) >> shift) != 0; shift += kDigit) {
        std::memset(count, 0, sizeof count);
        for (std::size_t i = 0; i < n; ++i)
            ++count[((uint32_t(v[i] >> 32) - lo) >> shift) & kMask];
        countsToStarts(count, kMask + 1);
        for (std::size_t i = 0; i < n; ++i)
            tmp[count[((uint32_t(v[i] >> 32) - lo) >> shift) & kMask]++] = v[i];
        std::swap(v, tmp);
    }
    return v;
}

// The most of n edges that one row meets, rows top..bottom - 1 holding
// them all: the edges starting on a row less those ended, summed down the
// rows, or (rows far apart) a sweep of the edges by top (keys sorted by
// sortTops) against their sorted ends. 0 when memory is short.
std::size_t mostActive(const Edge *e, std::size_t n, int32_t top, int32_t bottom, const uint64_t *keys)
{
    const std::size_t rows = std::size_t(int64_t(bottom) - top) + 1;
    std::size_t most = 0;
    if (rows <= 4 * n) {
        int32_t *delta = static_cast<int32_t *>(std::calloc(rows, sizeof(int32_t)));
        if (delta == nullptr)
            return 0;
        for (std::size_t i = 0; i < n; ++i) {
            ++delta[floorDiv(e[i].y0, 256) - top];
            --delta[ceilDiv(e[i].y1, 256) - top];
        }
        int64_t live = 0;
        for (std::size_t r = 0; r < rows; ++r) {
            live += delta[r];
            most = std::max(most, std::size_t(live));
        }
        std::free(delta);
        return most;
    }
    int32_t *ends = static_cast<int32_t *>(std::malloc(n * sizeof(int32_t)));
    if (ends == nullptr)
        return 0;
    for (std::size_t i = 0; i < n; ++i)
        ends[i] = int32_t(ceilDiv(e[i].y1, 256));
    std::sort(ends, ends + n);
    std::size_t live = 0, gone = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const int32_t row = int32_t(floorDiv(e[uint32_t(keys[i])].y0, 256));
        for (; gone < n && ends[gone] <= row; ++gone)
            --live;
        most = std::max(most, ++live);
    }
    std::free(ends);
    return most;
}

// Arrays placed one after another in one block, each on a 16-byte
// boundary.
struct Layout {
    std::size_t size = 0;
    bool overflow = false;
    template <class T>
    std::size_t add(std::size_t n)
    {
        const std::size_t at = size;
        if (n > (SIZE_MAX - at - 16) / sizeof(T))
            overflow = true;
        else
            size = (at + n * sizeof(T) + 15) & ~std::size_t(15);
        return at;
    }
    template <class T>
    static T *at(unsigned char *block, std::size_t offset)
    {
        return reinterpret_cast<T *>(block + offset);
    }
};

} // namespace

// What a cell holds in a row: the sums and the flags, which start from
// zero in every row; its ends lie apart (CellEnds), written before they are
// read, so that the rows' sums stay dense.
struct Rasterizer::Cell {
    int64_t cover;
    int64_t area;
    uint8_t endCount;  // of its ends
    bool crowded;      // more than four such ends
    bool touched;
};

// The piece ends in a cell not shared by two of its pieces: read up to
// the cell's endCount.
struct Rasterizer::CellEnds {
    uint64_t key[4];
};

namespace {
inline void clearCell(Rasterizer::Cell &c) { c = Rasterizer::Cell{}; }
} // namespace

// An edge the rows meet, with its x at the next row boundary stepped in
// exact integers: |dx| * 256 * (boundary - y0) = a * dy + r (0 <= r < dy),
// and x(boundary) = 256 x0 + sign * round(a + r / dy), halves away from
// zero (as roundDiv: a shape and its mirror image step alike).
struct Rasterizer::ActiveEdge {
    uint32_t index;
    int32_t boundary;      // where a, r stand; kNone before the first
    int64_t a, r;
    int64_t value;         // x there
    int64_t stepA, stepR;  // the same for one row, 65536 |dx|; stepR < 0: not yet

    static constexpr int32_t kNone = INT32_MIN;

    void start()
    {
        boundary = kNone;
        stepR = -1;
    }
    // Worked out at the first boundary an edge needs (an edge within one
    // row needs none), stepped from there.
    int64_t x(const Edge &e, int32_t at)
    {
        if (at == boundary)
            return value;
        const int64_t dy = int64_t(e.y1) - e.y0;
        const int64_t dx = e.x1 > e.x0 ? int64_t(e.x1) - e.x0 : int64_t(e.x0) - e.x1;
        if (boundary != kNone && at == boundary + 256) {
            if (stepR < 0) {
                stepA = dx * 65536 / dy;
                stepR = dx * 65536 % dy;
            }
            a += stepA;
            r += stepR;
            const int64_t carry = r >= dy ? 1 : 0;
            r -= carry * dy;
            a += carry;
        } else {
            // 256 |dx| (at - y0) can pass 2^63: divided in two steps then.
            const int64_t q = dx * (int64_t(at) - e.y0);
            if (q < (int64_t(1) << 55)) {
                a = 256 * q / dy;
                r = 256 * q % dy;
            } else {
                const int64_t qr = q % dy;
                a = 256 * (q / dy) + 256 * qr / dy;
                r = 256 * qr % dy;
            }
        }
        boundary = at;
        const int64_t f = a + (2 * r >= dy ? 1 : 0);
        value = int64_t(e.x0) * 256 + (e.x1 < e.x0 ? -f : f);
        return value;
    }
};

struct Rasterizer::Piece {
    int64_t xa, xb;
    int32_t ya, yb;  // ya < yb
    int32_t dir;
    int32_t c0, c1;  // cells it crosses
};

// A piece in a strip: x at the strip's top and bottom (for the centre
// crossings: the pixel and the direction).
struct StripItem {
    int64_t xt, xb;
    uint32_t piece;
};

Rasterizer::~Rasterizer() { std::free(block_); }

bool Rasterizer::prepare(const EdgeList &edges, bool antialias)
{
    list_ = &edges;
    antialias_ = antialias;
    const SDL_Rect &clip = edges.clip();
    width_ = clip.w;
    height_ = clip.h;
    clipX_ = clip.x;
    clipY_ = clip.y;
    edgeCount_ = edges.size();
    lastRow_ = -1;
    if (edgeCount_ == 0 || width_ <= 0 || height_ <= 0)
        return true;
    const Edge *e = edges.edges();
    int32_t top = INT32_MAX, bottom = INT32_MIN, left = INT32_MAX, right = INT32_MIN;
    for (std::size_t i = 0; i < edgeCount_; ++i) {
        top = std::min(top, int32_t(floorDiv(e[i].y0, 256)));
        bottom = std::max(bottom, int32_t(ceilDiv(e[i].y1, 256)));
        left = std::min(left, std::min(e[i].x0, e[i].x1));
        right = std::max(right, std::max(e[i].x0, e[i].x1));
    }
    // Cells of the columns the edges reach (and the one after them), so
    // that a small shape needs little memory whatever the clip rectangle.
    cellBase_ = std::max(int32_t(floorDiv(left, 256)), int32_t(0));
    const int32_t cellEnd = std::min(int32_t(floorDiv(right, 256)), width_) + 1;
    const std::size_t cells = std::size_t(std::max(cellEnd - cellBase_, int32_t(1))) + 1;

    // Edge indices by top, ties by index: keys of the top (made unsigned
    // in order) over the index, sorted as integers.
    auto fillKeys = [e, this](uint64_t *keys) {
        for (std::size_t i = 0; i < edgeCount_; ++i)
            keys[i] = uint64_t(uint32_t(e[i].y0) ^ 0x80000000u) << 32 | i;
    };
    // The most edges any row meets (from the rows each edge starts and
    // ends on, when there are many edges; all of them otherwise).
    uint64_t *keyBlock = nullptr, *keys = nullptr;
    maxActive_ = edgeCount_;
    if (edgeCount_ > 1024) {
        keyBlock = static_cast<uint64_t *>(std::malloc(2 * edgeCount_ * sizeof(uint64_t)));
        if (keyBlock == nullptr)
            return false;
        fillKeys(keyBlock);
        keys = sortTops(keyBlock, keyBlock + edgeCount_, edgeCount_);
        maxActive_ = mostActive(e, edgeCount_, top, bottom, keys);
        if (maxActive_ == 0) {
            std::free(keyBlock);
            return false;
        }
    }

    // One block for everything the pass uses, cleared.
    const std::size_t pieces = 3 * maxActive_;
    Layout layout;
    const std::size_t atSorted = layout.add<uint32_t>(edgeCount_), atActive = layout.add<ActiveEdge>(maxActive_);
    const std::size_t atPieces = layout.add<Piece>(pieces), atItems = layout.add<StripItem>(pieces);
    const std::size_t atOrder = layout.add<uint32_t>(pieces), atRuns = layout.add<Run>(pieces);
    const std::size_t atYs = layout.add<int64_t>(2 * pieces), atCells = layout.add<Cell>(cells);
    const std::size_t atEnds = layout.add<CellEnds>(cells);
    const std::size_t atTouched = layout.add<int32_t>(cells), atCrowded = layout.add<int32_t>(cells);
    const std::size_t atCoverage = layout.add<Uint8>(cells), atCover = layout.add<int64_t>(cells);
    const std::size_t atArea = layout.add<int64_t>(cells), atBits = layout.add<uint64_t>((cells + 63) / 64);
    const std::size_t atLog = layout.add<Emitted>(2 * cells + 4), atBucket = layout.add<uint32_t>(cells + 1);
    block_ = layout.overflow ? nullptr : static_cast<unsigned char *>(std::malloc(layout.size));
    if (block_ == nullptr) {
        std::free(keyBlock);
        return false;
    }
    sorted_ = layout.at<uint32_t>(block_, atSorted);
    active_ = layout.at<ActiveEdge>(block_, atActive);
    pieces_ = layout.at<Piece>(block_, atPieces);
    items_ = layout.at<StripItem>(block_, atItems);
    order_ = layout.at<uint32_t>(block_, atOrder);
    runs_ = layout.at<Run>(block_, atRuns);
    ys_ = layout.at<int64_t>(block_, atYs);
    cells_ = layout.at<Cell>(block_, atCells);
    ends_ = layout.at<CellEnds>(block_, atEnds);
    touched_ = layout.at<int32_t>(block_, atTouched);
    crowded_ = layout.at<int32_t>(block_, atCrowded);
    coverage_ = layout.at<Uint8>(block_, atCoverage);
    exactCover_ = layout.at<int64_t>(block_, atCover);
    exactArea_ = layout.at<int64_t>(block_, atArea);
    touchedBits_ = layout.at<uint64_t>(block_, atBits);
    log_ = layout.at<Emitted>(block_, atLog);
    bucket_ = layout.at<uint32_t>(block_, atBucket);
    if (keys == nullptr) {
        // Few edges: the keys and the room to merge them in the strip
        // items' space, unused until the pass (3 of them per edge, 24 bytes
        // each).
        keys = reinterpret_cast<uint64_t *>(items_);
        fillKeys(keys);
        const uint64_t *in = sortKeys(keys, keys + edgeCount_, edgeCount_);
        for (std::size_t i = 0; i < edgeCount_; ++i)
            sorted_[i] = uint32_t(in[i]);
    } else {
        for (std::size_t i = 0; i < edgeCount_; ++i)
            sorted_[i] = uint32_t(keys[i]);
        std::free(keyBlock);
    }
    // Only the sums of the rows start from zero; the rest is written before
    // it is read.
    std::memset(static_cast<void *>(cells_), 0, cells * sizeof(Cell));
    std::memset(touchedBits_, 0, (cells + 63) / 64 * sizeof(uint64_t));
    touchedLo_ = UINT32_MAX;
    touchedHi_ = 0;
    firstRow_ = std::max(top, int32_t(0));
    lastRow_ = std::min(bottom - 1, height_ - 1);
    return true;
}

void Rasterizer::run(FillRule rule, CoverageSink &sink)
{
    if (lastRow_ < firstRow_)
        return;
    if (antialias_)
        runAntialiased(rule, sink);
    else
        runCentres(rule, sink);
}

// Drops the edges that end above the row and takes on those that start in
// it. False when no edge is active.
bool Rasterizer::activate(int32_t row, std::size_t &next)
{
    const Edge *e = list_->edges();
    const int32_t rowTop = row * 256, rowBottom = rowTop + 256;
    std::size_t kept = 0;
    // Without a branch on which edges end in a row, which is hard to
    // foretell; an edge moves only once one before it has gone.
    for (std::size_t i = 0; i < activeCount_; ++i) {
        const bool keep = e[active_[i].index].y1 > rowTop;
        if (kept != i)
            active_[kept] = active_[i];
        kept += keep ? 1 : 0;
    }
    activeChanged_ = kept != activeCount_;
    activeCount_ = kept;
    while (next < edgeCount_ && e[sorted_[next]].y0 < rowBottom) {
        const uint32_t k = sorted_[next++];
        activeChanged_ = true;
        if (e[k].y1 > rowTop) {
            ActiveEdge &a = active_[activeCount_++];
            a.index = k;
            a.start();
        }
    }
    return activeCount_ > 0;
}

// Calls f(row) for each row of the pass that edges meet, top to bottom,
// with the active edges taken on; rows that none meets are skipped over.
template <class F>
void Rasterizer::forEachRow(F f)
{
    const Edge *e = list_->edges();
    std::size_t next = 0;
    activeCount_ = 0;
    for (int32_t row = firstRow_; row <= lastRow_; ++row) {
        if (activate(row, next)) {
            f(row);
            continue;
        }
        if (next >= edgeCount_)
            break;
        const int32_t start = int32_t(floorDiv(e[sorted_[next]].y0, 256));
        if (start > row)
            row = start - 1;
    }
}

namespace {

// Passes a row's coverage on and, when asked, keeps the calls, so that a
// row of the same pieces can send them again (cells by their offset in
// the coverage buffer, which holds them until another row is worked out).
class RowRecorder final : public CoverageSink {
public:
    RowRecorder(CoverageSink &to, Rasterizer::Emitted *log, const Uint8 *coverage)
        : to_(to), log_(log), coverage_(coverage)
    {
    }
    void span(int x, int y, int n, Uint8 cov) override
    {
        if (on_)
            log_[count_++] = Rasterizer::Emitted{x, n, cov};
        to_.span(x, y, n, cov);
    }
    void cells(int x, int y, int n, const Uint8 *cov) override
    {
        if (on_)
            log_[count_++] = Rasterizer::Emitted{x, n, -1 - int32_t(cov - coverage_)};
        to_.cells(x, y, n, cov);
    }
    // Starts keeping a row's calls (on) or stops.
    void record(bool on)
    {
        on_ = on;
        count_ = 0;
    }
    bool recorded() const { return on_; }
    void replay(int y) const
    {
        for (std::size_t i = 0; i < count_; ++i) {
            const Rasterizer::Emitted &c = log_[i];
            if (c.cov >= 0)
                to_.span(c.x, y, c.n, Uint8(c.cov));
            else
                to_.cells(c.x, y, c.n, coverage_ + (-1 - c.cov));
        }
    }

private:
    CoverageSink &to_;
    Rasterizer::Emitted *log_;
    const Uint8 *coverage_;
    std::size_t count_ = 0;
    bool on_ = false;
};

} // namespace

// True when every active edge is vertical and crosses the whole row, so
// that every row it stays so with the same edges has the same pieces.
bool Rasterizer::verticalRow(int32_t row) const
{
    const Edge *e = list_->edges();
    const int32_t rowTop = row * 256, rowBottom = rowTop + 256;
    for (std::size_t i = 0; i < activeCount_; ++i) {
        const Edge &g = e[active_[i].index];
        if (g.x0 != g.x1 || g.y0 > rowTop || g.y1 < rowBottom)
            return false;
    }
    return true;
}

void Rasterizer::runAntialiased(FillRule rule, CoverageSink &sink)
{
    RowRecorder recorder(sink, log_, coverage_);
    int32_t last = -2;  // the row worked out last
    forEachRow([&](int32_t row) {
        const bool vertical = verticalRow(row);
        if (vertical && recorder.recorded() && last == row - 1 && !activeChanged_) {
            // The pieces of the row above, so its coverage.
            recorder.replay(clipY_ + row);
            last = row;
            return;
        }
        recorder.record(vertical);
        pieceCount_ = touchedCount_ = crowdedCount_ = openCells_ = 0;
        for (std::size_t i = 0; i < activeCount_; ++i)
            addPiece(active_[i], row * 256);
        emitRow(rule, row, recorder);
        last = row;
    });
}

void Rasterizer::addPiece(ActiveEdge &ae, int32_t rowTop)
{
    const Edge &e = list_->edges()[ae.index];
    if (e.dir == 0) {
        // A level edge: only its cells, to join the runs on its two sides.
        const int64_t hi = int64_t(width_) * kS;
        const int64_t x0 = std::min(std::max(int64_t(std::min(e.x0, e.x1)) * 256, int64_t(0)), hi);
        const int64_t x1 = std::min(std::max(int64_t(std::max(e.x0, e.x1)) * 256, int64_t(0)), hi);
        if (x0 >= hi)
            return;
        Piece &p = pieces_[pieceCount_++];
        p.xa = x0;
        p.xb = x1;
        p.ya = p.yb = (e.y0 - rowTop) * 256;
        p.dir = 0;
        p.c0 = int32_t(x0 >> 16);
        p.c1 = int32_t(x1 >> 16);
        return;
    }
    const int32_t ya = std::max(e.y0, rowTop), yb = std::min(e.y1, rowTop + 256);
    if (ya >= yb)
        return;
    // Vertical edges (the sides of boxes) need no stepping.
    const bool vertical = e.x0 == e.x1;
    const int64_t xa = ya == e.y0 || vertical ? int64_t(e.x0) * 256 : ae.x(e, ya);
    const int64_t xb = yb == e.y1 || vertical ? int64_t(e.x1) * 256 : ae.x(e, yb);
    clipPiece(xa, int64_t(ya - rowTop) * 256, xb, int64_t(yb - rowTop) * 256, e.dir);
}

// The piece within the clip rectangle's columns: what lies right of them
// changes nothing inside, what lies left of them is moved onto its left
// side, which keeps the winding of every pixel.
void Rasterizer::clipPiece(int64_t xa, int64_t ya, int64_t xb, int64_t yb, int32_t dir)
{
    const int64_t hi = int64_t(width_) * kS;
    if (xa >= hi && xb >= hi)
        return;
    if (xa >= 0 && xb >= 0 && xa <= hi && xb <= hi) {
        Piece &p = pieces_[pieceCount_++];
        p.xa = xa;
        p.xb = xb;
        p.ya = int32_t(ya);
        p.yb = int32_t(yb);
        p.dir = dir;
        walkPiece(p);
        return;
    }
    int64_t xs[4] = {xa, 0, 0, xb}, ys[4] = {ya, 0, 0, yb};
    int points = 1;
    const int64_t sides[2] = {xa < xb ? 0 : hi, xa < xb ? hi : 0};
    for (int64_t side : sides)
        if ((xa < side && side < xb) || (xb < side && side < xa)) {
            xs[points] = side;
            ys[points] = xb > xa ? ya + roundDiv((side - xa) * (yb - ya), xb - xa)
                                 : ya + roundDiv((xa - side) * (yb - ya), xa - xb);
            ++points;
        }
    xs[points] = xb;
    ys[points] = yb;
    for (int i = 0; i < points; ++i) {
        const int64_t x1 = std::min(std::max(xs[i], int64_t(0)), hi), x2 = std::min(std::max(xs[i + 1], int64_t(0)), hi);
        if ((x1 >= hi && x2 >= hi) || ys[i] == ys[i + 1])
            continue;
        Piece &p = pieces_[pieceCount_++];
        p.xa = x1;
        p.xb = x2;
        p.ya = int32_t(ys[i]);
        p.yb = int32_t(ys[i + 1]);
        p.dir = dir;
        walkPiece(p);
    }
}

void Rasterizer::walkPiece(Piece &p)
{
    // Closed ranges: pieces that meet at a point share its cell, so the
    // winding number between the runs they form is one value for the row.
    p.c0 = int32_t(std::min(p.xa, p.xb) >> 16);
    p.c1 = int32_t(std::max(p.xa, p.xb) >> 16);
    const int64_t dir = p.dir;
    walkCells(p.xa, p.ya, p.xb, p.yb, [&](int32_t c, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
        if (y1 == y2)
            return;
        Cell &cell = cells_[c - cellBase_];
        const int64_t left = int64_t(c) << 16;
        cell.cover += dir * (y2 - y1);
        cell.area += dir * (y2 - y1) * ((x1 - left) + (x2 - left));
        // The low bit: whether the outline arrives at the point (1) or
        // leaves it (0), the upper end being where a downward piece leaves.
        const uint64_t arrives = dir > 0 ? 0 : 1;
        const uint64_t k1 = uint64_t(x1) << 18 | uint64_t(y1) << 1 | arrives;
        const uint64_t k2 = uint64_t(x2) << 18 | uint64_t(y2) << 1 | (arrives ^ 1);
        CellEnds &ends = ends_[c - cellBase_];
        if (!cell.touched) {
            // The first piece in the cell: its two ends, nothing to pair.
            cell.touched = true;
            markTouched(c);
            ends.key[0] = k1;
            ends.key[1] = k2;
            cell.endCount = 2;
            return;
        }
        addEnd(cell, ends, k1);
        addEnd(cell, ends, k2);
    });
}

// A piece that arrives at a point where another leaves joins it into one
// passage; a cell left with more than two unshared ends has two passages
// or more (two pieces along one line the same way share no end: their
// windings add up).
void Rasterizer::addEnd(Cell &c, CellEnds &ends, uint64_t key)
{
    for (uint8_t i = 0; i < c.endCount; ++i)
        if (ends.key[i] == (key ^ 1)) {
            if (c.endCount == 3)
                --openCells_;
            ends.key[i] = ends.key[--c.endCount];
            return;
        }
    if (c.endCount < 4) {
        if (c.endCount == 2)
            ++openCells_;
        ends.key[c.endCount++] = key;
        return;
    }
    // Counted here, listed in order by findExactRuns.
    if (!c.crowded) {
        c.crowded = true;
        ++crowdedCount_;
    }
}

// Touched cells are marked in a bitmap and listed in order once the row
// is walked, so that no sorting is needed.
void Rasterizer::markTouched(int32_t x)
{
    const uint32_t k = uint32_t(x - cellBase_);
    touchedBits_[k >> 6] |= uint64_t(1) << (k & 63);
    touchedLo_ = std::min(touchedLo_, k >> 6);
    touchedHi_ = std::max(touchedHi_, k >> 6);
    ++touchedCount_;
}

// touched_: the marked cells left to right; the bitmap cleared.
void Rasterizer::listTouched()
{
    std::size_t n = 0;
    for (uint32_t w = touchedLo_; w <= touchedHi_ && n < touchedCount_; ++w) {
        uint64_t bits = touchedBits_[w];
        touchedBits_[w] = 0;
        while (bits != 0) {
            touched_[n++] = cellBase_ + int32_t(w * 64 + uint32_t(__builtin_ctzll(bits)));
            bits &= bits - 1;
        }
    }
    touchedLo_ = UINT32_MAX;
    touchedHi_ = 0;
}

// The runs of cells to work out exactly: the overlapping pieces around
// each cell with two passages or more.
void Rasterizer::findExactRuns()
{
    runCount_ = 0;
    if (crowdedCount_ == 0 && openCells_ == 0 && !exactEverywhere_)
        return;
    // The crowded cells and those left with two passages, in order: read
    // off the touched cells, which are listed in order already.
    crowdedCount_ = 0;
    for (std::size_t i = 0; i < touchedCount_; ++i) {
        Cell &c = cells_[touched_[i] - cellBase_];
        if (c.endCount > 2 || c.crowded) {
            c.crowded = true;
            crowded_[crowdedCount_++] = touched_[i];
        }
    }
    if (crowdedCount_ == 0 && !exactEverywhere_)
        return;
    orderPieces();
    const Piece *p = pieces_;
    std::size_t k = 0;
    for (std::size_t i = 0; i < pieceCount_;) {
        const std::size_t first = i;
        const int32_t c0 = p[order_[i]].c0;
        int32_t c1 = p[order_[i]].c1;
        for (++i; i < pieceCount_ && p[order_[i]].c0 <= c1; ++i)
            c1 = std::max(c1, p[order_[i]].c1);
        while (k < crowdedCount_ && crowded_[k] < c0)
            ++k;
        if ((exactEverywhere_ || (k < crowdedCount_ && crowded_[k] <= c1)) && i - first <= kExactPieces)
            runs_[runCount_++] = Run{c0, c1, first, i};
    }
}

// order_: the pieces by first cell, ties by index. Counted out by cell
// when their cells lie close enough; else integer keys (cells are never
// negative) sorted in the room of the strips' ys, unused until a run.
void Rasterizer::orderPieces()
{
    if (pieceCount_ == 0)
        return;
    const Piece *p = pieces_;
    int32_t lo = INT32_MAX, hi = INT32_MIN;
    for (std::size_t i = 0; i < pieceCount_; ++i) {
        lo = std::min(lo, p[i].c0);
        hi = std::max(hi, p[i].c0);
    }
    if (std::size_t(hi - lo) <= 16 * pieceCount_ + 256) {
        const std::size_t n = std::size_t(hi - lo) + 1;
        std::memset(bucket_, 0, n * sizeof(uint32_t));
        for (std::size_t i = 0; i < pieceCount_; ++i)
            ++bucket_[p[i].c0 - lo];
        countsToStarts(bucket_, n);
        for (std::size_t i = 0; i < pieceCount_; ++i)
            order_[bucket_[p[i].c0 - lo]++] = uint32_t(i);
        return;
    }
    uint64_t *keys = reinterpret_cast<uint64_t *>(ys_);
    for (std::size_t i = 0; i < pieceCount_; ++i)
        keys[i] = uint64_t(uint32_t(p[i].c0)) << 32 | i;
    std::sort(keys, keys + pieceCount_);
    for (std::size_t i = 0; i < pieceCount_; ++i)
        order_[i] = uint32_t(keys[i]);
}

void Rasterizer::emitRow(FillRule rule, int32_t row, CoverageSink &sink)
{
    listTouched();
    findExactRuns();
    const int y = clipY_ + row;
    int64_t running = 0;  // covers so far: S times the winding between cells
    int32_t x = 0, cellsFrom = 0;
    auto flush = [&]() {
        if (x > cellsFrom)
            sink.cells(clipX_ + cellsFrom, y, x - cellsFrom, coverage_ + (cellsFrom - cellBase_));
    };
    auto gap = [&](int32_t to) {
        if (to > x) {
            const Uint8 cov = ruleCoverage(rule, 2 * kS * running);
            if (cov != 0)
                sink.span(clipX_ + x, y, to - x, cov);
            x = to;
        }
        cellsFrom = x;
    };
    // The members the loop reads, held apart from the coverage bytes it
    // writes (which could alias anything).
    Cell *const cells = cells_;
    Uint8 *const coverage = coverage_;
    const int32_t *const touched = touched_, base = cellBase_;
    const std::size_t count = touchedCount_, runCount = runCount_;
    std::size_t r = 0;
    for (std::size_t i = 0; i < count;) {
        const int32_t c = touched[i];
        if (r < runCount && runs_[r].c0 <= c) {
            const Run &run = runs_[r++];
            flush();
            gap(run.c0);
            int64_t plain = 0;
            for (; i < count && touched[i] <= run.c1; ++i) {
                Cell &cell = cells[touched[i] - base];
                plain += cell.cover;
                clearCell(cell);
            }
            const int32_t end = std::min(run.c1, width_ - 1);
            exactRun(rule, run.first, run.last, floorDiv(running + kS / 2, kS), run.c0, end, run.c1);
            sink.cells(clipX_ + run.c0, y, end - run.c0 + 1, coverage_ + (run.c0 - cellBase_));
            running += plain;
            x = cellsFrom = run.c1 + 1;
            continue;
        }
        if (c > x) {
            flush();
            gap(c);
        }
        Cell &cell = cells[c - base];
        const int64_t cover = cell.cover;
        coverage[c - base] = ruleCoverage(rule, 2 * kS * (running + cover) - cell.area);
        running += cover;
        clearCell(cell);
        x = c + 1;
        ++i;
    }
    flush();
    gap(width_);
}

// Coverage of cells c0..c1 from their pieces (order_[first..last)), the
// winding left of them being `winding`, into coverage_; the pieces reach
// cell `reach` (c1, or the one after it on the clip rectangle's side).
void Rasterizer::exactRun(FillRule rule, std::size_t first, std::size_t last, int64_t winding, int32_t c0,
                          int32_t c1, int32_t reach)
{
    std::size_t n = 0;
    for (std::size_t i = first; i < last; ++i) {
        ys_[n++] = pieces_[order_[i]].ya;
        ys_[n++] = pieces_[order_[i]].yb;
    }
    std::sort(ys_, ys_ + n);
    n = std::size_t(std::unique(ys_, ys_ + n) - ys_);
    // The sums of the cells the pieces reach start from zero here.
    const std::size_t from = std::size_t(c0 - cellBase_), to = std::size_t(std::min(reach, c1 + 1) - cellBase_);
    std::memset(exactCover_ + from, 0, (to - from + 1) * sizeof(int64_t));
    std::memset(exactArea_ + from, 0, (to - from + 1) * sizeof(int64_t));
    for (std::size_t i = 0; i + 1 < n; ++i)
        exactStrip(rule, first, last, ys_[i], ys_[i + 1], winding);
    int64_t cover = insideOf(rule, winding) ? kS : 0;
    for (int32_t c = c0; c <= c1; ++c) {
        int64_t v2 = 2 * kS * (cover + exactCover_[c - cellBase_]) - exactArea_[c - cellBase_];
        v2 = std::min(std::max(v2, int64_t(0)), kFull2);
        coverage_[c - cellBase_] = Uint8((uint64_t(v2) * 255 + uint64_t(kFull2) / 2) / uint64_t(kFull2));
        cover += exactCover_[c - cellBase_];
    }
}

// One strip between piece ends: cut further where two neighbouring pieces
// cross, then each part's pieces, left to right, count where they change
// the rule's inside.
void Rasterizer::exactStrip(FillRule rule, std::size_t first, std::size_t last, int64_t s0, int64_t s1,
                            int64_t winding)
{
    const std::size_t count = last - first;
    long cuts = long(4 * count * count + 64);
    auto xOn = [](const Piece &p, int64_t y) {
        if (y == p.ya)
            return p.xa;
        if (y == p.yb)
            return p.xb;
        return p.xa + roundDiv((p.xb - p.xa) * (y - p.ya), int64_t(p.yb) - p.ya);
    };
    int64_t s = s0;
    while (s < s1) {
        int64_t e = s1;
        std::size_t n;
        for (;;) {
            n = 0;
            for (std::size_t i = first; i < last; ++i) {
                const Piece &p = pieces_[order_[i]];
                if (p.ya <= s && p.yb >= e)
                    items_[n++] = StripItem{xOn(p, s), xOn(p, e), order_[i]};
            }
            std::sort(items_, items_ + n, [](const StripItem &a, const StripItem &b) {
                const int64_t ma = a.xt + a.xb, mb = b.xt + b.xb;
                return ma != mb ? ma < mb : a.xt != b.xt ? a.xt < b.xt : a.piece < b.piece;
            });
            int64_t cut = e;
            for (std::size_t k = 0; k + 1 < n; ++k) {
                const int64_t dt = items_[k + 1].xt - items_[k].xt, db = items_[k + 1].xb - items_[k].xb;
                if ((dt > 1 && db < -1) || (dt < -1 && db > 1)) {
                    // A crossing that rounds onto the strip's top is one the
                    // strip above was cut at.
                    const int64_t adt = dt < 0 ? -dt : dt, span = adt + (db < 0 ? -db : db);
                    const int64_t at = s + (e - s) * adt / span;
                    if (at > s)
                        cut = std::min(cut, at);
                }
            }
            if (cut >= e || --cuts < 0)
                break;
            e = cut;
        }
        int64_t w = winding;
        for (std::size_t k = 0; k < n; ++k) {
            const bool before = insideOf(rule, w);
            w += pieces_[items_[k].piece].dir;
            const bool after = insideOf(rule, w);
            if (before == after)
                continue;
            const int64_t sign = after ? 1 : -1;
            walkCells(items_[k].xt, s, items_[k].xb, e,
                      [&](int32_t c, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
                          const int64_t left = int64_t(c) << 16;
                          exactCover_[c - cellBase_] += sign * (y2 - y1);
                          exactArea_[c - cellBase_] += sign * (y2 - y1) * ((x1 - left) + (x2 - left));
                      });
        }
        s = e;
    }
}

void Rasterizer::runCentres(FillRule rule, CoverageSink &sink)
{
    const Edge *e = list_->edges();
    forEachRow([&](int32_t row) {
        // Each edge crossing the centre line: the first pixel whose centre
        // lies on or right of it, ceil((x - 128) / 256) in 1/256 px.
        const int64_t yc = int64_t(row) * 256 + 128;
        std::size_t n = 0;
        for (std::size_t i = 0; i < activeCount_; ++i) {
            const Edge &g = e[active_[i].index];
            if (g.y0 > yc || yc >= g.y1)
                continue;
            const int64_t dy = int64_t(g.y1) - g.y0;
            int64_t k = ceilDiv((int64_t(g.x0) - 128) * dy + (int64_t(g.x1) - g.x0) * (yc - g.y0), 256 * dy);
            k = std::min(std::max(k, int64_t(0)), int64_t(width_));
            items_[n++] = StripItem{k, g.dir, 0};
        }
        std::sort(items_, items_ + n, [](const StripItem &a, const StripItem &b) { return a.xt < b.xt; });
        int64_t w = 0, open = -1;
        for (std::size_t i = 0; i < n;) {
            const int64_t k = items_[i].xt;
            for (; i < n && items_[i].xt == k; ++i)
                w += items_[i].xb;
            const bool in = insideOf(rule, w);
            if (in && open < 0)
                open = k;
            if (!in && open >= 0) {
                if (k > open)
                    sink.span(clipX_ + int(open), clipY_ + row, int(k - open), 255);
                open = -1;
            }
        }
        if (open >= 0 && open < width_)
            sink.span(clipX_ + int(open), clipY_ + row, int(width_ - open), 255);
    });
}

} // namespace pelgra::vector
