// SPDX-License-Identifier: Zlib
// The compositor's fast rows against its reference (see
// fastpath_harness.h): fills of every shape and paint, and blits of
// sources of every format and alpha setting, on every format; and the two
// integer identities the kernels rest on, for all their inputs.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "composite/composite_p.h"
#include "composite/fast_p.h"
#include "fastpath_harness.h"
#include "pelgra_vector.h"

using namespace pgtest;

namespace {

// Alpha 255 and 0 half of the time, as opaque and clearing paints are
// what the fast rows serve most.
Uint32 paintColor(Rng &rng)
{
    const Uint32 rgb = rng.u32() & 0xFFFFFF00u;
    switch (rng.range(0, 3)) {
    case 0: return rgb | 0xFF;
    case 1: return rgb | (rng.range(0, 1) == 0 ? 0 : 1);
    default: return rgb | rng.u8();
    }
}

int blendOf(Rng &rng)
{
    // OVER most, the others for the rows they fall back from.
    const int pick = rng.range(0, 7);
    return pick < 4 ? PELGRA_BLEND_OVER : pick - 3;
}

// Rewrites the alpha bits of a surface's pixels in runs of 1 to 24 pixels
// each opaque, transparent or left as they are, so that whole groups of a
// SIMD step meet each case the kernels tell apart, and others mix them.
void alphaRuns(SDL_Surface *s, uint64_t seed)
{
    const SDL_PixelFormat *f = s->format;
    if (f->Amask == 0 || f->BytesPerPixel < 2)
        return;
    Rng rng(seed);
    int left = 0, kind = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            if (left == 0) {
                left = rng.range(1, 24);
                kind = rng.range(0, 2);
            }
            --left;
            Uint8 *p = static_cast<Uint8 *>(s->pixels) + std::ptrdiff_t(y) * s->pitch + std::ptrdiff_t(x) * f->BytesPerPixel;
            Uint32 v = 0;
            std::memcpy(&v, p, f->BytesPerPixel);
            v = kind == 0 ? v | f->Amask : kind == 1 ? v & ~f->Amask : v;
            std::memcpy(p, &v, f->BytesPerPixel);
        }
}

double near(Rng &rng, int size) { return rng.range(-3 * 64, (size + 3) * 64) / 64.0; }

} // namespace

TEST(FastPathComposite, Fills)
{
    runCases("vector fills", {70, 9}, [](Rng &rng, SDL_Surface *s) -> Draw {
        pelgra_paint paint = pelgra_paint_color(paintColor(rng));
        paint.blend = blendOf(rng);
        paint.antialias = rng.range(0, 3) != 0;
        const int shape = rng.range(0, 3);
        const double x = near(rng, s->w), y = near(rng, s->h);
        const double a = rng.range(0, 40 * 64) / 64.0, b = rng.range(0, 20 * 64) / 64.0;
        double xy[12];
        for (double &v : xy)
            v = near(rng, s->w > s->h ? s->w : s->h);
        return [=](SDL_Surface *d, std::ostream &os) {
            os << "shape " << shape << " at (" << x << ", " << y << ") sizes " << a << ", " << b << " colour 0x"
               << std::hex << paint.color << std::dec << " mode " << paint.blend << " aa " << paint.antialias;
            switch (shape) {
            case 0: return pelgra_fill_circle(d, x, y, a / 2, &paint);
            case 1: return pelgra_fill_ellipse(d, x, y, a, b, a * 7, &paint);
            case 2: return pelgra_fill_rounded_box(d, x, y, a, b, b / 3, &paint);
            default: return pelgra_fill_polygon(d, xy, 6, PELGRA_FILL_EVENODD, &paint);
            }
        };
    });
}

