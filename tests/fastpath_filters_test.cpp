// SPDX-License-Identifier: Zlib
// The byte filters' fast paths against their reference loops: each random
// case runs one filter at the reference level and at every level this CPU
// has, on the same bytes, and the whole arena around the buffers and the
// result must be equal. Cases vary the length, every buffer's alignment,
// the overlap of dest with the sources (apart, the same, a few bytes before
// or after), the constants, and whether stores bypass the caches. Case n of
// a filter is seeded with n; PELGRA_FASTPATH_CASE=n runs just that case.
// Div, whose fast path divides approximately, is also checked on every pair
// of bytes; NormalizeLinear, whose fast path picks its form from the
// arguments, on every byte value under extreme and edge arguments.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "fastpath_harness.h"
#include "filters/filters_p.h"
#include "pelgra_filters.h"
#include "surfaces.h"

using namespace pgtest;
using pelgra::PathLevel;

namespace {

using Buf = unsigned char *;

struct Args {
    unsigned char value, bits, low, high;
    unsigned int word;
    int fromLow, fromHigh, toLow, toHigh;
};

using Call = std::function<int(Buf a, Buf b, Buf dest, unsigned length, const Args &)>;

struct Filter {
    const char *name;
    bool twoSources;
    Call call;
};

const std::vector<Filter> &filters()
{
    static const std::vector<Filter> all = {
        {"Add", true, [](Buf a, Buf b, Buf d, unsigned n, const Args &) { return SDL_imageFilterAdd(a, b, d, n); }},
        {"Mean", true, [](Buf a, Buf b, Buf d, unsigned n, const Args &) { return SDL_imageFilterMean(a, b, d, n); }},
        {"Sub", true, [](Buf a, Buf b, Buf d, unsigned n, const Args &) { return SDL_imageFilterSub(a, b, d, n); }},
        {"AbsDiff", true,
         [](Buf a, Buf b, Buf d, unsigned n, const Args &) { return SDL_imageFilterAbsDiff(a, b, d, n); }},
        {"Mult", true, [](Buf a, Buf b, Buf d, unsigned n, const Args &) { return SDL_imageFilterMult(a, b, d, n); }},
        {"MultNor", true,
         [](Buf a, Buf b, Buf d, unsigned n, const Args &) { return SDL_imageFilterMultNor(a, b, d, n); }},
        {"MultDivby2", true,
         [](Buf a, Buf b, Buf d, unsigned n, const Args &) { return SDL_imageFilterMultDivby2(a, b, d, n); }},
        {"MultDivby4", true,
         [](Buf a, Buf b, Buf d, unsigned n, const Args &) { return SDL_imageFilterMultDivby4(a, b, d, n); }},
        {"BitAnd", true,
         [](Buf a, Buf b, Buf d, unsigned n, const Args &) { return SDL_imageFilterBitAnd(a, b, d, n); }},
        {"BitOr", true, [](Buf a, Buf b, Buf d, unsigned n, const Args &) { return SDL_imageFilterBitOr(a, b, d, n); }},
        {"Div", true, [](Buf a, Buf b, Buf d, unsigned n, const Args &) { return SDL_imageFilterDiv(a, b, d, n); }},
        {"BitNegation", false,
         [](Buf a, Buf, Buf d, unsigned n, const Args &) { return SDL_imageFilterBitNegation(a, d, n); }},
        {"AddByte", false,
         [](Buf a, Buf, Buf d, unsigned n, const Args &k) { return SDL_imageFilterAddByte(a, d, n, k.value); }},
        {"AddUint", false,
         [](Buf a, Buf, Buf d, unsigned n, const Args &k) { return SDL_imageFilterAddUint(a, d, n, k.word); }},
        {"AddByteToHalf", false,
         [](Buf a, Buf, Buf d, unsigned n, const Args &k) { return SDL_imageFilterAddByteToHalf(a, d, n, k.value); }},
        {"SubByte", false,
         [](Buf a, Buf, Buf d, unsigned n, const Args &k) { return SDL_imageFilterSubByte(a, d, n, k.value); }},
        {"SubUint", false,
         [](Buf a, Buf, Buf d, unsigned n, const Args &k) { return SDL_imageFilterSubUint(a, d, n, k.word); }},
        {"ShiftRight", false,
         [](Buf a, Buf, Buf d, unsigned n, const Args &k) { return SDL_imageFilterShiftRight(a, d, n, k.bits); }},
        {"ShiftRightUint", false,
         [](Buf a, Buf, Buf d, unsigned n, const Args &k) { return SDL_imageFilterShiftRightUint(a, d, n, k.bits); }},
        {"MultByByte", false,
         [](Buf a, Buf, Buf d, unsigned n, const Args &k) { return SDL_imageFilterMultByByte(a, d, n, k.value); }},
        {"ShiftRightAndMultByByte", false,
         [](Buf a, Buf, Buf d, unsigned n, const Args &k) {
             return SDL_imageFilterShiftRightAndMultByByte(a, d, n, k.bits, k.value);
         }},
        {"ShiftLeftByte", false,
         [](Buf a, Buf, Buf d, unsigned n, const Args &k) { return SDL_imageFilterShiftLeftByte(a, d, n, k.bits); }},
        {"ShiftLeftUint", false,
         [](Buf a, Buf, Buf d, unsigned n, const Args &k) { return SDL_imageFilterShiftLeftUint(a, d, n, k.bits); }},
        {"ShiftLeft", false,
         [](Buf a, Buf, Buf d, unsigned n, const Args &k) { return SDL_imageFilterShiftLeft(a, d, n, k.bits); }},
        {"BinarizeUsingThreshold", false,
         [](Buf a, Buf, Buf d, unsigned n, const Args &k) {
             return SDL_imageFilterBinarizeUsingThreshold(a, d, n, k.value);
         }},
        {"ClipToRange", false,
         [](Buf a, Buf, Buf d, unsigned n, const Args &k) { return SDL_imageFilterClipToRange(a, d, n, k.low, k.high); }},
        {"NormalizeLinear", false,
         [](Buf a, Buf, Buf d, unsigned n, const Args &k) {
             return SDL_imageFilterNormalizeLinear(a, d, n, k.fromLow, k.fromHigh, k.toLow, k.toHigh);
         }},
    };
    return all;
}

struct StreamScope {
    explicit StreamScope(std::size_t bytes) : saved(pelgra::filterStreamBytes) { pelgra::filterStreamBytes = bytes; }
    ~StreamScope() { pelgra::filterStreamBytes = saved; }
    std::size_t saved;
};

// The SIMD levels this CPU has.
std::vector<PathLevel> simdLevels()
{
    std::vector<PathLevel> levels;
    for (PathLevel l : {PathLevel::Sse2, PathLevel::Avx2})
        if (l <= pelgra::cpuPathLevel())
            levels.push_back(l);
    return levels;
}

int wide(Rng &rng)
{
    return rng.range(0, 3) == 0 ? int(rng.u32()) : rng.range(-300, 300);
}

Args randomArgs(Rng &rng)
{
    Args k;
    k.value = rng.u8();
    // Shift counts around both ends of their ranges, 0 and 9 or 33 included.
    k.bits = Uint8(rng.range(0, 3) == 0 ? rng.u8() : rng.range(0, 34));
    k.low = rng.u8();
    k.high = rng.u8();
    k.word = rng.u32();
    k.fromLow = wide(rng);
    k.fromHigh = rng.range(0, 7) == 0 ? k.fromLow : wide(rng);
    k.toLow = wide(rng);
    k.toHigh = wide(rng);
    return k;
}

// Lengths mostly around a few steps, so that heads, whole steps and tails
// all occur.
unsigned randomLength(Rng &rng)
{
    switch (rng.range(0, 7)) {
    case 0: return unsigned(rng.range(0, 8));
    case 1: return unsigned(rng.range(100, 300));
    default: return unsigned(rng.range(9, 100));
    }
}

void runFilter(const Filter &f, long salt)
{
    const CaseRange cases = casesToRun();
    const std::vector<PathLevel> levels = simdLevels();
    std::vector<unsigned char> pristine, reference, arena;
    for (long n = cases.first; n < cases.last; ++n) {
        Rng rng(uint64_t(salt) << 40 ^ uint64_t(n) * pelgra::SplitMix64::kGamma);
        const unsigned length = randomLength(rng);
        const Args args = randomArgs(rng);
        // One arena holds every buffer, so overlaps are real and any stray
        // write shows: sources at any offset, dest apart, equal to a source
        // or a few bytes before or after one.
        const std::size_t span = std::size_t(length) + 64;
        const std::size_t size = 3 * span + 32;
        const std::size_t offA = std::size_t(rng.range(40, 72)), offB = span + std::size_t(rng.range(40, 72));
        std::size_t offD;
        const int layout = rng.range(0, 4);
        switch (layout) {
        case 0: offD = 2 * span + std::size_t(rng.range(40, 64)) - 32; break;
        case 1: offD = offA; break;
        case 2: offD = f.twoSources ? offB : offA; break;
        default: offD = std::size_t(int(layout == 3 ? offA : offB) + rng.range(-40, 40)); break;
        }
        const bool stream = rng.range(0, 1) == 0;
        // Now and then small bytes: many zero divisors, and products and
        // sums that do not all saturate.
        const uint64_t mask = rng.range(0, 3) == 0 ? 0x0303030303030303ull : ~0ull;
        pristine.resize(size + 8);
        for (std::size_t i = 0; i < size; i += 8) {
            const uint64_t v = rng.next() & mask;
            std::memcpy(&pristine[i], &v, 8);
        }
        auto run = [&](PathLevel level) {
            arena.assign(pristine.begin(), pristine.begin() + std::ptrdiff_t(size));
            LevelScope scope(level);
            StreamScope streamScope(stream ? 0 : pelgra::filterStreamBytes);
            return f.call(arena.data() + offA, arena.data() + offB, arena.data() + offD, length, args);
        };
        const int expected = run(PathLevel::Reference);
        reference = arena;
        for (PathLevel level : levels) {
            const int got = run(level);
            if (got != expected || arena != reference) {
                std::size_t at = 0;
                while (at < size && arena[at] == reference[at])
                    ++at;
                ADD_FAILURE() << f.name << " case " << n << " at level " << int(level) << ": length " << length
                              << ", sources at " << offA << " and " << offB << ", dest at " << offD
                              << (stream ? ", streaming" : "") << ", value " << int(args.value) << ", bits "
                              << int(args.bits) << ": "
                              << (got != expected ? "result differs"
                                                  : "arena byte " + std::to_string(at) + " is " +
                                                        std::to_string(arena[at]) + ", reference " +
                                                        std::to_string(reference[at]));
                return;
            }
        }
    }
}

class FilterFastPath : public ::testing::TestWithParam<std::size_t> {};

} // namespace

