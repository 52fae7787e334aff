// SPDX-License-Identifier: Zlib
// Scaling: the separable filters within 1 of the same filter computed in
// double, the box filter equal to the exact rounded area mean at any
// factor, the pixel-art scalers' worked images, formats and palettes, the
// clip rectangle, and the refusals.
#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "fastpath_harness.h"
#include "interpose.h"
#include "pelgra_image.h"
#include "surfaces.h"
#include "transform/scale_p.h"
#include "transform/trig_p.h"
#include "transform_testing.h"

using namespace pgtest;

namespace {

const Format &kArgb = formatNamed("argb8888");

// ---- The filters in double ------------------------------------------------

double kernelAt(int filter, double t)
{
    const double a = std::fabs(t), pi = 3.14159265358979323846;
    switch (filter) {
    case PELGRA_FILTER_BICUBIC:
        return a < 1 ? 1.5 * a * a * a - 2.5 * a * a + 1 : a < 2 ? -0.5 * a * a * a + 2.5 * a * a - 4 * a + 2 : 0;
    case PELGRA_FILTER_LANCZOS3:
        return a == 0 ? 1 : a < 3 ? std::sin(pi * t) * std::sin(pi * t / 3) / (pi * pi * t * t / 3) : 0;
    default: return a < 1 ? 1 - a : 0;
    }
}

double radiusOf(int filter)
{
    return filter == PELGRA_FILTER_BICUBIC ? 2 : filter == PELGRA_FILTER_LANCZOS3 ? 3 : 1;
}

// Normalised weights of each output index, keyed by source index.
using Axis = std::vector<std::vector<std::pair<int, double>>>;

Axis axisRef(int filter, int S, int D)
{
    Axis axis(static_cast<std::size_t>(D));
    const auto clampAt = [](long i, int n) { return int(std::clamp<long>(i, 0, n - 1)); };
    for (int o = 0; o < D; ++o) {
        std::vector<double> w(std::size_t(S), 0.0);
        const int k = filter == PELGRA_FILTER_SHARP_BILINEAR ? std::max(1, D / S) : 1;
        if (k >= 2) {
            // Bilinear over the source enlarged k times by repetition.
            const int P = k * S;
            const double u = (o + 0.5) * P / D - 0.5, p = std::floor(u);
            w[std::size_t(clampAt(long(p), P) / k)] += 1 - (u - p);
            w[std::size_t(clampAt(long(p) + 1, P) / k)] += u - p;
        } else {
            const double s = std::max(1.0, double(S) / D), u = (o + 0.5) * S / D - 0.5, r = radiusOf(filter) * s;
            for (long i = long(std::floor(u - r)); i <= long(std::ceil(u + r)); ++i)
                w[std::size_t(clampAt(i, S))] += kernelAt(filter, (double(i) - u) / s);
        }
        double sum = 0;
        for (double v : w)
            sum += v;
        for (int i = 0; i < S; ++i)
            if (w[std::size_t(i)] != 0)
                axis[std::size_t(o)].emplace_back(i, w[std::size_t(i)] / sum);
    }
    return axis;
}

// Byte b of each result pixel, from the double filter.
Uint8 filteredRef(const TestSurface &src, const Axis &ax, const Axis &ay, int x, int y, int b)
{
    double v = 0;
    for (const auto &[j, wy] : ay[std::size_t(y)])
        for (const auto &[i, wx] : ax[std::size_t(x)])
            v += wy * wx * double(src.pixel(i, j) >> (8 * b) & 0xFF);
    return Uint8(std::clamp(std::lround(v), 0l, 255l));
}

// Byte b of the exact mean of the area a result pixel covers, rounded to
// nearest with halves up: in units where a source pixel is D long and a
// result pixel S long, the overlaps are whole numbers.
Uint8 boxRef(const TestSurface &src, int dw, int dh, int x, int y, int b)
{
    const auto overlap = [](long i, long o, long S, long D) {
        return std::max(0l, std::min((i + 1) * D, (o + 1) * S) - std::max(i * D, o * S));
    };
    long sum = 0;
    for (int j = 0; j < src.h(); ++j)
        for (int i = 0; i < src.w(); ++i)
            sum += overlap(j, y, src.h(), dh) * overlap(i, x, src.w(), dw) * long(src.pixel(i, j) >> (8 * b) & 0xFF);
    const long n = long(src.w()) * src.h();
    return Uint8((2 * sum + n) / (2 * n));
}

// A source with smooth areas, hard edges and noise.
void paint(TestSurface &s, Rng &rng)
{
    const int kind = rng.range(0, 2);
    for (int y = 0; y < s.h(); ++y)
        for (int x = 0; x < s.w(); ++x) {
            Uint32 v = rng.u32();
            if (kind == 1)
                v = Uint32(x * 255 / std::max(1, s.w() - 1)) * 0x01010101u ^ (y % 2 ? 0xFF00FF00u : 0);
            else if (kind == 2)
                v = (x + y) % 5 < 2 ? 0xFFFFFFFFu : 0xFF000000u;
            s.setPixel(x, y, v);
        }
}

struct Sizes {
    int sw, sh, dw, dh;
};

Sizes randomSizes(Rng &rng)
{
    const int sw = rng.range(1, 30), sh = rng.range(1, 30);
    const auto out = [&](int s) { return rng.range(0, 2) == 0 ? s * rng.range(1, 4) : rng.range(1, 70); };
    return Sizes{sw, sh, out(sw), out(sh)};
}

std::string describe(const Sizes &z)
{
    return std::to_string(z.sw) + "x" + std::to_string(z.sh) + " -> " + std::to_string(z.dw) + "x" +
           std::to_string(z.dh);
}

} // namespace

