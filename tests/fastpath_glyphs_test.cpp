// SPDX-License-Identifier: Zlib
// The ink paths of glyph copies against the copier's generic copy (see
// fastpath_harness.h): glyph-like sources, pixels 0 or one ink value, of
// every size up to a few vector widths, copied through one copier as a
// string's glyphs are, plain or enlarged, onto every test format and more
// byte orders of 32 bits, clipped anywhere, at any alignment, at every
// level.
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "draw/blit_p.h"
#include "fastpath_harness.h"
#include "probes.h"

using namespace pgtest;
using pelgra::PathLevel;

namespace {

// The test formats, and 32-bit orders that put each kind of byte (colour,
// alpha, unused) lowest and highest; those the running SDL cannot make a
// surface of are left out, and named.
const std::vector<Format> &inkFormats()
{
    static const std::vector<Format> formats = [] {
        std::vector<Format> v = allFormats();
        const Format more[] = {
            {"abgr8888", 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000},
            {"bgra8888", 32, 0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF},
            {"bgrx8888", 32, 0x0000FF00, 0x00FF0000, 0xFF000000, 0},
            {"xbgr8888", 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0},
            {"rxbg8888", 32, 0xFF000000, 0x000000FF, 0x0000FF00, 0}, // colour at both ends
        };
        for (const Format &f : more) {
            if (makesFormat(f.bits, f.rmask, f.gmask, f.bmask, f.amask))
                v.push_back(f);
            else
                std::printf("left out %s: this SDL makes no such surface\n", f.name);
        }
        return v;
    }();
    return formats;
}

// Sources with per-pixel alpha: the glyph cache's layout, and two with the
// alpha on top (one of them takes another rule onto argb8888 and xrgb8888).
const Format kSources[] = {
    {"rgba8888", 32, 0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF},
    {"argb8888", 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
    {"abgr8888", 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000},
};

using SurfacePtr = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface *)>;

// A glyph of w x h pixels, each 0 or ink, with ink in about density / 8 of
// them (the cache's glyphs are made this way, with SDL_SRCALPHA).
SurfacePtr glyph(Rng &rng, const Format &f, int w, int h, Uint32 ink, int density)
{
    SurfacePtr g(SDL_CreateRGBSurface(SDL_SWSURFACE | SDL_SRCALPHA, w, h, 32, f.rmask, f.gmask, f.bmask, f.amask),
                 SDL_FreeSurface);
    SDL_SetAlpha(g.get(), SDL_SRCALPHA, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Uint32 v = rng.range(0, 7) < density ? ink : 0u;
            std::memcpy(static_cast<Uint8 *>(g->pixels) + y * g->pitch + x * 4, &v, 4);
        }
    return g;
}

// One string-like run: a few glyphs at scattered places, through one
// copier, the ink changing now and then, some of them enlarged (as the
// text family draws them). Returns the ORed results: with useInk through
// the ink paths, else by the copier's generic copies.
struct Piece {
    SDL_Surface *glyph;
    SDL_Rect from;
    int64_t x, y;
    Uint32 ink;
    int scale; // 0: copy or copyInk, else copyScaled within clip
    SDL_Rect clip;
};

int copyPieces(SDL_Surface *dst, const std::vector<Piece> &pieces, bool useInk)
{
    pelgra::SurfaceCopier copier(dst);
    int result = 0;
    for (const Piece &p : pieces) {
        if (p.scale > 0)
            result |= copier.copyScaled(p.glyph, p.from, p.x, p.y, p.scale, p.clip, useInk ? &p.ink : nullptr);
        else if (useInk)
            result |= copier.copyInk(p.glyph, p.from, Sint16(p.x), Sint16(p.y), p.ink);
        else
            result |= copier.copy(p.glyph, p.from, Sint16(p.x), Sint16(p.y));
    }
    return result;
}

} // namespace