TEST_P(FilterFastPath, MatchesTheReferenceLoop)
{
    const Filter &f = filters()[GetParam()];
    runFilter(f, long(GetParam()) + 1);
}

INSTANTIATE_TEST_SUITE_P(All, FilterFastPath, ::testing::Range<std::size_t>(0, filters().size()),
                         [](const ::testing::TestParamInfo<std::size_t> &info) {
                             return std::string(filters()[info.param].name);
                         });

namespace {

enum class Dest { Apart, OnA, OnB };

// SDL_imageFilterDiv at `level` on copies of a and b (one spare byte each,
// so that no buffer is empty), into a third buffer or in place over one of
// them: the bytes of all three afterwards.
std::vector<unsigned char> divided(PathLevel level, std::vector<unsigned char> a, std::vector<unsigned char> b,
                                   Dest dest)
{
    const unsigned length = unsigned(a.size());
    a.push_back(0x5A);
    b.push_back(0xA5);
    std::vector<unsigned char> out(length + 1, 0x3C);
    unsigned char *d = dest == Dest::OnA ? a.data() : dest == Dest::OnB ? b.data() : out.data();
    {
        LevelScope scope(level);
        EXPECT_EQ(SDL_imageFilterDiv(a.data(), b.data(), d, length), 0);
    }
    a.insert(a.end(), b.begin(), b.end());
    a.insert(a.end(), out.begin(), out.end());
    return a;
}

const char *name(Dest d) { return d == Dest::Apart ? "apart" : d == Dest::OnA ? "on srcA" : "on srcB"; }

} // namespace

