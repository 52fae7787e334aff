// SPDX-License-Identifier: Zlib
// Zooming: whole targets against a direct per-pixel reference (nearest,
// mirrored, bilinear), the worked cases, every source format through
// zoomSurface, step tables that cannot be allocated, and steps too large
// for 16.16.
#include <gtest/gtest.h>

#include "interpose.h"
#include "probes.h"
#include "surfaces.h"
#include "transform_testing.h"

using namespace pgtest;

namespace {

// Target (x, y) of a zoom from the direct formulas: nearest pixel
// floor(x * step / 65536), read mirrored; or the bilinear rule at x * step
// with the result mirrored. step = floor(65536 * span / length) exactly.
std::vector<Uint32> zoomRef(const SDL_Surface *src, int dw, int dh, bool flipX, bool flipY, bool smooth)
{
    const int sw = src->w, sh = src->h;
    // 64 bits keep 65536 * span from overflowing for wide sources. A smooth zoom spans one pixel
    // less, so that the right neighbour of the last sample still exists: 4 to 4 gives 65536 * 3 /
    // 4 = 49152, or 0.75 a pixel, while nearest gives exactly 1.
    const int64_t sx = (int64_t(65536) * (smooth ? sw - 1 : sw)) / dw;
    const int64_t sy = (int64_t(65536) * (smooth ? sh - 1 : sh)) / dh;
    std::vector<Uint32> out(std::size_t(dw) * dh);
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
            const int64_t px = x * sx, py = y * sy;
            // As the steps are rounded down, (dw - 1) * sx stays below 65536 * sw and the index
            // never leaves the source. For 7 to 3 the step is 152917, and x = 2 gives 305834 >> 16
            // = 4.
            const int i = int(px >> 16), j = int(py >> 16);
            Uint32 v;
            if (!smooth) {
                v = rawAt(src, flipX ? sw - 1 - i : i, flipY ? sh - 1 - j : j);
            } else {
                const int fx = int(px & 0xFFFF), fy = int(py & 0xFFFF);
                // The neighbour is read only for a nonzero fraction. A source one pixel wide has a
                // smooth step of 0, so i and fx stay 0 and column 1, which does not exist, is not
                // touched; the same holds for one row.
                const int i1 = fx ? i + 1 : i, j1 = fy ? j + 1 : j;
                v = bilinearRef(rawAt(src, i, j), rawAt(src, i1, j), rawAt(src, i, j1), rawAt(src, i1, j1), fx, fy);
            }
            // The smooth path mirrors where the result is written, the nearest path which source
            // pixel is read, and the two are not interchangeable. Nearest from 7 to 3 with flipX
            // reads columns 6, 4, 2; mirroring the finished row instead would give 4, 2, 0.
            const int ox = smooth && flipX ? dw - 1 - x : x, oy = smooth && flipY ? dh - 1 - y : y;
            out[std::size_t(oy) * dw + ox] = v;
        }
    return out;
}

// Source width and height, then target width and height.
struct Sizes {
    int sw, sh, dw, dh;
};

// Equal sizes, reductions, enlargements and mixtures of both. The sources one pixel wide or high
// matter most for the smooth mode, where their step along that axis is 0.
const Sizes kSizes[] = {
    {4, 4, 4, 4}, {7, 5, 3, 2}, {7, 5, 13, 9}, {1, 5, 6, 7}, {5, 1, 6, 7}, {1, 1, 3, 3},
    {13, 9, 7, 5}, {3, 3, 1, 1}, {2, 2, 5, 5}, {16, 3, 5, 11},
};

} // namespace

