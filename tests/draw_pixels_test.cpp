// SPDX-License-Identifier: Zlib
// Pixel writers: clipping, stores, the blend's exact arithmetic per pixel
// width, weights, and the lock protocol.
#include <functional>

#include <gtest/gtest.h>

#include "interpose.h"
#include "pelgra_draw.h"
#include "surfaces.h"

using namespace pgtest;

namespace {

// Expected result of blending pixel value s over d with opacity a on a 2- or
// 4-byte format: each channel in its own units, bits outside the masks 0.
Uint32 blendPacked(const SDL_PixelFormat *f, Uint32 d, Uint32 s, int a)
{
    const Uint32 masks[4] = {f->Rmask, f->Gmask, f->Bmask, f->Amask};
    const int shifts[4] = {f->Rshift, f->Gshift, f->Bshift, f->Ashift};
    Uint32 out = 0;
    // A format whose Amask is 0 gets only three channels, so its spare bits keep the 0 that out
    // starts with, whatever d held there.
    for (int n = 0; n < (f->Amask ? 4 : 3); ++n) {
        // Shifting down puts each channel in its own units: red 0xF800 in a 565 pixel becomes 31,
        // and the blend rounds in steps of 1/31 rather than in 8-bit steps.
        const int dc = int((d & masks[n]) >> shifts[n]), sc = int((s & masks[n]) >> shifts[n]);
        out |= (Uint32(blendRef(dc, sc, a)) << shifts[n]) & masks[n];
    }
    return out;
}

// The same for any width, from the surface's format.
Uint32 expectedBlend(SDL_Surface *s, Uint32 d, Uint32 src, int a)
{
    const SDL_PixelFormat *f = s->format;
    switch (f->BytesPerPixel) {
    // d and src are palette indices here, not colours. The two entries are blended as 8-bit RGB
    // and the result is mapped back to an index, so the outcome depends on the palette and may be
    // only the nearest entry.
    case 1: {
        const SDL_Color dc = f->palette->colors[d], sc = f->palette->colors[src];
        return SDL_MapRGB(s->format, Uint8(blendRef(dc.r, sc.r, a)), Uint8(blendRef(dc.g, sc.g, a)),
                          Uint8(blendRef(dc.b, sc.b, a)));
    }
    case 3: {
        // Starting from d and replacing one byte per channel works for both byte orders, because
        // the shifts alone say where each channel sits.
        Uint32 out = d;
        for (int shift : {f->Rshift, f->Gshift, f->Bshift}) {
            const int dc = int(d >> shift & 0xFF), sc = int(src >> shift & 0xFF);
            out = (out & ~(0xFFu << shift)) | (Uint32(blendRef(dc, sc, a)) << shift);
        }
        return out;
    }
    default:
        return blendPacked(f, d, src, a);
    }
}

} // namespace

TEST(PixelClip, WritesOnTheLastColumnAndRowAndNothingBeyond)
{
    for (const Format &fmt : allFormats()) {
        SCOPED_TRACE(fmt.name);
        TestSurface s(fmt, 40, 30, 1);
        s.setClip(10, 5, 20, 10);  // columns 10..29, rows 5..14
        const Uint32 color = 0x336699FF;
        // The first four points are the inclusive corners of the clip, the next four lie one step
        // beyond each of its sides, and the rest are far away, up to the ends of Sint16. A clipped
        // point still returns 0: missing the clip is not an error.
        const int pts[][2] = {{10, 5}, {29, 14}, {29, 5}, {10, 14}, {9, 5}, {30, 14}, {10, 4}, {29, 15},
                              {-1, -1}, {-32768, 32767}, {32767, 10}};
        for (const auto &p : pts)
            EXPECT_EQ(0, pixelColor(s, Sint16(p[0]), Sint16(p[1]), color));
        // The vectors compare in order, and this list runs row by row, unlike the order in which
        // the points were drawn.
        const std::vector<std::pair<int, int>> expected = {{10, 5}, {29, 5}, {10, 14}, {29, 14}};
        EXPECT_EQ(expected, s.changedPixels());
        EXPECT_TRUE(s.unchangedOutsideClip());
    }
}

