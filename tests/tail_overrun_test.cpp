// SPDX-License-Identifier: Zlib
// Filters on long exact-size heap buffers, so that a sanitizer (or
// valgrind) sees any byte read or written past length: every filter entry
// point, with random arguments, on random lengths up to 1 MiB (the filter
// suites cover every length up to 64), dest apart and on each source. In
// place must give what apart gives; word forms leave the bytes after the
// last whole word alone; refused shift counts and the unavailable filters
// write nothing.
#include <string>

#include <gtest/gtest.h>

#include "fuzz/calls.h"
#include "surfaces.h"

using namespace pgtest;

namespace {

// Arguments for pgcalls::filterArgs from a seeded generator.
struct RngArgs {
    Rng &rng;
    Uint8 u8() { return rng.u8(); }
    Uint32 u32() { return rng.u32(); }
    int below(int n) { return n < 2 ? 0 : int(rng.next() % uint64_t(n)); }
};

void check(const pgcalls::Filter &f, RngArgs &a, unsigned length)
{
    const pgcalls::FilterArgs args = pgcalls::filterArgs(a);
    const char *fault = pgcalls::checkFilter(f, args, length, a.rng.next());
    ASSERT_EQ(nullptr, fault) << f.name << ", length " << length << ", bits " << int(args.bits) << ": "
                              << fault;
}

} // namespace

TEST(TailOverrun, RandomLengthsUpTo1MiB)
{
    Rng rng(501);
    RngArgs a{rng};
    for (const pgcalls::Filter &f : pgcalls::kFilters) {
        for (int k = 0; k < 8; ++k)
            check(f, a, unsigned(rng.range(65, 70000)));
        for (int k = 0; k < 2; ++k)
            check(f, a, unsigned(rng.range(70001, 1 << 20)));
        check(f, a, 1u << 20);
    }
}
