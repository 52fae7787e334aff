// SPDX-License-Identifier: Zlib
// The data several workloads share: W2's box positions (also W14's and
// W17's), W4's lines (also W5's and W15's), W6's circles (also W12's) and
// W7's polygons (also W13's).
#include "bench.h"

namespace pbench {

const std::vector<Box> &boxes()
{
    static const std::vector<Box> v = [] {
        SplitMix64 rng(2);
        std::vector<Box> out(kBoxes);
        for (Box &b : out)
            b = {Sint16(rng.range(0, kWidth - kBox)), Sint16(rng.range(0, kHeight - kBox))};
        return out;
    }();
    return v;
}

const std::vector<Line> &lines()
{
    static const std::vector<Line> v = [] {
        SplitMix64 rng(4);
        std::vector<Line> out(kLines);
        for (Line &l : out)
            l = {Sint16(rng.range(0, kWidth - 1)), Sint16(rng.range(0, kHeight - 1)),
                 Sint16(rng.range(0, kWidth - 1)), Sint16(rng.range(0, kHeight - 1))};
        return out;
    }();
    return v;
}

const std::vector<Circle> &circles()
{
    static const std::vector<Circle> v = [] {
        SplitMix64 rng(6);
        std::vector<Circle> out(kCircles);
        for (Circle &c : out)
            c = {Sint16(rng.range(0, kWidth - 1)), Sint16(rng.range(0, kHeight - 1)), Sint16(rng.range(5, 100))};
        return out;
    }();
    return v;
}

const std::vector<Polygon> &polygons(int n)
{
    static std::vector<Polygon> v[11];
    if (v[n].empty()) {
        SplitMix64 rng(7 + uint64_t(n));
        v[n].resize(kPolygons);
        for (Polygon &p : v[n])
            for (int i = 0; i < n; ++i) {
                p.vx[i] = Sint16(rng.range(0, kWidth - 1));
                p.vy[i] = Sint16(rng.range(0, kHeight - 1));
            }
    }
    return v[n];
}

} // namespace pbench
