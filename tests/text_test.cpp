// SPDX-License-Identifier: Zlib
// The UTF-8 text calls on surfaces: every character of the font against
// characterColor of its code-page byte, lines, wrapping and alignment
// against strings drawn where they belong, enlarged glyphs against their
// 1x pixels, clipping to the box and the clip rectangle, the glyph cache
// shared with characterColor, measurement, hostile strings and bad
// arguments.
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "interpose.h"
#include "pelgra_draw.h"
#include "pelgra_text.h"
#include "surfaces.h"
#include "text/text_p.h"

using namespace pgtest;

namespace {

class Utf8Text : public ::testing::Test {
protected:
    void SetUp() override { pelgraPrimitivesSetFont(nullptr, 8, 8); }
    void TearDown() override { pelgraPrimitivesSetFont(nullptr, 8, 8); }
};

std::string utf8(char32_t c)
{
    std::string s;
    if (c < 0x80) {
        s += char(c);
    } else if (c < 0x800) {
        s += char(0xC0 | c >> 6);
        s += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += char(0xE0 | c >> 12);
        s += char(0x80 | (c >> 6 & 0x3F));
        s += char(0x80 | (c & 0x3F));
    } else {
        s += char(0xF0 | c >> 18);
        s += char(0x80 | (c >> 12 & 0x3F));
        s += char(0x80 | (c >> 6 & 0x3F));
        s += char(0x80 | (c & 0x3F));
    }
    return s;
}

SDL_Rect rect(int x, int y, int w, int h) { return SDL_Rect{Sint16(x), Sint16(y), Uint16(w), Uint16(h)}; }

// The intersection of a and b (empty ones give w or h 0).
SDL_Rect overlap(const SDL_Rect &a, const SDL_Rect &b)
{
    const int l = std::max(int(a.x), int(b.x)), t = std::max(int(a.y), int(b.y));
    const int r = std::min(a.x + int(a.w), b.x + int(b.w)), bt = std::min(a.y + int(a.h), b.y + int(b.h));
    return rect(l, t, std::max(0, r - l), std::max(0, bt - t));
}

// A caller font whose glyph c is made of bits from c alone.
std::vector<Uint8> patternFont(int w, int h)
{
    const int rowBytes = (w + 7) / 8;
    std::vector<Uint8> bits(std::size_t(256 * rowBytes * h));
    for (std::size_t i = 0; i < bits.size(); ++i)
        bits[i] = Uint8(i * 37 + i / std::size_t(rowBytes * h) * 11);
    return bits;
}

} // namespace

// Every code point the built-in font has draws exactly what characterColor
// draws for its byte, on every format; malformed input and characters the
// font lacks draw the small square, and with a caller's font the code point
// is the glyph (Latin-1) or '?'.
TEST_F(Utf8Text, EveryCharacterDrawsItsCodePageGlyph)
{
    std::vector<std::pair<std::string, Uint8>> cases;
    for (char32_t c = 1; c < 0x30000; ++c)
        if (const Uint8 g = pelgra::text::cp437Glyph(c); g != 0)
            cases.emplace_back(utf8(c), g);
    ASSERT_EQ(262u, cases.size());
    cases.emplace_back("\xFF", 0xFE);
    cases.emplace_back("\xED\xA0\x80", 0xFE);
    cases.emplace_back(utf8(0x4E00), 0xFE);
    cases.emplace_back("\t", 0xFE);
    for (const Format &f : allFormats()) {
        SCOPED_TRACE(f.name);
        TestSurface want(f, 24, 16, 7), got(f, 24, 16, 7);
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const Uint32 color = i % 2 == 0 ? 0xFFC040FFu : 0x40A0E080u;
            const int x = int(i % 5) * 3 - 4, y = int(i % 3) * 5 - 2;
            ASSERT_EQ(0, characterColor(want, Sint16(x), Sint16(y), char(cases[i].second), color));
            ASSERT_EQ(0, pelgra_text(got, x, y, cases[i].first.c_str(), color));
            ASSERT_TRUE(samePixels(want, got)) << "glyph 0x" << std::hex << int(cases[i].second);
        }
    }

    const std::vector<Uint8> font = patternFont(8, 8);
    pelgraPrimitivesSetFont(font.data(), 8, 8);
    const Format &f = formatNamed("argb8888");
    TestSurface want(f, 32, 8, 9), got(f, 32, 8, 9);
    const char wantBytes[] = {'A', char(0xE9), '?', '?', 0};
    ASSERT_EQ(0, stringColor(want, 0, 0, wantBytes, 0xFFFFFFFFu));
    ASSERT_EQ(0, pelgra_text(got, 0, 0, "A\xC3\xA9\xE2\x98\xBA\x80", 0xFFFFFFFFu));
    EXPECT_TRUE(samePixels(want, got));
}