TEST(ZoomRGBA, WholeTargetsMatchTheDirectMapping)
{
    const Format &fmt = formatNamed("argb8888");
    for (const Sizes &z : kSizes)
        for (int mode = 0; mode < 8; ++mode) {
            // Bit 0 of the mode is smooth, bit 1 flipX and bit 2 flipY, so mode 5 is a smooth zoom
            // mirrored vertically.
            const bool smooth = mode & 1, flipX = mode & 2, flipY = mode & 4;
            SCOPED_TRACE(std::to_string(z.sw) + "x" + std::to_string(z.sh) + " to " + std::to_string(z.dw) + "x" +
                         std::to_string(z.dh) + " smooth " + std::to_string(smooth) + " flips " +
                         std::to_string(flipX) + std::to_string(flipY));
            TestSurface src(fmt, z.sw, z.sh, 100 + mode), dst(fmt, z.dw, z.dh, 200 + mode);
            ASSERT_EQ(0, zoomSurfaceRGBA(src, dst, flipX, flipY, smooth));
            EXPECT_TRUE(samePixels(zoomRef(src, z.dw, z.dh, flipX, flipY, smooth), pixelsOf(dst), z.dw));
            EXPECT_TRUE(dst.unchangedOutside(SDL_Rect{0, 0, Uint16(z.dw), Uint16(z.dh)}));
            // The reference above reads src after the zoom has run, so it is only a valid
            // expectation if the zoom left the source alone.
            EXPECT_TRUE(src.unchanged());
        }
}

TEST(ZoomY, NearestPixelAndNoMirroring)
{
    const Format &fmt = formatNamed("pal8");
    for (const Sizes &z : kSizes) {
        SCOPED_TRACE(std::to_string(z.sw) + "x" + std::to_string(z.sh) + " to " + std::to_string(z.dw) + "x" +
                     std::to_string(z.dh));
        TestSurface src(fmt, z.sw, z.sh, 300), dst(fmt, z.dw, z.dh, 301);
        // Both flip arguments are set while the reference below is built without flips: the 8-bit
        // routine has to ignore them.
        ASSERT_EQ(0, zoomSurfaceY(src, dst, 1, 1));
        EXPECT_TRUE(samePixels(zoomRef(src, z.dw, z.dh, false, false, false), pixelsOf(dst), z.dw));
        EXPECT_TRUE(dst.unchangedOutside(SDL_Rect{0, 0, Uint16(z.dw), Uint16(z.dh)}));
    }
}

TEST(ZoomRGBA, WorkedRowsAndFloorRounding)
{
    const Format &fmt = formatNamed("rgba8888");
    // Seven pixels to three, nearest: a step of 7 * 65536 / 3 reads 0, 2, 4.
    TestSurface row(fmt, 7, 1, 1), three(fmt, 3, 1, 2);
    // All four bytes of a pixel are alike, so byte order plays no part, and the value is the
    // column plus one: results 1, 3, 5 stand for columns 0, 2, 4.
    for (int x = 0; x < 7; ++x)
        row.setPixel(x, 0, 0x01010101u * Uint32(x + 1));
    ASSERT_EQ(0, zoomSurfaceRGBA(row, three, 0, 0, 0));
    EXPECT_EQ((std::vector<Uint32>{0x01010101, 0x03030303, 0x05050505}), pixelsOf(three));

    // Smooth at zoom 1 samples 0, 0.75, 1.5 and 2.25, rounding each step
    // down: 10 toward 9 at 0.75 gives 9, 200 toward 41 at 0.25 gives 160.
    TestSurface four(fmt, 4, 1, 3);
    // One row per pixel, one column per memory byte; the bytes are interpolated independently of
    // each other. The third one falls from 255 to 0 at 0.75: 255 + floor(-191.25) = 63, where
    // truncating toward zero would give 64.
    const Uint8 bytes[4][4] = {{10, 0, 255, 1}, {9, 100, 0, 3}, {200, 50, 128, 5}, {41, 51, 0, 7}};
    for (int x = 0; x < 4; ++x)
        four.setPixel(x, 0, Uint32(bytes[x][0]) | Uint32(bytes[x][1]) << 8 | Uint32(bytes[x][2]) << 16 |
                                Uint32(bytes[x][3]) << 24);
    // Zoom 1 keeps the size but is no plain copy when smooth, because the step is 3/4 and not 1.
    Owned z(zoomSurface(four, 1.0, 1.0, 1));
    ASSERT_TRUE(z);
    ASSERT_EQ(4, z->w);
    ASSERT_EQ(1, z->h);
    const Uint8 expected[4][4] = {{10, 0, 255, 1}, {9, 75, 63, 2}, {104, 75, 64, 4}, {160, 50, 96, 5}};
    for (int x = 0; x < 4; ++x)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(expected[x][k], bytesAt(z.get(), x, 0)[k]) << "pixel " << x << " byte " << k;
}

