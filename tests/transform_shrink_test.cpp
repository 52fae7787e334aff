// SPDX-License-Identifier: Zlib
// Shrinking: block averages against a direct reference on every format, the
// worked averages, target sizes, and the refusal of factors below 1 and of
// blocks that would reach past the source.
#include <climits>

#include <gtest/gtest.h>

#include "interpose.h"
#include "surfaces.h"
#include "transform_testing.h"

using namespace pgtest;

namespace {

// Per-byte truncated averages of the factorX x factorY blocks.
std::vector<Uint32> shrinkRef(const SDL_Surface *src, int fx, int fy)
{
    // Integer division drops the columns and rows that fill no whole block: 11 x 7 by 3 x 2 gives
    // 3 x 3. A factor larger than the source gives 0 and so an empty list.
    const int dw = src->w / fx, dh = src->h / fy;
    std::vector<Uint32> out;
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
            Uint32 v = 0;
            // Each byte is averaged on its own, so the order of the channels does not matter; on
            // 8-bit surfaces the byte is the palette index itself.
            for (int k = 0; k < src->format->BytesPerPixel; ++k) {
                long sum = 0;
                for (int j = 0; j < fy; ++j)
                    for (int i = 0; i < fx; ++i)
                        sum += bytesAt(src, x * fx + i, y * fy + j)[k];
                // Packed lowest byte first, as rawAt does, so that the list compares directly with
                // pixelsOf.
                v |= Uint32(sum / (fx * fy)) << (8 * k);
            }
            out.push_back(v);
        }
    return out;
}

} // namespace

TEST(Shrink, EveryFormatAveragesItsWorkingSource)
{
    struct Factors {
        int fx, fy;
    };
    // On the 11 x 7 source, 3 x 2 leaves a remainder both ways, 2 x 7 uses the full height, 11 x 1
    // the full width, and 12 x 8 exceeds both.
    for (const Format &fmt : allFormats())
        for (const Factors f : {Factors{3, 2}, Factors{1, 1}, Factors{2, 7}, Factors{11, 1}, Factors{12, 8}}) {
            SCOPED_TRACE(std::string(fmt.name) + " by " + std::to_string(f.fx) + "x" + std::to_string(f.fy));
            TestSurface src(fmt, 11, 7, 5);
            // Set before the shrink because hasResultSettings looks for this key on 8-bit results;
            // on 32-bit ones it checks only the alpha settings.
            src.get()->format->colorkey = 0x77;
            // The reference has to average the converted copy for other depths: a byte of a packed
            // 16-bit pixel can hold parts of two channels.
            Owned copy = fmt.bits == 8 || fmt.bits == 32 ? nullptr : convertedCopy(src);
            const SDL_Surface *working = copy ? copy.get() : src.get();
            Owned r(shrinkSurface(src, f.fx, f.fy));
            ASSERT_TRUE(r);
            EXPECT_EQ(11 / f.fx, r->w);  // 0 when the factor exceeds the size
            EXPECT_EQ(7 / f.fy, r->h);
            if (fmt.bits != 8) {
                const Uint32 masks[4] = {fmt.rmask, fmt.gmask, fmt.bmask, fmt.amask};
                EXPECT_TRUE(hasMasks(r.get(), fmt.bits == 32 ? masks : kCopyMasks));
            }
            EXPECT_TRUE(hasResultSettings(r.get(), src));
            // Factors 1 x 1 give the (converted) pixels themselves.
            EXPECT_TRUE(samePixels(f.fx == 1 && f.fy == 1 ? pixelsOf(working) : shrinkRef(working, f.fx, f.fy),
                                   pixelsOf(r.get()), r->w));
            EXPECT_TRUE(src.unchanged());
        }
}