TEST(FastPathComposite, Blits)
{
    runCases("vector blits", {70, 9}, [](Rng &rng, SDL_Surface *s) -> Draw {
        // A source of any format (as the case's own format cycles the
        // target through them), any alpha setting, sometimes keyed.
        const Format &sf = allFormats()[std::size_t(rng.range(0, int(allFormats().size()) - 1))];
        auto src = std::make_shared<Canvas>(sf, rng.range(1, 40), rng.range(1, 30), rng.range(0, 3), rng.range(0, 7), rng);
        src->reset();
        switch (rng.range(0, 3)) {
        case 0: SDL_SetAlpha(src->get(), SDL_SRCALPHA, rng.u8()); break;
        case 1: SDL_SetAlpha(src->get(), 0, 0); break;
        default: break;
        }
        if (rng.range(0, 5) == 0)
            SDL_SetColorKey(src->get(), SDL_SRCCOLORKEY, rng.u32());
        const int mode = blendOf(rng);
        const Uint8 alpha = rng.range(0, 3) == 0 ? rng.u8() : 255;
        const SDL_Rect from{Sint16(rng.range(-5, 20)), Sint16(rng.range(-5, 15)), Uint16(rng.range(0, 45)),
                            Uint16(rng.range(0, 35))};
        const SDL_Rect at{Sint16(rng.range(-20, s->w)), Sint16(rng.range(-20, s->h)), 0, 0};
        return [=](SDL_Surface *d, std::ostream &os) {
            os << "blit of " << sf.name << " " << src->get()->w << "x" << src->get()->h << " mode " << mode
               << " alpha " << int(alpha) << " flags 0x" << std::hex << src->get()->flags << std::dec;
            SDL_Rect r = from, to = at;
            return pelgra_blit(src->get(), &r, d, &to, mode, alpha);
        };
    });
}

// The solid rows called straight, as fills and strokes call them, on
// targets whose alpha comes in runs: runs of one coverage (whole or
// partial) and runs of a coverage per pixel, 0 and 255 among them; half
// of them shorter than 20 pixels, as the edges of shapes give (the rows
// work short runs out in place and end long ones with steps that
// overlap).
TEST(FastPathComposite, SolidRowsOverAlphaRuns)
{
    runCases("solid rows over alpha runs", {70, 9}, [](Rng &rng, SDL_Surface *) -> Draw {
        const Uint32 color = paintColor(rng);
        const int mode = blendOf(rng);
        const uint64_t runs = rng.next(), layout = rng.next();
        return [=](SDL_Surface *d, std::ostream &os) {
            using namespace pelgra::composite;
            os << "colour 0x" << std::hex << color << std::dec << " mode " << mode;
            alphaRuns(d, runs);
            const pelgra::composite::Format f(d->format);
            Blend blend = Blend::Over;
            if (!f.usable() || !blendFromInt(mode, &blend))
                return -1;
            SolidRow row(f, color, blend);
            Rng r(layout);
            const auto coverage = [&r] {
                const int kind = r.range(0, 3);
                return Uint8(kind == 0 ? 0 : kind == 1 ? 255 : r.u8());
            };
            std::vector<Uint8> covs(std::size_t(d->w));
            for (int y = 0; y < d->h; ++y) {
                Uint8 *line = static_cast<Uint8 *>(d->pixels) + std::ptrdiff_t(y) * d->pitch;
                for (int x = 0; x < d->w;) {
                    const int n = r.range(1, r.range(0, 1) == 0 ? std::min(20, d->w - x) : d->w - x);
                    Uint8 *p = line + std::ptrdiff_t(x) * f.bytesPerPixel();
                    if (r.range(0, 1) == 0) {
                        row.span(p, n, coverage());
                    } else {
                        for (int i = 0; i < n; ++i)
                            covs[std::size_t(i)] = coverage();
                        row.cover(p, n, covs.data());
                    }
                    x += n;
                }
            }
            return 0;
        };
    });
}