TEST(ZoomSurface, MirrorsAndTinyFactors)
{
    TestSurface src(formatNamed("argb8888"), 6, 4, 5);
    TestSurface pal(formatNamed("pal8"), 6, 4, 6);
    struct Case {
        double zx, zy;
        bool mirrorX, mirrorY;
    };
    const Case cases[] = {{1.0, 1.0, false, false}, {-1.0, 1.0, true, false}, {1.0, -1.0, false, true},
                          {-1.0, -1.0, true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.zx) + ", " + std::to_string(c.zy));
        Owned z(zoomSurface(src, c.zx, c.zy, 0));
        Owned p(zoomSurface(pal, c.zx, c.zy, 0));
        ASSERT_TRUE(z && p);
        ASSERT_EQ(6, z->w);
        ASSERT_EQ(4, z->h);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) {
                // With equal sizes the nearest step is exactly 1, so each target pixel is one
                // source pixel, and mirroring turns column x into 5 - x and row y into 3 - y.
                EXPECT_EQ(src.pixel(c.mirrorX ? 5 - x : x, c.mirrorY ? 3 - y : y), rawAt(z.get(), x, y));
                EXPECT_EQ(pal.pixel(x, y), rawAt(p.get(), x, y));  // 8 bits never mirror
            }
    }
    // Factors of 0 or below the limit give one column: column 0, or the
    // last one when the factor was negative (32 bits, nearest).
    for (double zx : {0.0, -0.0, 1e-300, 0.0009, -0.0009}) {
        SCOPED_TRACE(zx);
        Owned z(zoomSurface(src, zx, 1.0, 0));
        ASSERT_TRUE(z);
        ASSERT_EQ(1, z->w);
        // -0.0 < 0 is false, so negative zero is expected to read column 0 like the positive
        // factors; only -0.0009 reads column 5.
        for (int y = 0; y < 4; ++y)
            EXPECT_EQ(src.pixel(zx < 0 ? 5 : 0, y), rawAt(z.get(), 0, y));
    }
}

TEST(ZoomSurface, EveryFormatThroughItsWorkingSource)
{
    for (const Format &fmt : allFormats())
        for (int smooth = 0; smooth < 2; ++smooth) {
            SCOPED_TRACE(std::string(fmt.name) + " smooth " + std::to_string(smooth));
            TestSurface src(fmt, 7, 5, 40);
            // Written straight into the format, without SDL_SetColorKey, so the source itself is
            // not keyed. On 8 bits hasResultSettings later expects the result to carry this key.
            src.get()->format->colorkey = 0x2A;  // a key value, not enabled
            // Sources of 8 and 32 bits are zoomed as they are. For other depths the expected
            // pixels come from a 32-bit copy, since the library zooms such a copy and the result
            // has its layout.
            Owned copy = fmt.bits == 8 || fmt.bits == 32 ? nullptr : convertedCopy(src);
            const SDL_Surface *working = copy ? copy.get() : src.get();
            // The sizes are truncated: 7 * 1.9 = 13.3 gives 13 and 5 * 0.7 = 3.5 gives 3. The
            // negative x factor asks for mirroring.
            Owned z(zoomSurface(src, -1.9, 0.7, smooth));
            ASSERT_TRUE(z);
            EXPECT_EQ(13, z->w);
            EXPECT_EQ(3, z->h);
            if (fmt.bits == 8) {
                EXPECT_EQ(8, z->format->BitsPerPixel);
            } else {
                const Uint32 masks[4] = {fmt.rmask, fmt.gmask, fmt.bmask, fmt.amask};
                // A 32-bit source passes its own masks on to the result; the other depths end up
                // with those of the copy.
                EXPECT_TRUE(hasMasks(z.get(), fmt.bits == 32 ? masks : kCopyMasks));
            }
            EXPECT_TRUE(hasResultSettings(z.get(), src));
            // Mirroring and smoothing apply to 32-bit working sources only, so an 8-bit result is
            // compared with the plain nearest reference whatever was asked for.
            const bool wide = fmt.bits != 8;
            EXPECT_TRUE(samePixels(zoomRef(working, 13, 3, wide, false, wide && smooth), pixelsOf(z.get()), 13));
            EXPECT_TRUE(src.unchanged());
        }
}

