// SPDX-License-Identifier: Zlib
// Affine transforms: the matrix helpers; which pixels a transform draws
// (those whose centre maps inside the part) and with which colour, against
// an independent inverse mapping; exact copies, shifts and quarter turns;
// the anti-aliased coverage against an independent area; blending, colour
// keys, the clip rectangle; and the refusals, with nothing allocated.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "fastpath_harness.h"
#include "interpose.h"
#include "pelgra_image.h"
#include "pelgra_vector.h"
#include "surfaces.h"
#include "transform_testing.h"

using namespace pgtest;

namespace {

const Format &kArgb = formatNamed("argb8888");
const Format &kXrgb = formatNamed("xrgb8888");

using Matrix = std::array<double, 6>;

Matrix rotation(double degrees, double cx, double cy, double scale = 1.0, double tx = 0, double ty = 0)
{
    Matrix r, s, m;
    EXPECT_EQ(0, pelgra_matrix_rotate(r.data(), degrees, cx, cy));
    EXPECT_EQ(0, pelgra_matrix_scale(s.data(), scale, scale * 0.8));
    EXPECT_EQ(0, pelgra_matrix_compose(m.data(), s.data(), r.data()));
    m[2] += tx;
    m[5] += ty;
    return m;
}

// Where the centre of target pixel (x, y) lands in the part, in long
// double from the matrix itself.
struct Back {
    long double u, v;
};
Back back(const Matrix &m, int x, int y)
{
    const long double a = m[0], b = m[1], c = m[2], d = m[3], e = m[4], f = m[5];
    const long double det = a * e - b * d, px = x + 0.5L - c, py = y + 0.5L - f;
    return Back{(e * px - b * py) / det, (a * py - d * px) / det};
}

// A source whose every red byte is at least 128, over a target whose red
// bytes are below 128, so that each drawn pixel shows.
void brightSource(TestSurface &s, Rng &rng)
{
    for (int y = 0; y < s.h(); ++y)
        for (int x = 0; x < s.w(); ++x)
            s.setPixel(x, y, (rng.u32() | 0xFF800000u));
}
void darkTarget(TestSurface &s)
{
    for (int y = 0; y < s.h(); ++y)
        for (int x = 0; x < s.w(); ++x)
            s.setPixel(x, y, s.pixel(x, y) & 0xFF7FFFFFu);
    s.snapshot();
}

Uint32 channel(Uint32 v, int shift) { return v >> shift & 0xFF; }

} // namespace