// "\n" and "\r\n" start a line one glyph height down at the same x, with
// the built-in font and with a caller's 12 x 10 font; lines partly off the
// surface are clipped as strings are.
TEST_F(Utf8Text, LinesStackAtTheGlyphHeight)
{
    const Format &f = formatNamed("rgb565");
    for (int font = 0; font < 2; ++font) {
        const std::vector<Uint8> bits = patternFont(12, 10);
        if (font == 1)
            pelgraPrimitivesSetFont(bits.data(), 12, 10);
        const int lh = font == 1 ? 10 : 8;
        for (int x : {-5, 0, 7}) {
            TestSurface want(f, 40, 40, 3), got(f, 40, 40, 3);
            want.setClip(2, 3, 30, 30);
            got.setClip(2, 3, 30, 30);
            stringColor(want, Sint16(x), 1, "ab", 0x10E0A0FFu);
            stringColor(want, Sint16(x), Sint16(1 + lh), "cde", 0x10E0A0FFu);
            stringColor(want, Sint16(x), Sint16(1 + 3 * lh), "f", 0x10E0A0FFu);
            ASSERT_EQ(0, pelgra_text(got, x, 1, "ab\ncde\r\n\nf", 0x10E0A0FFu));
            EXPECT_TRUE(samePixels(want, got)) << font << " " << x;
        }
        pelgraPrimitivesSetFont(nullptr, 8, 8);
    }
}

// Wrapping and alignment in a 64 x 40 box (8 columns, 5 lines), against the
// expected lines drawn as strings with the clip set to the box.
TEST_F(Utf8Text, BoxWrapsAndAligns)
{
    struct Put {
        const char *text;
        int x, y;
    };
    struct Case {
        const char *text;
        int flags;
        int boxW;
        std::vector<Put> lines;
    };
    const int L = PELGRA_TEXT_LEFT, C = PELGRA_TEXT_CENTER, Rt = PELGRA_TEXT_RIGHT;
    const int M = PELGRA_TEXT_MIDDLE, B = PELGRA_TEXT_BOTTOM;
    const Case cases[] = {
        {"hello world", L, 64, {{"hello", 10, 20}, {"world", 10, 28}}},
        {"hello world", C, 64, {{"hello", 22, 20}, {"world", 22, 28}}},
        {"hello world", Rt | B, 64, {{"hello", 34, 44}, {"world", 34, 52}}},
        {"hi", C | M, 64, {{"hi", 34, 36}}},
        {"hi", C | M, 63, {{"hi", 33, 36}}},  // the odd pixel goes right
        {"a bb ccc", Rt, 64, {{"a bb ccc", 10, 20}}},
        {"abcdefghijkl", L, 64, {{"abcdefgh", 10, 20}, {"ijkl", 10, 28}}},
        {"go on\n\nand on", C, 64, {{"go on", 22, 20}, {"and on", 18, 36}}},
        // Seven lines in five: centred, the block overhangs both edges.
        {"1\n2\n3\n4\n5\n6\n7", M, 64, {{"1", 10, 12}, {"2", 10, 20}, {"3", 10, 28}, {"4", 10, 36}, {"5", 10, 44},
                                         {"6", 10, 52}, {"7", 10, 60}}},
        {"1\n2\n3\n4\n5\n6\n7", B, 64, {{"3", 10, 20}, {"4", 10, 28}, {"5", 10, 36}, {"6", 10, 44}, {"7", 10, 52}}},
        // A box narrower than a glyph holds one glyph a line, centred past
        // its edges.
        {"ab", C, 5, {{"a", 8, 20}, {"b", 8, 28}}},
    };
    const Format &f = formatNamed("xrgb8888");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        SCOPED_TRACE(c.flags);
        TestSurface want(f, 100, 80, 5), got(f, 100, 80, 5);
        const SDL_Rect box = rect(10, 20, c.boxW, 40);
        want.setClip(box.x, box.y, box.w, box.h);
        for (const Put &p : c.lines)
            stringColor(want, Sint16(p.x), Sint16(p.y), p.text, 0xF0F0F0FFu);
        got.snapshot();
        ASSERT_EQ(0, pelgra_text_box(got, &box, c.text, 0xF0F0F0FFu, c.flags));
        EXPECT_TRUE(samePixels(want, got));
        EXPECT_TRUE(got.unchangedOutside(box));
    }
}

