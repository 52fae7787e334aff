// SPDX-License-Identifier: Zlib
// The C++ layer against the C calls it wraps: the same pixels and bytes,
// 0 as true and -1 as false, NULL as an empty SurfacePtr that frees
// nothing, and containers whose sizes disagree refused with nothing
// written. Built as C++17 and as C++20.
#include <array>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "interpose.h"
#include "pelgra.hpp"
#include "surfaces.h"

using pgtest::formatNamed;
using pgtest::interpose;
using pgtest::InterposeScope;
using pgtest::TestSurface;

namespace {

// Copies w * BytesPerPixel bytes from each row and skips the rest of the pitch, because padding
// bytes carry no pixels and may differ between two equal surfaces. A 13x7 surface at 32 bits gives
// 7 runs of 52 bytes, 364 in all. The result holds no dimensions, so callers compare w and h
// separately. The surface must be non-null with its pixels readable without a lock.
std::vector<Uint8> bytesOf(const SDL_Surface *s)
{
    const auto *p = static_cast<const Uint8 *>(s->pixels);
    std::vector<Uint8> out;
    for (int y = 0; y < s->h; ++y)
        out.insert(out.end(), p + std::ptrdiff_t(y) * s->pitch,
                   p + std::ptrdiff_t(y) * s->pitch + std::ptrdiff_t(s->w) * s->format->BytesPerPixel);
    return out;
}

// A small 32-bit source with a pattern, freed by the test.
pelgra::SurfacePtr patternSurface(int w, int h)
{
    pelgra::SurfacePtr s(SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u));
    // The product wraps modulo 2^32, which is well defined for Uint32. The multiplier has a
    // different value in each byte, so the four channels vary separately, alpha included: pixel
    // (0,0) is 0 and pixel (1,0) is 37 * 0x01030507 = 0x256FBA03. A swapped channel or a shifted
    // pixel therefore shows up in a byte comparison.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            reinterpret_cast<Uint32 *>(static_cast<Uint8 *>(s->pixels) + y * s->pitch)[x] =
                Uint32(x * 37 + y * 101) * 0x01030507u;
    return s;
}

} // namespace

