// SPDX-License-Identifier: Zlib
// Characters and strings, with caller fonts of any size. Every input ends
// on the built-in font, so the next one starts with an empty glyph cache.
#include "calls.h"
#include "canvas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    pgfuzz::Input in(data, size);
    pgcalls::FontStore font;
    pgfuzz::drawCalls("text", in, [&](SDL_Surface *s) { return pgcalls::callText(s, in, font); });
    return 0;
}
