// SPDX-License-Identifier: Zlib
// Rotation with zoom: whole targets against the mapping computed directly
// per pixel, the neighbour table on a hand-worked fixture, the threshold and
// worked turns, every format, the colour-key background, and positions that
// wrap on very wide sources.
#include <array>
#include <climits>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "probes.h"
#include "surfaces.h"
#include "transform_testing.h"

using namespace pgtest;

namespace {

using Coord = std::pair<int, int>;

// c00, c01, c10, c11 of an interpolated position, the corners first.
std::array<Coord, 4> neighbourRef(int xs, int ys, int w1, int h1)
{
    const bool left = xs == -1, right = xs == w1, top = ys == -1, bottom = ys == h1;
    if ((left || right) && (top || bottom)) {
        const Coord c{left ? 0 : w1, top ? 0 : h1};
        return {c, c, c, c};
    }
    if (left)
        return {Coord{0, ys}, Coord{0, ys}, Coord{0, ys}, Coord{0, ys + 1}};
    if (top)
        return {Coord{xs, 0}, Coord{xs, 0}, Coord{xs, 0}, Coord{xs + 1, 0}};
    if (right)
        return {Coord{w1, ys}, Coord{w1, ys}, Coord{w1, ys + 1}, Coord{w1, ys + 1}};
    if (bottom)
        return {Coord{xs, h1}, Coord{xs + 1, h1}, Coord{xs + 1, h1}, Coord{xs + 1, h1}};
    return {Coord{xs, ys}, Coord{xs + 1, ys}, Coord{xs, ys + 1}, Coord{xs + 1, ys + 1}};
}

// The target a rotation should leave, from `before` (the pixels it starts
// with), computing every position straight from its formula.
std::vector<Uint32> transformRef(const SDL_Surface *src, std::vector<Uint32> before, int dw, int dh, Rotation r,
                                 bool flipX, bool flipY, bool smooth)
{
    const int sw = src->w, sh = src->h;
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
            const Position p = r.at(sw, sh, dw, dh, x, y);
            Uint32 &out = before[std::size_t(y) * dw + x];
            if (!smooth) {
                const int64_t xs = flipX ? int64_t(sw) - 1 - p.xs() : p.xs();
                const int64_t ys = flipY ? int64_t(sh) - 1 - p.ys() : p.ys();
                if (xs >= 0 && xs < sw && ys >= 0 && ys < sh)
                    out = rawAt(src, int(xs), int(ys));
            } else if (p.xs() >= -1 && p.xs() < sw && p.ys() >= -1 && p.ys() < sh) {
                std::array<Uint32, 4> c;
                const auto n = neighbourRef(p.xs(), p.ys(), sw - 1, sh - 1);
                for (int k = 0; k < 4; ++k) {
                    EXPECT_TRUE(n[k].first >= 0 && n[k].first < sw && n[k].second >= 0 && n[k].second < sh);
                    c[k] = rawAt(src, n[k].first, n[k].second);
                }
                out = bilinearRef(c[0], c[1], c[2], c[3], p.fx(), p.fy());
            }
        }
    return before;
}

// The steps rotozoomSurfaceXY derives for a magnitude zoom >= 0.001.
Rotation stepsFor(int dw, int dh, double angle, double zoom)
{
    const double rad = angle * 0.017453292519943295;
    const double k = 65536 / (zoom * zoom);
    return Rotation{dw / 2, dh / 2, int(k * (zoom * std::sin(rad))), int(k * (zoom * std::cos(rad)))};
}

std::vector<Uint32> zeroes(const SDL_Surface *s) { return std::vector<Uint32>(std::size_t(s->w) * s->h, 0); }

} // namespace