TEST(CppSurfaces, WrappersOwnWhatTheCCallsReturn)
{
    auto src = patternSurface(13, 7);
    // One wrapper and the C call it stands for, both reduced to a function of the source surface
    // so that a single loop can run them. The remaining arguments are baked into the two lambdas
    // and must stay identical within a pair, or the comparison fails for a reason that has nothing
    // to do with the wrapper.
    struct Case {
        const char *name;
        std::function<pelgra::SurfacePtr(SDL_Surface *)> wrapped;
        std::function<SDL_Surface *(SDL_Surface *)> plain;
    };
    const std::vector<Case> cases = {
        {"zoomSurface", [](SDL_Surface *s) { return pelgra::zoomSurface(s, 2.5, -1.5, 1); },
         [](SDL_Surface *s) { return ::zoomSurface(s, 2.5, -1.5, 1); }},
        {"rotozoomSurface", [](SDL_Surface *s) { return pelgra::rotozoomSurface(s, 33.0, 1.25, 1); },
         [](SDL_Surface *s) { return ::rotozoomSurface(s, 33.0, 1.25, 1); }},
        {"rotozoomSurfaceXY", [](SDL_Surface *s) { return pelgra::rotozoomSurfaceXY(s, -70.0, 2.0, -1.0, 0); },
         [](SDL_Surface *s) { return ::rotozoomSurfaceXY(s, -70.0, 2.0, -1.0, 0); }},
        {"shrinkSurface", [](SDL_Surface *s) { return pelgra::shrinkSurface(s, 3, 2); },
         [](SDL_Surface *s) { return ::shrinkSurface(s, 3, 2); }},
        {"pelgra_rotate90", [](SDL_Surface *s) { return pelgra::rotate90(s, -1); },
         [](SDL_Surface *s) { return ::pelgra_rotate90(s, -1); }},
        {"pelgra_flip", [](SDL_Surface *s) { return pelgra::flip(s, 1, 1); },
         [](SDL_Surface *s) { return ::pelgra_flip(s, 1, 1); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The reference surface is a raw pointer made outside the counting scope and released by
        // hand at the end of the loop body, so its release does not mix with the one being
        // counted.
        SDL_Surface *expected = c.plain(src.get());
        ASSERT_NE(expected, nullptr);
        {
            InterposeScope scope;
            pelgra::SurfacePtr got = c.wrapped(src.get());
            // Fatal rather than EXPECT, because the lines below dereference the result.
            ASSERT_TRUE(got);
            // Sizes are compared before bytes: a 2x6 and a 6x2 result could flatten to the same
            // number of bytes.
            EXPECT_EQ(got->w, expected->w);
            EXPECT_EQ(got->h, expected->h);
            EXPECT_EQ(bytesOf(got.get()), bytesOf(expected));
            // The count is read just before the reset, so surfaces that the call itself may have
            // freed while working are left out, and the difference of one belongs to the owned
            // result.
            const long freedBefore = interpose.freeSurfaceCalls;
            got.reset();
            EXPECT_EQ(interpose.freeSurfaceCalls, freedBefore + 1) << "the result is freed with SDL_FreeSurface";
        }
        SDL_FreeSurface(expected);
    }
}

// Each returned SurfacePtr is a temporary destroyed at the end of its own statement, so by the
// last line the empty pointers have all run their destructors. A deleter that called
// SDL_FreeSurface on null would show in the final count.
TEST(CppSurfaces, NullResultsAreEmptyAndFreeNothing)
{
    auto src = patternSurface(4, 4);
    InterposeScope scope;
    EXPECT_FALSE(pelgra::zoomSurface(nullptr, 2.0, 2.0, 0));
    EXPECT_FALSE(pelgra::rotozoomSurface(nullptr, 10.0, 1.0, 1));
    EXPECT_FALSE(pelgra::rotozoomSurfaceXY(nullptr, 10.0, 1.0, 1.0, 1));
    // Here the source is valid and the factor of 0 is what gets refused, so the null comes from
    // the argument and not from the surface.
    EXPECT_FALSE(pelgra::shrinkSurface(src.get(), 0, 1));
    EXPECT_FALSE(pelgra::rotate90(nullptr, 1));
    EXPECT_FALSE(pelgra::flip(nullptr, 1, 0));
    // The arguments of the next call are good, so its empty result comes from the surface creation
    // being made to fail: running out of memory has to look the same to the caller as a refusal.
    interpose.failCreateSurfaceAt = 1;
    EXPECT_FALSE(pelgra::zoomSurface(src.get(), 2.0, 2.0, 0));
    EXPECT_EQ(interpose.freeSurfaceCalls, 0);
}

TEST(CppSurfaceLock, LocksOnlyWhatMustBeLockedAndReportsFailure)
{
    InterposeScope scope;
    TestSurface plain(formatNamed("argb8888"), 4, 4, 1);
    // Same format and size as the other surface, but flagged as needing a lock; that flag is what
    // separates the two halves of the test.
    TestSurface locked(formatNamed("argb8888"), 4, 4, 2, pgtest::mustLock());
    {
        pelgra::SurfaceLock lock(plain);
        EXPECT_TRUE(lock.ok());
        EXPECT_FALSE(lock.held());
    }
    EXPECT_EQ(interpose.lockCalls, 0);
    {
        pelgra::SurfaceLock lock(locked);
        EXPECT_TRUE(lock);
        EXPECT_TRUE(lock.held());
        EXPECT_EQ(interpose.lockCalls, 1);
        EXPECT_EQ(interpose.unlockCalls, 0);
    }
    // The unlock happened in the guard's destructor, when the block above closed; inside the block
    // the count was still 0.
    EXPECT_EQ(interpose.unlockCalls, 1);

    interpose.failLocks = 1;
    {
        // The attempt is still counted, which takes lockCalls from 1 to 2, while unlockCalls stays
        // at 1. Unlocking after a failed lock would unbalance the surface's lock count.
        pelgra::SurfaceLock lock(locked);
        EXPECT_FALSE(lock.ok());
        EXPECT_FALSE(lock.held());
    }
    EXPECT_EQ(interpose.lockCalls, 2);
    EXPECT_EQ(interpose.unlockCalls, 1) << "a failed lock is not released";
    EXPECT_FALSE(pelgra::SurfaceLock(nullptr).ok());
}

namespace {

// Draws with a wrapper on one surface and with the C call on another of the
// same seed, and compares: same pixels, and true exactly when C gave 0.
void sameAsC(const std::function<bool(SDL_Surface *)> &wrapped, const std::function<int(SDL_Surface *)> &plain)
{
    // Three pixel sizes, 4, 2 and 1 bytes, the last one indexed through a palette.
    for (const char *format : {"argb8888", "rgb565", "pal8"}) {
        SCOPED_TRACE(format);
        // The shared seed gives both surfaces the same starting pixels. That matters because
        // translucent colours blend with what is already there, and because pixels outside the
        // shape are compared as well.
        TestSurface a(formatNamed(format), 40, 30, 7);
        TestSurface b(formatNamed(format), 40, 30, 7);
        // The clip covers columns 2 to 34 and rows 3 to 27 of the 40x30 surface, so shapes that
        // reach column 37 or row 29 are cut by it. Both surfaces need the same rectangle.
        a.setClip(2, 3, 33, 25);
        b.setClip(2, 3, 33, 25);
        const bool ok = wrapped(a);
        const int result = plain(b);
        // The two results are compared with each other, not with true, so the helper also serves
        // calls that are refused: then both sides must report failure and the pixels must still
        // agree.
        EXPECT_EQ(ok, result == 0);
        EXPECT_TRUE(pgtest::samePixels(a, b));
    }
}

} // namespace

TEST(CppContainers, PolygonsAndCurvesDrawWhatTheCCallsDraw)
{
    // The same kind of coordinates are held in a vector, a std::array and a plain array, and the
    // calls below mix them, so the wrappers have to take the count from differing container types.
    // Points such as (-5, 18) and (20, -4) lie off the surface, which brings clipping into the
    // comparison.
    const std::vector<Sint16> vx = {3, 37, 30, -5, 20};
    const std::array<Sint16, 5> vy = {{2, 6, 29, 18, -4}};
    const Sint16 cx[5] = {3, 37, 30, -5, 20};
    const int n = 5;
    auto pattern = patternSurface(5, 3);
    sameAsC([&](SDL_Surface *s) { return pelgra::polygonColor(s, vx, vy, 0x11AA33FFu); },
            [&](SDL_Surface *s) { return ::polygonColor(s, vx.data(), vy.data(), n, 0x11AA33FFu); });
    sameAsC([&](SDL_Surface *s) { return pelgra::polygonRGBA(s, cx, vy, 9, 8, 7, 128); },
            [&](SDL_Surface *s) { return ::polygonRGBA(s, cx, vy.data(), n, 9, 8, 7, 128); });
    sameAsC([&](SDL_Surface *s) { return pelgra::aapolygonColor(s, vx, vy, 0xC0FFEE80u); },
            [&](SDL_Surface *s) { return ::aapolygonColor(s, vx.data(), vy.data(), n, 0xC0FFEE80u); });
    sameAsC([&](SDL_Surface *s) { return pelgra::aapolygonRGBA(s, vx, vy, 1, 2, 3, 255); },
            [&](SDL_Surface *s) { return ::aapolygonRGBA(s, vx.data(), vy.data(), n, 1, 2, 3, 255); });
    sameAsC([&](SDL_Surface *s) { return pelgra::filledPolygonColor(s, vx, vy, 0x8040C07Fu); },
            [&](SDL_Surface *s) { return ::filledPolygonColor(s, vx.data(), vy.data(), n, 0x8040C07Fu); });
    sameAsC([&](SDL_Surface *s) { return pelgra::filledPolygonRGBA(s, vx, cx, 200, 100, 50, 255); },
            [&](SDL_Surface *s) { return ::filledPolygonRGBA(s, vx.data(), cx, n, 200, 100, 50, 255); });
    sameAsC([&](SDL_Surface *s) { return pelgra::texturedPolygon(s, vx, vy, pattern.get(), -3, 4); },
            [&](SDL_Surface *s) { return ::texturedPolygon(s, vx.data(), vy.data(), n, pattern.get(), -3, 4); });
    sameAsC([&](SDL_Surface *s) { return pelgra::bezierColor(s, vx, vy, 6, 0xFFFFFF90u); },
            [&](SDL_Surface *s) { return ::bezierColor(s, vx.data(), vy.data(), n, 6, 0xFFFFFF90u); });
    sameAsC([&](SDL_Surface *s) { return pelgra::bezierRGBA(s, vx, vy, 3, 255, 0, 0, 255); },
            [&](SDL_Surface *s) { return ::bezierRGBA(s, vx.data(), vy.data(), n, 3, 255, 0, 0, 255); });
    // The C calls' own refusals come back as false: too few vertices, too
    // few steps.
    const std::vector<Sint16> two = {1, 2};
    // Both containers hold two entries, so the size check passes and the call goes on to C; the
    // answer compared here is the C function's own.
    sameAsC([&](SDL_Surface *s) { return pelgra::filledPolygonColor(s, two, two, 0xFFFFFFFFu); },
            [&](SDL_Surface *s) { return ::filledPolygonColor(s, two.data(), two.data(), 2, 0xFFFFFFFFu); });
    sameAsC([&](SDL_Surface *s) { return pelgra::bezierColor(s, vx, vy, 1, 0xFFFFFFFFu); },
            [&](SDL_Surface *s) { return ::bezierColor(s, vx.data(), vy.data(), n, 1, 0xFFFFFFFFu); });

    // Four control values, sampled below the range, at 0, between points, just under the count of
    // 4, at 4 and beyond it. Exact equality is right for these doubles because both sides should
    // be the same computation on the same input. The const_cast is there because the C function
    // takes a non-const pointer.
    const std::vector<double> coords = {0.0, 10.0, -4.0, 7.5};
    for (double t : {-1.0, 0.0, 0.3, 1.7, 3.99, 4.0, 9.0})
        EXPECT_EQ(pelgra::evaluateBezier(coords, t), ::evaluateBezier(const_cast<double *>(coords.data()), 4, t));
    // With no elements there is nothing to evaluate, and the wrapper gives 0.0.
    EXPECT_EQ(pelgra::evaluateBezier(std::vector<double>{}, 0.5), 0.0);
}

TEST(CppContainers, VertexArraysOfDifferentSizesDrawNothing)
{
    // Four x values against three y values. A count taken from the longer container would make the
    // C call read past the end of the shorter one. The polygonRGBA case passes them the other way
    // round, so a check that looked at one direction alone would be caught.
    const std::vector<Sint16> vx = {1, 30, 15, 2};
    const std::vector<Sint16> vy = {1, 5, 25};
    auto pattern = patternSurface(2, 2);
    const std::vector<std::function<bool(SDL_Surface *)>> calls = {
        [&](SDL_Surface *s) { return pelgra::polygonColor(s, vx, vy, 0xFFFFFFFFu); },
        [&](SDL_Surface *s) { return pelgra::polygonRGBA(s, vy, vx, 1, 1, 1, 1); },
        [&](SDL_Surface *s) { return pelgra::aapolygonColor(s, vx, vy, 0xFFFFFFFFu); },
        [&](SDL_Surface *s) { return pelgra::aapolygonRGBA(s, vx, vy, 1, 1, 1, 1); },
        [&](SDL_Surface *s) { return pelgra::filledPolygonColor(s, vx, vy, 0xFFFFFFFFu); },
        [&](SDL_Surface *s) { return pelgra::filledPolygonRGBA(s, vx, vy, 1, 1, 1, 255); },
        [&](SDL_Surface *s) { return pelgra::texturedPolygon(s, vx, vy, pattern.get(), 0, 0); },
        [&](SDL_Surface *s) { return pelgra::bezierColor(s, vx, vy, 4, 0xFFFFFFFFu); },
        [&](SDL_Surface *s) { return pelgra::bezierRGBA(s, vx, vy, 4, 1, 1, 1, 255); },
    };
    TestSurface s(formatNamed("xrgb8888"), 32, 32, 3);
    InterposeScope scope;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        s.snapshot();
        // A return of false with unchanged pixels could also come from the C function refusing.
        // Comparing the sum of locks, blits and allocations before and after looks for signs that
        // work had begun below the wrapper.
        const long before = interpose.lockCalls + interpose.blitCalls + interpose.allocCalls;
        EXPECT_FALSE(calls[i](s));
        EXPECT_EQ(interpose.lockCalls + interpose.blitCalls + interpose.allocCalls, before)
            << "the C call is not reached";
        EXPECT_TRUE(s.unchanged());
    }
}

TEST(CppContainers, FiltersWriteWhatTheCCallsWrite)
{
    // 67 = 4 * 16 + 3 = 2 * 32 + 3, so code working on 16 or 32 bytes at a time has three bytes
    // left over to handle singly.
    constexpr unsigned kLen = 67;  // not a multiple of any vector width
    pgtest::Rng rng(19);
    std::vector<Uint8> a(kLen), b(kLen);
    for (unsigned i = 0; i < kLen; ++i) {
        a[i] = rng.u8();
        // Indices 0, 5, 10 up to 65 become zero, 14 of the 67 bytes, so division by zero is met
        // whatever the generator yields.
        b[i] = Uint8(i % 5 == 0 ? 0 : rng.u8());  // zero divisors too
    }
    using Buf = std::vector<Uint8>;
    // Filters with one source share the two-source signature and ignore the second buffer, so one
    // loop can drive both kinds.
    struct Case {
        const char *name;
        std::function<bool(const Buf &, const Buf &, Buf &)> wrapped;
        std::function<int(Uint8 *, Uint8 *, Uint8 *, unsigned)> plain;
    };
// Builds the name, the wrapper call and the C call from a single token, so the two sides of a case
// cannot name different filters.
#define TWO(f)                                                                                   \
    {#f, [](const Buf &x, const Buf &y, Buf &d) { return pelgra::f(x, y, d); },                 \
     [](Uint8 *x, Uint8 *y, Uint8 *d, unsigned n) { return ::f(x, y, d, n); }}
// The trailing arguments are written once and expanded into both calls, so the constants cannot
// drift apart. They may be several, as in the range 40, 200. At least one is needed, which is why
// the negation filter, having none, is spelled out by hand.
#define ONE(f, ...)                                                                              \
    {#f, [](const Buf &x, const Buf &, Buf &d) { return pelgra::f(x, d, __VA_ARGS__); },        \
     [](Uint8 *x, Uint8 *, Uint8 *d, unsigned n) { return ::f(x, d, n, __VA_ARGS__); }}
    const std::vector<Case> cases = {
        TWO(SDL_imageFilterAdd), TWO(SDL_imageFilterMean), TWO(SDL_imageFilterSub),
        TWO(SDL_imageFilterAbsDiff), TWO(SDL_imageFilterMult), TWO(SDL_imageFilterMultNor),
        TWO(SDL_imageFilterMultDivby2), TWO(SDL_imageFilterMultDivby4), TWO(SDL_imageFilterBitAnd),
        TWO(SDL_imageFilterBitOr), TWO(SDL_imageFilterDiv),
        {"SDL_imageFilterBitNegation",
         [](const Buf &x, const Buf &, Buf &d) { return pelgra::SDL_imageFilterBitNegation(x, d); },
         [](Uint8 *x, Uint8 *, Uint8 *d, unsigned n) { return ::SDL_imageFilterBitNegation(x, d, n); }},
        ONE(SDL_imageFilterAddByte, 77), ONE(SDL_imageFilterAddUint, 0x01FF8003u),
        ONE(SDL_imageFilterAddByteToHalf, 200), ONE(SDL_imageFilterSubByte, 90),
        ONE(SDL_imageFilterSubUint, 0x80FF0102u), ONE(SDL_imageFilterShiftRight, 3),
        ONE(SDL_imageFilterShiftRightUint, 13), ONE(SDL_imageFilterMultByByte, 3),
        ONE(SDL_imageFilterShiftRightAndMultByByte, 2, 5), ONE(SDL_imageFilterShiftLeftByte, 7),
        ONE(SDL_imageFilterShiftLeftUint, 9), ONE(SDL_imageFilterShiftLeft, 1),
        ONE(SDL_imageFilterBinarizeUsingThreshold, 128), ONE(SDL_imageFilterClipToRange, 40, 200),
        ONE(SDL_imageFilterNormalizeLinear, 10, 240, 255, -20),
        // Refused by the C call: a shift count out of range, a degenerate range.
        ONE(SDL_imageFilterShiftRight, 9), ONE(SDL_imageFilterShiftLeftUint, 33),
        ONE(SDL_imageFilterNormalizeLinear, 5, 5, 0, 255),
    };
#undef TWO
#undef ONE
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both destinations start with the same filler, so bytes that a call leaves alone compare
        // equal. For a refused case this means that the wrapper and the C call must both leave
        // 0xA5, or at least write the same thing.
        Buf got(kLen, 0xA5), expected(kLen, 0xA5);
        // The C functions take non-const pointers, so they work on copies and the wrapper's inputs
        // stay as they were.
        Buf ca = a, cb = b;
        const bool ok = c.wrapped(a, b, got);
        EXPECT_EQ(ok, c.plain(ca.data(), cb.data(), expected.data(), kLen) == 0);
        EXPECT_EQ(got, expected);
        // In place: the destination is the first source.
        Buf inPlace = a, inPlaceC = a;
        // The same buffer is passed as const source and as destination, so the wrapper must accept
        // the overlap and give the same verdict as with separate buffers.
        EXPECT_EQ(c.wrapped(inPlace, b, inPlace), ok);
        c.plain(inPlaceC.data(), cb.data(), inPlaceC.data(), kLen);
        EXPECT_EQ(inPlace, inPlaceC);
        // Sizes that disagree: false, nothing written.
        Buf shorter(kLen - 1, 0x5A);
        // The destination is one byte short. Passing on the source length of 67 would write one
        // byte past its 66, so the wrapper has to stop before the C call.
        EXPECT_FALSE(c.wrapped(a, b, shorter));
        EXPECT_EQ(shorter, Buf(kLen - 1, 0x5A));
    }
    // The loop varied the destination's size; here the destination fits and the second source is
    // the short one.
    Buf shortB(b.begin(), b.end() - 1), dest(kLen, 0x5A);
    EXPECT_FALSE(pelgra::SDL_imageFilterAdd(a, shortB, dest));
    EXPECT_EQ(dest, Buf(kLen, 0x5A));
    // Other contiguous containers.
    std::array<Uint8, 4> four = {{1, 2, 3, 250}};
    Uint8 raw[4] = {0, 0, 0, 0};
    // Adding 10 gives 11, 12 and 13, and 250 + 10 = 260 is held at 255, hence the bytes 0b 0c 0d
    // ff. The lengths come from the std::array and from the plain array's type.
    EXPECT_TRUE(pelgra::SDL_imageFilterAddByte(four, raw, 10));
    EXPECT_EQ(std::memcmp(raw, "\x0b\x0c\x0d\xff", 4), 0);
}