TEST(Matrix, HelpersBuildComposeAndInvert)
{
    Matrix m;
    ASSERT_EQ(0, pelgra_matrix_identity(m.data()));
    EXPECT_EQ((Matrix{1, 0, 0, 0, 1, 0}), m);
    ASSERT_EQ(0, pelgra_matrix_translate(m.data(), 3, -2));
    EXPECT_EQ((Matrix{1, 0, 3, 0, 1, -2}), m);
    // Whole quarter turns are exact, counter-clockwise as displayed: the
    // point right of the pivot goes up.
    ASSERT_EQ(0, pelgra_matrix_rotate(m.data(), 90, 10, 20));
    EXPECT_EQ((Matrix{0, 1, -10, -1, 0, 30}), m);
    ASSERT_EQ(0, pelgra_matrix_rotate(m.data(), -630, 0, 0));
    EXPECT_EQ((Matrix{0, 1, 0, -1, 0, 0}), m);
    ASSERT_EQ(0, pelgra_matrix_rotate(m.data(), 30, 0, 0));
    EXPECT_NEAR(std::cos(M_PI / 6), m[0], 1e-13);
    EXPECT_NEAR(std::sin(M_PI / 6), m[1], 1e-13);
    // First scale, then move: compose applies its first argument first.
    Matrix s, t, st, inv, round;
    pelgra_matrix_scale(s.data(), 2, 3);
    pelgra_matrix_translate(t.data(), 5, 7);
    ASSERT_EQ(0, pelgra_matrix_compose(st.data(), s.data(), t.data()));
    EXPECT_EQ((Matrix{2, 0, 5, 0, 3, 7}), st);
    ASSERT_EQ(0, pelgra_matrix_compose(s.data(), s.data(), t.data()));  // in place
    EXPECT_EQ(st, s);
    const Matrix skew = rotation(37, 4, -9, 1.7, 11, 13);
    ASSERT_EQ(0, pelgra_matrix_invert(inv.data(), skew.data()));
    ASSERT_EQ(0, pelgra_matrix_compose(round.data(), skew.data(), inv.data()));
    const Matrix id{1, 0, 0, 0, 1, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(id[std::size_t(i)], round[std::size_t(i)], 1e-12) << i;

    // Refusals leave the output alone.
    Matrix keep{9, 9, 9, 9, 9, 9};
    const Matrix singular{1, 2, 3, 2, 4, 5}, nan{1, 0, NAN, 0, 1, 0};
    EXPECT_EQ(-1, pelgra_matrix_invert(keep.data(), singular.data()));
    EXPECT_EQ(-1, pelgra_matrix_invert(keep.data(), nan.data()));
    EXPECT_EQ(-1, pelgra_matrix_rotate(keep.data(), INFINITY, 0, 0));
    EXPECT_EQ(-1, pelgra_matrix_scale(keep.data(), 1e308, NAN));
    EXPECT_EQ(-1, pelgra_matrix_compose(keep.data(), nan.data(), id.data()));
    EXPECT_EQ(-1, pelgra_matrix_translate(nullptr, 1, 1));
    EXPECT_EQ(-1, pelgra_matrix_invert(keep.data(), nullptr));
    // A product beyond double is not finite either.
    const Matrix big{1e300, 0, 0, 0, 1e300, 0};
    EXPECT_EQ(-1, pelgra_matrix_compose(keep.data(), big.data(), big.data()));
    EXPECT_EQ((Matrix{9, 9, 9, 9, 9, 9}), keep);
}

TEST(Transform, DrawsExactlyThePixelsWhoseCentreMapsInside)
{
    Rng rng(31);
    for (long n = 0; n < casesHere(60); ++n) {
        SCOPED_TRACE("case " + std::to_string(n));
        const int sw = rng.range(1, 20), sh = rng.range(1, 20);
        TestSurface src(kArgb, sw, sh, rng.next()), dst(kXrgb, 40, 36, rng.next(), n % 2 ? mustLock() : SurfaceOptions{});
        brightSource(src, rng);
        darkTarget(dst);
        const SDL_Rect part{Sint16(rng.range(-3, sw - 1)), Sint16(rng.range(-3, sh - 1)), Uint16(rng.range(1, sw + 3)),
                            Uint16(rng.range(1, sh + 3))};
        const Matrix m = rotation(rng.range(-360, 360) * 0.5, rng.range(0, 10), rng.range(0, 10),
                                  0.4 + rng.range(0, 20) * 0.1, rng.range(0, 20), rng.range(0, 20));
        ASSERT_EQ(0, pelgra_transform(src, &part, dst, m.data(), PELGRA_FILTER_NEAREST, PELGRA_BLEND_SOURCE));
        EXPECT_EQ(0, dst.get()->locked);
        const int u0 = std::max(0, -int(part.x)), v0 = std::max(0, -int(part.y));
        const int u1 = std::min(int(part.w), sw - part.x), v1 = std::min(int(part.h), sh - part.y);
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 40; ++x) {
                const Back b = back(m, x, y);
                // Centres within a hair of an edge may fall either way.
                const long double e = 1e-9L;
                if (std::fabs(b.u - u0) < e || std::fabs(b.u - u1) < e || std::fabs(b.v - v0) < e ||
                    std::fabs(b.v - v1) < e)
                    continue;
                const bool inside = b.u > u0 && b.u < u1 && b.v > v0 && b.v < v1;
                const Uint32 got = dst.pixel(x, y);
                if (!inside) {
                    ASSERT_LT(channel(got, 16), 128u) << "drawn outside at " << x << "," << y;
                    continue;
                }
                ASSERT_GE(channel(got, 16), 128u) << "not drawn at " << x << "," << y;
                if (std::fabs(b.u - std::round(b.u)) < e || std::fabs(b.v - std::round(b.v)) < e)
                    continue;
                const Uint32 want = src.pixel(part.x + int(std::floor(b.u)), part.y + int(std::floor(b.v)));
                ASSERT_EQ(want & 0xFFFFFF, got & 0xFFFFFF) << "at " << x << "," << y;
            }
    }
}