TEST(Scale, SeparableFiltersAreWithinOneOfTheExactFilter)
{
    for (const int filter : {PELGRA_FILTER_BILINEAR, PELGRA_FILTER_BICUBIC, PELGRA_FILTER_LANCZOS3,
                             PELGRA_FILTER_SHARP_BILINEAR}) {
        Rng rng(uint64_t(100 + filter));
        int exact = 0, total = 0;
        for (long n = 0; n < casesHere(60); ++n) {
            const Sizes z = randomSizes(rng);
            SCOPED_TRACE("filter " + std::to_string(filter) + " case " + std::to_string(n) + ": " + describe(z));
            TestSurface src(kArgb, z.sw, z.sh, rng.next()), dst(kArgb, z.dw, z.dh, rng.next(), mustLock());
            paint(src, rng);
            src.snapshot();
            ASSERT_EQ(0, pelgra_scale(src, dst, filter));
            EXPECT_TRUE(src.unchanged());
            EXPECT_TRUE(dst.unchangedOutsideClip());
            const Axis ax = axisRef(filter, z.sw, z.dw), ay = axisRef(filter, z.sh, z.dh);
            for (int y = 0; y < z.dh; ++y)
                for (int x = 0; x < z.dw; ++x)
                    for (int b = 0; b < 4; ++b) {
                        const int want = filteredRef(src, ax, ay, x, y, b), got = int(dst.pixel(x, y) >> (8 * b) & 0xFF);
                        ASSERT_LE(std::abs(want - got), 1) << "at " << x << "," << y << " byte " << b;
                        exact += want == got;
                        ++total;
                    }
        }
        // Off by one is the exception, not the rule.
        EXPECT_GT(exact, total * 9 / 10) << "filter " << filter;
    }
}

TEST(Scale, BoxIsTheRoundedMeanOfTheCoveredArea)
{
    Rng rng(7);
    for (long n = 0; n < casesHere(80); ++n) {
        Sizes z = randomSizes(rng);
        // Half the cases shrink by whole factors, where the mean is that of
        // the blocks.
        if (n % 2 == 0) {
            z.dw = std::max(1, z.sw / rng.range(1, 5));
            z.dh = std::max(1, z.sh / rng.range(1, 5));
            z.sw = z.dw * (z.sw / z.dw);
            z.sh = z.dh * (z.sh / z.dh);
        }
        SCOPED_TRACE("case " + std::to_string(n) + ": " + describe(z));
        TestSurface src(kArgb, z.sw, z.sh, rng.next()), dst(kArgb, z.dw, z.dh, rng.next());
        paint(src, rng);
        ASSERT_EQ(0, pelgra_scale(src, dst, PELGRA_FILTER_BOX));
        for (int y = 0; y < z.dh; ++y)
            for (int x = 0; x < z.dw; ++x)
                for (int b = 0; b < 4; ++b)
                    ASSERT_EQ(boxRef(src, z.dw, z.dh, x, y, b), dst.pixel(x, y) >> (8 * b) & 0xFF)
                        << "at " << x << "," << y << " byte " << b;
    }
    // Two by two: 1, 2, 3, 4 average to 2.5, which rounds up; 255 and 254
    // twice to 254.5, also up.
    TestSurface src(formatNamed("xrgb8888"), 2, 2, 1), dst(formatNamed("xrgb8888"), 1, 1, 2);
    src.setPixel(0, 0, 0x01FFFF);
    src.setPixel(1, 0, 0x02FEFF);
    src.setPixel(0, 1, 0x03FF00);
    src.setPixel(1, 1, 0x04FE00);
    ASSERT_EQ(0, pelgra_scale(src, dst, PELGRA_FILTER_BOX));
    EXPECT_EQ(0x03FF80u, dst.pixel(0, 0) & 0xFFFFFF);
}