TEST(ZoomRGBA, UnallocatableTablesWriteNothingAndLeakNothing)
{
    const Format &fmt = formatNamed("xrgb8888");
    const Format &pal = formatNamed("pal8");
    for (long failAt : {1L, 2L})
        for (bool wide : {true, false}) {
            SCOPED_TRACE(std::string(wide ? "RGBA" : "Y") + " table " + std::to_string(failAt));
            TestSurface src(wide ? fmt : pal, 9, 7, 50), dst(wide ? fmt : pal, 5, 12, 51);
            // Opened after the surfaces exist, so that the counts below cover the zoom's own
            // calls, and closed before they are destroyed.
            InterposeScope scope;
            interpose.failAllocAt = failAt;
            EXPECT_EQ(-1, wide ? zoomSurfaceRGBA(src, dst, 0, 0, 1) : zoomSurfaceY(src, dst, 0, 0));
            // The zoom must stop at the failing allocation. If the first table fails there is
            // nothing to free; if the second fails, the first has to be freed, hence failAt - 1.
            EXPECT_EQ(failAt, interpose.allocCalls);
            EXPECT_EQ(failAt - 1, interpose.freeCalls);
            EXPECT_TRUE(dst.unchanged());
        }
    // Otherwise exactly two allocations, both freed.
    TestSurface src(fmt, 9, 7, 52), dst(fmt, 5, 12, 53);
    InterposeScope scope;
    EXPECT_EQ(0, zoomSurfaceRGBA(src, dst, 1, 0, 0));
    EXPECT_EQ(2, interpose.allocCalls);
    EXPECT_EQ(2, interpose.freeCalls);
}

TEST(ZoomRGBA, StepsBeyond16Point16AreRefused)
{
    // Wider than SDL_CreateRGBSurface allows, as SDL_CreateRGBSurfaceFrom
    // makes them. A source more than 32767 (8 bits: 65535) times the
    // target's width has no 16.16 step, with or without interpolation.
    if (!makesWideSurfaces())
        GTEST_SKIP() << "SDL here makes no surface 16384 pixels wide or wider";
    struct Case {
        const char *format;
        int sw;
        int smooth;
        int result;
    };
    // The target is one pixel wide, so the nearest step is 65536 * width. 65536 * 32767 =
    // 2147418112 fits a signed 32-bit number and 65536 * 32768 = 2^31 does not; 65535 and 65536
    // straddle the unsigned limit likewise. The smooth step for 32768 would span only 32767, yet
    // it is refused too.
    const Case cases[] = {
        {"argb8888", 32767, 0, 0},  {"argb8888", 32768, 0, -1}, {"argb8888", 32767, 1, 0},
        {"argb8888", 32768, 1, -1}, {"pal8", 65535, 0, 0},      {"pal8", 65536, 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.sw) + " smooth " + std::to_string(c.smooth));
        const Format &fmt = formatNamed(c.format);
        TestSurface src(fmt, c.sw, 1, 60), dst(fmt, 1, 1, 61);
        // zoomSurfaceY takes no smooth argument, which is why the pal8 cases list 0.
        const int r = fmt.bits == 8 ? zoomSurfaceY(src, dst, 0, 0) : zoomSurfaceRGBA(src, dst, 0, 0, c.smooth);
        EXPECT_EQ(c.result, r);
        // The only target pixel samples position 0 with no fraction, so even the smooth zoom must
        // return source column 0 unaltered. A refused zoom must not have written at all.
        if (r == 0)
            EXPECT_EQ(src.pixel(0, 0), dst.pixel(0, 0));
        else
            EXPECT_TRUE(dst.unchanged());
    }
}
