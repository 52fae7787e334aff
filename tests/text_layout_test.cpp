// SPDX-License-Identifier: Zlib
// The parts of the text calls that need no surface: the UTF-8 decoder
// against valid, malformed, overlong and truncated sequences, the mapping
// of code points to code page 437, and the breaking of strings into lines.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "text/text_p.h"

using namespace pelgra::text;

namespace {

// Expected result wherever the decoder meets bytes that are not valid UTF-8. It equals U+FFFD, so
// a correctly encoded U+FFFD gives the same value.
constexpr char32_t R = kReplacement;

// Decodes all of s from a buffer that ends at its terminator, so that the
// sanitizers see any read past it.
std::u32string decodeAll(const std::string &s, bool crlf = false)
{
    std::vector<char> exact(s.begin(), s.end());
    exact.push_back('\0');
    std::u32string out;
    const char *p = exact.data();
    while (true) {
        // Both decoders take p by reference and move it past what they read. nextChar also folds
        // "\r\n" into a single '\n'.
        const char32_t c = crlf ? nextChar(p) : decodeUtf8(p);
        // Zero ends the loop, so an embedded NUL in s would stop it early and fail the check
        // below. The overlong form C0 80 must therefore come back as R and not as 0.
        if (c == 0)
            break;
        out.push_back(c);
    }
    // Reading the terminator must not advance p, or a further call would read beyond the buffer.
    EXPECT_EQ(exact.data() + s.size(), p) << "stops at the terminator";
    return out;
}

// Collects the text of each line that LineBreaker finds in s. The line pointers refer into s, so
// the text is copied out. Columns is the most glyphs a line may hold.
std::vector<std::string> linesOf(const std::string &s, int64_t columns)
{
    std::vector<std::string> out;
    LineBreaker lines(s.c_str(), columns);
    for (Line line; lines.next(line);) {
        out.emplace_back(line.begin, line.end);
        // The glyph count is the number of characters in the line.
        const char *p = line.begin;
        // Recounts with nextChar, so a malformed sequence counts as one glyph, just as it is
        // drawn: three stray 0x80 bytes in two columns give lines of two and one.
        int64_t n = 0;
        while (p < line.end) {
            nextChar(p);
            ++n;
        }
        EXPECT_EQ(n, line.glyphs) << out.back();
    }
    return out;
}

} // namespace