// Blits by OVER of whole sources onto targets whose alpha comes in runs:
// the rows that tell groups of pixels apart by their alphas, on every
// format (32-bit A R G B sources most).
TEST(FastPathComposite, BlitsOverAlphaRuns)
{
    runCases("vector blits over alpha runs", {70, 9}, [](Rng &rng, SDL_Surface *s) -> Draw {
        const Format &sf = rng.range(0, 2) != 0 ? formatNamed("argb8888")
                                                : allFormats()[std::size_t(rng.range(0, int(allFormats().size()) - 1))];
        auto src = std::make_shared<Canvas>(sf, rng.range(1, 70), rng.range(1, 9), rng.range(0, 3), rng.range(0, 7), rng);
        src->reset();
        alphaRuns(src->get(), rng.next());
        const uint64_t runs = rng.next();
        const SDL_Rect at{Sint16(rng.range(-10, s->w)), Sint16(rng.range(-3, s->h)), 0, 0};
        return [=](SDL_Surface *d, std::ostream &os) {
            os << "blit of " << sf.name << " " << src->get()->w << "x" << src->get()->h << " at (" << at.x << ", "
               << at.y << ")";
            alphaRuns(d, runs);
            SDL_Rect to = at;
            return pelgra_blit(src->get(), nullptr, d, &to, PELGRA_BLEND_OVER, 255);
        };
    });
}

// Each one-step blit row is the one chosen for the blits it is written
// for, at every level this CPU has, and no other blit takes one.
TEST(FastPathComposite, DirectBlitRowsServeTheirBlits)
{
    using namespace pelgra::composite;
    TestSurface argb(formatNamed("argb8888"), 4, 4, 1), xrgb(formatNamed("xrgb8888"), 4, 4, 1),
        rgba(formatNamed("rgba8888"), 4, 4, 1);
    const SDL_PixelFormat *onto = argb.get()->format, *ontoX = xrgb.get()->format;
    struct Expect {
        PathLevel level;
        BlitArgbFn alpha, noAlpha;
    };
    const Expect table[] = {
        {PathLevel::Scalar, blit_argb_over_alpha_32, blit_argb_over_xrgb_32},
#if PELGRA_X86_SIMD
        {PathLevel::Sse2, blit_argb_over_alpha_32, blit_argb_over_xrgb_sse2},
        {PathLevel::Avx2, blit_argb_over_argb_avx2, blit_argb_over_xrgb_avx2},
#endif
    };
    for (const Expect &e : table) {
        if (e.level > pelgra::cpuPathLevel())
            continue;
        SCOPED_TRACE("level " + std::to_string(int(e.level)));
        LevelScope scope(e.level);
        EXPECT_EQ(e.alpha, directBlitRow(source_row_argb, onto, Blend::Over, 255, false));
        EXPECT_EQ(e.noAlpha, directBlitRow(source_row_argb, ontoX, Blend::Over, 255, false));
        EXPECT_EQ(nullptr, directBlitRow(source_row_ref, onto, Blend::Over, 255, false));
        EXPECT_EQ(nullptr, directBlitRow(source_row_argb, onto, Blend::Over, 254, false));
        EXPECT_EQ(nullptr, directBlitRow(source_row_argb, onto, Blend::Add, 255, false));
        EXPECT_EQ(nullptr, directBlitRow(source_row_argb, onto, Blend::Over, 255, true));
        EXPECT_EQ(nullptr, directBlitRow(source_row_argb, rgba.get()->format, Blend::Over, 255, false));
    }
}

// round(x / 255) as the 16-bit lanes take it, for every x of 0..65025.
TEST(FastPathComposite, DivisionBy255InSixteenBits)
{
    for (uint32_t x = 0; x <= 65025; ++x) {
        const uint32_t t = x + 128;
        ASSERT_EQ((2 * x + 255) / 510, (t + (t >> 8)) >> 8) << x;
        ASSERT_EQ((2 * x + 255) / 510, (t * 257) >> 16) << x;
        ASSERT_LT(t + (t >> 8), 65536u) << x;
    }
}