TEST(Shrink, WorkedAverages)
{
    // Indices 16y + x by 3 x 2: the average of 0, 1, 2, 16, 17, 18 is 9.
    TestSurface pal(formatNamed("pal8"), 7, 5, 6);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            pal.setPixel(x, y, Uint32(16 * y + x));
    Owned p(shrinkSurface(pal, 3, 2));
    ASSERT_TRUE(p);
    // One block to the right adds 3 to every index and one block down adds 32, hence 12, 41 and
    // 44.
    EXPECT_EQ((std::vector<Uint32>{9, 12, 41, 44}), pixelsOf(p.get()));

    // 255 and 254 average to 254, in every byte; column 6 and row 4 lie
    // beyond the last whole 2 x 2 block and are never read.
    TestSurface wide(formatNamed("rgba8888"), 7, 5, 7);
    wide.fillPixels(0x01020304);
    wide.setPixel(0, 0, 0xFFFFFFFF);
    wide.setPixel(1, 0, 0xFEFEFEFE);
    // Bytes alternate here, yet each pair still sums to 509, and 509 / 2 truncates to 254.
    wide.setPixel(0, 1, 0xFFFEFFFE);
    wide.setPixel(1, 1, 0xFEFFFEFF);
    Owned w(shrinkSurface(wide, 2, 1));
    ASSERT_TRUE(w);
    EXPECT_EQ(0xFEFEFEFEu, rawAt(w.get(), 0, 0));
    EXPECT_EQ(0xFEFEFEFEu, rawAt(w.get(), 0, 1));
    // If these pixels were read, they would raise the 0x01020304 averages expected below.
    for (int y = 0; y < 5; ++y)
        wide.setPixel(6, y, 0xFFFFFFFF);
    for (int x = 0; x < 7; ++x)
        wide.setPixel(x, 4, 0xFFFFFFFF);
    Owned q(shrinkSurface(wide, 2, 2));
    ASSERT_TRUE(q);
    ASSERT_EQ(3, q->w);
    ASSERT_EQ(2, q->h);
    EXPECT_EQ((std::vector<Uint32>{0xFEFEFEFE, 0x01020304, 0x01020304, 0x01020304, 0x01020304, 0x01020304}),
              pixelsOf(q.get()));
}

TEST(Shrink, FactorsBelowOneAndBlocksPastTheSourceAreRefused)
{
    TestSurface src(formatNamed("argb8888"), 8, 6, 8);
    for (int bad : {0, -1, INT_MIN}) {
        SCOPED_TRACE(bad);
        InterposeScope scope;
        EXPECT_EQ(nullptr, shrinkSurface(src, bad, 2));
        EXPECT_EQ(nullptr, shrinkSurface(src, 2, bad));
        // Bad factors must be turned down before a target surface is created.
        EXPECT_EQ(0, interpose.createSurfaceCalls);
    }
    // Huge factors are valid: 8 / INT_MAX is 0, so the result is an empty surface and not null.
    Owned huge(shrinkSurface(src, INT_MAX, INT_MAX));
    ASSERT_TRUE(huge);
    EXPECT_EQ(0, huge->w);
    EXPECT_EQ(0, huge->h);

    struct Case {
        int dw, dh, fx, fy, result;
    };
    // Blocks may end exactly at the 8 x 6 source: 4 x 3 by 2 passes, 4 x 4 by 2 needs 8 rows and
    // fails, and a single 8 x 6 block passes.
    const Case cases[] = {
        {4, 3, 2, 2, 0}, {4, 3, 0, 2, -1}, {4, 3, 2, -1, -1}, {4, 3, INT_MIN, INT_MIN, -1},
        {5, 3, 2, 2, -1},  // 5 x 2 columns reach past the 8 of the source
        {4, 4, 2, 2, -1}, {1, 1, INT_MAX, 1, -1}, {1, 1, 8, 6, 0},
    };
    for (const char *name : {"argb8888", "pal8"})
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(c.dw) + "x" + std::to_string(c.dh) + " by " +
                         std::to_string(c.fx) + "x" + std::to_string(c.fy));
            const Format &fmt = formatNamed(name);
            TestSurface s(fmt, 8, 6, 9), d(fmt, c.dw, c.dh, 10);
            const int r = fmt.bits == 8 ? shrinkSurfaceY(s, d, c.fx, c.fy) : shrinkSurfaceRGBA(s, d, c.fx, c.fy);
            EXPECT_EQ(c.result, r);
            // A refusal must come before the first write, leaving no partly filled target.
            if (r != 0) {
                EXPECT_TRUE(d.unchanged());
            }
            EXPECT_TRUE(d.unchangedOutside(SDL_Rect{0, 0, Uint16(c.dw), Uint16(c.dh)}));
        }
}