TEST(PixelClip, EmptyClipRectangleWritesNothing)
{
    TestSurface s(formatNamed("argb8888"), 8, 8, 2);
    // Width 0 puts the last column at 0 + 0 - 1 = -1, so even column 0 lies past it. The second
    // half empties the height instead, which leaves the row test to reject the pixel.
    s.setClipRaw(0, 0, 0, 8);
    EXPECT_EQ(0, pixelColor(s, 0, 0, 0xFFFFFFFF));
    EXPECT_EQ(0, fastPixelColor(s, 0, 0, 0xFFFFFFFF));
    EXPECT_EQ(0, pixelColor(s, 3, 3, 0xFFFFFF80));
    s.setClipRaw(0, 0, 8, 0);
    EXPECT_EQ(0, fastPixelRGBA(s, 3, 3, 1, 2, 3, 4));
    EXPECT_TRUE(s.unchanged());
}

TEST(PixelStore, OpaqueWritesStoreTheMappedValueOnEveryFormat)
{
    for (const Format &fmt : allFormats()) {
        SCOPED_TRACE(fmt.name);
        TestSurface s(fmt, 8, 4, 3);
        // The expectation is the mapped value, not the colour, since narrow formats drop low bits.
        // Writers that take a colour or separate components must map it to this same value; the
        // others are handed it directly.
        const Uint32 mapped = mapRGBA(s, 0x12, 0x34, 0x56, 0xFF);
        pixelColor(s, 0, 0, 0x123456FF);
        pixelRGBA(s, 1, 0, 0x12, 0x34, 0x56, 0xFF);
        fastPixelRGBA(s, 2, 0, 0x12, 0x34, 0x56, 0xFF);
        fastPixelColor(s, 3, 0, mapped);
        // The Nolock forms can be called bare here because this surface needs no lock.
        fastPixelColorNolock(s, 4, 0, mapped);
        fastPixelColorNolockNoclip(s, 5, 0, mapped);
        fastPixelRGBANolock(s, 6, 0, 0x12, 0x34, 0x56, 0xFF);
        // Opacity 255 has to be a plain store. The blend formula would fall short of the source: 0
        // toward 255 gives floor(255 * 255 / 256) = 254.
        _putPixelAlpha(s, 7, 0, mapped, 255);
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(mapped, s.pixel(x, 0)) << "x=" << x;
        EXPECT_TRUE(s.unchangedOutside(SDL_Rect{0, 0, 8, 1}));
    }
}

TEST(PixelStore, FastWritersStoreValuesUnblendedAndNoclipIgnoresTheClip)
{
    TestSurface s(formatNamed("rgba8888"), 4, 4, 4);
    s.setClip(1, 1, 2, 2);
    fastPixelColor(s, 1, 1, 0xDEADBE00);  // alpha byte 0 is stored as a value
    // (0, 0) is outside the clip, which covers columns and rows 1 to 2. Leaving out the lock does
    // not leave out the clip test; only the Noclip form below writes outside it.
    fastPixelColorNolock(s, 0, 0, 0x11111111);
    fastPixelColorNolockNoclip(s, 3, 3, 0x22222222);
    EXPECT_EQ(0xDEADBE00u, s.pixel(1, 1));
    EXPECT_NE(0x11111111u, s.pixel(0, 0));
    EXPECT_EQ(0x22222222u, s.pixel(3, 3));
}

