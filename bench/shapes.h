// SPDX-License-Identifier: Zlib
// The shapes of the drawing workloads (draw_workloads.cpp makes them), drawn
// alike by Pelgra and by every peer.
#ifndef PELGRA_BENCH_SHAPES_H
#define PELGRA_BENCH_SHAPES_H

#include <vector>

#include "SDL.h"

namespace pbench {

constexpr int kBox = 64;

struct Box { Sint16 x, y; };
struct Line { Sint16 x1, y1, x2, y2; };
struct Circle { Sint16 x, y, r; };
struct Polygon { Sint16 vx[10], vy[10]; };

const std::vector<Box> &boxes();           // W2, W3: 64x64 boxes wholly inside
const std::vector<Line> &lines();          // W4, W5
const std::vector<Circle> &circles();      // W6
const std::vector<Polygon> &polygons(int n);  // W7: n = 3 or 10 vertices

} // namespace pbench

#endif
