// SPDX-License-Identifier: Zlib
// Characters and strings, with caller fonts of any size, and the UTF-8
// text calls on hostile strings: random bytes (malformed UTF-8 as often as
// not), a short pattern repeated up to 10^6 bytes, 10^5 line breaks, and
// one word longer than any box. Every input ends on the built-in font, so
// the next one starts with an empty glyph cache.
#include <cstdlib>
#include <cstring>

#include "calls.h"
#include "canvas.h"
#include "pelgra_text.h"

namespace {

// A zero-terminated string in a block of exactly its size, so that a read
// past the terminator is seen.
class HostileString {
public:
    template <class A>
    explicit HostileString(A &a)
    {
        const int kind = a.below(4);
        const bool heavy = kind != 0 && a.heavy();
        std::size_t n = std::size_t(heavy ? a.below(1000000) + 1 : a.below(kind == 0 ? 65 : 4096));
        char pattern[8];
        const std::size_t period = std::size_t(a.below(8)) + 1;
        for (char &c : pattern)
            c = char(a.u8());
        if (kind == 2) {
            // Line breaks, at times between other characters.
            pattern[0] = '\n';
            if (heavy && n > 100000)
                n = 100000;
        }
        if (kind == 3) {
            // A word with no space in it: ASCII, or a two-byte character.
            pattern[0] = a.below(2) == 0 ? 'W' : char(0xC3);
            pattern[1] = pattern[0] == 'W' ? 'W' : char(0xA9);
        }
        s_ = static_cast<char *>(std::malloc(n + 1));
        if (s_ == nullptr)
            return;
        for (std::size_t i = 0; i < n; ++i) {
            const char c = kind == 0 ? char(a.u8()) : pattern[i % (kind == 3 ? 2 : period)];
            s_[i] = c == '\0' ? 'A' : c;
        }
        s_[n] = '\0';
    }
    ~HostileString() { std::free(s_); }
    HostileString(const HostileString &) = delete;
    HostileString &operator=(const HostileString &) = delete;
    const char *get() const { return s_; }

private:
    char *s_ = nullptr;
};

// Mostly good flags, at times any bits at all.
template <class A>
int textFlags(A &a)
{
    if (a.below(8) == 0)
        return int(a.u32());
    return a.below(3) | a.below(3) << 2 | a.below(8) << 4;
}

template <class A>
bool callUtf8(SDL_Surface *s, A &a)
{
    const int op = a.below(4);
    const pgcalls::Pt p = pgcalls::point(a);
    const int flags = textFlags(a);
    const SDL_Rect box{p.x, p.y, Uint16(a.size16()), Uint16(a.size16())};
    const int width = a.below(4) == 0 ? int(a.u32()) : int(box.w);
    const HostileString text(a);
    if (text.get() == nullptr)
        return true;
    const bool goodFlags = (flags & ~0x7F) == 0 && (flags & 3) != 3 && (flags & 0xC) != 0xC;
    int w = -1, h = -1;
    switch (op) {
    case 0: {
        const int r = pelgra_text(s, p.x, p.y, text.get(), a.color());
        return r == 0 || r == -1;
    }
    case 1: {
        const int r = pelgra_text_box(s, &box, text.get(), a.color(), flags);
        return goodFlags ? r == 0 || r == -1 : r == -1;
    }
    case 2:
        return pelgra_text_size(text.get(), &w, &h) == 0 && w >= 0 && h >= 0;
    default: {
        const int r = pelgra_text_box_size(text.get(), width, flags, &w, &h);
        if (!goodFlags || width < 0)
            return r == -1 && w == 0 && h == 0;
        return r == 0 && w >= 0 && h >= 0;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    pgfuzz::Input in(data, size);
    pgcalls::FontStore font;
    pgfuzz::drawCalls("text", in, [&](SDL_Surface *s) {
        return in.below(3) == 0 ? callUtf8(s, in) : pgcalls::callText(s, in, font);
    });
    return 0;
}