TEST(CppContainers, ConvolutionTakesImagesAndKernelsOfTheirSizes)
{
    constexpr int kW = 9, kH = 7;
    pgtest::Rng rng(23);
    std::vector<Uint8> img(kW * kH);
    for (auto &b : img)
        b = rng.u8();
    // The kernel has no mirror symmetry and differs from its transpose, so passing it on reversed
    // or with rows and columns exchanged would change the sums.
    const std::array<Sint16, 9> kernel = {{1, 2, 1, 0, -3, 0, -1, 2, 5}};
    std::vector<Uint8> got(img.size(), 0x11), expected(img.size(), 0x11);
    EXPECT_TRUE(pelgra::convolve(img, got, kW, kH, kernel, 3, 3, 4, 10));
    ASSERT_EQ(::pelgra_convolve(img.data(), expected.data(), kW, kH, kernel.data(), 3, 3, 4, 10), 0);
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(pelgra::sobel(img, got, kW, kH));
    ASSERT_EQ(::pelgra_sobel(img.data(), expected.data(), kW, kH), 0);
    EXPECT_EQ(got, expected);
    EXPECT_FALSE(pelgra::convolve(img, got, kW, kH, kernel, 3, 3, 0, 0)) << "the C call's refusal of divisor 0";

    // Sizes that disagree with the grid: false, nothing written.
    const std::vector<Uint8> before = got;
    std::vector<Uint8> shorter(img.size() - 1);
    // A grid of 10x7 needs 70 bytes and the image has 63.
    EXPECT_FALSE(pelgra::convolve(img, got, kW + 1, kH, kernel, 3, 3, 1, 0));
    // A 3x2 kernel needs 6 values and 9 are given, so too many is refused as well as too few.
    EXPECT_FALSE(pelgra::convolve(img, got, kW, kH, kernel, 3, 2, 1, 0));
    // The product of -9 and -7 is 63, exactly the image size, so comparing products is not enough:
    // the sign of the dimensions has to be looked at too.
    EXPECT_FALSE(pelgra::convolve(img, got, -kW, -kH, kernel, 3, 3, 1, 0));
    // Next the destination is the short one at 62 bytes, and two lines down it is the source, so
    // both buffers must be measured against the grid.
    EXPECT_FALSE(pelgra::convolve(img, shorter, kW, kH, kernel, 3, 3, 1, 0));
    EXPECT_FALSE(pelgra::sobel(img, got, kH, kW + 1));
    EXPECT_FALSE(pelgra::sobel(shorter, got, kW, kH));
    EXPECT_EQ(got, before);

    TestSurface a(formatNamed("argb8888"), 12, 10, 5), b(formatNamed("argb8888"), 12, 10, 5);
    TestSurface srcSurface(formatNamed("argb8888"), 12, 10, 6);
    EXPECT_TRUE(pelgra::convolve_surface(srcSurface, a, kernel, 3, 3, 2, 0));
    EXPECT_EQ(::pelgra_convolve_surface(srcSurface, b, kernel.data(), 3, 3, 2, 0), 0);
    EXPECT_TRUE(pgtest::samePixels(a, b));
    a.snapshot();
    // A 2x2 kernel would need 4 values, not 9. The surfaces bring their own sizes, which leaves
    // the kernel as the container to measure.
    EXPECT_FALSE(pelgra::convolve_surface(srcSurface, a, kernel, 2, 2, 2, 0));
    EXPECT_TRUE(a.unchanged());
}

