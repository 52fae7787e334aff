// SPDX-License-Identifier: Zlib
// Breaking a string into lines, greedily: a line takes glyphs until the
// next one would not fit, then ends at the start of the last run of spaces
// that follows a glyph of the line, so that the word being cut moves to the
// next line whole; without such a run (one word fills the line) it ends
// where it is full. The spaces at a break are dropped, and so is a "\n"
// right after them, which ends the same line. Spaces that a line keeps
// (indentation, several between words) are glyphs like any other.
//
// Each line reads its bytes from its start, so a glyph is decoded at most
// once more for the line it is carried over to: the work is linear in the
// string, and no memory is allocated.
#include "text/text_p.h"

namespace pelgra::text {
namespace {

// Past the spaces at p.
const char *skipSpaces(const char *p)
{
    while (*p == ' ')
        ++p;
    return p;
}

} // namespace

bool LineBreaker::next(Line &line)
{
    if (done_)
        return false;
    line.begin = p_;
    int64_t glyphs = 0;
    const char *breakAt = nullptr; // where the last run of spaces after a glyph starts
    int64_t breakGlyphs = 0;
    bool afterSpace = false;
    for (const char *q = p_;;) {
        const char *after = q;
        const char32_t c = nextChar(after);
        if (c == 0 || c == '\n') {
            line.end = q;
            line.glyphs = glyphs;
            p_ = after;
            done_ = c == 0;
            return true;
        }
        if (glyphs == columns_) {
            if (c == ' ') {
                // The break falls in a run of spaces: the line ends where
                // the run starts.
                const bool inRun = afterSpace && breakAt != nullptr;
                line.end = inRun ? breakAt : q;
                line.glyphs = inRun ? breakGlyphs : glyphs;
                p_ = skipSpaces(q);
                const char *rest = p_;
                const char32_t n = nextChar(rest);
                if (n == '\n')
                    p_ = rest;
                done_ = n == 0;
            } else if (breakAt != nullptr) {
                line.end = breakAt;
                line.glyphs = breakGlyphs;
                p_ = skipSpaces(breakAt);
            } else {
                line.end = q;
                line.glyphs = glyphs;
                p_ = q;
            }
            return true;
        }
        if (c == ' ' && !afterSpace && glyphs > 0) {
            breakAt = q;
            breakGlyphs = glyphs;
        }
        afterSpace = c == ' ';
        ++glyphs;
        q = after;
    }
}

Extent measure(const char *text, int64_t columns)
{
    Extent e;
    LineBreaker lines(text, columns);
    for (Line line; lines.next(line);) {
        ++e.lines;
        if (line.glyphs > e.widest)
            e.widest = line.glyphs;
    }
    return e;
}

} // namespace pelgra::text