TEST(TransformRGBA, WholeTargetsMatchTheDirectMapping)
{
    Rng rng(7);
    const Coord sources[] = {{1, 1}, {1, 4}, {5, 1}, {6, 4}, {9, 7}, {2, 2}};
    const Coord targets[] = {{2, 2}, {8, 6}, {13, 11}};
    const int hostile[] = {INT_MIN, INT_MAX, 0, 65536, -65536, 1, -1};
    const Format &fmt = formatNamed("rgba8888");
    const Format &pal = formatNamed("pal8");
    for (const Coord &s : sources)
        for (const Coord &d : targets)
            for (int trial = 0; trial < 12; ++trial) {
                // Mostly real turns about the centre, sometimes any ints.
                const double angle = rng.range(-360000, 360000) / 1000.0;
                const double zoom = rng.range(200, 3000) / 1000.0;
                Rotation r = stepsFor(d.first, d.second, angle, zoom);
                if (trial >= 9) {
                    r.centerX = hostile[rng.next() % 7];
                    r.sinStep = hostile[rng.next() % 7];
                    r.cosStep = int(rng.u32());
                }
                const int mode = trial % 8;
                const bool smooth = mode & 1, flipX = mode & 2, flipY = mode & 4;
                SCOPED_TRACE(std::to_string(s.first) + "x" + std::to_string(s.second) + " to " +
                             std::to_string(d.first) + "x" + std::to_string(d.second) + " trial " +
                             std::to_string(trial));
                TestSurface src(fmt, s.first, s.second, 10 + trial), dst(fmt, d.first, d.second, 20 + trial);
                const auto before = pixelsOf(dst.get());
                dst.snapshot();
                transformSurfaceRGBA(src, dst, r.centerX, r.centerY, r.sinStep, r.cosStep, flipX, flipY, smooth);
                EXPECT_TRUE(samePixels(transformRef(src, before, d.first, d.second, r, flipX, flipY, smooth),
                                       pixelsOf(dst.get()), d.first));
                EXPECT_TRUE(dst.unchangedOutside(SDL_Rect{0, 0, Uint16(d.first), Uint16(d.second)}));
                EXPECT_TRUE(src.unchanged());

                // The 8-bit form: nearest pixel on the key, never mirrored.
                TestSurface srcY(pal, s.first, s.second, 30 + trial), dstY(pal, d.first, d.second, 40 + trial);
                srcY.get()->format->colorkey = 0xABCD00 | Uint32(trial);
                transformSurfaceY(srcY, dstY, r.centerX, r.centerY, r.sinStep, r.cosStep);
                const std::vector<Uint32> key(std::size_t(d.first) * d.second, Uint32(trial));
                EXPECT_TRUE(samePixels(transformRef(srcY, key, d.first, d.second, r, false, false, false),
                                       pixelsOf(dstY.get()), d.first));
            }
}