TEST(Transform, CopiesShiftsAndQuarterTurnsAreExactWithEveryFilter)
{
    Rng rng(4);
    TestSurface src(kArgb, 7, 5, 9);
    for (int filter : {PELGRA_FILTER_NEAREST, PELGRA_FILTER_BILINEAR, PELGRA_FILTER_BICUBIC}) {
        SCOPED_TRACE(filter);
        // A part of the source moved by whole pixels: just that part, there.
        TestSurface dst(kArgb, 12, 10, 1);
        const SDL_Rect part{2, 1, 4, 3};
        Matrix t;
        pelgra_matrix_translate(t.data(), 5, 6);
        ASSERT_EQ(0, pelgra_transform(src, &part, dst, t.data(), filter, PELGRA_BLEND_SOURCE));
        EXPECT_TRUE(dst.unchangedOutside(SDL_Rect{5, 6, 4, 3}));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                ASSERT_EQ(src.pixel(2 + x, 1 + y), dst.pixel(5 + x, 6 + y));
        // A quarter turn about the middle of the whole source is
        // pelgra_rotate90's result, placed where the turn puts it.
        TestSurface turned(kArgb, 5, 7, 2);
        // About (3.5, 3.5), source column 6 becomes target row 0.
        Matrix r;
        pelgra_matrix_rotate(r.data(), 90, 3.5, 3.5);
        Owned expected(pelgra_rotate90(src, 1));
        ASSERT_EQ(0, pelgra_transform(src, nullptr, turned, r.data(), filter, PELGRA_BLEND_SOURCE));
        EXPECT_TRUE(samePixels(pixelsOf(expected.get()), pixelsOf(turned.get()), 5));
    }
}

TEST(Transform, InterpolationFollowsItsRules)
{
    // A scale by 8 puts every phase of the fractions on a pixel centre.
    Rng rng(8);
    TestSurface src(kArgb, 4, 3, 1);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            src.setPixel(x, y, rng.u32());
    Matrix m;
    pelgra_matrix_scale(m.data(), 8, 8);
    TestSurface lin(kArgb, 32, 24, 2), cub(kArgb, 32, 24, 3);
    ASSERT_EQ(0, pelgra_transform(src, nullptr, lin, m.data(), PELGRA_FILTER_BILINEAR, PELGRA_BLEND_SOURCE));
    ASSERT_EQ(0, pelgra_transform(src, nullptr, cub, m.data(), PELGRA_FILTER_BICUBIC, PELGRA_BLEND_SOURCE));
    const auto at = [&](int i, int j, int shift) {
        return int(channel(src.pixel(std::clamp(i, 0, 3), std::clamp(j, 0, 2)), shift));
    };
    const auto cr = [](double t) {
        t = std::fabs(t);
        return t < 1 ? 1.5 * t * t * t - 2.5 * t * t + 1 : t < 2 ? -0.5 * t * t * t + 2.5 * t * t - 4 * t + 2 : 0;
    };
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x) {
            // Position (x + 0.5) / 8 - 0.5 in source pixels, fractions of 256.
            const int s = (2 * x + 1) * 16 - 128, t = (2 * y + 1) * 16 - 128;
            const int i = s >> 8, j = t >> 8, fx = s & 255, fy = t & 255;
            for (int shift = 0; shift < 32; shift += 8) {
                const int v = at(i, j, shift) * (256 - fx) * (256 - fy) + at(i + 1, j, shift) * fx * (256 - fy) +
                              at(i, j + 1, shift) * (256 - fx) * fy + at(i + 1, j + 1, shift) * fx * fy;
                ASSERT_EQ(Uint32((v + 32768) >> 16), channel(lin.pixel(x, y), shift)) << x << "," << y;
                double c = 0;
                for (int r = -1; r <= 2; ++r)
                    for (int k = -1; k <= 2; ++k)
                        c += cr(k - fx / 256.0) * cr(r - fy / 256.0) * at(i + k, j + r, shift);
                const int want = int(std::clamp(std::lround(c), 0l, 255l));
                ASSERT_LE(std::abs(want - int(channel(cub.pixel(x, y), shift))), 1) << x << "," << y;
            }
        }
}

