// SPDX-License-Identifier: Zlib
// The straight-alpha compositor against the real-number formulas of every
// mode, on every format: with and without a destination alpha channel,
// palettes, odd and wide masks. Expected values are computed here in
// double precision from the formulas themselves (the W3C form for the
// blend modes), not from the integer rule of the library.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "composite/composite_p.h"
#include "surfaces.h"
#include "vector_testing.h"

using namespace pgtest;
using pelgra::composite::Blend;

namespace {

// Formats beyond the common ones: 10-bit channels with a 2-bit alpha, a
// 24-bit 6-6-6-6, alpha in the low bits, and a 20-bit red (composited in
// its top 16 bits).
const std::vector<Format> &oddFormats()
{
    static const std::vector<Format> formats = {
        {"a2r10g10b10", 32, 0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000},
        {"rgba6666", 24, 0xFC0000, 0x03F000, 0x000FC0, 0x00003F},
        {"rgba5551", 16, 0xF800, 0x07C0, 0x003E, 0x0001},
        {"r20g6b6", 32, 0xFFFFF000, 0x00000FC0, 0x0000003F, 0},
        {"bgr233", 16, 0x0007, 0x0038, 0x00C0, 0},
    };
    return formats;
}

// The common formats and the odd ones the SDL at hand makes (sdl12-compat
// refuses some mask layouts).
std::vector<Format> everyFormat()
{
    std::vector<Format> v = allFormats();
    for (const Format &f : oddFormats()) {
        Uint8 pixel[4] = {};
        SDL_Surface *s = SDL_CreateRGBSurfaceFrom(pixel, 1, 1, f.bits, 4, f.rmask, f.gmask, f.bmask, f.amask);
        if (s != nullptr)
            v.push_back(f);
        SDL_FreeSurface(s);
    }
    return v;
}

// Composites one pixel with the library and checks it against compose().
::testing::AssertionResult checkOne(const Format &fmt, TestSurface &surface, Blend blend, Uint32 rgba, Uint8 cov,
                                    int x)
{
    const pelgra::composite::Format f(surface.get()->format);
    if (!f.usable())
        return ::testing::AssertionFailure() << "format not usable";
    const Uint32 before = surface.pixel(x, 0);
    pelgra::composite::PaletteMap map(surface.get()->format);
    pelgra::composite::compositePixel(f, &map, blend, surface.row(0) + x * surface.bpp(), rgba, cov);
    return composedAs(fmt, surface.get(), blend, rgba, cov, before, surface.pixel(x, 0));
}

const Blend kBlends[] = {Blend::Over, Blend::Source, Blend::Add, Blend::Multiply, Blend::Screen};

} // namespace

// Random destinations, colours and coverages, every mode, every format.
TEST(Composite, EveryModeOnEveryFormatIsTheRealResultRoundedToNearest)
{
    Rng rng(23);
    for (const Format &fmt : everyFormat()) {
        TestSurface s(fmt, 64, 1, rng.next());
        for (Blend blend : kBlends)
            for (int i = 0; i < 3000; ++i) {
                const int x = int(rng.range(0, 63));
                Uint32 rgba = rng.u32();
                // Often opaque, transparent or a coverage at the ends.
                const int pick = int(rng.range(0, 7));
                if (pick == 0)
                    rgba |= 0xFF;
                if (pick == 1)
                    rgba &= 0xFFFFFF00u;
                const Uint8 cov = pick == 2 ? 255 : pick == 3 ? 1 : rng.u8();
                ASSERT_TRUE(checkOne(fmt, s, blend, rgba, cov, x));
            }
    }
}

// Destinations at the ends of the alpha range, where the colour of the
// result is most sensitive: transparent, nearly transparent and opaque.
TEST(Composite, DestinationAlphaAtItsEnds)
{
    Rng rng(2323);
    const Format &fmt = formatNamed("argb8888");
    TestSurface s(fmt, 16, 1, 1);
    for (Blend blend : kBlends)
        for (Uint32 ad : {0u, 1u, 2u, 254u, 255u})
            for (int i = 0; i < 2000; ++i) {
                const int x = int(rng.range(0, 15));
                s.setPixel(x, 0, (rng.u32() & 0x00FFFFFF) | ad << 24);
                ASSERT_TRUE(checkOne(fmt, s, blend, rng.u32() | (i % 4 == 0 ? 1 : 0), rng.u8(), x));
            }
}