// d + floor((s - d) * A / 256) on concrete channel values of every width.
TEST(PixelBlend, RoundsTowardMinusInfinityInEachChannelsUnits)
{
    // dst and src are raw pixel values already in the surface's format. alpha is the separate
    // opacity argument and is not taken from src.
    struct Case {
        const char *format;
        Uint32 dst, src;
        int alpha;
        Uint32 expected;
    };
    // Rounding down makes the rule lopsided: at alpha 1, 100 toward 200 adds floor(0.39) = 0 and
    // stays put, while 200 toward 100 adds floor(-0.39) = -1. In the 4444 case at 254, colour
    // channels go from 0 to floor(14.88) = 14, and alpha goes from 15 to 15 - 15 = 0.
    const Case cases[] = {
        // 8-bit channels: 200 -> 100 at A 1 gives 199 (truncation would give 200).
        {"xrgb8888", 0x00C8C8C8, 0x00646464, 1, 0x00C7C7C7},
        {"xrgb8888", 0x00646464, 0x00C8C8C8, 1, 0x00646464},
        {"xrgb8888", 0x00C8C8C8, 0x00646464, 128, 0x00969696},
        // Bits no mask covers are cleared, even at alpha 0.
        {"xrgb8888", 0xAB102030, 0x00FFFFFF, 0, 0x00102030},
        // Alpha is blended toward the colour's alpha: 255 drawn at 128 -> 191.
        {"argb8888", 0xFF000000, 0x80000000, 128, 0xBF000000},
        {"rgba8888", 0x000000FF, 0x00000080, 128, 0x000000BF},
        // 565: red 31 toward 0 at half weight is 15 (5-bit units).
        {"rgb565", 0xF800, 0x0000, 128, 0x7800},
        {"rgb565", 0x07E0, 0x0000, 128, 0x03E0},
        // 1555: the 1-bit alpha channel blends too; 1 -> 0 at 128 gives 0.
        {"argb1555", 0x8000 | 0x7C00, 0x0000, 128, 0x3C00},
        {"rgba4444", 0x000F, 0xFFF0, 254, 0xEEE0},
        // 24-bit in both orders: only the three channel bytes change.
        {"rgb888", 0xC86400, 0x64C8FF, 128, 0x9696 << 8 | 0x7F},
        {"bgr888", 0x0064C8, 0xFFC864, 128, 0x7F9696},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        TestSurface s(formatNamed(c.format), 2, 1, 5);
        s.setPixel(0, 0, c.dst);
        _putPixelAlpha(s, 0, 0, c.src, Uint8(c.alpha));
        EXPECT_EQ(c.expected, s.pixel(0, 0));
    }
}

TEST(PixelBlend, MatchesTheChannelRuleOnRandomPixelsOfEveryFormat)
{
    for (const Format &fmt : allFormats()) {
        SCOPED_TRACE(fmt.name);
        TestSurface s(fmt, 16, 16, 6);
        Rng rng(7);
        for (int i = 0; i < 2000; ++i) {
            const int x = rng.range(0, 15), y = rng.range(0, 15);
            Uint32 src = rng.u32();
            // Trimming src to the pixel width keeps a palette index within 0..255, so the lookup
            // in expectedBlend stays in range. Four-byte formats skip it because shifting a 32-bit
            // value by 32 is undefined.
            if (s.bpp() < 4)
                src &= (1u << (8 * s.bpp())) - 1;
            // The range stops at 254 because 255 stores the source and does not follow the blend
            // formula.
            const int a = rng.range(0, 254);
            // 2000 draws land on 256 pixels, so most hit one already blended. The old value must
            // be read afresh before each draw.
            const Uint32 before = s.pixel(x, y);
            _putPixelAlpha(s, Sint16(x), Sint16(y), src, Uint8(a));
            ASSERT_EQ(expectedBlend(s, before, src, a), s.pixel(x, y)) << "alpha " << a;
        }
    }
}

TEST(PixelBlend, PaletteAlphaZeroRemapsTheIndexToItsOwnColour)
{
    TestSurface s(formatNamed("pal8"), 4, 1, 8);
    SDL_Color colors[256];
    for (int i = 0; i < 256; ++i)
        colors[i] = SDL_Color{Uint8(i / 2), 0, 0, 0};  // 2k and 2k+1 share a colour
    SDL_SetColors(s, colors, 0, 256);
    // Index 9 holds red 9 / 2 = 4, and so does index 8. At alpha 0 the blended colour is the old
    // one, but mapping it back may pick either twin, so the index can change while the colour does
    // not.
    s.setPixel(0, 0, 9);
    pixelColor(s, 0, 0, 0xFFFFFF00);
    EXPECT_EQ(SDL_MapRGB(s.get()->format, 4, 0, 0), s.pixel(0, 0));
    EXPECT_EQ(4u, s.pixel(0, 0) / 2);
}

TEST(PixelBlend, PixelColorMapsThenBlendsByTheColoursAlpha)
{
    for (const Format &fmt : allFormats()) {
        SCOPED_TRACE(fmt.name);
        TestSurface s(fmt, 1, 1, 9);
        const Uint32 before = s.pixel(0, 0);
        pixelColor(s, 0, 0, 0x80FF4060);
        // The alpha byte 0x60 counts twice: as the opacity, and as part of the mapped source, so a
        // format with an alpha channel also moves its alpha toward 0x60.
        EXPECT_EQ(expectedBlend(s, before, mapRGBA(s, 0x80, 0xFF, 0x40, 0x60), 0x60), s.pixel(0, 0));
    }
}