TEST(Transform, AntialiasedCoverageIsTheAreaInside)
{
    // White through SOURCE onto black without alpha: each channel of the
    // result is the coverage itself. A shift by a quarter pixel covers
    // three quarters and one quarter of the pixels at the ends.
    TestSurface src(kXrgb, 6, 4, 1);
    src.fillPixels(0xFFFFFF);
    {
        TestSurface dst(kXrgb, 8, 1, 2);
        dst.fillPixels(0);
        Matrix t;
        pelgra_matrix_translate(t.data(), 0.25, 0);
        const SDL_Rect row{0, 0, 2, 1};
        ASSERT_EQ(0, pelgra_transform(src, &row, dst, t.data(), PELGRA_FILTER_NEAREST,
                                      PELGRA_BLEND_SOURCE | PELGRA_TRANSFORM_ANTIALIAS));
        EXPECT_EQ((std::vector<Uint32>{0xBFBFBF, 0xFFFFFF, 0x404040, 0, 0, 0, 0, 0}), pixelsOf(dst));
    }
    Rng rng(12);
    for (long n = 0; n < casesHere(40); ++n) {
        SCOPED_TRACE("case " + std::to_string(n));
        TestSurface dst(kXrgb, 24, 24, 2);
        dst.fillPixels(0);
        dst.snapshot();
        const Matrix m = rotation(rng.range(0, 720) * 0.5, 3, 2, 0.6 + rng.range(0, 25) * 0.1, 12, 12);
        ASSERT_EQ(0, pelgra_transform(src, nullptr, dst, m.data(), PELGRA_FILTER_BILINEAR,
                                      PELGRA_BLEND_SOURCE | PELGRA_TRANSFORM_ANTIALIAS));
        // The area of each pixel at an edge by sampling it on a grid of
        // 128 x 128 points.
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                const int got = int(channel(dst.pixel(x, y), 0));
                if (got == 0 || got == 255)
                    continue;
                int in = 0;
                for (int j = 0; j < 128; ++j)
                    for (int i = 0; i < 128; ++i) {
                        const Back b = back(m, x, y);
                        const Matrix &a = m;
                        const long double det = a[0] * a[4] - a[1] * a[3];
                        const long double dx = (i + 0.5L) / 128 - 0.5L, dy = (j + 0.5L) / 128 - 0.5L;
                        const long double u = b.u + (a[4] * dx - a[1] * dy) / det, v = b.v + (a[0] * dy - a[3] * dx) / det;
                        in += u >= 0 && u < 6 && v >= 0 && v < 4;
                    }
                const int area = (in * 255 + 8192) / 16384;
                // Sampling errs by up to about a point per edge crossing.
                ASSERT_LE(std::abs(area - got), 3) << "at " << x << "," << y;
            }
    }
}

TEST(Transform, BlendingColourKeysAndTheClipRectangle)
{
    // OVER by default: half-transparent white over black gives mid grey;
    // alpha 0 and the colour key leave the target alone.
    TestSurface src(kArgb, 3, 1, 1), dst(kXrgb, 3, 1, 2);
    src.setPixel(0, 0, 0x80FFFFFF);
    src.setPixel(1, 0, 0x00FFFFFF);
    src.setPixel(2, 0, 0xFF123456);
    dst.fillPixels(0);
    dst.snapshot();
    Matrix id;
    pelgra_matrix_identity(id.data());
    ASSERT_EQ(0, pelgra_transform(src, nullptr, dst, id.data(), PELGRA_FILTER_NEAREST, 0));
    EXPECT_EQ(0x808080u, dst.pixel(0, 0));
    EXPECT_EQ(0u, dst.pixel(1, 0));
    EXPECT_EQ(0x123456u, dst.pixel(2, 0));
    dst.fillPixels(0);
    SDL_SetColorKey(src, SDL_SRCCOLORKEY, 0xFF123456);
    ASSERT_EQ(0, pelgra_transform(src, nullptr, dst, id.data(), PELGRA_FILTER_NEAREST, PELGRA_BLEND_OVER));
    EXPECT_EQ(0u, dst.pixel(2, 0));

    // Only the clip rectangle is written, whatever the map covers.
    TestSurface big(kArgb, 9, 9, 3), clipped(kArgb, 30, 30, 4);
    clipped.setClip(4, 6, 10, 5);
    const Matrix m = rotation(20, 4, 4, 2.5, 5, 2);
    ASSERT_EQ(0, pelgra_transform(big, nullptr, clipped, m.data(), PELGRA_FILTER_BICUBIC,
                                  PELGRA_BLEND_OVER | PELGRA_TRANSFORM_ANTIALIAS));
    EXPECT_TRUE(clipped.unchangedOutsideClip());
    EXPECT_FALSE(clipped.changedPixels().empty());
}

