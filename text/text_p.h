// SPDX-License-Identifier: Zlib
// Internal side of the text calls: the UTF-8 decoder, the mapping of code
// points to glyphs, and the breaking of a string into lines.
#ifndef PELGRA_TEXT_TEXT_P_H
#define PELGRA_TEXT_TEXT_P_H

#include <cstdint>

#include "SDL.h"

namespace pelgra::text {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes the character at s and moves s past it; a malformed sequence is
// kReplacement, and s moves past its lead byte and the continuation bytes
// that follow it, up to the number the lead byte announces. Reads no byte
// past a zero: at the terminator it returns 0 and leaves s where it is.
char32_t decodeUtf8(const char *&s);

// As decodeUtf8, but "\r\n" is one '\n'.
char32_t nextChar(const char *&s);

// The glyph of the built-in code page 437 font for a code point, or 0 when
// it has none.
Uint8 cp437Glyph(char32_t c);

// The glyph a code point draws in the built-in font or in a caller's font
// (text/cp437.cpp says which).
Uint8 glyphFor(char32_t c, bool builtinFont);

// One line of a laid-out string: the bytes [begin, end) and their glyphs.
struct Line {
    const char *begin = nullptr;
    const char *end = nullptr;
    int64_t glyphs = 0;
};

// Cuts a string into lines: at "\n", and where a line would pass `columns`
// glyphs, at the last space before that (the spaces of the break belong to
// no line), or inside a word that fills the whole line. A string has at
// least one line; one that ends in "\n" has an empty last line.
class LineBreaker {
public:
    LineBreaker(const char *text, int64_t columns) : p_(text), columns_(columns < 1 ? 1 : columns) {}
    // The next line, or false when there is none.
    bool next(Line &line);

private:
    const char *p_;
    int64_t columns_;
    bool done_ = false;
};

// Lines and the glyphs of the longest, as LineBreaker cuts the string.
struct Extent {
    int64_t lines = 0;
    int64_t widest = 0;
};
Extent measure(const char *text, int64_t columns);

} // namespace pelgra::text

#endif
