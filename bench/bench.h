// SPDX-License-Identifier: Zlib
// Shared pieces of the benchmark program: the fixed-seed generator, the
// drawing target shared with the peers, output images and their checks, and
// the registry of cases that the table is printed from.
#ifndef PELGRA_BENCH_BENCH_H
#define PELGRA_BENCH_BENCH_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "SDL.h"
#include "core/splitmix64_p.h"

namespace pbench {

// splitmix64: the same data on every compiler and standard library.
class SplitMix64 {
public:
    explicit SplitMix64(uint64_t seed) : gen_(seed) {}
    uint64_t next() { return gen_.next(); }
    // Uniform in lo..hi inclusive (the modulo bias is far below noise).
    int range(int lo, int hi) { return lo + int(next() % uint64_t(hi - lo + 1)); }

private:
    pelgra::SplitMix64 gen_;
};

// The drawing target of every workload: 1024x768 XRGB8888, pitch 4096.
constexpr int kWidth = 1024, kHeight = 768;
constexpr Uint8 kR = 0x33, kG = 0x99, kB = 0xCC;
constexpr Uint32 kOpaque = 0x3399CCFFu, kHalf = 0x3399CC80u; // packed 0xRRGGBBAA

SDL_Surface *makeXrgb(int w, int h);  // exits on failure
SDL_Surface *target();                // the shared 1024x768 target
SDL_Surface *randomImage(int side, uint64_t seed);  // side x side XRGB noise
void clearSurface(SDL_Surface *s);    // all pixels black

// A copy of a 32-bit output, for the check.
struct Image {
    int w = 0, h = 0;
    std::vector<Uint32> px;
};
Image capture(const SDL_Surface *s);

// How far a peer's output may stray from the baseline: a pixel mismatches
// when one of its colour channels differs by more than `channel`; at most
// `mismatch` of the pixels may, and the total ink (sum of colour channels)
// must lie within inkLo..inkHi times the baseline's.
struct Tolerance {
    int channel = 0;
    double mismatch = 0.0;
    double inkLo = 1.0, inkHi = 1.0;
};

// One row of a workload: Pelgra, its reference paths, a peer (another
// library or plain code doing the same work), a physical limit (memset,
// memcpy), or a part of Pelgra's own call (its inner routine into a ready
// target, the target's creation). The best peer of a workload is the
// fastest of its peers.
enum class Kind { Pelgra, Reference, Peer, Limit, Part };

struct Case {
    std::string key;   // workload, e.g. "W2.fill-box64"
    std::string impl;  // "Pelgra", "Pelgra ref", "pixman_fill", ...
    Kind kind = Kind::Peer;
    std::string unit;  // what one unit of work is: "box", "line", "byte"
    double units = 1;  // units per run
    double goal = 0;   // required Pelgra/peer ratio, 0 if none
    Tolerance tol;     // peers only; Pelgra must equal its reference path
    // A peer row that shows the figure of another case ("key/impl") instead
    // of running its own, for a limit that many rows compare with.
    std::string figureOf;
    std::function<void()> prepare;     // before the timed runs (untimed)
    std::function<void()> run;         // one run of the whole workload
    std::function<Image()> produce;    // a fresh output for the check
    std::function<void()> finish;      // after the timed runs (untimed)
};

// Growth cases: cost of one call over a range of sizes.
struct GrowthCase {
    std::string family;  // "boxColor opaque"
    std::string unit;    // "pixel"
    double size;         // units of work per call
    std::string label;   // "16", "64x64"
    std::function<void()> prepare;
    std::function<void()> run;  // one call (or a fixed batch, see calls)
    double calls = 1;           // calls per run
};

// The data several workloads share (workload_data.cpp), from fixed seeds.
constexpr int kBoxes = 10000, kLines = 10000, kCircles = 10000, kPolygons = 1000;
constexpr int kBox = 64;
struct Box { Sint16 x, y; };       // a 64x64 box wholly inside the target
struct Line { Sint16 x1, y1, x2, y2; };  // both ends anywhere in the target
struct Circle { Sint16 x, y, r; };  // centre anywhere, radius 5..100
struct Polygon { Sint16 vx[10], vy[10]; };
const std::vector<Box> &boxes();
const std::vector<Line> &lines();
const std::vector<Circle> &circles();
const std::vector<Polygon> &polygons(int n);  // n vertices, 3 to 10

void addCase(Case c);
void addGrowth(GrowthCase g);
std::vector<Case> &cases();
std::vector<GrowthCase> &growthCases();

void registerMemoryWorkloads();
void registerDrawWorkloads();
void registerImageWorkloads();
void registerImageFamilyWorkloads();
void registerTextWorkloads();
void registerGrowth();
void registerVectorWorkloads();
void registerStrokeWorkloads();

// Selects Pelgra's fast paths (true) or its reference paths (false).
void usePelgraFastPaths(bool fast);

} // namespace pbench

#endif