TEST(Transform, RefusalsDrawNothingAndNothingIsAllocated)
{
    TestSurface src(kArgb, 8, 8, 1), dst(kArgb, 8, 8, 2, mustLock());
    Uint8 packed[64] = {};
    SDL_Surface *nibbles = SDL_CreateRGBSurfaceFrom(packed, 8, 8, 4, 4, 0, 0, 0, 0);
    SDL_Surface *view = SDL_CreateRGBSurfaceFrom(dst.row(2), 8, 3, 32, dst.pitch(), 0xFF, 0xFF00, 0xFF0000, 0);
    ASSERT_TRUE(nibbles && view);
    const Matrix id{1, 0, 0, 0, 1, 0}, flat{1, 2, 0, 2, 4, 0}, nan{1, 0, 0, 0, NAN, 0}, inf{1, 0, INFINITY, 0, 1, 0};
    struct Case {
        const char *name;
        SDL_Surface *from, *to;
        const double *m;
        int filter, flags;
    };
    const Case cases[] = {
        {"null source", nullptr, dst, id.data(), PELGRA_FILTER_NEAREST, 0},
        {"null target", src, nullptr, id.data(), PELGRA_FILTER_NEAREST, 0},
        {"null matrix", src, dst, nullptr, PELGRA_FILTER_NEAREST, 0},
        {"same surface", dst, dst, id.data(), PELGRA_FILTER_NEAREST, 0},
        {"shared pixels", view, dst, id.data(), PELGRA_FILTER_NEAREST, 0},
        {"packed source", nibbles, dst, id.data(), PELGRA_FILTER_NEAREST, 0},
        {"determinant 0", src, dst, flat.data(), PELGRA_FILTER_NEAREST, 0},
        {"NaN", src, dst, nan.data(), PELGRA_FILTER_BILINEAR, 0},
        {"infinity", src, dst, inf.data(), PELGRA_FILTER_BILINEAR, 0},
        {"Lanczos", src, dst, id.data(), PELGRA_FILTER_LANCZOS3, 0},
        {"unknown mode", src, dst, id.data(), PELGRA_FILTER_NEAREST, 5},
        {"unknown flag", src, dst, id.data(), PELGRA_FILTER_NEAREST, 0x200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        InterposeScope scope;
        EXPECT_EQ(-1, pelgra_transform(c.from, nullptr, c.to, c.m, c.filter, c.flags));
        EXPECT_TRUE(dst.unchanged());
        EXPECT_EQ(0, dst.get()->locked);
    }
    {
        InterposeScope scope;
        interpose.failLocks = 1;
        EXPECT_EQ(-1, pelgra_transform(src, nullptr, dst, id.data(), PELGRA_FILTER_NEAREST, 0));
        EXPECT_TRUE(dst.unchanged());
    }
    // Parts off the source and maps off the target draw nothing and are
    // no error.
    const SDL_Rect off{20, 0, 5, 5};
    const Matrix away{1, 0, 1e9, 0, 1, 0};
    EXPECT_EQ(0, pelgra_transform(src, &off, dst, id.data(), PELGRA_FILTER_NEAREST, 0));
    EXPECT_EQ(0, pelgra_transform(src, nullptr, dst, away.data(), PELGRA_FILTER_NEAREST, 0));
    EXPECT_TRUE(dst.unchanged());
    // Nothing is allocated by a call that draws.
    InterposeScope scope;
    const Matrix m = rotation(33, 4, 4, 1.3, 1, 0);
    EXPECT_EQ(0, pelgra_transform(src, nullptr, dst, m.data(), PELGRA_FILTER_BICUBIC, PELGRA_TRANSFORM_ANTIALIAS));
    EXPECT_EQ(0, interpose.allocCalls);
    EXPECT_EQ(0, interpose.createSurfaceCalls);
    EXPECT_FALSE(dst.changedPixels().empty());
    SDL_FreeSurface(nibbles);
    SDL_FreeSurface(view);
}