// Every quotient of two bytes, divisor 0 included, as one long buffer, into
// another buffer and in place over either source.
TEST(FilterFastPathDiv, EveryPairOfBytes)
{
    std::vector<unsigned char> a(65536), b(65536);
    for (int i = 0; i < 65536; ++i) {
        a[std::size_t(i)] = Uint8(i >> 8);
        b[std::size_t(i)] = Uint8(i);
    }
    for (Dest dest : {Dest::Apart, Dest::OnA, Dest::OnB}) {
        const std::vector<unsigned char> reference = divided(PathLevel::Reference, a, b, dest);
        for (PathLevel level : simdLevels())
            EXPECT_EQ(divided(level, a, b, dest), reference) << "level " << int(level) << ", dest " << name(dest);
    }
}

// Every length up to two AVX2 steps, then buffers of a MiB stored
// through the caches and past them; sources with many zero divisors in some.
TEST(FilterFastPathDiv, EveryShortLengthAndLargeBuffers)
{
    auto fill = [](Rng &rng, std::size_t n, bool small) {
        std::vector<unsigned char> v(n);
        for (unsigned char &c : v)
            c = small ? Uint8(rng.u8() & 3) : rng.u8();
        return v;
    };
    for (unsigned length = 0; length <= 64; ++length)
        for (int round = 0; round < 8; ++round) {
            Rng rng(uint64_t(length) << 8 | uint64_t(round));
            const std::vector<unsigned char> a = fill(rng, length, round == 1), b = fill(rng, length, round >= 2);
            for (Dest dest : {Dest::Apart, Dest::OnA, Dest::OnB}) {
                const std::vector<unsigned char> reference = divided(PathLevel::Reference, a, b, dest);
                for (PathLevel level : simdLevels())
                    ASSERT_EQ(divided(level, a, b, dest), reference)
                        << "length " << length << ", round " << round << ", level " << int(level) << ", dest "
                        << name(dest);
            }
        }
    Rng rng(7);
    const std::size_t large = (std::size_t(1) << 20) + 13;
    const std::vector<unsigned char> a = fill(rng, large, false), b = fill(rng, large, false);
    for (bool stream : {false, true}) {
        StreamScope streamScope(stream ? 0 : large + 1);
        for (Dest dest : {Dest::Apart, Dest::OnA, Dest::OnB}) {
            const std::vector<unsigned char> reference = divided(PathLevel::Reference, a, b, dest);
            for (PathLevel level : simdLevels())
                EXPECT_EQ(divided(level, a, b, dest), reference)
                    << "large, level " << int(level) << ", dest " << name(dest) << (stream ? ", streaming" : "");
        }
    }
}