TEST(Scale, SameSizeCopiesAndWholeFactorsRepeatPixels)
{
    for (const Format &fmt : allFormats())
        for (int filter = PELGRA_FILTER_NEAREST; filter <= PELGRA_FILTER_SHARP_BILINEAR; ++filter) {
            SCOPED_TRACE(std::string(fmt.name) + " filter " + std::to_string(filter));
            TestSurface src(fmt, 7, 5, 3), dst(fmt, 7, 5, 4);
            if (fmt.bits == 8)
                SDL_SetColors(dst, src.get()->format->palette->colors, 0, 256);
            // A pixel-art scaler at the same size samples its enlarged image
            // away from the corners it changes only on a flat image.
            if (filter == PELGRA_FILTER_SCALE2X || filter == PELGRA_FILTER_SCALE3X)
                continue;
            const std::vector<Uint32> before = pixelsOf(dst);
            ASSERT_EQ(0, pelgra_scale(src, dst, filter));
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 7; ++x) {
                    const Uint32 a = src.pixel(x, y), b = dst.pixel(x, y);
                    if (fmt.bits == 8) {
                        const SDL_Color *pal = src.get()->format->palette->colors;
                        ASSERT_TRUE(pal[a].r == pal[b].r && pal[a].g == pal[b].g && pal[a].b == pal[b].b);
                        continue;
                    }
                    // The bits that no mask covers keep their values.
                    const Uint32 covered = fmt.rmask | fmt.gmask | fmt.bmask | fmt.amask;
                    ASSERT_EQ((a & covered) | (before[std::size_t(y * 7 + x)] & ~covered), b) << x << "," << y;
                }
        }
    // Sharp bilinear at a whole factor is pixel repetition, as nearest is.
    TestSurface src(kArgb, 5, 3, 8), sharp(kArgb, 15, 9, 9), nearest(kArgb, 15, 9, 10);
    ASSERT_EQ(0, pelgra_scale(src, sharp, PELGRA_FILTER_SHARP_BILINEAR));
    ASSERT_EQ(0, pelgra_scale(src, nearest, PELGRA_FILTER_NEAREST));
    EXPECT_TRUE(samePixels(sharp, nearest));
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 15; ++x)
            ASSERT_EQ(src.pixel(x / 3, y / 3), nearest.pixel(x, y));
}

TEST(Scale, PixelArtScalersMakeTheirWorkedImages)
{
    const Uint32 X = 0xFF000000, O = 0xFFFFFFFF;
    TestSurface src(kArgb, 2, 2, 1);
    src.setPixel(0, 0, X);
    src.setPixel(1, 0, O);
    src.setPixel(0, 1, O);
    src.setPixel(1, 1, X);
    // A diagonal keeps its thickness and loses its steps.
    const char *twice[] = {"XXOO", "XOXO", "OXOX", "OOXX"};
    const char *thrice[] = {"XXXOOO", "XXOXOO", "XOOXXO", "OXXOOX", "OOXOXX", "OOOXXX"};
    struct Case {
        int filter, size;
        const char *const *rows;
    };
    for (const Case &c : {Case{PELGRA_FILTER_SCALE2X, 4, twice}, Case{PELGRA_FILTER_SCALE3X, 6, thrice}}) {
        SCOPED_TRACE(c.filter);
        TestSurface dst(kArgb, c.size, c.size, 2);
        ASSERT_EQ(0, pelgra_scale(src, dst, c.filter));
        for (int y = 0; y < c.size; ++y)
            for (int x = 0; x < c.size; ++x)
                ASSERT_EQ(c.rows[y][x] == 'X' ? X : O, dst.pixel(x, y)) << x << "," << y;
        // At other sizes the enlarged image is sampled at the pixel centres:
        // twice its size repeats each of its pixels twice.
        TestSurface big(kArgb, 2 * c.size, 2 * c.size, 3);
        ASSERT_EQ(0, pelgra_scale(src, big, c.filter));
        for (int y = 0; y < 2 * c.size; ++y)
            for (int x = 0; x < 2 * c.size; ++x)
                ASSERT_EQ(dst.pixel(x / 2, y / 2), big.pixel(x, y)) << x << "," << y;
    }
}

