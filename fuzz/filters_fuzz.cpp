// SPDX-License-Identifier: Zlib
// Byte-buffer filters on exact-size buffers, dest apart and in place,
// every entry point including the inert ones.
#include <cstdio>
#include <cstdlib>

#include "calls.h"
#include "canvas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    pgfuzz::Input in(data, size);
    pgfuzz::choosePathLevel(in);
    for (int n = 0; n < 16 && !in.empty(); ++n) {
        const pgcalls::Filter &f = pgcalls::kFilters[in.below(int(std::size(pgcalls::kFilters)))];
        const pgcalls::FilterArgs args = pgcalls::filterArgs(in);
        // Mostly lengths up to a few vector widths, where tails hide; now
        // and then one up to 64 KiB (tail_overrun_test goes to 1 MiB).
        const unsigned length = in.u8() < 0xFF ? unsigned(in.below(300)) : unsigned(in.below(65537));
        if (const char *fault = pgcalls::checkFilter(f, args, length, in.u64())) {
            std::fprintf(stderr, "filters, call %d: %s, length %u: %s\n", n, f.name, length, fault);
            std::abort();
        }
    }
    return 0;
}
