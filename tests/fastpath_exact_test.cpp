// SPDX-License-Identifier: Zlib
// The drawing fast paths of spans, boxes, blended rectangles and lines
// against their reference paths (see fastpath_harness.h).
#include <gtest/gtest.h>

#include "draw/lines_p.h"
#include "draw/spans_p.h"
#include "fastpath_harness.h"
#include "pelgra_draw.h"

using namespace pgtest;
using pelgra::PathLevel;

namespace {

using CornersCall = int (*)(SDL_Surface *, Sint16, Sint16, Sint16, Sint16, Uint32);

// fn(x1, y1, x2, y2, color) at random corners, in a colour of that alpha.
Draw cornersDraw(Rng &rng, SDL_Surface *s, const char *name, CornersCall fn, Uint32 alpha)
{
    const Sint16 x1 = coordinate(rng, s->w), y1 = coordinate(rng, s->h);
    const Sint16 x2 = coordinate(rng, s->w), y2 = coordinate(rng, s->h);
    const Uint32 color = randomColor(rng, alpha);
    return [=](SDL_Surface *d, std::ostream &os) {
        os << name << "(" << x1 << ", " << y1 << ", " << x2 << ", " << y2 << ", 0x" << std::hex << color << ")";
        return fn(d, x1, y1, x2, y2, color);
    };
}

} // namespace

TEST(FastPathExact, OpaqueSpans)
{
    runCases("spans", {80, 6}, [](Rng &rng, SDL_Surface *s) -> Draw {
        const Sint16 x1 = coordinate(rng, s->w), x2 = coordinate(rng, s->w), y = coordinate(rng, s->h);
        const bool store = rng.range(0, 1) == 0;
        const Uint32 value = store ? rng.u32() : randomColor(rng, 255);
        return [=](SDL_Surface *d, std::ostream &os) {
            os << (store ? "hlineColorStore" : "hlineColor") << "(" << x1 << ", " << x2 << ", " << y << ", 0x"
               << std::hex << value << std::dec << ")";
            return store ? hlineColorStore(d, x1, x2, y, value) : hlineColor(d, x1, x2, y, value);
        };
    });
}

TEST(FastPathExact, OpaqueBoxes)
{
    runCases("boxes", {80, 8},
             [](Rng &rng, SDL_Surface *s) { return cornersDraw(rng, s, "boxColor", boxColor, 255); });
}

TEST(FastPathExact, BlendedRectangles)
{
    long n = 0;
    runCases("blends", {80, 6}, [&n](Rng &rng, SDL_Surface *s) -> Draw {
        const Uint32 alpha = Uint32(n++ % 256);
        // Boxes clip and order their corners; the inner blender takes a
        // rectangle inside the surface and any pixel value, alpha 255 too.
        if (rng.range(0, 1) == 0)
            return cornersDraw(rng, s, "boxColor", boxColor, alpha);
        const Sint16 x1 = Sint16(rng.range(0, s->w - 1)), x2 = Sint16(rng.range(x1, s->w - 1));
        const Sint16 y1 = Sint16(rng.range(0, s->h - 1)), y2 = Sint16(rng.range(y1, s->h - 1));
        const Uint32 pixel = rng.u32();
        return [=](SDL_Surface *d, std::ostream &os) {
            os << "_filledRectAlpha(" << x1 << ", " << y1 << ", " << x2 << ", " << y2 << ", 0x" << std::hex << pixel
               << std::dec << ", " << alpha << ")";
            return _filledRectAlpha(d, x1, y1, x2, y2, pixel, Uint8(alpha));
        };
    });
}

TEST(FastPathExact, OpaqueLines)
{
    runCases("lines", {90, 60},
             [](Rng &rng, SDL_Surface *s) { return cornersDraw(rng, s, "lineColor", lineColor, 255); });
}

TEST(FastPathExact, AntialiasedLines)
{
    long n = 0;
    runCases("aalines", {90, 60}, [&n](Rng &rng, SDL_Surface *s) -> Draw {
        const Sint16 x1 = coordinate(rng, s->w), y1 = coordinate(rng, s->h);
        const Sint16 x2 = coordinate(rng, s->w), y2 = coordinate(rng, s->h);
        const Uint32 color = randomColor(rng, Uint32(n++ % 256));
        const int lastPixel = rng.range(0, 1);
        return [=](SDL_Surface *d, std::ostream &os) {
            os << "aalineColorInt(" << x1 << ", " << y1 << ", " << x2 << ", " << y2 << ", 0x" << std::hex << color
               << std::dec << ", " << lastPixel << ")";
            return aalineColorInt(d, x1, y1, x2, y2, color, lastPixel);
        };
    });
}

