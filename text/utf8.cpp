// SPDX-License-Identifier: Zlib
// Strict UTF-8. A lead byte announces one to three continuation bytes
// (0xC0-0xDF, 0xE0-0xEF, 0xF0-0xF7); the sequence is read as far as
// continuation bytes come, and is one replacement character if it stops
// short, if it is longer than the value needs (overlong), or if the value
// is a surrogate or lies past U+10FFFF. Any other byte of 0x80 or more is a
// replacement character by itself. A malformed sequence never swallows the
// byte that ends it, so the characters after it decode as they stand, and
// a zero byte is never a continuation, so nothing past it is read.
#include "text/text_p.h"

namespace pelgra::text {

char32_t decodeUtf8(const char *&s)
{
    const auto *p = reinterpret_cast<const unsigned char *>(s);
    const unsigned lead = p[0];
    if (lead < 0x80) {
        if (lead != 0)
            ++s;
        return lead;
    }
    int need;
    char32_t c, least;
    if (lead >= 0xC0 && lead <= 0xDF) {
        need = 1, c = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2, c = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF7) {
        need = 3, c = lead & 0x07, least = 0x10000;
    } else {
        ++s;
        return kReplacement;
    }
    int n = 1;
    for (; n <= need && (p[n] & 0xC0) == 0x80; ++n)
        c = c << 6 | (p[n] & 0x3F);
    s += n;
    if (n <= need || c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return kReplacement;
    return c;
}

char32_t nextChar(const char *&s)
{
    if (s[0] == '\r' && s[1] == '\n') {
        s += 2;
        return '\n';
    }
    return decodeUtf8(s);
}

} // namespace pelgra::text
