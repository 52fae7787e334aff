// SPDX-License-Identifier: Zlib
// Target sizes of zoom and rotation: the worked sizes, the floating-point
// residues that add a pixel pair, and saturation on hostile inputs.
#include <climits>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "pelgra_transform.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

TEST(ZoomSize, TruncatesClampsAndSaturates)
{
    struct Case {
        int w, h;
        double zx, zy;
        int ew, eh;
    };
    const Case cases[] = {
        {10, 10, 0.5, 0.5, 5, 5},
        {7, 3, 1.3, 2.7, 9, 8},            // 9.1 and 8.1 truncated
        {10, 10, -2.0, 0.0001, 1, 1},      // clamped to 0.001, not mirrored
        {1000, 1, 0.0005, 0.0005, 1, 1},   // 1000 x 0.001 = 1
        {5000, 5000, 0.0, -0.0, 5, 5},     // zero and -0.0 count as 0.001
        {5000, 5000, 1e-300, 4.9e-324, 5, 5},
        {5000, 5000, kNaN, -kNaN, 5, 5},   // NaN counts as 0.001 too
        {5000, 5000, -kInf, 0.0009, 5, 5},
        {10, 10, 1e300, kInf, INT_MAX, INT_MAX},
        {INT_MAX, INT_MAX, 2.0, 1.0, INT_MAX, INT_MAX},
        {INT_MAX, 3, 0.5, 1e9, 1073741823, INT_MAX},
        {0, 0, 5.0, 5.0, 1, 1},
        {-10, INT_MIN, 2.0, 1e300, 1, 1},  // negative products give 1
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " by " + std::to_string(c.zx) + ", " +
                     std::to_string(c.zy));
        int w = -7, h = -7;
        zoomSurfaceSize(c.w, c.h, c.zx, c.zy, &w, &h);
        EXPECT_EQ(c.ew, w);
        EXPECT_EQ(c.eh, h);
    }
}

TEST(RotatedSize, BoxIsEvenAndHonoursTheResidues)
{
    struct Case {
        int w, h;
        double angle, zoom;
        int ew, eh;
    };
    const Case cases[] = {
        {1, 1, 0.0, 1.0, 2, 2},
        {1, 1, 77.0, 50.0, 2, 2},
        {0, 0, 30.0, 1e6, 2, 2},
        {5, 5, 0.01, 1.0, 6, 6},
        {5, 5, 90.0, 1.0, 4, 4},  // 2 + 2 cos(pi/2) rounds to 2.0
        {4, 4, 90.0, 1.0, 4, 4},
        {4, 4, 45.0, 1.0, 6, 6},
        {4, 4, 180.0, 1.0, 6, 6},  // sin residue lifts 2.0 to the next double
        {4, 4, 360.0, 1.0, 6, 6},
        {4, 4, 0.001, 1.0, 6, 6},
        {4, 4, 0.002, 1.0, 6, 6},
        {4, 4, 0.0, 1.0, 4, 4},
        {100, 100, 45.0, 1.0, 142, 142},
        {100, 50, 30.0, 1.5, 168, 140},
        {100, 50, 30.0, -1.5, 168, 140},  // only magnitudes enter the box
        // Hostile: NaN extents give the minimum, huge ones saturate.
        {100, 50, kInf, 1.0, 2, 2},
        {100, 50, kNaN, 1.0, 2, 2},
        {100, 50, 30.0, kNaN, 2, 2},
        {100, 50, 30.0, 1e300, 2147483646, 2147483646},
        {100, 50, 30.0, kInf, 2147483646, 2147483646},
        {INT_MAX, INT_MAX, 45.0, 1.0, 2147483646, 2147483646},
        {INT_MIN, INT_MIN, 1e300, 1e-300, 2, 2},
        {16383, 1, 1e6, 1.0, 2846, 16134},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " at " + std::to_string(c.angle) + " zoom " +
                     std::to_string(c.zoom));
        int w = -7, h = -7;
        rotozoomSurfaceSize(c.w, c.h, c.angle, c.zoom, &w, &h);
        EXPECT_EQ(c.ew, w);
        EXPECT_EQ(c.eh, h);
        // The vertical factor takes no part, whatever it is.
        for (double zy : {c.zoom, 3.0, -0.0, kNaN}) {
            int wx = -7, hx = -7, wt = -7, ht = -7;
            double cz = 0, sz = 0;
            rotozoomSurfaceSizeXY(c.w, c.h, c.angle, c.zoom, zy, &wx, &hx);
            rotozoomSurfaceSizeTrig(c.w, c.h, c.angle, c.zoom, zy, &wt, &ht, &cz, &sz);
            EXPECT_EQ(w, wx);
            EXPECT_EQ(h, hx);
            EXPECT_EQ(w, wt);
            EXPECT_EQ(h, ht);
        }
    }
}

TEST(RotatedSize, TrigValuesCarryTheSignedZoom)
{
    int w = 0, h = 0;
    double cz = 0, sz = 0;
    rotozoomSurfaceSizeTrig(10, 10, 45.0, -1.0, -1.0, &w, &h, &cz, &sz);
    EXPECT_EQ(16, w);
    EXPECT_EQ(16, h);
    EXPECT_EQ(-0.7071067811865476, cz);
    EXPECT_EQ(-0.7071067811865475, sz);

    // Unclamped: a zoom of 0 gives zero values (and the minimum box).
    rotozoomSurfaceSizeTrig(10, 10, 30.0, 0.0, 1.0, &w, &h, &cz, &sz);
    EXPECT_EQ(0.0, cz);
    EXPECT_EQ(0.0, sz);
    EXPECT_EQ(2, w);
    rotozoomSurfaceSizeTrig(10, 10, kInf, 2.0, 1.0, &w, &h, &cz, &sz);
    EXPECT_TRUE(std::isnan(cz) && std::isnan(sz));
}