TEST(PixelWeight, ScalesTheAlphaUnclamped)
{
    // Each pair is built with the same arguments because a blended result depends on what the
    // pixel held before.
    TestSurface a(formatNamed("argb8888"), 1, 1, 10), b(formatNamed("argb8888"), 1, 1, 10);
    // The weight is in 256ths: 0x80 * 256 >> 8 = 0x80, so 256 leaves the alpha as it was, and 0
    // below turns 0xFF into 0.
    pixelColorWeight(a, 0, 0, 0x10203080, 256);
    pixelColor(b, 0, 0, 0x10203080);
    EXPECT_EQ(b.pixel(0, 0), a.pixel(0, 0));

    TestSurface c(formatNamed("argb8888"), 1, 1, 11), d(formatNamed("argb8888"), 1, 1, 11);
    pixelColorWeightNolock(c, 0, 0, 0x102030FF, 0);
    pixelColor(d, 0, 0, 0x10203000);
    EXPECT_EQ(d.pixel(0, 0), c.pixel(0, 0));

    // 0x80 * 0x300 >> 8 = 0x180: bit 8 is ORed into the blue byte.
    TestSurface e(formatNamed("argb8888"), 1, 1, 12), f(formatNamed("argb8888"), 1, 1, 12);
    pixelColorWeight(e, 0, 0, 0x10203080, 0x300);
    // Blue 0x30 with the stray bit becomes 0x31, and the low byte 0x80 remains as the alpha.
    pixelColor(f, 0, 0, 0x10203180);
    EXPECT_EQ(f.pixel(0, 0), e.pixel(0, 0));
}

TEST(PixelStore, OpaquePixelRGBAEqualsFastPixelRGBA)
{
    for (const Format &fmt : allFormats()) {
        SCOPED_TRACE(fmt.name);
        TestSurface a(fmt, 2, 1, 13), b(fmt, 2, 1, 13);
        pixelRGBA(a, 1, 0, 0xC0, 0x80, 0x40, 255);
        fastPixelRGBA(b, 1, 0, 0xC0, 0x80, 0x40, 255);
        EXPECT_EQ(b.pixel(1, 0), a.pixel(1, 0));
        // The left neighbour is compared too, so a write at column 1 that also reached column 0 in
        // just one of the two writers would show.
        EXPECT_EQ(b.pixel(0, 0), a.pixel(0, 0));
    }
}