TEST(Scale, FormatsConvertThroughEightBitChannels)
{
    // 5 and 6 bits widen by repeating their bits: 565 white is 255s, and a
    // missing alpha is 255; each comes back as it was.
    TestSurface src(formatNamed("rgb565"), 3, 1, 1), dst(formatNamed("rgba8888"), 3, 1, 2),
        back(formatNamed("argb1555"), 3, 1, 3);
    src.setPixel(0, 0, 0xFFFF);
    src.setPixel(1, 0, 0x8410);  // 16, 32, 16 of 31, 63, 31
    src.setPixel(2, 0, 0x0000);
    ASSERT_EQ(0, pelgra_scale(src, dst, PELGRA_FILTER_LANCZOS3));
    EXPECT_EQ(0xFFFFFFFFu, dst.pixel(0, 0));
    EXPECT_EQ(0x848284FFu, dst.pixel(1, 0));
    EXPECT_EQ(0x000000FFu, dst.pixel(2, 0));
    ASSERT_EQ(0, pelgra_scale(dst, back, PELGRA_FILTER_BICUBIC));
    EXPECT_EQ(0xFFFFu, back.pixel(0, 0));
    EXPECT_EQ(0xC210u, back.pixel(1, 0));
    EXPECT_EQ(0x8000u, back.pixel(2, 0));
    // Storing rounds to the nearest channel value: 7 of 255 is 0.85 of 31
    // and 1.73 of 63.
    TestSurface dim(formatNamed("rgba8888"), 1, 1, 4), narrow(formatNamed("rgb565"), 1, 1, 5);
    dim.setPixel(0, 0, 0x070707FF);
    ASSERT_EQ(0, pelgra_scale(dim, narrow, PELGRA_FILTER_NEAREST));
    EXPECT_EQ(0x0841u, narrow.pixel(0, 0));
}

TEST(Scale, PaletteResultsAreNearestColoursNotAveragedIndices)
{
    // Columns of white (index 0) and black (index 1) halve to mid grey,
    // which the palette has at index 2; the mean of the indices, 0 or 1,
    // would be white or black.
    TestSurface src(formatNamed("pal8"), 8, 4, 1), dst(formatNamed("pal8"), 4, 2, 2);
    SDL_Color colors[3] = {{255, 255, 255, 0}, {0, 0, 0, 0}, {128, 128, 128, 0}};
    SDL_SetColors(src, colors, 0, 3);
    src.get()->format->palette->ncolors = 3;
    SDL_SetColors(dst, colors, 0, 3);
    dst.get()->format->palette->ncolors = 3;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            src.setPixel(x, y, Uint32(x % 2));
    for (const int filter : {PELGRA_FILTER_BOX, PELGRA_FILTER_BILINEAR, PELGRA_FILTER_LANCZOS3}) {
        SCOPED_TRACE(filter);
        ASSERT_EQ(0, pelgra_scale(src, dst, filter));
        for (const Uint32 v : pixelsOf(dst))
            ASSERT_EQ(2u, v);
    }
    // An index past the palette's end reads as black.
    TestSurface wide(kArgb, 1, 1, 3);
    TestSurface one(formatNamed("pal8"), 1, 1, 4);
    one.setPixel(0, 0, 200);
    one.get()->format->palette->ncolors = 3;
    ASSERT_EQ(0, pelgra_scale(one, wide, PELGRA_FILTER_NEAREST));
    EXPECT_EQ(0xFF000000u, wide.pixel(0, 0));
}

TEST(Scale, OnlyTheClipRectangleIsWritten)
{
    Rng rng(5);
    TestSurface src(kArgb, 9, 7, 1);
    paint(src, rng);
    for (int filter = PELGRA_FILTER_NEAREST; filter <= PELGRA_FILTER_SHARP_BILINEAR; ++filter) {
        SCOPED_TRACE(filter);
        TestSurface whole(kArgb, 20, 13, 2), clipped(kArgb, 20, 13, 3);
        clipped.setClipRaw(-4, 3, 11, 200);
        ASSERT_EQ(0, pelgra_scale(src, whole, filter));
        ASSERT_EQ(0, pelgra_scale(src, clipped, filter));
        EXPECT_TRUE(clipped.unchangedOutside(SDL_Rect{0, 3, 7, 10}));
        for (int y = 3; y < 13; ++y)
            for (int x = 0; x < 7; ++x)
                ASSERT_EQ(whole.pixel(x, y), clipped.pixel(x, y));
    }
}

