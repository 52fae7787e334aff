// SPDX-License-Identifier: Zlib
// The peers' views of the shared target: a pixman image and a cairo context
// over the very same pixels.
#ifndef PELGRA_BENCH_PEERS_H
#define PELGRA_BENCH_PEERS_H

#include <cairo.h>
#include <pixman.h>

#include "bench.h"

namespace pbench {

pixman_image_t *targetPixman();
cairo_t *targetCairo();  // state reset by resetCairo()

// Back to a plain state: opaque workload colour, the given antialiasing,
// line width 1, butt caps, even-odd fill rule, operator OVER.
void resetCairo(cairo_antialias_t aa, double alpha = 1.0);
void flushCairo();
// The workloads' lines, each stroked on its own through pixel centres.
void cairoLines();

// AGG drawing the workloads' shapes onto the target (agg_peers.cpp): lines
// and circle outlines with its integer primitives, circles filled as
// spans (solid_ellipse), anti-aliased lines and circles with its outline
// renderer, polygons with its scanline rasterizer and binary scanlines.
void aggLines();
void aggAALines();
void aggCircles(bool fill, double alpha);
void aggAACircles();
void aggPolygons(int n);

// A canvas case: the target is cleared, setup() runs (untimed), then the
// timed runs draw onto the target.
void canvasCase(const std::string &key, const std::string &impl, Kind kind, const std::string &unit, double units,
                double goal, Tolerance tol, std::function<void()> setup, std::function<void()> run);

// Pelgra's row and its reference-path row of a canvas workload.
void pelgraCanvas(const std::string &key, const std::string &unit, double units, std::function<void()> run);

} // namespace pbench

#endif