TEST(FastPathExact, GlyphInk)
{
    std::vector<PathLevel> levels = fastLevels();
    levels.insert(levels.begin(), PathLevel::Reference);
    forEachCase("glyph ink", kCases / 4, [&](long n, Rng &rng) {
        const Format &fmt = inkFormats()[std::size_t(n) % inkFormats().size()];
        const Format &src = kSources[rng.range(0, 5) == 0 ? rng.range(1, 2) : 0];
        // Now and then a target wide enough to widen a glyph row in pieces.
        const int w = rng.range(0, 31) == 0 ? rng.range(250, 600) : rng.range(1, 40), h = rng.range(1, 12);
        Canvas canvas(fmt, w, h, rng.range(0, 3) == 0 ? 0 : rng.range(1, 5), rng.range(0, 31), rng);
        if (canvas.get() == nullptr) {
            ADD_FAILURE() << "glyph ink case " << n << ": no " << fmt.name << " surface: " << SDL_GetError();
            return false;
        }
        if (rng.range(0, 3) == 0) {
            SDL_SetClipRect(canvas.get(), nullptr);
        } else {
            SDL_Rect clip{Sint16(rng.range(-3, w)), Sint16(rng.range(-3, h)), Uint16(rng.range(0, w + 3)),
                          Uint16(rng.range(0, h + 3))};
            SDL_SetClipRect(canvas.get(), &clip);
        }
        // Alpha cycles through every value; opaque ink, the text's usual
        // case, and the glyph widths of the built-in font come often.
        const Uint32 alpha = n % 3 == 0 ? 255 : Uint32(n % 256);
        Uint32 ink = randomColor(rng, alpha);
        std::vector<SurfacePtr> glyphs;
        std::vector<Piece> pieces;
        const int count = rng.range(1, 4);
        for (int i = 0; i < count; ++i) {
            if (rng.range(0, 3) == 0)
                ink = randomColor(rng, rng.range(0, 1) ? alpha : rng.u8());
            const int gw = rng.range(0, 1) ? 8 : rng.range(1, 20), gh = rng.range(1, 10);
            glyphs.push_back(glyph(rng, src, gw, gh, ink, rng.range(0, 8)));
            if (rng.range(0, 2) != 0) {
                const SDL_Rect from{Sint16(rng.range(-2, 2)), Sint16(rng.range(-2, 2)), Uint16(rng.range(0, gw + 2)),
                                    Uint16(rng.range(0, gh + 2))};
                pieces.push_back({glyphs.back().get(), from, rng.range(-gw, w), rng.range(-gh, h), ink, 0, {}});
                continue;
            }
            // Enlarged copies take a rectangle within the glyph.
            const int fx = rng.range(0, gw - 1), fy = rng.range(0, gh - 1);
            const SDL_Rect from{Sint16(fx), Sint16(fy), Uint16(rng.range(1, gw - fx)), Uint16(rng.range(1, gh - fy))};
            const int scale = rng.range(0, 7) == 0 ? rng.range(5, 90) : rng.range(1, 4);
            const SDL_Rect clip{Sint16(rng.range(-3, w)), Sint16(rng.range(-3, h)), Uint16(rng.range(0, w + 3)),
                                Uint16(rng.range(0, h + 3))};
            pieces.push_back({glyphs.back().get(), from, rng.range(-gw * scale, w), rng.range(-gh * scale, h), ink,
                              scale, clip});
        }
        // The generic copies are what the ink paths must give, at every
        // level, the reference's too.
        canvas.reset();
        int expected;
        {
            LevelScope scope(PathLevel::Reference);
            expected = copyPieces(canvas.get(), pieces, false);
        }
        const std::vector<Uint8> reference = canvas.bytes();
        for (PathLevel level : levels) {
            canvas.reset();
            int got;
            {
                LevelScope scope(level);
                got = copyPieces(canvas.get(), pieces, true);
            }
            const std::string diff = canvas.whereDiffers(reference);
            if (!diff.empty() || got != expected) {
                ADD_FAILURE() << "glyph ink case " << n << " at level " << int(level) << ": " << src.name << " onto "
                              << fmt.name << " " << w << "x" << h << ", " << count << " glyphs, first ink 0x"
                              << std::hex << pieces[0].ink << std::dec << ": "
                              << (diff.empty() ? "result differs" : diff);
                return false;
            }
        }
        return true;
    });
}

// The kernels are chosen for glyphs onto 32-bit targets of whole bytes and
// 16-bit ones of small channels, the reference elsewhere and for a source
// whose rule they do not know.
TEST(FastPathExact, GlyphInkPathsServeTheirCalls)
{
    using namespace pelgra;
    struct Expect {
        const char *target;
        const Format &source;
        InkFn fast[4]; // at Reference, Scalar, SSE2, AVX2
    };
    const InkFn kernels[4] = {copy_ink, copy_ink_8888,
#if PELGRA_X86_SIMD
                              copy_ink_8888_sse2, copy_ink_8888_avx2
#else
                              copy_ink_8888, copy_ink_8888
#endif
    };
    const InkFn kernels16[4] = {copy_ink, copy_ink_16,
#if PELGRA_X86_SIMD
                                copy_ink_16_sse2, copy_ink_16_sse2
#else
                                copy_ink_16, copy_ink_16
#endif
    };
    const InkFn reference[4] = {copy_ink, copy_ink, copy_ink, copy_ink};
    const Format &glyphs = kSources[0], &argb = kSources[1];
    const Expect table[] = {
        {"xrgb8888", glyphs, {kernels[0], kernels[1], kernels[2], kernels[3]}},
        {"argb8888", glyphs, {kernels[0], kernels[1], kernels[2], kernels[3]}},
        {"rgba8888", glyphs, {kernels[0], kernels[1], kernels[2], kernels[3]}},
        {"xrgb8888", argb, {reference[0], reference[1], reference[2], reference[3]}},
        {"rgb565", glyphs, {kernels16[0], kernels16[1], kernels16[2], kernels16[3]}},
        {"argb1555", glyphs, {kernels16[0], kernels16[1], kernels16[2], kernels16[3]}},
        {"rgba4444", glyphs, {kernels16[0], kernels16[1], kernels16[2], kernels16[3]}},
        {"rgb888", glyphs, {reference[0], reference[1], reference[2], reference[3]}},
        {"pal8", glyphs, {reference[0], reference[1], reference[2], reference[3]}},
    };
    Rng rng(1);
    for (const Expect &e : table) {
        TestSurface dst(formatNamed(e.target), 4, 4, 1);
        const SurfacePtr g = glyph(rng, e.source, 8, 8, 0x3399CCFF, 4);
        for (int level = 0; level <= int(cpuPathLevel()); ++level) {
            SCOPED_TRACE(std::string(e.source.name) + " onto " + e.target + " level " + std::to_string(level));
            LevelScope scope{PathLevel(level)};
            SurfaceCopier copier(dst);
            EXPECT_EQ(e.fast[level], copier.inkPath(g.get(), 0x3399CCFF));
        }
    }
}
