// SPDX-License-Identifier: Zlib
// Text: the built-in font table, glyph placement and visibility, caller
// fonts of any width, the glyph cache's render and free rules, failures,
// fonts of unusable sizes, and what SDL's blit makes of ink and background.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "draw/text_p.h"
#include "interpose.h"
#include "pelgra_draw.h"
#include "probes.h"
#include "surfaces.h"

using namespace pgtest;
using pelgra::builtinFont8x8;

namespace {

// Every test starts and ends on the built-in font with an empty cache, so
// that no caller font outlives its buffer.
class Text : public ::testing::Test {
protected:
    void SetUp() override { pelgraPrimitivesSetFont(nullptr, 8, 8); }
    void TearDown() override { pelgraPrimitivesSetFont(nullptr, 8, 8); }
};

// Ink pixels expected on a w x h surface, row-major.
struct InkMap {
    int w, h;
    std::vector<bool> ink;
    InkMap(int w_, int h_) : w(w_), h(h_), ink(std::size_t(w_ * h_), false) {}
    bool at(int x, int y) const { return ink[std::size_t(y * w + x)]; }
    // Marks the ink of glyph code of a font in the layout of caller fonts,
    // with its top-left corner at (x, y).
    void glyph(const Uint8 *font, int gw, int gh, Uint8 code, int x, int y)
    {
        const int rowBytes = (gw + 7) / 8;
        const Uint8 *g = font + std::size_t(code) * std::size_t(rowBytes * gh);
        for (int r = 0; r < gh; ++r)
            for (int j = 0; j < gw; ++j)
                if ((g[r * rowBytes + j / 8] >> (7 - j % 8) & 1) && x + j >= 0 && x + j < w &&
                    y + r >= 0 && y + r < h)
                    ink[std::size_t((y + r) * w + x + j)] = true;
    }
};

int channel(Uint32 pixel, Uint32 mask, Uint8 shift) { return int((pixel & mask) >> shift); }

// Ink pixels must hold the blend of their old value toward the colour by
// its alpha, each of red, green and blue within one unit of the channel
// (SDL's blitters round their own way); every other pixel must be
// unchanged, bit for bit.
::testing::AssertionResult drewInk(const TestSurface &s, const std::vector<Uint32> &before,
                                   const InkMap &ink, Uint32 color)
{
    const SDL_PixelFormat *f = s.get()->format;
    const Uint32 src = mapRGBA(s, Uint8(color >> 24), Uint8(color >> 16), Uint8(color >> 8), 255);
    const int alpha = int(color & 0xFF);
    const Uint32 masks[3] = {f->Rmask, f->Gmask, f->Bmask};
    const Uint8 shifts[3] = {f->Rshift, f->Gshift, f->Bshift};
    for (int y = 0; y < s.h(); ++y) {
        for (int x = 0; x < s.w(); ++x) {
            const Uint32 old = before[std::size_t(y * s.w() + x)], now = s.pixel(x, y);
            if (!ink.at(x, y)) {
                if (now != old)
                    return ::testing::AssertionFailure() << "background (" << x << "," << y << ") changed";
                continue;
            }
            for (int n = 0; n < 3; ++n) {
                const int want = blendRef(channel(old, masks[n], shifts[n]), channel(src, masks[n], shifts[n]), alpha);
                if (std::abs(channel(now, masks[n], shifts[n]) - want) > 1)
                    return ::testing::AssertionFailure() << "ink (" << x << "," << y << ") channel " << n << " is "
                                                         << channel(now, masks[n], shifts[n]) << ", want " << want;
            }
        }
    }
    return s.unchangedOutside(SDL_Rect{0, 0, Uint16(s.w()), Uint16(s.h())});
}

} // namespace