namespace {

struct Range {
    int fromLow, fromHigh, toLow, toHigh;
};

// v = c + s f with fromLow 0 and fromHigh 1 (factor f, offset c), given as
// 64-bit values and wrapped to 32 bits like the filter's own arithmetic.
Range line(int64_t c, int64_t f)
{
    return {0, 1, int(int32_t(uint32_t(c))), int(int32_t(uint32_t(c + f)))};
}

// Factors of every size: small, near powers of two, and those whose line
// over 0..255 just fits 32 bits or just does not.
int64_t edgeFactor(Rng &rng)
{
    switch (rng.range(0, 3)) {
    case 0: return rng.range(-300, 300);
    case 1: return (rng.range(0, 1) ? 1 : -1) * ((int64_t(1) << rng.range(0, 31)) + rng.range(-2, 2));
    case 2: return (rng.range(0, 1) ? 1 : -1) * (int64_t(INT32_MAX) / 255 + rng.range(-2, 2));
    default: return int32_t(rng.u32());
    }
}

// Offsets that put 255 between two bytes' values or exactly on one, or
// end the line at the edges of 32 bits.
int64_t edgeOffset(Rng &rng, int64_t f)
{
    const int64_t s = rng.range(0, 256), nudge = rng.range(-2, 2);
    switch (rng.range(0, 3)) {
    case 0: return 255 - s * f + nudge;
    case 1: return int64_t(INT32_MAX) - 255 * f + nudge;
    case 2: return int64_t(INT32_MIN) - 255 * f + nudge;
    default: return int32_t(rng.u32());
    }
}

} // namespace