TEST(CppVector, PaintsAreTheCPaintsWithNamedSetters)
{
    const pelgra::Paint p(0x336699FF);
    const pelgra_paint c = ::pelgra_paint_color(0x336699FF);
    // Constructing from a colour alone must pick the same blend mode and antialias setting as the
    // C constructor, so these fields are compared with C's answer and not with written-out values.
    EXPECT_EQ(c.color, p.color);
    EXPECT_EQ(c.blend, p.blend);
    EXPECT_EQ(c.antialias, p.antialias);
    pelgra::Paint q = p;
    // The setters modify q and return it, which is what lets them be chained; p was copied first
    // and keeps its colour.
    q.withColor(0x11223344).withBlend(PELGRA_BLEND_SCREEN).withAntialias(false);
    EXPECT_EQ(0x11223344u, q.color);
    EXPECT_EQ(PELGRA_BLEND_SCREEN, q.blend);
    EXPECT_EQ(0, q.antialias);
    EXPECT_EQ(0x336699FFu, p.color) << "a copy, not the original";
    // Constructing and reading a Paint must work at compile time. If the constructor stopped being
    // constexpr, this would fail to build and not merely fail at run time.
    constexpr pelgra::Paint k(0xFFFFFFFF, PELGRA_BLEND_ADD, false);
    static_assert(k.blend == PELGRA_BLEND_ADD && k.antialias == 0);
}