// Each locking writer on a surface that must be locked: one lock and one
// unlock around the draw, and -1 with the surface untouched when the lock
// fails. The must-lock surface makes a draw without the lock land in the
// guard bytes, so the success case also proves the write came after it.
TEST(PixelLock, LockingWritersLockOnceAndFailCleanly)
{
    // Opaque and translucent colours are listed separately where a writer may store or blend, so
    // both routes are held to the same lock count. Spans and rectangles must also lock once for
    // the whole shape, not once per pixel.
    const std::vector<std::pair<const char *, std::function<int(SDL_Surface *)>>> writers = {
        {"pixelColor", [](SDL_Surface *s) { return pixelColor(s, 2, 2, 0x11223380); }},
        {"pixelColor opaque", [](SDL_Surface *s) { return pixelColor(s, 2, 2, 0x112233FF); }},
        {"pixelRGBA", [](SDL_Surface *s) { return pixelRGBA(s, 2, 2, 1, 2, 3, 200); }},
        {"pixelRGBA opaque", [](SDL_Surface *s) { return pixelRGBA(s, 2, 2, 1, 2, 3, 255); }},
        {"pixelColorWeight", [](SDL_Surface *s) { return pixelColorWeight(s, 2, 2, 0x112233FF, 100); }},
        {"fastPixelColor", [](SDL_Surface *s) { return fastPixelColor(s, 2, 2, 0x5A5A5A5A); }},
        {"fastPixelRGBA", [](SDL_Surface *s) { return fastPixelRGBA(s, 2, 2, 9, 8, 7, 6); }},
        {"filledRectAlpha", [](SDL_Surface *s) { return filledRectAlpha(s, 1, 1, 3, 3, 0x11223380); }},
        {"HLineAlpha", [](SDL_Surface *s) { return HLineAlpha(s, 1, 3, 2, 0x112233FF); }},
        {"VLineAlpha", [](SDL_Surface *s) { return VLineAlpha(s, 2, 1, 3, 0x112233C0); }},
        {"hlineColor", [](SDL_Surface *s) { return hlineColor(s, 0, 5, 2, 0x112233FF); }},
        {"hlineColor translucent", [](SDL_Surface *s) { return hlineColor(s, 0, 5, 2, 0x11223380); }},
        {"hlineRGBA", [](SDL_Surface *s) { return hlineRGBA(s, 0, 5, 2, 1, 2, 3, 255); }},
        {"vlineColor", [](SDL_Surface *s) { return vlineColor(s, 2, 0, 5, 0x112233FF); }},
        {"vlineColor translucent", [](SDL_Surface *s) { return vlineColor(s, 2, 0, 5, 0x11223380); }},
        {"vlineRGBA", [](SDL_Surface *s) { return vlineRGBA(s, 2, 0, 5, 1, 2, 3, 200); }},
        {"hlineColorStore", [](SDL_Surface *s) { return hlineColorStore(s, 0, 5, 2, 0x5A5A5A5A); }},
        {"hlineRGBAStore", [](SDL_Surface *s) { return hlineRGBAStore(s, 0, 5, 2, 1, 2, 3, 4); }},
    };
    for (const Format &fmt : allFormats()) {
        for (const auto &w : writers) {
            SCOPED_TRACE(std::string(fmt.name) + " " + w.first);
            TestSurface s(fmt, 6, 6, 14, mustLock());
            InterposeScope scope;

            // Only the next lock fails. The attempt itself is counted, but no unlock may follow a
            // lock that was never obtained.
            interpose.failLocks = 1;
            EXPECT_EQ(-1, w.second(s));
            EXPECT_EQ(1, interpose.lockCalls);
            EXPECT_EQ(0, interpose.unlockCalls);
            EXPECT_TRUE(s.unchanged());

            // Without this reset the second draw would bring lockCalls to 2. The same surface can
            // be reused because the failed draw left it unchanged.
            resetInterpose();
            EXPECT_EQ(0, w.second(s));
            EXPECT_EQ(1, interpose.lockCalls);
            EXPECT_EQ(1, interpose.unlockCalls);
            EXPECT_EQ(0, s.lockDepth());
            EXPECT_TRUE(s.unchangedOutside(SDL_Rect{0, 0, 6, 6}));
            // A writer that locked, unlocked and returned 0 without drawing would meet every check
            // but this one.
            EXPECT_FALSE(s.changedPixels().empty());
        }
    }
}

TEST(PixelLock, SurfacesThatNeedNoLockAreNeverLocked)
{
    TestSurface s(formatNamed("argb8888"), 4, 4, 15);
    InterposeScope scope;
    pixelColor(s, 1, 1, 0x11223380);
    fastPixelColor(s, 1, 1, 0);
    hlineColor(s, 0, 3, 1, 0x112233FF);
    // Both counts must be 0: the unlock has to be skipped under the same condition as the lock.
    EXPECT_EQ(0, interpose.lockCalls);
    EXPECT_EQ(0, interpose.unlockCalls);
}

TEST(PixelStore, OtherPixelWidthsAreLeftAlone)
{
    TestSurface s(formatNamed("argb8888"), 4, 4, 16);
    // No writer handles 5 bytes per pixel, so each call must fall through without storing and
    // still return 0. Opaque and translucent colours are both tried, as they may take different
    // routes.
    s.get()->format->BytesPerPixel = 5;
    EXPECT_EQ(0, pixelColor(s, 1, 1, 0x11223380));
    EXPECT_EQ(0, pixelColor(s, 1, 1, 0x112233FF));
    EXPECT_EQ(0, fastPixelColor(s, 1, 1, 0x1));
    EXPECT_EQ(0, hlineColor(s, 0, 3, 1, 0x112233FF));
    EXPECT_EQ(0, hlineColor(s, 0, 3, 1, 0x11223380));
    EXPECT_EQ(0, vlineColor(s, 1, 0, 3, 0x112233FF));
    // The pixels in memory are still 4 bytes wide, so the true width goes back before they are
    // examined.
    s.get()->format->BytesPerPixel = 4;
    EXPECT_TRUE(s.unchanged());
}