TEST(Utf8, DecodesStrictly)
{
    struct Case {
        const char *what;
        std::string bytes;
        std::u32string chars;
    };
    // A lead byte from C0 to F7 takes the continuation bytes it asks for, and the whole sequence
    // gives one R if it is overlong, a surrogate or too large. Stray continuations and F8 to FF
    // give one R each. A cut-off sequence gives one R, and the byte that cut it is decoded afresh:
    // E2 94 'A' yields R, 'A'. Some literals are split because a hex escape would otherwise
    // swallow a following letter such as 'a' or 'b'.
    const Case cases[] = {
        {"ASCII", "Az~", U"Az~"},
        {"two bytes", "\xC3\xA9", {0xE9}},
        {"three bytes", "\xE2\x94\x80", {0x2500}},
        {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
        {"a real U+FFFD", "\xEF\xBF\xBD", {0xFFFD}},
        {"lowest of each length", std::string("\xC2\x80\xE0\xA0\x80\xF0\x90\x80\x80"), {0x80, 0x800, 0x10000}},
        {"highest of each length", "\x7F\xDF\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF", {0x7F, 0x7FF, 0xFFFF, 0x10FFFF}},
        {"around the surrogates", "\xED\x9F\xBF\xEE\x80\x80", {0xD7FF, 0xE000}},
        {"lone continuation bytes, one each", "\x80\xBF" "a", {R, R, 'a'}},
        {"extra continuation", "\xC3\xA9\xA9", {0xE9, R}},
        {"bytes never lead", "\xF8\xF9\xFC\xFD\xFE\xFF", {R, R, R, R, R, R}},
        {"five-byte form: a bad lead, then continuations", "\xF8\x88\x80\x80\x80", {R, R, R, R, R}},
        {"overlong two bytes", "\xC0\x80\xC1\xBF", {R, R}},
        {"overlong three bytes", "\xE0\x80\xAF\xE0\x9F\xBF", {R, R}},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", {R}},
        {"surrogates", "\xED\xA0\x80\xED\xBF\xBF", {R, R}},
        {"past U+10FFFF", "\xF4\x90\x80\x80\xF7\xBF\xBF\xBF", {R, R}},
        {"truncated at the end", "a\xE2\x94", {'a', R}},
        {"truncated at the end, one byte", "\xF0", {R}},
        {"truncated by ASCII, which is kept", "\xE2\x94" "A\xC3" "b", {R, 'A', R, 'b'}},
        {"truncated by a lead, which is kept", "\xF0\x9F\x98\xC3\xA9", {R, 0xE9}},
        {"truncated overlong", "\xE0\x80" "x", {R, 'x'}},
        {"controls pass through", "\t\r\x1B", {'\t', '\r', 0x1B}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.chars, decodeAll(c.bytes)) << c.what;

    // Only the pair is folded; the lone '\r' at the end stays a character.
    EXPECT_EQ(U"a\nb\r", decodeAll("a\r\nb\r", true)) << "\\r\\n is one line break";
    EXPECT_EQ(U"\n\n", decodeAll("\r\n\n", true));
}

TEST(Cp437, MapsTheCodePage)
{
    struct Case {
        char32_t code;
        Uint8 glyph;
    };
    // The mapping is not one to one: 0xDF and 0x3B2 share glyph 0xE1, and 0x3A9 and 0x2126 share
    // 0xEA.
    const Case cases[] = {
        {U'A', 0x41},   {U' ', 0x20},   {U'~', 0x7E},   {0x263A, 0x01}, {0x266B, 0x0E}, {0x25BC, 0x1F},
        {0x2302, 0x7F}, {0x00C7, 0x80}, {0x00E9, 0x82}, {0x00FF, 0x98}, {0x20A7, 0x9E}, {0x0192, 0x9F},
        {0x2310, 0xA9}, {0x2591, 0xB0}, {0x2593, 0xB2}, {0x2502, 0xB3}, {0x256C, 0xCE}, {0x2588, 0xDB},
        {0x2580, 0xDF}, {0x03B1, 0xE0}, {0x00DF, 0xE1}, {0x03B2, 0xE1}, {0x00B5, 0xE6}, {0x03BC, 0xE6},
        {0x03A9, 0xEA}, {0x2126, 0xEA}, {0x2229, 0xEF}, {0x2261, 0xF0}, {0x221A, 0xFB}, {0x207F, 0xFC},
        {0x25A0, 0xFE}, {0x00A0, 0xFF},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.glyph, cp437Glyph(c.code)) << std::hex << unsigned(c.code);

    // Every glyph but the terminator's is reachable; controls, the C1 range
    // and what the code page lacks are not characters of the font.
    std::set<int> reached;
    for (char32_t c = 0; c < 0x30000; ++c)
        if (const Uint8 g = cp437Glyph(c); g != 0)
            reached.insert(g);
    // Glyph 0 doubles as the answer for "not in the font", which leaves 1 to 255 to be reached.
    EXPECT_EQ(255u, reached.size());
    // A control code gives 0 even where a glyph has the same number: 0x7F is refused, while glyph
    // 0x7F is reached from U+2302.
    for (char32_t c : {char32_t(0), char32_t(0x0A), char32_t(0x1F), char32_t(0x7F), char32_t(0x80),
                       char32_t(0x9F), char32_t(0xA4), char32_t(0x20AC), char32_t(0xFFFD), char32_t(0x10FFFF)})
        EXPECT_EQ(0, cp437Glyph(c)) << std::hex << unsigned(c);

    // With the built-in font, a character it lacks becomes 0xFE, the glyph of U+25A0.
    EXPECT_EQ(0xFE, glyphFor(0x4E00, true));
    EXPECT_EQ(0xFE, glyphFor('\t', true));
    EXPECT_EQ(0x82, glyphFor(0xE9, true));
    // A caller's font: the code point is the glyph as far as one byte goes.
    EXPECT_EQ(0xE9, glyphFor(0xE9, false));
    EXPECT_EQ('A', glyphFor('A', false));
    // Controls, the C1 range and codes above 0xFF become '?', and so does R, which is how
    // malformed input shows in a caller's font.
    for (char32_t c : {char32_t('\t'), char32_t(0x7F), char32_t(0x85), char32_t(0x100), char32_t(0x263A), R})
        EXPECT_EQ('?', glyphFor(c, false)) << std::hex << unsigned(c);
}

TEST(LineBreaker, BreaksAtNewlinesAndWrapsAtSpaces)
{
    using L = std::vector<std::string>;
    struct Case {
        std::string text;
        int64_t columns;
        L lines;
    };
    // A width no line reaches, so that only newlines break.
    const int64_t none = INT64_MAX;
    // Spaces at a wrap are dropped, and a newline right after them belongs to the same break:
    // "hello \nworld" in 5 gives two lines with no empty one between. Spaces that fit are kept. In
    // 9 columns "one two" stands alone, since adding "three" makes 13, and "three four" is 10. A
    // word too long for the line is cut at the column limit, leading spaces offer no break, and a
    // no-break space never does. Zero columns act as one, so each line still takes a glyph.
    const Case cases[] = {
        {"", none, {""}},
        {"abc", none, {"abc"}},
        {"a\nb", none, {"a", "b"}},
        {"a\n", none, {"a", ""}},
        {"\n\n", none, {"", "", ""}},
        {"a\r\nb", none, {"a", "b"}},
        {"hello world", 11, {"hello world"}},
        {"hello world", 8, {"hello", "world"}},
        {"hello world", 5, {"hello", "world"}},
        {"hello   world", 7, {"hello", "world"}},
        {"hello   world", 6, {"hello", "world"}},
        {"one two three four", 9, {"one two", "three", "four"}},
        {"hello ", 5, {"hello"}},
        {"hello  ", 6, {"hello"}},
        {"hello \nworld", 5, {"hello", "world"}},
        {"hello \n", 5, {"hello", ""}},
        {"hello\nworld", 5, {"hello", "world"}},
        {"trailing  ", 10, {"trailing  "}},
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"ab cdefghij", 4, {"ab", "cdef", "ghij"}},
        {"  indented word", 6, {"  inde", "nted", "word"}},
        {"a b", 1, {"a", "b"}},
        {"ab", 0, {"a", "b"}},
        {"\xC3\xA9\xC3\xA9\xC3\xA9", 2, {"\xC3\xA9\xC3\xA9", "\xC3\xA9"}},
        {"\x80\x80\x80", 2, {"\x80\x80", "\x80"}},
        {"a\xC2\xA0" "b c", 3, {"a\xC2\xA0" "b", "c"}},
        {"x\r\n\r\ny", 3, {"x", "", "y"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.lines, linesOf(c.text, c.columns)) << '"' << c.text << "\" in " << c.columns;

    // The extent counts lines and glyphs, not pixels: the empty third line counts, and "cdef" is
    // the widest.
    const Extent e = measure("ab\ncdef\n\nx", INT64_MAX);
    EXPECT_EQ(4, e.lines);
    EXPECT_EQ(4, e.widest);
}