TEST(CppVector, PathsFillWhatTheCPathsFill)
{
    const std::vector<double> star = {3, 3, 30, 9, 6, 25, 16, 1, 24, 26};
    const std::array<double, 5> odd = {{1, 2, 3, 4, 5}};
    pelgra::Path path;
    ASSERT_TRUE(path.valid());
    EXPECT_TRUE(path.moveTo(2, 2));
    EXPECT_TRUE(path.lineTo(20, 4));
    EXPECT_TRUE(path.quadTo(28, 10, 22, 18));
    EXPECT_TRUE(path.cubicTo(18, 24, 10, 26, 4, 20));
    EXPECT_TRUE(path.close());
    EXPECT_TRUE(path.arc(16, 16, 6, 4, 0, 270));
    EXPECT_TRUE(path.addRect(1, 1, 3, 3));
    EXPECT_TRUE(path.addRoundedRect(20, 20, 10, 8, 3));
    EXPECT_TRUE(path.addRoundedRect(2, 20, 10, 8, 1, 2, 3, 4));
    EXPECT_TRUE(path.addEllipse(16, 8, 9, 3, 20));
    EXPECT_TRUE(path.addPie(8, 8, 6, 10, 100));
    EXPECT_TRUE(path.addPolygon(star));
    // Five numbers do not make x, y pairs. This call and the one below have no counterpart on the
    // C path, so the pixel comparison further down also shows that the refused calls added nothing
    // to the path.
    EXPECT_FALSE(path.addPolygon(odd));
    EXPECT_FALSE(path.lineTo(1, std::numeric_limits<double>::quiet_NaN())) << "the C call's refusal";

    // The C path repeats the accepted calls in the same order and with the same numbers. A segment
    // added above must be added here too, or the fills will differ.
    pelgra_path *c = ::pelgra_path_create();
    ASSERT_NE(nullptr, c);
    ::pelgra_path_move_to(c, 2, 2);
    ::pelgra_path_line_to(c, 20, 4);
    ::pelgra_path_quad_to(c, 28, 10, 22, 18);
    ::pelgra_path_cubic_to(c, 18, 24, 10, 26, 4, 20);
    ::pelgra_path_close(c);
    ::pelgra_path_arc(c, 16, 16, 6, 4, 0, 270);
    ::pelgra_path_add_rect(c, 1, 1, 3, 3);
    ::pelgra_path_add_rounded_rect(c, 20, 20, 10, 8, 3);
    ::pelgra_path_add_rounded_rect4(c, 2, 20, 10, 8, 1, 2, 3, 4);
    ::pelgra_path_add_ellipse(c, 16, 8, 9, 3, 20);
    ::pelgra_path_add_pie(c, 8, 8, 6, 10, 100);
    ::pelgra_path_add_polygon(c, star.data(), 5);

    const pelgra::Paint paint(0x40C0FFC0);
    TestSurface a(formatNamed("rgb565"), 32, 30, 3), b(formatNamed("rgb565"), 32, 30, 3);
    EXPECT_TRUE(pelgra::fill_path(a, path, PELGRA_FILL_EVENODD, paint));
    ASSERT_EQ(0, ::pelgra_fill_path(b, c, PELGRA_FILL_EVENODD, &paint));
    EXPECT_TRUE(pgtest::samePixels(a, b));
    // This draws on top of the path fill on both surfaces, so they must have matched up to here.
    // The wrapper gets ten doubles and must pass on 5, the number of points, not of values.
    EXPECT_TRUE(pelgra::fill_polygon(a, star, PELGRA_FILL_NONZERO, paint));
    ASSERT_EQ(0, ::pelgra_fill_polygon(b, star.data(), 5, PELGRA_FILL_NONZERO, &paint));
    EXPECT_TRUE(pgtest::samePixels(a, b));
    a.snapshot();
    EXPECT_FALSE(pelgra::fill_polygon(a, odd, PELGRA_FILL_NONZERO, paint));
    EXPECT_FALSE(pelgra::fill_path(a, path, 9, paint)) << "the C call's refusal of rule 9";
    EXPECT_TRUE(a.unchanged());
    ::pelgra_path_destroy(c);

    // Clearing empties the path but leaves it usable: filling it succeeds and draws nothing,
    // unlike a moved-from path, which is refused.
    path.clear();
    a.snapshot();
    EXPECT_TRUE(pelgra::fill_path(a, path, PELGRA_FILL_NONZERO, paint));
    EXPECT_TRUE(a.unchanged()) << "a cleared path draws nothing";
}