TEST(Scale, RefusalsWriteNothing)
{
    TestSurface src(kArgb, 6, 5, 1), dst(kArgb, 4, 4, 2, mustLock());
    Uint8 packed[64] = {};
    SDL_Surface *nibbles = SDL_CreateRGBSurfaceFrom(packed, 8, 8, 4, 4, 0, 0, 0, 0);
    SDL_Surface *empty = SDL_CreateRGBSurfaceFrom(packed, 0, 3, 32, 0, 0xFF, 0xFF00, 0xFF0000, 0);
    // A view of dst's own pixels.
    SDL_Surface *view = SDL_CreateRGBSurfaceFrom(dst.row(1), 4, 2, 32, dst.pitch(), 0xFF, 0xFF00, 0xFF0000, 0);
    ASSERT_TRUE(nibbles && empty && view);
    struct Case {
        const char *name;
        SDL_Surface *from, *to;
        int filter;
    };
    const Case cases[] = {
        {"null source", nullptr, dst, PELGRA_FILTER_NEAREST},
        {"null target", src, nullptr, PELGRA_FILTER_NEAREST},
        {"same surface", dst, dst, PELGRA_FILTER_NEAREST},
        {"overlapping pixels", view, dst, PELGRA_FILTER_BILINEAR},
        {"filter -1", src, dst, -1},
        {"filter past the last", src, dst, PELGRA_FILTER_SHARP_BILINEAR + 1},
        {"packed source", nibbles, dst, PELGRA_FILTER_BOX},
        {"packed target", src, nibbles, PELGRA_FILTER_BOX},
        {"empty source", empty, dst, PELGRA_FILTER_BOX},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(-1, pelgra_scale(c.from, c.to, c.filter));
        EXPECT_TRUE(dst.unchanged());
        EXPECT_EQ(0, dst.get()->locked);
    }
    // Nothing to write is no error.
    EXPECT_EQ(0, pelgra_scale(src, empty, PELGRA_FILTER_LANCZOS3));
    dst.setClip(10, 10, 3, 3);
    EXPECT_EQ(0, pelgra_scale(src, dst, PELGRA_FILTER_LANCZOS3));
    EXPECT_TRUE(dst.unchanged());
    dst.setClip(0, 0, 4, 4);
    {
        InterposeScope scope;
        interpose.failLocks = 1;
        EXPECT_EQ(-1, pelgra_scale(src, dst, PELGRA_FILTER_BICUBIC));
        EXPECT_TRUE(dst.unchanged());
    }
    SDL_FreeSurface(nibbles);
    SDL_FreeSurface(empty);
    SDL_FreeSurface(view);
}

TEST(Scale, WeightsAreTheSameEverywhere)
{
    // The polynomial sine agrees with the library's to far below a weight's
    // last bit, and is exact where the kernels need zero.
    for (int i = -400; i <= 400; ++i) {
        const double x = i / 100.0;
        ASSERT_NEAR(std::sin(3.14159265358979323846 * x), pelgra::sinPi(x), 1e-12) << x;
    }
    for (int n = -4; n <= 4; ++n)
        EXPECT_EQ(0.0, pelgra::sinPi(n));
    // Each output's weights sum to one exactly, also where edges fold them.
    const std::pair<int, int> kAxes[] = {{1, 9}, {2, 3}, {5, 17}, {1024, 333}, {512, 1536}, {40, 1}, {3, 2}};
    for (const int filter : {PELGRA_FILTER_BILINEAR, PELGRA_FILTER_BICUBIC, PELGRA_FILTER_LANCZOS3,
                             PELGRA_FILTER_SHARP_BILINEAR})
        for (const auto &[s, d] : kAxes) {
            pelgra::AxisWeights w;
            ASSERT_TRUE(w.build(filter, s, d));
            for (int o = 0; o < d; ++o) {
                int sum = 0;
                for (int k = 0; k < w.taps(); ++k)
                    sum += w.weights(o)[k];
                ASSERT_EQ(pelgra::kWeightOne, sum) << filter << " " << s << "->" << d << " at " << o;
                ASSERT_TRUE(w.first(o) >= 0 && w.first(o) + w.taps() <= s);
            }
        }
}
