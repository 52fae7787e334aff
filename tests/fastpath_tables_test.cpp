// SPDX-License-Identifier: Zlib
// The path tables of every operation: each row can be chosen. A row is
// chosen for some format of its classes at its own level unless an earlier
// row serves all of those at that level and takes every call; such a row
// hides it, and its fast path would pass every comparison without ever
// running. (Each table's last row being the reference is checked where the
// table is defined.)
#include <string>
#include <vector>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "composite/fast_p.h"
#include "draw/blit_p.h"
#include "draw/ellipses_p.h"
#include "draw/lines_p.h"
#include "draw/polygons_p.h"
#include "draw/spans_p.h"
#include "filters/filters_p.h"
#include "surfaces.h"
#include "transform/rotate_p.h"
#include "transform/zoom_p.h"

using pelgra::Formats;
using pelgra::PathRow;

namespace {

// The classes of every test format, and of a format of none.
const std::vector<Formats> &formatClasses()
{
    static const std::vector<Formats> all = [] {
        std::vector<Formats> v{Formats::None};
        for (const pgtest::Format &f : pgtest::allFormats()) {
            SDL_Surface *s = SDL_CreateRGBSurface(0, 1, 1, f.bits, f.rmask, f.gmask, f.bmask, f.amask);
            v.push_back(pelgra::formatsOf(s->format));
            SDL_FreeSurface(s);
        }
        return v;
    }();
    return all;
}

template <class Fn, std::size_t N>
void expectEveryRowReachable(const char *table, const PathRow<Fn> (&rows)[N])
{
    for (std::size_t i = 0; i < N; ++i) {
        bool reachable = false;
        for (Formats formats : formatClasses()) {
            if (!pelgra::serves(rows[i].formats, formats))
                continue;
            bool hidden = false;
            for (std::size_t j = 0; j < i && !hidden; ++j)
                hidden = rows[j].level <= rows[i].level && pelgra::serves(rows[j].formats, formats) &&
                         rows[j].accepts == nullptr;
            reachable = reachable || !hidden;
        }
        EXPECT_TRUE(reachable) << table << ": row " << i << " is never chosen";
    }
}

} // namespace

TEST(PathTables, EveryRowCanBeChosen)
{
    using namespace pelgra;
    expectEveryRowReachable("kFillPaths", kFillPaths);
    expectEveryRowReachable("kBlendPaths", kBlendPaths);
    expectEveryRowReachable("kLineWalkPaths", kLineWalkPaths);
    expectEveryRowReachable("kAalineWalkPaths", kAalineWalkPaths);
    expectEveryRowReachable("kSortPaths", kSortPaths);
    expectEveryRowReachable("kPolygonFillPaths", kPolygonFillPaths);
    expectEveryRowReachable("kCircleOutlinePaths", kCircleOutlinePaths);
    expectEveryRowReachable("kFilledCirclePaths", kFilledCirclePaths);
    expectEveryRowReachable("kFilledEllipsePaths", kFilledEllipsePaths);
    expectEveryRowReachable("kZoomNearestPaths", kZoomNearestPaths);
    expectEveryRowReachable("kZoomSmoothPaths", kZoomSmoothPaths);
    expectEveryRowReachable("kRotateNearestPaths", kRotateNearestPaths);
    expectEveryRowReachable("kRotateSmoothPaths", kRotateSmoothPaths);
    expectEveryRowReachable("kTwoSourcePaths", kTwoSourcePaths);
    expectEveryRowReachable("kOneSourcePaths", kOneSourcePaths);
    expectEveryRowReachable("kInkPaths", kInkPaths);
    using namespace pelgra::composite;
    expectEveryRowReachable("kSourceRowPaths", kSourceRowPaths);
    expectEveryRowReachable("kSolidStorePaths", kSolidStorePaths);
    expectEveryRowReachable("kSolidOverPaths", kSolidOverPaths);
    expectEveryRowReachable("kSolidCellOpaquePaths", kSolidCellOpaquePaths);
    expectEveryRowReachable("kSolidCellPaths", kSolidCellPaths);
    expectEveryRowReachable("kImageOverArgbPaths", kImageOverArgbPaths);
    expectEveryRowReachable("kBlitArgbOverXrgbPaths", kBlitArgbOverXrgbPaths);
    expectEveryRowReachable("kImageOverPaths", kImageOverPaths);
    expectEveryRowReachable("kImageOverArgbAlphaPaths", kImageOverArgbAlphaPaths);
    expectEveryRowReachable("kBlitArgbOverArgbPaths", kBlitArgbOverArgbPaths);
    expectEveryRowReachable("kImageOverAlphaPaths", kImageOverAlphaPaths);
}

// A row that would hide a later one is caught.
TEST(PathTables, AHiddenRowIsFound)
{
    using namespace pelgra;
    constexpr PathRow<BlendFn> hidden[] = {
        {Formats::Pixels8 | Formats::Pixels16, PathLevel::Scalar, blend_rect_pal8},
        {Formats::Pixels8, PathLevel::Scalar, blend_rect_16},
        {Formats::Any, PathLevel::Reference, blend_rect},
    };
    EXPECT_NONFATAL_FAILURE(expectEveryRowReachable("hidden", hidden), "row 1 is never chosen");
}