// round(N / D), halves up, from the correctly rounded single-precision
// quotient q as the AVX2 rows take it: trunc(q + 1/2) in single precision,
// for every D of 1..65025 and the N on both sides of every half that a
// quotient of 0..255 passes (the only N where it could fail).
TEST(FastPathComposite, DivisionByCorrectlyRoundedQuotient)
{
    // Every D, or under valgrind every 251st down from the largest, whose
    // halves lie closest to the quotient's rounding.
    const uint32_t step = underValgrind() ? 251 : 1;
    for (uint32_t d = 65025; d >= 1 && d <= 65025; d -= step)
        for (uint32_t k = 0; k < 255; ++k) {
            const uint32_t at = ((2 * k + 1) * d) / 2;  // the largest N with N / D <= k + 1/2
            for (uint32_t n = at > 0 ? at - 1 : 0; n <= at + 1; ++n) {
                const float q = float(n) / float(d), sum = q + 0.5f;
                const uint32_t got = uint32_t(sum);
                ASSERT_EQ((2 * n + d) / (2 * d), got) << n << " / " << d;
            }
        }
}

// OVER onto a destination alpha channel, as the 32-bit rows and the
// one-step blit take it, for every source alpha and every destination
// alpha (the rows' division rounds halves up, which only some pairs of
// them reach).
TEST(FastPathComposite, DestinationAlphaForEveryPairOfAlphas)
{
    const Format &fmt = formatNamed("argb8888");
    Rng rng(31);
    std::vector<Uint32> src(64), row(64), ref(64);
    SDL_Surface *s = SDL_CreateRGBSurfaceFrom(row.data(), 64, 1, 32, 256, fmt.rmask, fmt.gmask, fmt.bmask, fmt.amask);
    ASSERT_NE(nullptr, s);
    const pelgra::composite::Format f(s->format);
    pelgra::composite::ImageRow fast(f, pelgra::composite::Blend::Over);
    const pelgra::composite::BlitArgbFn blit =
        pelgra::composite::directBlitRow(pelgra::composite::source_row_argb, s->format, pelgra::composite::Blend::Over, 255, false);
    ASSERT_NE(nullptr, blit);
    std::vector<Uint32> pixels(64), blitted(64);
    const long step = underValgrind() ? 15 : 1;  // every pair, or every 15th under valgrind
    for (Uint32 a = 1; a < 256; a += Uint32(step))
        for (Uint32 ad = 0; ad < 256; ++ad) {
            for (int k = 0; k < 64; ++k) {
                const Uint32 c = rng.u32();
                // The ends of the colour range every so often.
                const Uint32 ends[] = {0, 0xFFFFFF, 0x010101, 0xFEFEFE};
                src[std::size_t(k)] = ((k % 8 == 0 ? ends[k / 8 % 4] : c) << 8) | a;
                row[std::size_t(k)] = ref[std::size_t(k)] = (ad << 24) | (k % 8 == 1 ? ends[k / 8 % 4] : (rng.u32() & 0xFFFFFF));
            }
            // The blit's row takes the same colours as A R G B pixels.
            for (std::size_t k = 0; k < 64; ++k) {
                blitted[k] = row[k];
                pixels[k] = src[k] >> 8 | src[k] << 24;
            }
            fast.span(reinterpret_cast<Uint8 *>(row.data()), 64, src.data(), 255);
            blit(reinterpret_cast<const Uint8 *>(pixels.data()), reinterpret_cast<Uint8 *>(blitted.data()), 64,
                 fast.target());
            for (int k = 0; k < 64; ++k) {
                Uint8 *p = reinterpret_cast<Uint8 *>(&ref[std::size_t(k)]);
                pelgra::composite::compositePixel(f, nullptr, pelgra::composite::Blend::Over, p, src[std::size_t(k)], 255);
                ASSERT_EQ(ref[std::size_t(k)], row[std::size_t(k)]) << "alpha " << a << " over " << ad << ", colour 0x"
                                                                    << std::hex << src[std::size_t(k)];
                ASSERT_EQ(ref[std::size_t(k)], blitted[std::size_t(k)]) << "blit of alpha " << a << " over " << ad
                                                                        << ", colour 0x" << std::hex << src[std::size_t(k)];
            }
        }
    SDL_FreeSurface(s);
}