// A stroke is the C style with setters, and a value: its copies keep their
// own dash lengths, so the original may change or go.
TEST(CppVector, StrokesAreValuesThatStrokeAsTheCStyles)
{
    const pelgra_stroke c = ::pelgra_stroke_style(3);
    const pelgra::Stroke plain(3);
    EXPECT_EQ(c.width, plain.width);
    EXPECT_EQ(c.cap, plain.cap);
    EXPECT_EQ(c.join, plain.join);
    EXPECT_EQ(c.miter_limit, plain.miter_limit);
    EXPECT_EQ(0, plain.dash_count);
    const std::vector<double> xy = {2, 3, 28, 6, 8, 24, 26, 26};
    const std::array<double, 3> pattern = {{5, 2, 1}};
    const double cPattern[] = {5, 2, 1};
    // On the heap so that it can be deleted before the copies are used. The C style refers to its
    // dashes by pointer, so a member-by-member copy would still point into the deleted object;
    // each copy has to point at its own lengths.
    pelgra::Stroke *made = new pelgra::Stroke(4, PELGRA_CAP_ROUND);
    made->withJoin(PELGRA_JOIN_BEVEL).withMiterLimit(2).withDashes(pattern, 1.5);
    const pelgra::Stroke copy = *made;
    pelgra::Stroke assigned(1);
    // Assignment to an existing Stroke is a separate path from copy construction and must redirect
    // the dash pointer in the same way, so both results are drawn below.
    assigned = copy;
    delete made;
    pelgra_stroke cs = ::pelgra_stroke_style(4);
    cs.cap = PELGRA_CAP_ROUND;
    cs.join = PELGRA_JOIN_BEVEL;
    cs.miter_limit = 2;
    cs.dashes = cPattern;
    cs.dash_count = 3;
    cs.dash_offset = 1.5;
    const pelgra::Paint paint(0xFF8040C0);
    TestSurface a(formatNamed("argb8888"), 32, 30, 4), b(formatNamed("argb8888"), 32, 30, 4),
        d(formatNamed("argb8888"), 32, 30, 4);
    // Eight doubles are four points, matching the 4 given to C. The copy is drawn on one surface
    // and the assigned stroke on another, each against the same C drawing.
    EXPECT_TRUE(pelgra::polyline(a, xy, copy, paint));
    EXPECT_TRUE(pelgra::polyline(d, xy, assigned, paint));
    ASSERT_EQ(0, ::pelgra_polyline(b, xy.data(), 4, &cs, &paint));
    EXPECT_TRUE(pgtest::samePixels(a, b));
    EXPECT_TRUE(pgtest::samePixels(d, b));
    EXPECT_TRUE(pelgra::stroke_polygon(a, xy, copy, paint));
    ASSERT_EQ(0, ::pelgra_stroke_polygon(b, xy.data(), 4, &cs, &paint));
    EXPECT_TRUE(pgtest::samePixels(a, b));
    pelgra::Path path;
    ASSERT_TRUE(path.addEllipse(16, 15, 11, 7, 30));
    EXPECT_TRUE(pelgra::stroke_path(a, path, copy, paint));
    ASSERT_EQ(0, ::pelgra_stroke_path(b, path.get(), &cs, &paint));
    EXPECT_TRUE(pgtest::samePixels(a, b));
    EXPECT_EQ(0, ::pelgra_line(a, 1, 1, 30, 20, &copy, &paint)) << "a Stroke is a pelgra_stroke";
    // Refusals: an odd container, a pattern longer than a Stroke keeps, a
    // bad style.
    a.snapshot();
    const std::vector<double> odd = {1, 2, 3};
    EXPECT_FALSE(pelgra::polyline(a, odd, copy, paint));
    // Seventeen lengths are more than a Stroke holds. The setter has no result to report that
    // with, as it returns the stroke for chaining, so the refusal appears when the stroke is
    // drawn.
    EXPECT_FALSE(pelgra::polyline(a, xy, pelgra::Stroke(2).withDashes(std::vector<double>(17, 1.0)), paint));
    EXPECT_FALSE(pelgra::stroke_polygon(a, xy, pelgra::Stroke(-1), paint));
    // The cap value of 7 is refused even though the path is empty and there would be nothing to
    // stroke.
    EXPECT_FALSE(pelgra::stroke_path(a, pelgra::Path(), pelgra::Stroke(2).withCap(7), paint));
    EXPECT_TRUE(a.unchanged());
    EXPECT_EQ(0, pelgra::Stroke(2).withDashes(pattern).solid().dash_count);
}