// An enlarged glyph repeats each pixel of its 1x drawing as a square, on a
// plain background of every format, for every scale, with the squares cut
// by the clip rectangle where it runs through them.
TEST_F(Utf8Text, ScaledGlyphsRepeatEachPixel)
{
    const char *text = "\xE2\x98\xBA" "A\xE2\x95\xAC";  // a face, A, a double cross
    for (const Format &f : allFormats()) {
        SCOPED_TRACE(f.name);
        TestSurface one(f, 24, 8, 1);
        const Uint32 background = mapRGBA(one, 20, 40, 60, 255);
        one.fillPixels(background);
        ASSERT_EQ(0, pelgra_text(one, 0, 0, text, 0xE08020A0u));
        for (int s = 1; s <= 8; ++s) {
            TestSurface big(f, 24 * s, 8 * s, 1);
            if (const SDL_Palette *pal = one.get()->format->palette; pal != nullptr)
                SDL_SetColors(big, pal->colors, 0, pal->ncolors);
            big.fillPixels(background);
            big.setClip(s / 2, 1, 24 * s - s, 8 * s - 2);
            big.snapshot();
            const SDL_Rect box = rect(0, 0, 24 * s, 8 * s);
            ASSERT_EQ(0, pelgra_text_box(big, &box, text, 0xE08020A0u, PELGRA_TEXT_SCALE(s)));
            ASSERT_TRUE(big.unchangedOutsideClip());
            const SDL_Rect &clip = big.get()->clip_rect;
            for (int y = clip.y; y < clip.y + clip.h; ++y)
                for (int x = clip.x; x < clip.x + clip.w; ++x)
                    ASSERT_EQ(one.pixel(x / s, y / s), big.pixel(x, y)) << "scale " << s << " at (" << x << ", " << y << ")";
        }
    }
}

// Random boxes, clip rectangles, flags and strings: nothing outside the box
// and the clip rectangle changes.
TEST_F(Utf8Text, ClipsToTheBoxAndTheClipRectangle)
{
    Rng rng(21);
    const char *texts[] = {"wrap me around the box, please", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\n\xE2\x95\x9A",
                           "x\n\ny\nzzzzzzzzzzzzzzzzzzzzzzzzzz", "\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80 \xFF\xFE end"};
    guardEveryFormat(rng, 48, 40, true, 100, [&](TestSurface &s, int i) {
        s.setClip(rng.range(-10, 40), rng.range(-10, 30), rng.range(0, 60), rng.range(0, 50));
        const SDL_Rect box = rect(rng.range(-30, 45), rng.range(-30, 38), rng.range(0, 80), rng.range(0, 60));
        const int flags = rng.range(0, 2) | rng.range(0, 2) << 2 | rng.range(0, 7) << 4;
        ASSERT_EQ(0, pelgra_text_box(s, &box, texts[i % 4], rng.u32(), flags));
        ASSERT_TRUE(s.unchangedOutside(overlap(box, s.get()->clip_rect)));
        ASSERT_EQ(0, pelgra_text(s, rng.range(-60, 50), rng.range(-20, 45), texts[(i + 1) % 4], rng.u32()));
        ASSERT_TRUE(s.unchangedOutsideClip());
    });
}