// NormalizeLinear depends on each byte's value alone, so one buffer holding
// every value (at any offset, with a tail) checks an argument set entirely:
// the extremes of int, widths and quotients that overflow, then lines whose
// threshold falls at or between any two bytes, rising, falling or flat, and
// whose ends lie just inside or just outside 32 bits.
TEST(FilterFastPathNormalizeLinear, EveryByteUnderEdgeArguments)
{
    const std::vector<Range> extremes = {
        {INT_MIN, INT_MAX, INT_MIN, INT_MAX}, {INT_MAX, INT_MIN, 0, 255},   {0, 1, INT_MIN, INT_MAX},
        {0, 1, INT_MAX, INT_MIN},            {INT_MIN, -1, 0, INT_MIN},     {-1, INT_MIN, INT_MIN, 0},
        {INT_MAX, 0, INT_MAX, 0},            {0, 255, 0, 255},              {255, 0, 0, 255},
        {50, 200, 0, 255},                   {0, 1, 256, 256},              {0, 1, 255, 255},
        {0, 1, -1, -1},                      {0, -1, INT_MAX, INT_MIN},     {1, 0, INT_MIN, INT_MIN + 1},
        {INT_MIN, INT_MIN + 1, 0, INT_MAX},  {INT_MAX - 1, INT_MAX, -5, 300}, {-100, 100, INT_MIN, INT_MAX},
    };
    const std::vector<PathLevel> levels = simdLevels();
    std::vector<unsigned char> source(256 + 80), reference, fast;
    auto check = [&](const Range &r, Rng &rng, long n) {
        const std::size_t offset = std::size_t(rng.range(0, 32));
        const unsigned length = unsigned(256 + rng.range(0, 40));
        for (std::size_t i = 0; i < source.size(); ++i)
            source[i] = Uint8(i - offset);
        auto run = [&](PathLevel level, std::vector<unsigned char> &out) {
            out.assign(source.size(), 0x77);
            LevelScope scope(level);
            return SDL_imageFilterNormalizeLinear(source.data() + offset, out.data() + offset, length, r.fromLow,
                                                  r.fromHigh, r.toLow, r.toHigh);
        };
        const int expected = run(PathLevel::Reference, reference);
        for (PathLevel level : levels) {
            const int got = run(level, fast);
            if (got != expected || fast != reference) {
                ADD_FAILURE() << "set " << n << " at level " << int(level) << ": (" << r.fromLow << ", " << r.fromHigh
                              << ", " << r.toLow << ", " << r.toHigh << ")";
                return false;
            }
        }
        return true;
    };
    Rng rng(11);
    for (std::size_t i = 0; i < extremes.size(); ++i)
        if (!check(extremes[i], rng, -long(i) - 1))
            return;
    for (long n = 0; n < casesHere(kCases); ++n) {
        Rng caseRng(uint64_t(n) * pelgra::SplitMix64::kGamma + 5);
        Range r;
        if (caseRng.range(0, 7) == 0) {
            r = {int(caseRng.u32()), int(caseRng.u32()), int(caseRng.u32()), int(caseRng.u32())};
        } else {
            const int64_t f = edgeFactor(caseRng);
            r = line(edgeOffset(caseRng, f), f);
        }
        if (!check(r, caseRng, n))
            return;
    }
}

