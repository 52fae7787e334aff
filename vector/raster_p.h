// SPDX-License-Identifier: Zlib
// The coverage rasterizer: the edges of an EdgeList, filled by a winding
// rule, as rows of 8-bit coverage handed to a sink (a row compositor).
//
// Anti-aliased coverage is the exact area of each pixel inside the shape.
// Per row, every edge piece adds its signed height ("cover") and its
// signed area within its cell, in units of 1/65536 px; summed from the
// left, these give the integral of the winding number over each pixel.
// That integral is the exact area (clamped for non-zero, folded for
// even-odd) wherever the winding number takes only two neighbouring values
// within the pixel, which holds when one passage of the outline crosses
// it. A pixel that two passages cross (the ends of its edge pieces do not
// pair up) is worked out exactly instead: the run of pixels whose pieces
// overlap it is cut into strips at every vertex and crossing, the pieces
// of a strip are ordered left to right, and only those where the rule's
// inside changes count, each with the sign of that change. Strips are not
// cut below 1/65536 px, so pixels where edges cross keep a tiny error;
// runs crowded by more than 48 pieces keep the summed integral.
//
// Without anti-aliasing a pixel is covered when its centre is inside:
// edges are crossed at the centre line of each row in exact integer
// arithmetic, a centre on an edge counting as right of it (so left edges
// include it and right edges do not), and an edge covering the rows from
// its top end up to, not including, its bottom end.
#ifndef PELGRA_VECTOR_RASTER_P_H
#define PELGRA_VECTOR_RASTER_P_H

#include <cstddef>
#include <cstdint>

#include "SDL.h"
#include "vector/edges_p.h"

namespace pelgra::vector {

enum class FillRule : uint8_t { NonZero, EvenOdd };

struct StripItem;

// Receives the coverage of the rows, top to bottom and left to right, in
// surface coordinates; pixels it is not told about have coverage 0.
class CoverageSink {
public:
    // n pixels from (x, y) with coverage cov (1..255).
    virtual void span(int x, int y, int n, Uint8 cov) = 0;
    // n pixels from (x, y) with the coverage of each in cov (0..255).
    virtual void cells(int x, int y, int n, const Uint8 *cov) = 0;

protected:
    ~CoverageSink() = default;
};

class Rasterizer {
public:
    Rasterizer() = default;
    ~Rasterizer();
    Rasterizer(const Rasterizer &) = delete;
    Rasterizer &operator=(const Rasterizer &) = delete;

    // Sets up a pass over edges (finished) with every allocation it needs;
    // false when memory is short. The edge list must outlive the pass.
    bool prepare(const EdgeList &edges, bool antialias);
    // Sends the coverage of every row of the clip rectangle the edges reach.
    void run(FillRule rule, CoverageSink &sink);
    // Works every run of pixels out exactly, also where one passage of the
    // outline would do: for tests, which compare both ways.
    void exactEverywhere() { exactEverywhere_ = true; }

    struct Cell;
    struct CellEnds;
    struct Piece;
    struct ActiveEdge;
    // A call a row made to the sink: a span of coverage cov, or (cov < 0)
    // the cells at -1 - cov in the coverage buffer.
    struct Emitted {
        int32_t x, n, cov;
    };

private:
    template <class F>
    void forEachRow(F f);
    void runAntialiased(FillRule rule, CoverageSink &sink);
    void runCentres(FillRule rule, CoverageSink &sink);
    bool activate(int32_t row, std::size_t &next);
    bool verticalRow(int32_t row) const;
    void addPiece(ActiveEdge &edge, int32_t rowTop);
    void clipPiece(int64_t xa, int64_t ya, int64_t xb, int64_t yb, int32_t dir);
    void walkPiece(Piece &p);
    void addEnd(Cell &c, CellEnds &ends, uint64_t key);
    void markTouched(int32_t x);
    void listTouched();
    void findExactRuns();
    void orderPieces();
    void emitRow(FillRule rule, int32_t row, CoverageSink &sink);
    void exactRun(FillRule rule, std::size_t first, std::size_t last, int64_t winding, int32_t c0, int32_t c1,
                  int32_t reach);
    void exactStrip(FillRule rule, std::size_t first, std::size_t last, int64_t s0, int64_t s1, int64_t winding);

    const EdgeList *list_ = nullptr;
    bool antialias_ = true, exactEverywhere_ = false;
    int32_t width_ = 0, height_ = 0, clipX_ = 0, clipY_ = 0;
    int32_t firstRow_ = 0, lastRow_ = -1;

    std::size_t edgeCount_ = 0;
    unsigned char *block_ = nullptr;  // every array below
    uint32_t *sorted_ = nullptr;      // edge indices by top
    ActiveEdge *active_ = nullptr;
    std::size_t activeCount_ = 0, maxActive_ = 0;
    bool activeChanged_ = false;  // activate() dropped or took on an edge
    Emitted *log_ = nullptr;      // the calls of the last row, to replay
    int32_t cellBase_ = 0;  // the first column the edges reach: cells_[0]

    Piece *pieces_ = nullptr;
    std::size_t pieceCount_ = 0;
    Cell *cells_ = nullptr;  // width + 1 cells of the row
    CellEnds *ends_ = nullptr;  // their ends
    int32_t *touched_ = nullptr;  // in order once listed
    std::size_t touchedCount_ = 0;
    std::size_t openCells_ = 0;  // cells of the row left with more than two unshared ends
    uint64_t *touchedBits_ = nullptr;   // a bit a cell, by column from cellBase_
    uint32_t touchedLo_ = 0, touchedHi_ = 0;  // the words of the bitmap in use
    int32_t *crowded_ = nullptr;
    std::size_t crowdedCount_ = 0;
    Uint8 *coverage_ = nullptr;

    // Exact runs: cell ranges and their pieces, and the work space of one.
    struct Run {
        int32_t c0, c1;
        std::size_t first, last;  // in order_
    };
    Run *runs_ = nullptr;
    std::size_t runCount_ = 0;
    uint32_t *order_ = nullptr;  // pieces by first cell, then per strip
    uint32_t *bucket_ = nullptr;  // pieces counted by first cell, to order them
    int64_t *ys_ = nullptr;
    StripItem *items_ = nullptr;
    int64_t *exactCover_ = nullptr, *exactArea_ = nullptr;
};

} // namespace pelgra::vector

#endif