// The text calls draw from the glyph cache of characterColor: a glyph it
// has rendered in a colour is not made or rendered again, at any scale,
// and the font change that empties the cache frees it.
TEST_F(Utf8Text, SharesTheGlyphCache)
{
    InterposeScope scope;
    TestSurface s(formatNamed("argb8888"), 64, 64, 2);
    ASSERT_EQ(0, characterColor(s, 0, 0, 'A', 0xFF0000FFu));
    ASSERT_EQ(1, interpose.createdSurfaces);
    const long locks = interpose.lockCalls;
    const SDL_Rect box = rect(0, 0, 64, 64);
    ASSERT_EQ(0, pelgra_text(s, 10, 10, "AAA", 0xFF0000FFu));
    ASSERT_EQ(0, pelgra_text_box(s, &box, "A", 0xFF0000FFu, PELGRA_TEXT_SCALE(4) | PELGRA_TEXT_CENTER));
    EXPECT_EQ(1, interpose.createdSurfaces);
    EXPECT_EQ(locks, interpose.lockCalls) << "no glyph rendered again";
    pelgraPrimitivesSetFont(nullptr, 8, 8);
    EXPECT_EQ(1, interpose.freeSurfaceCalls);
}

TEST_F(Utf8Text, Measures)
{
    struct Case {
        const char *text;
        int w, h;
    };
    const Case cases[] = {
        {"", 0, 8},          {"abc", 24, 8},      {"ab\ncdef\n", 32, 24}, {"\xC3\xA9\xE2\x98\xBA", 16, 8},
        {"\xF0\x9F\x98", 8, 8}, {"\r\n", 0, 16},  {"  ", 16, 8},
    };
    for (const Case &c : cases) {
        int w = -1, h = -1;
        ASSERT_EQ(0, pelgra_text_size(c.text, &w, &h)) << c.text;
        EXPECT_EQ(c.w, w) << c.text;
        EXPECT_EQ(c.h, h) << c.text;
    }
    struct BoxCase {
        const char *text;
        int width, flags, w, h;
    };
    const BoxCase boxes[] = {
        {"hello world", 64, 0, 40, 16},
        {"hello world", 88, PELGRA_TEXT_RIGHT | PELGRA_TEXT_BOTTOM, 88, 8},
        {"hello world", 64, PELGRA_TEXT_SCALE(2), 64, 64},  // hell / o / worl / d
        {"hello world", 0, 0, 8, 80},
        {"", 10, PELGRA_TEXT_SCALE(8), 0, 64},
    };
    for (const BoxCase &c : boxes) {
        int w = -1, h = -1;
        ASSERT_EQ(0, pelgra_text_box_size(c.text, c.width, c.flags, &w, &h)) << c.text;
        EXPECT_EQ(c.w, w) << c.text << " in " << c.width;
        EXPECT_EQ(c.h, h) << c.text << " in " << c.width;
    }

    // A caller's font 12 x 10; one too wide to measure saturates; one of no
    // width measures nothing.
    const std::vector<Uint8> bits = patternFont(12, 10);
    pelgraPrimitivesSetFont(bits.data(), 12, 10);
    int w = 0, h = 0;
    ASSERT_EQ(0, pelgra_text_size("ab\nc", &w, &h));
    EXPECT_EQ(24, w);
    EXPECT_EQ(20, h);
    pelgraPrimitivesSetFont(bits.data(), INT_MAX, 3);
    ASSERT_EQ(0, pelgra_text_size("ab", &w, &h));
    EXPECT_EQ(INT_MAX, w);
    EXPECT_EQ(3, h);
    pelgraPrimitivesSetFont(bits.data(), 0, 3);
    ASSERT_EQ(0, pelgra_text_size("ab", &w, &h));
    EXPECT_EQ(0, w);
    EXPECT_EQ(0, h);
}

