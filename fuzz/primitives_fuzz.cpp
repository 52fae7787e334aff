// SPDX-License-Identifier: Zlib
// Pixels, blended rectangles, spans, rectangles, boxes and lines.
#include "calls.h"
#include "canvas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    pgfuzz::Input in(data, size);
    pgfuzz::drawCalls("primitives", in, [&](SDL_Surface *s) { return pgcalls::callPrimitive(s, in); });
    return 0;
}
