// SPDX-License-Identifier: Zlib
// Anti-aliased lines.
#include "calls.h"
#include "canvas.h"

// Turns the fuzzer's bytes into anti-aliased line calls, each reading its arguments from one
// shared Input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    pgfuzz::Input in(data, size);
    pgfuzz::drawCalls("aalines", in, [&](SDL_Surface *s) { return pgcalls::callAALine(s, in); });
    return 0;
}
