// SPDX-License-Identifier: Zlib
// Polygons and trigons (outlined, anti-aliased, filled) and textured
// polygons over patterns of several formats, one of them 0 pixels wide.
#include "calls.h"
#include "canvas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    pgfuzz::Input in(data, size);
    const pgcalls::Patterns patterns(in);
    pgfuzz::drawCalls("polygons", in, [&](SDL_Surface *s) { return pgcalls::callPolygon(s, in, patterns); });
    return 0;
}