// Every filter's kernels are taken at every SIMD level on buffers apart and
// in place, doing every whole step of the buffer, and none is taken at the
// reference level or for a dest that starts within a step after a source.
TEST(FilterPaths, EveryFilterTakesItsKernels)
{
    using namespace pelgra;
    std::vector<unsigned char> bytes(512, 0x5A);
    unsigned char *a = bytes.data(), *b = a + 128, *d = a + 256;
    FilterConstants k;
    k.bits = 3;
    k.factor = 2;
    for (int level = 0; level <= int(cpuPathLevel()); ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        LevelScope scope{PathLevel(level)};
        // 100 bytes hold 96 of whole 16- or 32-byte steps.
        const unsigned whole = level >= int(PathLevel::Sse2) ? 96 : 0;
        for (int f = 0; f < kTwoSourceFilters; ++f) {
            EXPECT_EQ(whole, fastTwoSource(TwoSourceFilter(f), a, b, d, 100)) << "two-source filter " << f;
            EXPECT_EQ(whole, fastTwoSource(TwoSourceFilter(f), a, b, a, 100)) << "two-source filter " << f;
            EXPECT_EQ(0u, fastTwoSource(TwoSourceFilter(f), a, b, b + 4, 100)) << "two-source filter " << f;
        }
        for (int f = 0; f < kOneSourceFilters; ++f) {
            EXPECT_EQ(whole, fastOneSource(OneSourceFilter(f), a, d, 100, k)) << "one-source filter " << f;
            EXPECT_EQ(whole, fastOneSource(OneSourceFilter(f), a, a, 100, k)) << "one-source filter " << f;
            EXPECT_EQ(0u, fastOneSource(OneSourceFilter(f), a, a + 12, 100, k)) << "one-source filter " << f;
        }
    }
#if PELGRA_X86_SIMD
    // Which kernel: a dest 20 bytes after its source agrees with 16-byte
    // steps but not with 32-byte ones, so AVX2 hands it to SSE2.
    const TwoSourceFn two[] = {filter_two, filter_two, filter_two_sse2, filter_two_avx2};
    const OneSourceFn one[] = {filter_one, filter_one, filter_one_sse2, filter_one_avx2};
    for (int level = 0; level <= int(cpuPathLevel()); ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const PathLevel l = PathLevel(level);
        const int near = level == int(PathLevel::Avx2) ? int(PathLevel::Sse2) : level;
        for (int f = 0; f < kTwoSourceFilters; ++f) {
            const TwoSourceFilter t = TwoSourceFilter(f);
            EXPECT_EQ(two[level], choosePath(kTwoSourcePaths, Formats::Any, l, t, a, b, d, 100, false)) << f;
            EXPECT_EQ(two[near], choosePath(kTwoSourcePaths, Formats::Any, l, t, a, b, a + 20, 100, false)) << f;
        }
        for (int f = 0; f < kOneSourceFilters; ++f) {
            const OneSourceFilter o = OneSourceFilter(f);
            EXPECT_EQ(one[level], choosePath(kOneSourcePaths, Formats::Any, l, o, a, d, 100, k, false)) << f;
            EXPECT_EQ(one[near], choosePath(kOneSourcePaths, Formats::Any, l, o, a, a + 20, 100, k, false)) << f;
        }
    }
#endif
}