// A fast row that is never chosen passes every comparison above: the rows
// each target format and paint take at every level. Stores serve every
// width; OVER of a translucent colour, cells and source rows serve 32-bit
// targets of whole-byte channels, the SIMD ones those of R G B order and,
// for translucent colours, no alpha channel.
TEST(FastPathComposite, PathsServeTheirTargets)
{
#if PELGRA_X86_SIMD
    using namespace pelgra::composite;
    using pelgra::PathLevel;
    using Span4 = SolidSpanFn[4];  // at Reference, Scalar, SSE2, AVX2
    using Cells4 = SolidCellFn[4];
    using Image4 = ImageSpanFn[4];
    struct Expect {
        pgtest::Format format;
        Span4 store, over;
        Cells4 opaqueCells, cells;
        Image4 image;
    };
    const SolidSpanFn ref = solid_span_ref;
    const SolidCellFn cref = solid_cells_ref;
    const ImageSpanFn iref = image_span_ref;
    const Span4 store32 = {ref, solid_store_32, solid_store_32_sse2, solid_store_32_avx2};
    const Span4 noSpan = {ref, ref, ref, ref};
    const Cells4 noCells = {cref, cref, cref, cref};
    const Cells4 scalarCells = {cref, solid_cells_over_32, solid_cells_over_32, solid_cells_over_32};
    const Image4 noImage = {iref, iref, iref, iref};
    const Image4 alphaImage = {iref, image_over_alpha_32, image_over_alpha_32, image_over_alpha_32};
    const Expect table[] = {
        {formatNamed("pal8"), {ref, solid_store_8, solid_store_8, solid_store_8}, {}, {}, {}, {}},
        {formatNamed("rgb565"), {ref, solid_store_16, solid_store_16, solid_store_16}, {}, {}, {}, {}},
        {formatNamed("bgr888"), {ref, solid_store_24, solid_store_24, solid_store_24}, {}, {}, {}, {}},
        {formatNamed("xrgb8888"),
         {},
         {ref, solid_over_32, solid_over_32_sse2, solid_over_32_avx2},
         {cref, solid_cells_over_32, solid_cells_opaque_32_sse2, solid_cells_opaque_32_avx2},
         {},
         {iref, image_over_32, image_over_argb_sse2, image_over_argb_avx2}},
        {pgtest::Format{"xbgr8888", 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0},
         {},
         {ref, solid_over_32, solid_over_32_sse2, solid_over_32_avx2},
         {cref, solid_cells_over_32, solid_cells_opaque_32_sse2, solid_cells_opaque_32_avx2},
         {},
         {iref, image_over_32, image_over_32, image_over_32}},
        {formatNamed("argb8888"),
         {},
         {ref, solid_over_alpha_32, solid_over_alpha_32, solid_over_argb_alpha_avx2},
         {cref, solid_cells_opaque_alpha_32, solid_cells_opaque_alpha_32, solid_cells_opaque_argb_alpha_avx2},
         {cref, solid_cells_over_alpha_32, solid_cells_over_alpha_32, solid_cells_over_alpha_32},
         {iref, image_over_alpha_32, image_over_alpha_32, image_over_argb_alpha_avx2}},
        {formatNamed("rgba8888"),
         {},
         {ref, solid_over_alpha_32, solid_over_alpha_32, solid_over_alpha_32},
         {cref, solid_cells_opaque_alpha_32, solid_cells_opaque_alpha_32, solid_cells_opaque_alpha_32},
         {cref, solid_cells_over_alpha_32, solid_cells_over_alpha_32, solid_cells_over_alpha_32},
         {}},
        {pgtest::Format{"argb2101010", 32, 0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000}, {}, {}, {}, {}, {}},
    };
    for (const Expect &e : table) {
        SDL_Surface *s = SDL_CreateRGBSurface(0, 1, 1, e.format.bits, e.format.rmask, e.format.gmask, e.format.bmask,
                                              e.format.amask);
        ASSERT_NE(nullptr, s);
        const pelgra::composite::Format f(s->format);
        const bool bytes32 = f.bytesPerPixel() == 4 && std::string(e.format.name) != "argb2101010";
        // Rows left empty in the table: the 32-bit stores for every 32-bit
        // target, the reference otherwise; alpha targets of whole bytes
        // blend source rows through the scalar alpha row.
        const auto pick = [](const auto &given, const auto &otherwise) {
            return given[0] != nullptr ? given : otherwise;
        };
        const SolidSpanFn *store = pick(e.store, f.bytesPerPixel() == 4 ? store32 : noSpan);
        const SolidSpanFn *over = pick(e.over, noSpan);
        const SolidCellFn *opaqueCells = pick(e.opaqueCells, noCells);
        const SolidCellFn *cells = pick(e.cells, e.over[0] != nullptr ? scalarCells : noCells);
        const ImageSpanFn *image = pick(e.image, bytes32 && f.hasAlpha() ? alphaImage : noImage);
        for (int level = 0; level <= int(pelgra::cpuPathLevel()); ++level) {
            SCOPED_TRACE(std::string(e.format.name) + " level " + std::to_string(level));
            LevelScope scope{PathLevel(level)};
            const SolidRow opaque(f, 0x336699FF, Blend::Over), translucent(f, 0x33669980, Blend::Over),
                source(f, 0x33669980, Blend::Source), clear(f, 0x33669900, Blend::Over);
            EXPECT_EQ(store[level], opaque.spanPath());
            EXPECT_EQ(store[level], source.spanPath());
            EXPECT_EQ(over[level], translucent.spanPath());
            EXPECT_EQ(opaqueCells[level], opaque.cellPath());
            EXPECT_EQ(cells[level], translucent.cellPath());
            EXPECT_EQ(cref, source.cellPath());
            // Short runs of cells: the scalar row in place on the targets
            // of the byte rows without alpha, the cell rows elsewhere.
            const bool inPlace = level > 0 && e.over[0] != nullptr && !f.hasAlpha();
            EXPECT_EQ(inPlace ? solid_cells_over_32 : opaque.cellPath(), opaque.shortCellPath());
            EXPECT_EQ(inPlace ? solid_cells_over_32 : translucent.cellPath(), translucent.shortCellPath());
            EXPECT_EQ(cref, source.shortCellPath());
            EXPECT_TRUE(clear.inert());
            EXPECT_EQ(image[level], ImageRow(f, Blend::Over).spanPath());
            EXPECT_EQ(iref, ImageRow(f, Blend::Source).spanPath());
        }
        SDL_FreeSurface(s);
    }
    // The blit's source rows: A R G B sources with per-pixel alpha are read
    // straight (DirectBlitRowsServeTheirBlits checks the one-step rows).
    SDL_Surface *argb = SDL_CreateRGBSurface(0, 1, 1, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
    ASSERT_NE(nullptr, argb);
    const SourceRowFn source[] = {source_row_ref, source_row_argb, source_row_argb, source_row_argb};
    for (int level = 0; level <= int(pelgra::cpuPathLevel()); ++level)
        EXPECT_EQ(source[level], choosePath(kSourceRowPaths, pelgra::formatsOf(argb->format), PathLevel(level)))
            << "level " << level;
    SDL_FreeSurface(argb);
#else
    GTEST_SKIP() << "the expectations name the x86 kernels";
#endif
}
