// SPDX-License-Identifier: Zlib
// Circles, ellipses (outlined, filled, anti-aliased), pies and Bezier
// curves.
#include "calls.h"
#include "canvas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    pgfuzz::Input in(data, size);
    pgfuzz::drawCalls("curves", in, [&](SDL_Surface *s) { return pgcalls::callCurve(s, in); });
    return 0;
}