TEST(TransformRGBA, InterpolatedBandAndEdgesUseTheirOwnNeighbours)
{
    // A 2 x 2 source sampled at -0.5, 0.25, 1.0 and 1.75 on both axes:
    // band corners and edges (left of and above the source), the inside,
    // the right edge, the bottom edge and the far corners.
    const Format &fmt = formatNamed("argb8888");
    TestSurface src(fmt, 2, 2, 1), dst(fmt, 4, 4, 2);
    const Uint32 rest = 0xFF005500;
    src.setPixel(0, 0, rest | 0);
    src.setPixel(1, 0, rest | 100);
    src.setPixel(0, 1, rest | 200);
    src.setPixel(1, 1, rest | 40);
    transformSurfaceRGBA(src, dst, 2, 2, 0, 49152, 0, 0, 1);
    const Uint32 expected[4][4] = {
        {0, 12, 100, 100}, {25, 58, 85, 85}, {200, 160, 40, 40}, {200, 70, 40, 40}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(rest | expected[y][x], dst.pixel(x, y)) << x << "," << y;
    // Identity steps sampling -1, 0, 1 and 2: the band left of and above
    // the source is written, nothing at 2 (right of or below it); without
    // interpolation only the source itself.
    for (int smooth = 0; smooth < 2; ++smooth) {
        TestSurface out(fmt, 4, 4, 5);
        transformSurfaceRGBA(src, out, 2, 2, 0, 65536, 0, 0, smooth);
        EXPECT_TRUE(out.unchangedOutside(smooth ? SDL_Rect{0, 0, 3, 3} : SDL_Rect{1, 1, 2, 2}));
        if (smooth) {
            EXPECT_EQ(src.pixel(0, 0), out.pixel(0, 0));
        }
        EXPECT_EQ(src.pixel(1, 1), out.pixel(2, 2));
    }
}

TEST(Rotozoom, ThresholdAndWorkedTurns)
{
    const Format &fmt = formatNamed("argb8888");
    TestSurface src(fmt, 4, 4, 60);
    // At or below 0.001 degrees (and NaN) nothing turns: an exact copy.
    for (double angle : {0.001, -0.001, 0.0, -0.0, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(angle);
        Owned r(rotozoomSurface(src, angle, 1.0, 0));
        ASSERT_TRUE(r);
        ASSERT_EQ(4, r->w);
        ASSERT_EQ(4, r->h);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(src.pixel(x, y), rawAt(r.get(), x, y));
    }
    // Just above it: a 6 x 6 box with sinStep 1 and cosStep 65535.
    Owned tilt(rotozoomSurface(src, 0.0011, 1.0, 0));
    ASSERT_TRUE(tilt);
    ASSERT_EQ(6, tilt->w);
    ASSERT_EQ(6, tilt->h);
    EXPECT_TRUE(samePixels(transformRef(src, zeroes(tilt.get()), 6, 6, Rotation{3, 3, 1, 65535}, false, false, false),
                           pixelsOf(tilt.get()), 6));

    // A quarter turn is counter-clockwise: target (x, y) = source (4 - y, x);
    // row 0 falls on source column 4 and is not written.
    Owned quarter(rotozoomSurface(src, 90.0, 1.0, 0));
    ASSERT_TRUE(quarter);
    ASSERT_EQ(4, quarter->w);
    ASSERT_EQ(4, quarter->h);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(y == 0 ? 0u : src.pixel(4 - y, x), rawAt(quarter.get(), x, y)) << x << "," << y;

    // A 1 x 1 source gives a 2 x 2 box at any angle.
    TestSurface one(fmt, 1, 1, 61);
    for (double angle : {0.5, 45.0, -170.0, 1e6}) {
        Owned r(rotozoomSurface(one, angle, 1.0, 1));
        ASSERT_TRUE(r);
        EXPECT_EQ(2, r->w);
        EXPECT_EQ(2, r->h);
    }
}

TEST(Rotozoom, SignedAndTinyFactors)
{
    const Format &fmt = formatNamed("xrgb8888");
    TestSurface src(fmt, 10, 6, 70);
    struct Case {
        const char *what;
        double zx, zy;
        int smooth;
        int w, h;
        Rotation steps;
        bool flipX, flipY;
    };
    const Case cases[] = {
        // Interpolating: mirroring is dropped; sin of the converted 30
        // degrees is just below 0.5, so sinStep is one below 16384.
        {"-2.0, 0.5 smooth", -2.0, 0.5, 1, 24, 22, {12, 11, 16383, 28377}, false, false},
        {"-2.0, 0.5 nearest", -2.0, 0.5, 0, 24, 22, {12, 11, 16383, 28377}, true, false},
        // zoomX raised to 0.001 with K = 6.5536e10.
        {"0.0001, -3.0", 0.0001, -3.0, 0, 2, 2, {1, 1, 32767999, 56755840}, false, true},
        {"-1 nearest", -1.0, -1.0, 0, 12, 12, stepsFor(12, 12, 30.0, 1.0), true, true},
        {"-1 smooth", -1.0, -1.0, 1, 12, 12, stepsFor(12, 12, 30.0, 1.0), false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Owned r(rotozoomSurfaceXY(src, 30.0, c.zx, c.zy, c.smooth));
        ASSERT_TRUE(r);
        ASSERT_EQ(c.w, r->w);
        ASSERT_EQ(c.h, r->h);
        EXPECT_TRUE(samePixels(transformRef(src, zeroes(r.get()), c.w, c.h, c.steps, c.flipX, c.flipY, c.smooth),
                               pixelsOf(r.get()), c.w));
    }
    // Position (5, 3) of the tiny case, mirrored top to bottom.
    Owned tiny(rotozoomSurfaceXY(src, 30.0, 0.0001, -3.0, 0));
    EXPECT_EQ(src.pixel(5, 2), rawAt(tiny.get(), 1, 1));

    // The vertical factor only mirrors on the rotating path.
    Owned a(rotozoomSurfaceXY(src, 30.0, 1.0, 2.0, 1)), b(rotozoomSurface(src, 30.0, 1.0, 1));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(b->w, a->w);
    EXPECT_TRUE(samePixels(pixelsOf(b.get()), pixelsOf(a.get()), b->w));
}

TEST(Rotozoom, EveryFormatThroughItsWorkingSource)
{
    for (const Format &fmt : allFormats())
        for (int smooth = 0; smooth < 2; ++smooth) {
            SCOPED_TRACE(std::string(fmt.name) + " smooth " + std::to_string(smooth));
            TestSurface src(fmt, 9, 7, 80);
            src.get()->format->colorkey = 0x1C3;  // not enabled
            Owned copy = fmt.bits == 8 || fmt.bits == 32 ? nullptr : convertedCopy(src);
            const SDL_Surface *working = copy ? copy.get() : src.get();
            Owned r(rotozoomSurface(src, 30.0, 1.3, smooth));
            ASSERT_TRUE(r);
            ASSERT_EQ(14, r->w);
            ASSERT_EQ(12, r->h);
            const Rotation steps = stepsFor(14, 12, 30.0, 1.3);
            EXPECT_TRUE(hasResultSettings(r.get(), src));
            if (fmt.bits == 8) {
                // The key's low byte everywhere nothing falls, also past
                // each row's end; no interpolation.
                const std::vector<Uint32> key(14 * 12, 0xC3);
                EXPECT_TRUE(samePixels(transformRef(working, key, 14, 12, steps, false, false, false),
                                       pixelsOf(r.get()), 14));
                ASSERT_EQ(16, r->pitch);
                for (int y = 0; y < 12; ++y)
                    for (int x = 14; x < r->pitch; ++x)
                        ASSERT_EQ(0xC3, static_cast<const Uint8 *>(r->pixels)[y * r->pitch + x]);
                EXPECT_EQ(0xC3u, rawAt(r.get(), 0, 0));
            } else {
                const Uint32 masks[4] = {fmt.rmask, fmt.gmask, fmt.bmask, fmt.amask};
                EXPECT_TRUE(hasMasks(r.get(), fmt.bits == 32 ? masks : kCopyMasks));
                EXPECT_TRUE(samePixels(transformRef(working, zeroes(r.get()), 14, 12, steps, false, false, smooth),
                                       pixelsOf(r.get()), 14));
            }
            EXPECT_TRUE(src.unchanged());
        }
}

TEST(Rotozoom, WidePositionsWrapButStayInsideTheSource)
{
    // Caller-made surfaces wider than 32767 pixels: positions wrap in 32
    // bits and every read is still tested against the source.
    if (!makesWideSurfaces())
        GTEST_SKIP() << "SDL here makes no surface 16384 pixels wide or wider";
    TestSurface wide(formatNamed("pal8"), 40000, 2, 90), dst(formatNamed("pal8"), 64, 4, 91);
    const Rotation r{-20, 1, 3 << 16, 700 << 16};
    transformSurfaceY(wide, dst, r.centerX, r.centerY, r.sinStep, r.cosStep);
    const std::vector<Uint32> key(64 * 4, wide.get()->format->colorkey & 0xFF);
    EXPECT_TRUE(samePixels(transformRef(wide, key, 64, 4, r, false, false, false), pixelsOf(dst.get()), 64));

    TestSurface row(formatNamed("argb8888"), 40000, 1, 92), out(formatNamed("argb8888"), 64, 3, 93);
    for (int mode = 0; mode < 4; ++mode) {
        out.snapshot();
        const auto before = pixelsOf(out.get());
        transformSurfaceRGBA(row, out, -20, 1, 1 << 16, 700 << 16, mode & 2, 0, mode & 1);
        EXPECT_TRUE(samePixels(transformRef(row, before, 64, 3, Rotation{-20, 1, 1 << 16, 700 << 16}, mode & 2, false,
                                            mode & 1),
                               pixelsOf(out.get()), 64));
        EXPECT_TRUE(out.unchangedOutside(SDL_Rect{0, 0, 64, 3}));
    }

    // The operation refuses what would wrap: a column of 33000 pixels at a
    // slight tilt reaches 16.16 positions beyond 2^31; 30000 do not.
    TestSurface tall(formatNamed("argb8888"), 1, 30000, 94), taller(formatNamed("argb8888"), 1, 33000, 95);
    Owned fits(rotozoomSurface(tall, 0.01, 1.0, 0));
    ASSERT_TRUE(fits);
    ASSERT_EQ(6, fits->w);
    ASSERT_EQ(30000, fits->h);
    EXPECT_TRUE(samePixels(transformRef(tall, zeroes(fits.get()), 6, 30000, stepsFor(6, 30000, 0.01, 1.0), false,
                                        false, false),
                           pixelsOf(fits.get()), 6));
    EXPECT_EQ(nullptr, rotozoomSurface(taller, 0.01, 1.0, 0));
}
