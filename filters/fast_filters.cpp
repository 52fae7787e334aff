// SPDX-License-Identifier: Zlib
// Choice of the byte filters' fast paths.
//
// A kernel loads a whole step of its sources before it stores that step of
// dest, step after step. That gives the bytes of the reference loop, which
// reads byte i (or word i) just before it writes it, whenever dest does not
// start less than one step after a source: a dest at or before the source
// only overwrites source bytes already read, and one a step or more after it
// writes every source byte, as the reference does, before the step that
// reads it. Other overlaps take the reference loop.
#include "filters/filters_p.h"

namespace pelgra {
namespace {

bool disjoint(const void *src, const void *dest, std::size_t length)
{
    const uintptr_t s = reinterpret_cast<uintptr_t>(src), d = reinterpret_cast<uintptr_t>(dest);
    return d >= s + length || s >= d + length;
}

// NormalizeLinear's v(s) = s * factor + (offset - base * factor) modulo 2^32
// is the exact line c + s f (c and f those words as signed values) wherever
// the line stays within 32 bits; within them at s = 0 and s = 255, it stays
// within them throughout. Then v > 255 holds on one side of a threshold
// only, found by bisection since the line is monotonic, and below 255 the
// stored byte is the low byte of the line.
void straighten(FilterConstants &k)
{
    const int64_t f = int32_t(k.factor), c = int32_t(k.offset - k.base * k.factor);
    const int64_t last = c + 255 * f;
    if (last < INT32_MIN || last > INT32_MAX)
        return;
    auto capped = [=](int s) { return c + s * f > 255; };
    // capped(s) == first for every s <= lo, and differs for every s >= hi.
    const bool first = capped(0);
    int lo = 0, hi = 256;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        (capped(mid) == first ? lo : hi) = mid;
    }
    k.straight = true;
    if (hi < 256) {
        k.threshold = uint8_t(hi);
        k.flip = first ? 0xFF : 0;
    } else {
        k.threshold = 0;  // s >= 0 always holds
        k.flip = first ? 0 : 0xFF;
    }
}

} // namespace

bool stepsAgree(const void *src, const void *dest, std::size_t step)
{
    const uintptr_t s = reinterpret_cast<uintptr_t>(src), d = reinterpret_cast<uintptr_t>(dest);
    return d <= s || d - s >= step;
}

std::size_t filter_two(TwoSourceFilter, const uint8_t *, const uint8_t *, uint8_t *, std::size_t, bool) { return 0; }

std::size_t filter_one(OneSourceFilter, const uint8_t *, uint8_t *, std::size_t, const FilterConstants &, bool)
{
    return 0;
}

// Stores of a dest this large bypass the caches: it would not stay in them
// anyway, and streaming saves reading each line before writing it.
constinit std::size_t filterStreamBytes = std::size_t(4) << 20;

unsigned fastTwoSource(TwoSourceFilter f, const unsigned char *a, const unsigned char *b, unsigned char *dest,
                       unsigned length)
{
    const bool stream = length >= filterStreamBytes && disjoint(a, dest, length) && disjoint(b, dest, length);
    return unsigned(runPath<kTwoSourcePaths>(Formats::Any, f, a, b, dest, length, stream));
}

unsigned fastOneSource(OneSourceFilter f, const unsigned char *a, unsigned char *dest, unsigned length,
                       const FilterConstants &c)
{
    const bool stream = length >= filterStreamBytes && disjoint(a, dest, length);
    // Too short for a step of any kernel, the line is not worth studying.
    if (f != kFilterNormalizeLinear || length < 16)
        return unsigned(runPath<kOneSourcePaths>(Formats::Any, f, a, dest, length, c, stream));
    FilterConstants constants = c;
    straighten(constants);
    return unsigned(runPath<kOneSourcePaths>(Formats::Any, f, a, dest, length, constants, stream));
}

} // namespace pelgra