// A path moves and is not copied; a moved-from or failed path refuses
// every call, and each path is freed once.
TEST(CppVector, PathsMoveAndFreeOnce)
{
    static_assert(!std::is_copy_constructible_v<pelgra::Path> && std::is_nothrow_move_constructible_v<pelgra::Path> &&
                  std::is_nothrow_move_assignable_v<pelgra::Path>);
    // Declared outside the inner block so that it outlives the paths and the surface, and the
    // count of live blocks can be read after their destructors have run.
    InterposeScope scope;
    {
        pelgra::Path a;
        ASSERT_TRUE(a.addRect(0, 0, 4, 4));
        pelgra::Path b = std::move(a);
        EXPECT_FALSE(a.valid());
        EXPECT_FALSE(a.lineTo(1, 1));
        EXPECT_TRUE(b.valid());
        pelgra::Path c;
        // c already owned a path of its own. The assignment must free that one before or after
        // taking over b's, or a block would remain alive at the count below.
        c = std::move(b);
        EXPECT_TRUE(c.valid());
        EXPECT_FALSE(b);
        pelgra::Path &same = c;
        // Moving through a reference makes source and target the same object without naming it
        // twice. An assignment that freed its own path first and then took the source's would lose
        // the path here.
        c = std::move(same);
        EXPECT_TRUE(c.valid()) << "moved onto itself";
        TestSurface s(formatNamed("xrgb8888"), 8, 8, 1);
        // a has been moved from and owns nothing, so the fill must be refused and not treated as
        // an empty path.
        EXPECT_FALSE(pelgra::fill_path(s, a, PELGRA_FILL_NONZERO, pelgra::Paint(0xFFFFFFFF)));
        EXPECT_TRUE(pelgra::fill_path(s, c, PELGRA_FILL_NONZERO, pelgra::Paint(0xFFFFFFFF)));
    }
    // Zero live blocks means the paths created in the block were released, including the one c
    // held before it was assigned to.
    EXPECT_EQ(0, interpose.liveBlocks);
    // Aims the failure at the very next allocation, whatever number were made above. The
    // constructor does not report the failure itself: the object exists, valid() is false, and
    // later calls return false.
    interpose.failAllocAt = interpose.allocCalls + 1;
    pelgra::Path failed;
    EXPECT_FALSE(failed.valid());
    EXPECT_FALSE(failed.moveTo(0, 0));
}