TEST(Composite, ExactValuesOfTheModes)
{
    struct Case {
        const char *format;
        Blend blend;
        Uint32 before, rgba;
        Uint8 cov;
        Uint32 after;
    };
    const Case cases[] = {
        // 200 + (100 - 200) * 128/255 = 149.8; alpha 128 over opaque.
        {"xrgb8888", Blend::Over, 0x00C8C8C8, 0x646464FF, 128, 0x00969696},
        // Opaque colour, full coverage: the colour itself; the unused byte stays.
        {"xrgb8888", Blend::Over, 0xAB000000, 0x123456FF, 255, 0xAB123456},
        // Over a transparent destination the source colour and alpha appear.
        {"argb8888", Blend::Over, 0x00FFFFFF, 0x20406080, 255, 0x80204060},
        // Black at 128/255 over white at 128/255: alpha 191.75/255, colour 84.8.
        {"argb8888", Blend::Over, 0x80FFFFFF, 0x00000080, 255, 0xC0555555},
        // ADD saturates; SCREEN with white gives white; MULTIPLY with black gives black.
        {"xrgb8888", Blend::Add, 0x00F01008, 0x204060FF, 255, 0x00FF5068},
        {"xrgb8888", Blend::Screen, 0x00123456, 0xFFFFFFFF, 255, 0x00FFFFFF},
        {"xrgb8888", Blend::Multiply, 0x00123456, 0x000000FF, 255, 0x00000000},
        {"xrgb8888", Blend::Multiply, 0x00808080, 0x808080FF, 255, 0x00404040},
        // SOURCE replaces colour and alpha at full coverage, also by transparency.
        {"rgba8888", Blend::Source, 0x11223344, 0xAABBCC00, 255, 0xAABBCC00},
        {"rgba8888", Blend::Source, 0x000000FF, 0xFFFFFF00, 51, 0x333333CC},
        // 565 at coverage 128: 31 * 127/255 = 15.4 and 63 * 127/255 = 31.4.
        {"rgb565", Blend::Over, 0xFFFF, 0x000000FF, 0, 0xFFFF},
        {"rgb565", Blend::Source, 0xFFFF, 0x00000000, 128, 0x7BEF},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        TestSurface s(formatNamed(c.format), 1, 1, 5);
        s.setPixel(0, 0, c.before);
        const pelgra::composite::Format f(s.get()->format);
        pelgra::composite::PaletteMap map(s.get()->format);
        pelgra::composite::compositePixel(f, &map, c.blend, s.row(0), c.rgba, c.cov);
        EXPECT_EQ(c.after, s.pixel(0, 0)) << std::hex << c.before << " mode " << int(c.blend);
    }
}

// An opaque destination alpha gives the bytes of the same colours on a
// target without an alpha channel, mode by mode.
TEST(Composite, OpaqueDestinationAlphaMatchesNoAlphaChannel)
{
    Rng rng(7);
    TestSurface a(formatNamed("argb8888"), 1, 1, 1), x(formatNamed("xrgb8888"), 1, 1, 1);
    const pelgra::composite::Format fa(a.get()->format), fx(x.get()->format);
    for (Blend blend : kBlends)
        for (int i = 0; i < 20000; ++i) {
            const Uint32 rgb = rng.u32() & 0x00FFFFFF, rgba = rng.u32();
            const Uint8 cov = rng.u8();
            a.setPixel(0, 0, rgb | 0xFF000000);
            x.setPixel(0, 0, rgb);
            pelgra::composite::compositePixel(fa, nullptr, blend, a.row(0), rgba, cov);
            pelgra::composite::compositePixel(fx, nullptr, blend, x.row(0), rgba, cov);
            // SOURCE keeps the source alpha where the other target drops it.
            const Uint32 want = blend == Blend::Source ? a.pixel(0, 0) & 0x00FFFFFF : a.pixel(0, 0) ^ 0xFF000000;
            ASSERT_EQ(want, x.pixel(0, 0)) << "mode " << int(blend) << std::hex << " " << rgb << " " << rgba;
        }
}

TEST(Composite, SourceColoursOfEveryFormat)
{
    struct Case {
        const char *format;
        Uint32 pixel, rgba;
    };
    const Case cases[] = {
        {"rgb565", 0xF800, 0xFF0000FF},  {"rgb565", 0x0821, 0x080408FF}, {"argb1555", 0x8000, 0x000000FF},
        {"argb1555", 0x7FFF, 0xFFFFFF00}, {"rgba4444", 0x1234, 0x11223344}, {"bgr888", 0x563412, 0x123456FF},
        {"rgba8888", 0x12345678, 0x12345678}, {"xrgb8888", 0xFF123456, 0x123456FF},
    };
    for (const Case &c : cases) {
        TestSurface s(formatNamed(c.format), 1, 1, 1);
        const pelgra::composite::Format f(s.get()->format);
        EXPECT_EQ(c.rgba, f.rgba(c.pixel)) << c.format << std::hex << " " << c.pixel;
    }
}