TEST(BuiltinFont, TellingRowsBlankGlyphsAndSpacing)
{
    const struct {
        int code;
        Uint8 rows[8];
    } telling[] = {
        {0x01, {0x7E, 0x81, 0xA5, 0x81, 0xBD, 0x99, 0x81, 0x7E}},
        {0x41, {0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0x00}},
        {0x61, {0x00, 0x00, 0x78, 0x0C, 0x7C, 0xCC, 0x76, 0x00}},
        {0xB0, {0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88}},
        {0xDB, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto &t : telling)
        for (int r = 0; r < 8; ++r)
            EXPECT_EQ(t.rows[r], builtinFont8x8[t.code * 8 + r]) << "glyph " << t.code << " row " << r;
    for (int code = 0; code < 256; ++code) {
        Uint8 any = 0, rightColumn = 0;
        for (int r = 0; r < 8; ++r) {
            any |= builtinFont8x8[code * 8 + r];
            rightColumn |= builtinFont8x8[code * 8 + r] & 1;
        }
        const bool blank = code == 0x00 || code == 0x20 || code == 0xFF;
        EXPECT_EQ(blank, any == 0) << "glyph " << code;
        if (code > 0x20 && code < 0x7F && code != '*' && code != '_') {
            EXPECT_EQ(0, rightColumn) << "glyph '" << char(code) << "' touches its right neighbour";
        }
    }
}

TEST_F(Text, StringsPlaceGlyphsOneWidthApart)
{
    // On a surface SDL must lock: each glyph's copy locks it, as SDL's blit
    // did; nothing is written to it without the lock.
    const SurfaceOptions opt = mustLock();
    for (const char *name : {"argb8888", "rgb565"}) {
        SCOPED_TRACE(name);
        pelgraPrimitivesSetFont(nullptr, 8, 8);
        TestSurface s(formatNamed(name), 48, 12, 40, opt);
        s.snapshot();
        const auto before = pixelsOf(s);
        InterposeScope scope;
        // A, full block, space, a: glyphs at 10, 18, 26 and 34.
        EXPECT_EQ(0, stringColor(s, 10, 2, "A\xDB a", 0x30C060FF));
        EXPECT_EQ(4, interpose.createSurfaceCalls);
        // Each glyph's rendering, and the target for each glyph's copy: the
        // space is copied too.
        EXPECT_EQ(8, interpose.lockCalls);
        EXPECT_EQ(interpose.lockCalls, interpose.unlockCalls);
        EXPECT_EQ(0, interpose.blitCalls);  // composed here, not by SDL
        InkMap ink(48, 12);
        const Uint8 codes[] = {'A', 0xDB, ' ', 'a'};
        for (int i = 0; i < 4; ++i)
            ink.glyph(builtinFont8x8, 8, 8, codes[i], 10 + 8 * i, 2);
        EXPECT_TRUE(drewInk(s, before, ink, 0x30C060FF));

        EXPECT_EQ(0, stringRGBA(s, 0, 0, "", 1, 2, 3, 4));
        EXPECT_EQ(8, interpose.lockCalls);
    }
}

TEST_F(Text, VisibilityUsesOnePastTheEndOn16Bits)
{
    // Clip columns 10..29, rows 5..14; the 8x8 full block shows every pixel
    // a glyph may cover.
    struct Case {
        const char *what;
        Sint16 x, y;
        bool blitted;
    };
    const Case cases[] = {
        {"inside", 12, 6, true},
        {"ends one column before the clip", 2, 6, true},
        {"ends two columns before the clip", 1, 6, false},
        {"last clip column", 29, 6, true},
        {"right of the clip", 30, 6, false},
        {"ends one row above the clip", 12, -3, true},
        {"ends two rows above the clip", 12, -4, false},
        {"last clip row", 12, 14, true},
        {"below the clip", 12, 15, false},
        // x + 8 wraps to -32764: x is right of the clip, its end left of it.
        {"x end wraps", 32764, 6, true},
        {"y end wraps", 12, 32765, true},
        {"far left", -32768, 6, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        pelgraPrimitivesSetFont(nullptr, 8, 8);
        TestSurface s(formatNamed("argb8888"), 40, 20, 41);
        s.setClip(10, 5, 20, 10);
        s.snapshot();
        const auto before = pixelsOf(s);
        InterposeScope scope;
        EXPECT_EQ(0, characterColor(s, c.x, c.y, char(0xDB), 0xFFFFFFFF));
        EXPECT_EQ(c.blitted ? 1 : 0, interpose.createSurfaceCalls);
        InkMap ink(40, 20);
        for (int y = 5; y <= 14; ++y)
            for (int x = 10; x <= 29; ++x)
                if (x >= c.x && x < c.x + 8 && y >= c.y && y < c.y + 8)
                    ink.ink[std::size_t(y * 40 + x)] = true;
        EXPECT_TRUE(drewInk(s, before, ink, 0xFFFFFFFF));
    }
}

TEST_F(Text, CallerFontTwelveWideUsesTwoBytesARow)
{
    // 256 glyphs of 12 x 3: 2 bytes a row, 6 a glyph. Glyph 0xC8 has ink at
    // (0,0), (9,1), (7,2) and (11,2); the low nibble of each second byte is
    // past the width and must be ignored. Its neighbours are solid, so a
    // wrong glyph stride shows.
    std::vector<Uint8> font(256 * 6, 0);
    std::fill(font.begin() + 0xC7 * 6, font.begin() + 0xC7 * 6 + 6, 0xFF);
    std::fill(font.begin() + 0xC9 * 6, font.begin() + 0xC9 * 6 + 6, 0xFF);
    Uint8 *g = &font[0xC8 * 6];
    const Uint8 rows[6] = {0x80, 0x0F, 0x00, 0x4F, 0x01, 0x1F};
    std::copy(rows, rows + 6, g);
    const std::pair<int, int> inkAt[] = {{0, 0}, {9, 1}, {7, 2}, {11, 2}};
    pelgraPrimitivesSetFont(font.data(), 12, 3);

    TestSurface s(formatNamed("argb8888"), 30, 6, 42);
    s.snapshot();
    auto before = pixelsOf(s);
    EXPECT_EQ(0, stringColor(s, 2, 1, "\xC8\xC8", 0xFF8000FF));  // second glyph at x = 14
    InkMap ink(30, 6);
    for (int x0 : {2, 14})
        for (auto p : inkAt)
            ink.ink[std::size_t((1 + p.second) * 30 + x0 + p.first)] = true;
    EXPECT_TRUE(drewInk(s, before, ink, 0xFF8000FF));

    // A cached glyph is not read again until it is rendered in another
    // colour: clearing the bitmap changes nothing in the same colour.
    std::fill(g, g + 6, 0);
    TestSurface t(formatNamed("argb8888"), 30, 6, 43);
    t.snapshot();
    before = pixelsOf(t);
    EXPECT_EQ(0, characterColor(t, 2, 1, char(0xC8), 0xFF8000FF));
    InkMap once(30, 6);
    for (auto p : inkAt)
        once.ink[std::size_t((1 + p.second) * 30 + 2 + p.first)] = true;
    EXPECT_TRUE(drewInk(t, before, once, 0xFF8000FF));
    TestSurface u(formatNamed("argb8888"), 30, 6, 44);
    u.snapshot();
    EXPECT_EQ(0, characterColor(u, 2, 1, char(0xC8), 0x00FF00FF));
    EXPECT_TRUE(u.unchanged());

    // NULL restores the 8 x 8 font whatever sizes come with it.
    pelgraPrimitivesSetFont(nullptr, 12, 3);
    TestSurface v(formatNamed("argb8888"), 30, 10, 45);
    v.snapshot();
    before = pixelsOf(v);
    EXPECT_EQ(0, stringColor(v, 1, 1, "\xDB\xDB", 0xFFFFFFFF));
    InkMap blocks(30, 10);
    for (int y = 1; y < 9; ++y)
        for (int x = 1; x < 17; ++x)
            blocks.ink[std::size_t(y * 30 + x)] = true;
    EXPECT_TRUE(drewInk(v, before, blocks, 0xFFFFFFFF));
}

TEST_F(Text, GlyphsRenderOncePerColourAndFontChangesEmptyTheCache)
{
    TestSurface s(formatNamed("argb8888"), 20, 10, 46);
    InterposeScope scope;
    // Each rendering locks the glyph surface once; a cached glyph in the
    // same colour costs one copy and no lock (the target needs none).
    struct Step {
        const char *what;
        Uint32 color;
        long creates, locks;
    };
    const Step steps[] = {
        {"first use", 0xFF0000FF, 1, 1},
        {"same colour", 0xFF0000FF, 1, 1},
        {"new colour", 0x00FF00FF, 1, 2},
        {"back to the first", 0xFF0000FF, 1, 3},
        {"again", 0xFF0000FF, 1, 3},
    };
    for (const Step &st : steps) {
        SCOPED_TRACE(st.what);
        EXPECT_EQ(0, characterColor(s, 2, 1, 'A', st.color));
        EXPECT_EQ(st.creates, interpose.createSurfaceCalls);
        EXPECT_EQ(st.locks, interpose.lockCalls);
    }
    // The twin packs to the same colour: still cached.
    EXPECT_EQ(0, characterRGBA(s, 2, 1, 'A', 0xFF, 0x00, 0x00, 0xFF));
    EXPECT_EQ(3, interpose.lockCalls);

    // Setting any font, the current one too, frees every cached glyph.
    EXPECT_EQ(0, stringColor(s, 0, 0, "AB", 0xFF0000FF));
    EXPECT_EQ(2, interpose.createSurfaceCalls);
    pelgraPrimitivesSetFont(builtinFont8x8, 8, 8);
    EXPECT_EQ(2, interpose.freeSurfaceCalls);
    EXPECT_EQ(0, characterColor(s, 2, 1, 'A', 0xFF0000FF));
    EXPECT_EQ(3, interpose.createSurfaceCalls);
    EXPECT_EQ(5, interpose.lockCalls);
    pelgraPrimitivesSetFont(nullptr, 8, 8);
    EXPECT_EQ(3, interpose.freeSurfaceCalls);
}

TEST_F(Text, EveryGlyphSurfaceIsFreedByTheNextFontChange)
{
    std::vector<Uint8> wide(256 * 2 * 10, 0xA5);
    std::vector<Uint8> tiny(256 * 1, 0x80);
    TestSurface s(formatNamed("rgb565"), 64, 16, 47);
    InterposeScope scope;
    EXPECT_EQ(0, stringColor(s, 0, 0, "Hello", 0xFFFFFFFF));  // H, e, l, o
    EXPECT_EQ(4, interpose.createSurfaceCalls);
    pelgraPrimitivesSetFont(wide.data(), 10, 10);
    EXPECT_EQ(4, interpose.freeSurfaceCalls);
    EXPECT_EQ(0, stringColor(s, 0, 0, "abcabc", 0x808080FF));
    EXPECT_EQ(0, stringColor(s, 0, 0, "abc", 0x202020FF));  // re-rendered, not re-made
    EXPECT_EQ(7, interpose.createSurfaceCalls);
    pelgraPrimitivesSetFont(tiny.data(), 1, 1);
    pelgraPrimitivesSetFont(tiny.data(), 1, 1);  // an empty cache: nothing to free
    EXPECT_EQ(7, interpose.freeSurfaceCalls);
    for (int c = 1; c < 256; ++c)
        characterColor(s, Sint16(c % 64), Sint16(c / 64), char(c), 0xFFFFFFFF);
    EXPECT_EQ(7 + 255, interpose.createSurfaceCalls);
    pelgraPrimitivesSetFont(nullptr, 8, 8);
    EXPECT_EQ(interpose.createSurfaceCalls, interpose.freeSurfaceCalls);
}

TEST_F(Text, FailuresCostOneCharacterAndAreRetried)
{
    const Uint32 red = 0xFF0000FF;
    {
        SCOPED_TRACE("glyph surface not made");
        TestSurface s(formatNamed("argb8888"), 40, 10, 48);
        s.snapshot();
        const auto before = pixelsOf(s);
        InterposeScope scope;
        interpose.failCreateSurfaceAt = 2;
        EXPECT_EQ(-1, stringColor(s, 1, 1, "ABC", red));
        InkMap ink(40, 10);
        ink.glyph(builtinFont8x8, 8, 8, 'A', 1, 1);
        ink.glyph(builtinFont8x8, 8, 8, 'C', 17, 1);
        EXPECT_TRUE(drewInk(s, before, ink, red));
        EXPECT_EQ(0, characterColor(s, 9, 1, 'B', red));  // made this time
        ink.glyph(builtinFont8x8, 8, 8, 'B', 9, 1);
        EXPECT_TRUE(drewInk(s, before, ink, red));
    }
    {
        // The first rendering of a new glyph fails; the glyph's last colour
        // (from the font before) matches, and still it must be rendered at
        // its next use rather than blitted blank.
        SCOPED_TRACE("glyph surface not locked");
        TestSurface s(formatNamed("argb8888"), 20, 10, 49);
        EXPECT_EQ(0, characterColor(s, 1, 1, 'A', red));
        pelgraPrimitivesSetFont(nullptr, 8, 8);
        s.snapshot();
        const auto before = pixelsOf(s);
        InterposeScope scope;
        interpose.failLocks = 1;
        EXPECT_EQ(-1, characterColor(s, 1, 1, 'A', red));
        EXPECT_TRUE(s.unchanged());
        EXPECT_EQ(0, characterColor(s, 1, 1, 'A', red));
        EXPECT_EQ(2, interpose.lockCalls);
        EXPECT_EQ(1, interpose.createSurfaceCalls);  // kept, not made again
        InkMap ink(20, 10);
        ink.glyph(builtinFont8x8, 8, 8, 'A', 1, 1);
        EXPECT_TRUE(drewInk(s, before, ink, red));
    }
    if (!countsLocks()) {
        std::printf("SDL here keeps no lock count in SDL_Surface::locked: not checking that a locked target is refused\n");
    } else {
        SCOPED_TRACE("blit refused");
        TestSurface s(formatNamed("argb8888"), 20, 10, 50);
        ASSERT_EQ(0, SDL_LockSurface(s));  // SDL will not blit into a locked surface
        EXPECT_EQ(-1, characterColor(s, 1, 1, 'A', red));
        EXPECT_EQ(-1, stringColor(s, 1, 1, "AB", red));
        SDL_UnlockSurface(s);
    }
}

TEST_F(Text, UnusableGlyphSizesDrawNothingAndAskNothing)
{
    // Glyph 0 of every font below is solid as far as the bitmap reaches.
    std::vector<Uint8> bitmap(4096, 0xFF);
    struct Case {
        int w, h;
        int result;
    };
    const Case cases[] = {
        // Empty glyphs: nothing to draw.
        {0, 8, 0}, {8, 0, 0}, {-1, 8, 0}, {8, -1, 0}, {-7, -7, 0}, {INT_MIN, 8, 0}, {8, INT_MIN, 0},
        // More than an SDL 1.2 surface can hold: as if it could not be made.
        {16384, 1, -1}, {1, 16384, -1}, {INT_MAX, 8, -1}, {8, INT_MAX, -1}, {INT_MAX, INT_MAX, -1},
        // More than 256 MiB of pixels: refused as the transforms refuse such
        // surfaces (16383 x 16383 would be 1 GiB a character).
        {8193, 8192, -1}, {8192, 8193, -1}, {16383, 4097, -1}, {16383, 16383, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h);
        pelgraPrimitivesSetFont(bitmap.data(), c.w, c.h);
        TestSurface s(formatNamed("argb8888"), 16, 16, 51);
        s.snapshot();
        InterposeScope scope;
        EXPECT_EQ(c.result, characterColor(s, 0, 0, '\0', 0xFFFFFFFF));
        EXPECT_EQ(c.result, stringColor(s, 4, 4, "\1\1\1", 0xFFFFFFFF));
        EXPECT_EQ(0, interpose.createSurfaceCalls);
        EXPECT_TRUE(s.unchanged());
    }
    // Glyphs of exactly 256 MiB are asked for (here SDL is made to refuse
    // them, so nothing that large is allocated).
    for (const auto &[w, h] : {std::pair{8192, 8192}, std::pair{16383, 4096}}) {
        SCOPED_TRACE(::testing::Message() << w << " x " << h);
        pelgraPrimitivesSetFont(bitmap.data(), w, h);
        TestSurface s(formatNamed("argb8888"), 16, 16, 51);
        InterposeScope scope;
        interpose.failCreateSurfaceAt = 1;
        EXPECT_EQ(-1, characterColor(s, 0, 0, '\0', 0xFFFFFFFF));
        EXPECT_EQ(1, interpose.createSurfaceCalls);
    }
    // The widest glyph that fits is still drawn: 16383 x 2, 2048 bytes a row.
    pelgraPrimitivesSetFont(bitmap.data(), 16383, 2);
    TestSurface s(formatNamed("argb8888"), 16, 16, 52);
    s.snapshot();
    const auto before = pixelsOf(s);
    EXPECT_EQ(0, characterColor(s, 3, 4, '\0', 0xFFFFFFFF));
    InkMap ink(16, 16);
    for (int y = 4; y < 6; ++y)
        for (int x = 3; x < 16; ++x)
            ink.ink[std::size_t(y * 16 + x)] = true;
    EXPECT_TRUE(drewInk(s, before, ink, 0xFFFFFFFF));
}

TEST_F(Text, HalfAlphaInkLandsHalfwayAndBackgroundKeepsTheTarget)
{
    for (const char *name : {"argb8888", "rgb565"}) {
        SCOPED_TRACE(name);
        TestSurface s(formatNamed(name), 20, 10, 53);
        s.fillPixels(mapRGBA(s, 0x10, 0x20, 0xE0, 0xFF));
        s.snapshot();
        const auto before = pixelsOf(s);
        EXPECT_EQ(0, stringRGBA(s, 2, 1, "a\x01", 0xF0, 0xF0, 0x10, 0x80));
        InkMap ink(20, 10);
        ink.glyph(builtinFont8x8, 8, 8, 'a', 2, 1);
        ink.glyph(builtinFont8x8, 8, 8, 0x01, 10, 1);
        EXPECT_TRUE(drewInk(s, before, ink, 0xF0F01080));
        // Halfway, not a store: red went from 0x10 to about 0x80.
        const SDL_PixelFormat *f = s.get()->format;
        Uint8 r, g, b;
        SDL_GetRGB(s.pixel(10, 2), f, &r, &g, &b);
        EXPECT_NEAR(0x80, r, 8);
        EXPECT_NEAR(0x78, b, 8);
    }
}