// Whole surfaces whose rows follow each other fill as one row, long enough
// for the string store: 16- and 32-bit pixels, rows of an odd number of
// them, starts at any byte.
TEST(FastPathExact, WholeSurfaceFills)
{
    const std::vector<PathLevel> levels = fastLevels();
    Rng rng(23);
    struct Size {
        const char *format;
        int w, h;
    };
    for (const Size &z : {Size{"rgb565", 1023, 513}, Size{"argb8888", 1021, 257}, Size{"xrgb8888", 1024, 256}}) {
        for (int misalign : {0, 1, 6}) {
            Canvas canvas(formatNamed(z.format), z.w, z.h, 0, misalign, rng);
            const Uint32 color = randomColor(rng, 255);
            canvas.reset();
            {
                LevelScope scope(PathLevel::Reference);
                ASSERT_EQ(0, boxColor(canvas.get(), -5, -5, Sint16(z.w + 5), Sint16(z.h + 5), color));
            }
            const std::vector<Uint8> reference = canvas.bytes();
            for (PathLevel level : levels) {
                canvas.reset();
                LevelScope scope(level);
                ASSERT_EQ(0, boxColor(canvas.get(), -5, -5, Sint16(z.w + 5), Sint16(z.h + 5), color));
                EXPECT_EQ("", canvas.whereDiffers(reference)) << z.format << " " << z.w << "x" << z.h << " misaligned "
                                                              << misalign << " at level " << int(level);
            }
        }
    }
}

// A fast path that is never taken would pass every comparison above; each
// must be the one chosen for the formats it is written for, at every level
// that has it.
TEST(FastPathExact, PathsServeTheirFormats)
{
#if PELGRA_X86_SIMD
    using namespace pelgra;
    struct Expect {
        const char *format;
        FillFn fill[4];  // at Reference, Scalar, SSE2, AVX2
        BlendFn blend[4];
        OpaqueWalkFn walk;
        AaWalkFn aa;
    };
    const Expect table[] = {
        {"pal8", {fill_rect, fill_rect, fill_rect, fill_rect},
         {blend_rect, blend_rect_pal8, blend_rect_pal8, blend_rect_pal8}, walk_line_8, walk_aaline_mapped},
        {"rgb565", {fill_rect, fill_rect, fill_rect_sse2, fill_rect_avx2},
         {blend_rect, blend_rect_16, blend_rect_16_sse2, blend_rect_16_avx2}, walk_line_16, walk_aaline_mapped},
        {"rgba4444", {fill_rect, fill_rect, fill_rect_sse2, fill_rect_avx2},
         {blend_rect, blend_rect_16, blend_rect_16_sse2, blend_rect_16_avx2}, walk_line_16, walk_aaline_mapped},
        {"rgb888", {fill_rect, fill_rect, fill_rect, fill_rect}, {blend_rect, blend_rect, blend_rect, blend_rect},
         walk_line_24, walk_aaline_mapped},
        {"argb8888", {fill_rect, fill_rect, fill_rect_sse2, fill_rect_avx2},
         {blend_rect, blend_rect_8888, blend_rect_8888_sse2, blend_rect_8888_avx2}, walk_line_32, walk_aaline_8888},
        {"xrgb8888", {fill_rect, fill_rect, fill_rect_sse2, fill_rect_avx2},
         {blend_rect, blend_rect_8888, blend_rect_8888_sse2, blend_rect_8888_avx2}, walk_line_32, walk_aaline_8888},
    };
    for (const Expect &e : table) {
        TestSurface s(formatNamed(e.format), 4, 4, 1);
        const Formats formats = formatsOf(s.get()->format);
        for (int level = 0; level <= int(cpuPathLevel()); ++level) {
            SCOPED_TRACE(std::string(e.format) + " level " + std::to_string(level));
            const PathLevel l = PathLevel(level);
            EXPECT_EQ(e.fill[level], choosePath(kFillPaths, formats, l));
            EXPECT_EQ(e.blend[level], choosePath(kBlendPaths, formats, l));
            EXPECT_EQ(level == 0 ? walk_line : e.walk, choosePath(kLineWalkPaths, formats, l));
            EXPECT_EQ(level == 0 ? walk_aaline : e.aa, choosePath(kAalineWalkPaths, formats, l));
        }
    }
#else
    GTEST_SKIP() << "the expectations name the x86 kernels";
#endif
}

// At the AVX2 level, rows of 1 MiB take the string store, rectangles of
// eight rows or more under 1 KiB wide the 16-byte fill, and spans, short
// rectangles and wide ones the 32-byte one.
TEST(FastPathExact, FillsTakeTheirStoreWidth)
{
    using namespace pelgra;
    if (cpuPathLevel() < PathLevel::Avx2)
        GTEST_SKIP() << "no AVX2 on this CPU";
    TestSurface s(formatNamed("xrgb8888"), 4, 4, 1);
    const Formats formats = formatsOf(s.get()->format);
    const FillSource src = fillSource(4, 0x11223344);
    uint8_t *p = static_cast<uint8_t *>(s.get()->pixels);
    struct Expect {
        int32_t count, rows;
        FillFn fill;
    };
    for (const Expect &e : {Expect{64, 64, fill_rect_sse2}, Expect{255, 8, fill_rect_sse2}, Expect{256, 8, fill_rect_avx2},
                            Expect{64, 7, fill_rect_avx2}, Expect{1000, 1, fill_rect_avx2},
                            Expect{262143, 1, fill_rect_avx2}, Expect{262144, 1, fill_rect_string_sse2}})
        EXPECT_EQ(e.fill, choosePath(kFillPaths, formats, PathLevel::Avx2, p, 4096, e.count, e.rows, src))
            << e.count << " x " << e.rows;
    EXPECT_EQ(fill_rect_avx2, choosePath(kFillPaths, formats, PathLevel::Avx2));
}