// Strings far larger than any surface: a million characters without a
// space in a narrow box, a hundred thousand line breaks, a million-glyph
// line whose end alone is on the surface. They draw what is visible and no
// more, and measure without overflow.
TEST_F(Utf8Text, HostileStrings)
{
    const std::string word(1000000, 'W');
    const std::string breaks(100000, '\n');
    std::string longLine(999999, 'x');
    longLine += "END";
    const Format &f = formatNamed("argb8888");
    TestSurface s(f, 64, 48, 4), want(f, 64, 48, 4);
    s.snapshot();
    const SDL_Rect box = rect(8, 8, 20, 30);
    ASSERT_EQ(0, pelgra_text_box(s, &box, word.c_str(), 0xFFFFFFFFu, PELGRA_TEXT_BOTTOM));
    EXPECT_TRUE(s.unchangedOutside(box));
    ASSERT_EQ(0, pelgra_text_box(s, &box, breaks.c_str(), 0xFFFFFFFFu, PELGRA_TEXT_MIDDLE));
    ASSERT_EQ(0, pelgra_text(s, 0, 0, breaks.c_str(), 0xFFFFFFFFu));
    // The line starts 8,000,000 pixels to the left; "END" ends at x = 24.
    ASSERT_EQ(0, pelgra_text(s, 24 - 8 * 1000002, 40, longLine.c_str(), 0xFFFFFFFFu));
    // The box holds two W a line; the last lines of the block end at its bottom.
    want.setClip(8, 8, 20, 30);
    for (int y = 8 + 30 - 8; y > 0; y -= 8)
        ASSERT_EQ(0, stringColor(want, 8, Sint16(y), "WW", 0xFFFFFFFFu));
    want.setClip(0, 0, 64, 48);
    ASSERT_EQ(0, stringColor(want, 0, 40, "END", 0xFFFFFFFFu));
    EXPECT_TRUE(samePixels(want, s));

    int w = 0, h = 0;
    ASSERT_EQ(0, pelgra_text_size(word.c_str(), &w, &h));
    EXPECT_EQ(8000000, w);
    EXPECT_EQ(8, h);
    ASSERT_EQ(0, pelgra_text_box_size(word.c_str(), 20, 0, &w, &h));
    EXPECT_EQ(16, w);
    EXPECT_EQ(4000000, h);
    ASSERT_EQ(0, pelgra_text_size(breaks.c_str(), &w, &h));
    EXPECT_EQ(0, w);
    EXPECT_EQ(800008, h);
}

// Bad arguments give -1 and draw nothing; so does a target that cannot be
// locked. Sizes come back 0 x 0.
TEST_F(Utf8Text, BadArgumentsDrawNothing)
{
    InterposeScope scope;
    TestSurface s(formatNamed("argb8888"), 32, 32, 6, mustLock());
    s.snapshot();
    const SDL_Rect box = rect(0, 0, 32, 32);
    EXPECT_EQ(-1, pelgra_text(nullptr, 0, 0, "a", 0xFFFFFFFFu));
    EXPECT_EQ(-1, pelgra_text(s, 0, 0, nullptr, 0xFFFFFFFFu));
    EXPECT_EQ(-1, pelgra_text_box(nullptr, &box, "a", 0xFFFFFFFFu, 0));
    EXPECT_EQ(-1, pelgra_text_box(s, nullptr, "a", 0xFFFFFFFFu, 0));
    EXPECT_EQ(-1, pelgra_text_box(s, &box, nullptr, 0xFFFFFFFFu, 0));
    for (int flags : {0x03, 0x0C, 0x80, 0x100, -1, PELGRA_TEXT_SCALE(0), PELGRA_TEXT_SCALE(9), INT_MIN})
        EXPECT_EQ(-1, pelgra_text_box(s, &box, "a", 0xFFFFFFFFu, flags)) << flags;
    interpose.failLocks = -1;
    EXPECT_EQ(-1, pelgra_text(s, 0, 0, "abc", 0xFFFFFFFFu));
    EXPECT_EQ(-1, pelgra_text_box(s, &box, "abc", 0xFFFFFFFFu, 0));
    interpose.failLocks = 0;
    EXPECT_TRUE(s.unchanged());

    int w = 5, h = 5;
    EXPECT_EQ(-1, pelgra_text_size(nullptr, &w, &h));
    EXPECT_EQ(0, w);
    EXPECT_EQ(0, h);
    EXPECT_EQ(-1, pelgra_text_size("a", nullptr, &h));
    EXPECT_EQ(-1, pelgra_text_size("a", &w, nullptr));
    w = h = 5;
    EXPECT_EQ(-1, pelgra_text_box_size("a", -1, 0, &w, &h));
    EXPECT_EQ(0, w);
    EXPECT_EQ(0, h);
    EXPECT_EQ(-1, pelgra_text_box_size("a", 10, 0x03, &w, &h));
    EXPECT_EQ(-1, pelgra_text_box_size(nullptr, 10, 0, &w, &h));
    EXPECT_EQ(-1, pelgra_text_box_size("a", 10, 0, &w, nullptr));
}
