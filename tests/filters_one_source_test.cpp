// SPDX-License-Identifier: Zlib
// One-source filters against scalar references, over a spread of constants:
// every length up to 64 and a buffer of every byte value, on exact-size
// heap buffers, apart and in place; the word shifts with their unwritten
// tail; the shift-count checks; and the known values of each rule.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pelgra_filters.h"
#include "surfaces.h"

using namespace pgtest;

namespace {

using Bytes = std::vector<unsigned char>;
using Run = std::function<int(unsigned char *src, unsigned char *dest, unsigned int length)>;

// Pairs a filter whose constants are already bound with the scalar rule it has to follow. The rule
// also gets the index i because AddUint and SubUint use a different byte of their constant at
// different positions; the other rules ignore it.
struct ByteCase {
    std::string name;
    Run run;
    std::function<int(std::size_t i, int s)> ref;  // the byte to store, 0..255
};

// prefix and the number. Appending the number, where "literal" +
// std::to_string(n) would insert the literal at the front of the temporary,
// keeps gcc 12's -Wrestrict false positive out of optimised builds.
template <class T>
std::string numbered(const char *prefix, T n)
{
    std::string s = prefix;
    s += std::to_string(n);
    return s;
}

// The value of the low 32 bits of x as a two's complement integer.
int64_t low32Signed(int64_t x)
{
    // The conversion to uint64_t comes first so that masking a negative x is well defined. For x =
    // -1 the low half is 0xFFFFFFFF, or 4294967295, and the next line subtracts 2^32 to give -1
    // again.
    const int64_t u = int64_t(uint64_t(x) & 0xFFFFFFFFu);
    return u >= 0x80000000 ? u - 0x100000000 : u;
}

// The bounds arrive as int64_t so that their differences cannot overflow before low32Signed wraps
// them. The low 32 bits of fromHigh - fromLow must not be zero, as they become the divisor; equal
// ends therefore have a test of their own and do not appear in norms.
int normalizeRef(int s, int64_t fromLow, int64_t fromHigh, int64_t toLow, int64_t toHigh)
{
    // The quotient truncates: 255 / 50 gives 5. It is wrapped once more because INT_MIN / -1
    // leaves 32 bits: for 0, -1, INT_MIN, 0 the upper difference 2^31 wraps to INT_MIN, the
    // quotient is 2^31, and that wraps to INT_MIN as well.
    const int64_t factor = low32Signed(low32Signed(toHigh - toLow) / low32Signed(fromHigh - fromLow));
    // The product still fits in 64 bits: s - fromLow is at most 2^31 + 255 in size and the factor
    // at most 2^31.
    const int64_t v = low32Signed((s - fromLow) * factor + toLow);
    // Saturation applies to the upper side alone; a negative v keeps its low byte. With the range
    // 50..100 to 0..255 the factor is 5, so s = 40 gives -50, stored as 206, while s = 101 gives
    // 255 by reaching the limit.
    return v > 255 ? 255 : int(v & 0xFF);
}

// Builds the whole table of filters and constants that the byte test walks through. The lambdas
// capture by value because they are called after the loops that made them have ended.
std::vector<ByteCase> byteCases()
{
    std::vector<ByteCase> c;
    // BitNegation has no constant to bind, so the filter itself serves as the Run.
    c.push_back({"BitNegation", SDL_imageFilterBitNegation, [](std::size_t, int s) { return 255 - s; }});
    // Both ends of the byte range, the two values around the top bit, and some between them.
    for (int v : {0, 1, 10, 127, 128, 200, 255}) {
        // The filter is given the byte, while the rule keeps the int v, so that sums and products
        // in the rule cannot wrap before they are clamped.
        const unsigned char u = static_cast<unsigned char>(v);
        const std::string at = numbered(" ", v);
        c.push_back({"AddByte" + at, [u](auto s, auto d, auto n) { return SDL_imageFilterAddByte(s, d, n, u); },
                     [v](std::size_t, int s) { return std::min(s + v, 255); }});
        // The source is halved, with truncation, before the constant is added: 255 becomes 127,
        // and 127 + 200 saturates at 255.
        c.push_back({"AddByteToHalf" + at,
                     [u](auto s, auto d, auto n) { return SDL_imageFilterAddByteToHalf(s, d, n, u); },
                     [v](std::size_t, int s) { return std::min(s / 2 + v, 255); }});
        c.push_back({"SubByte" + at, [u](auto s, auto d, auto n) { return SDL_imageFilterSubByte(s, d, n, u); },
                     [v](std::size_t, int s) { return std::max(s - v, 0); }});
        c.push_back({"MultByByte" + at,
                     [u](auto s, auto d, auto n) { return SDL_imageFilterMultByByte(s, d, n, u); },
                     [v](std::size_t, int s) { return std::min(s * v, 255); }});
        // The threshold itself counts as above, so a threshold of 0 turns the entire buffer into
        // 255.
        c.push_back({"BinarizeUsingThreshold" + at,
                     [u](auto s, auto d, auto n) { return SDL_imageFilterBinarizeUsingThreshold(s, d, n, u); },
                     [v](std::size_t, int s) { return s >= v ? 255 : 0; }});
    }
    // These are the counts the byte shifts accept; ShiftCountsOutOfRangeWriteNothing covers 0 and
    // 9 on either side. At 8 a byte has been shifted out completely.
    for (int bits = 1; bits <= 8; ++bits) {
        const unsigned char u = static_cast<unsigned char>(bits);
        const std::string by = numbered(" by ", bits);
        // For a source that is not negative, dividing by a power of two equals the shift, and 255
        // / 256 gives the 0 expected at a count of 8.
        c.push_back({"ShiftRight" + by, [u](auto s, auto d, auto n) { return SDL_imageFilterShiftRight(s, d, n, u); },
                     [bits](std::size_t, int s) { return s / (1 << bits); }});
        // Bits pushed past the top are dropped: 100 by 2 is 400, and 400 % 256 is 144.
        c.push_back({"ShiftLeftByte" + by,
                     [u](auto s, auto d, auto n) { return SDL_imageFilterShiftLeftByte(s, d, n, u); },
                     [bits](std::size_t, int s) { return s * (1 << bits) % 256; }});
        // Here the overflow saturates instead: 100 by 2 gives 255. By 8 a source of 0 stays 0 and
        // the rest become 255.
        c.push_back({"ShiftLeft" + by, [u](auto s, auto d, auto n) { return SDL_imageFilterShiftLeft(s, d, n, u); },
                     [bits](std::size_t, int s) { return std::min(s * (1 << bits), 255); }});
        for (int v : {0, 1, 3, 255}) {
            const unsigned char uv = static_cast<unsigned char>(v);
            // The shift truncates before the multiplication, and the product then saturates. 200
            // by 2 times 3 is 50 * 3 = 150, but 200 by 1 times 3 is 300, stored as 255.
            c.push_back({"ShiftRightAndMultByByte" + by + " times " + std::to_string(v),
                         [u, uv](auto s, auto d, auto n) {
                             return SDL_imageFilterShiftRightAndMultByByte(s, d, n, u, uv);
                         },
                         [bits, v](std::size_t, int s) { return std::min(s / (1 << bits) * v, 255); }});
        }
    }
    // An open range, an ordinary one, two reversed ones and a range of a single value.
    const int ranges[][2] = {{0, 255}, {100, 200}, {200, 100}, {77, 77}, {255, 0}};
    for (const auto &r : ranges) {
        const int lo = r[0], hi = r[1];
        // The rule tests the lower bound first, which decides what a reversed range does. With
        // 200..100 a source of 150 is below 200 and becomes 200, while 200 and above pass that
        // test and are cut to 100.
        c.push_back({numbered("ClipToRange ", lo) + ".." + std::to_string(hi),
                     [lo, hi](auto s, auto d, auto n) {
                         return SDL_imageFilterClipToRange(s, d, n, static_cast<unsigned char>(lo),
                                                           static_cast<unsigned char>(hi));
                     },
                     [lo, hi](std::size_t, int s) { return s < lo ? lo : s > hi ? hi : s; }});
    }
    for (uint32_t value : {0u, 0x01020304u, 0xFFFFFFFFu, 0x80FF0010u, 0x000000FFu, 0xC8000000u}) {
        const std::string with = numbered(" ", value);
        // Picks the byte of the constant for index i, lowest byte first, starting again after
        // four. 0x01020304 gives 4, 3, 2, 1, 4, so a partial group at the end uses the low bytes.
        auto byteOf = [value](std::size_t i) { return int(value >> (8 * (i % 4)) & 0xFF); };
        // The four bytes saturate separately, with no carry from one into its neighbour.
        c.push_back({"AddUint" + with, [value](auto s, auto d, auto n) { return SDL_imageFilterAddUint(s, d, n, value); },
                     [byteOf](std::size_t i, int s) { return std::min(s + byteOf(i), 255); }});
        c.push_back({"SubUint" + with, [value](auto s, auto d, auto n) { return SDL_imageFilterSubUint(s, d, n, value); },
                     [byteOf](std::size_t i, int s) { return std::max(s - byteOf(i), 0); }});
    }
    // Ordinary ranges, inverted ones, a factor that truncates, and ends
    // where the widths, the quotient (INT_MIN / -1) and v leave int.
    const int norms[][4] = {
        {0, 200, 0, 255},          {50, 100, 0, 255},       {255, 0, 0, 255},
        {0, 255, 255, 0},          {10, 20, -1000, 1000},   {0, 7, 3, 100},
        {INT_MIN, INT_MAX, 0, 255}, {0, -1, INT_MIN, 0},    {INT_MAX, INT_MIN, INT_MIN, INT_MAX},
        {-100, 100, INT_MAX - 10, INT_MAX}, {1, 2, INT_MIN + 5, INT_MAX},
    };
    // The four numbers are copied into ints that the lambdas capture by value, so the cases do not
    // refer to norms once the function has returned.
    for (const auto &p : norms) {
        const int fl = p[0], fh = p[1], tl = p[2], th = p[3];
        c.push_back({numbered("NormalizeLinear ", fl) + " " + std::to_string(fh) + " " +
                         std::to_string(tl) + " " + std::to_string(th),
                     [=](auto s, auto d, auto n) { return SDL_imageFilterNormalizeLinear(s, d, n, fl, fh, tl, th); },
                     [=](std::size_t, int s) { return normalizeRef(s, fl, fh, tl, th); }});
    }
    return c;
}

// The vector holds exactly n bytes. With n = 0 its data() may be null, so a filter has to accept
// such a pointer when the length is 0.
Bytes randomBytes(Rng &rng, std::size_t n)
{
    Bytes v(n);
    for (auto &b : v)
        b = rng.u8();
    return v;
}

// Random buffers of every length up to 64, then every byte value in order
// with a partial group after them.
std::vector<Bytes> sources(Rng &rng)
{
    std::vector<Bytes> out;
    for (std::size_t n = 0; n <= 64; ++n)
        out.push_back(randomBytes(rng, n));
    // The cast wraps the last three indices, so 256, 257 and 258 are stored as 0, 1 and 2.
    Bytes all(256 + 3);
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<unsigned char>(i);
    out.push_back(all);
    // 4099 is 4096 + 3, a long run that ends in a partial group.
    out.push_back(randomBytes(rng, 4099));
    return out;
}

} // namespace

// Runs the cases of byteCases over the buffers of sources, first into a separate target and then
// onto the source itself, and compares whole buffers.
TEST(OneSource, ByteRulesOnEveryLengthApartAndInPlace)
{
    Rng rng(311);
    const std::vector<Bytes> srcs = sources(rng);
    for (const ByteCase &c : byteCases()) {
        for (const Bytes &src : srcs) {
            const std::size_t n = src.size();
            SCOPED_TRACE(c.name + ", length " + std::to_string(n));
            Bytes want(n);
            for (std::size_t i = 0; i < n; ++i)
                want[i] = static_cast<unsigned char>(c.ref(i, src[i]));
            // The target starts with random bytes rather than zeros, so that a skipped byte is
            // likely to show even where the expected value is 0.
            Bytes dest = randomBytes(rng, n), in = src;
            // The filter takes a non-const source, so it gets a temporary copy, which lives until
            // the end of this statement.
            ASSERT_EQ(0, c.run(Bytes(src).data(), dest.data(), unsigned(n)));
            ASSERT_EQ(want, dest);
            ASSERT_EQ(0, c.run(in.data(), in.data(), unsigned(n)));
            ASSERT_EQ(want, in);
        }
    }
}

// Shifts take groups of four bytes as 32-bit words, lowest byte first. Up to three bytes left over
// must keep what the target held before.
TEST(OneSource, WordShiftsWriteWholeWordsOnly)
{
    struct Shift {
        const char *name;
        int (*filter)(unsigned char *, unsigned char *, unsigned int, unsigned char);
        // The word is passed in 64 bits because a shift by 32, which these filters accept, is
        // undefined on a 32-bit type.
        uint64_t (*ref)(uint64_t w, int bits);
    };
    const Shift shifts[] = {
        {"ShiftRightUint", SDL_imageFilterShiftRightUint, [](uint64_t w, int bits) { return w >> bits; }},
        {"ShiftLeftUint", SDL_imageFilterShiftLeftUint,
         [](uint64_t w, int bits) { return (w << bits) & 0xFFFFFFFFu; }},
    };
    Rng rng(312);
    const std::vector<Bytes> srcs = sources(rng);
    for (const Shift &sh : shifts) {
        for (int bits = 1; bits <= 32; ++bits) {
            for (const Bytes &src : srcs) {
                const std::size_t n = src.size();
                SCOPED_TRACE(std::string(sh.name) + " by " + std::to_string(bits) + ", length " + std::to_string(n));
                const Bytes before = randomBytes(rng, n);
                // Starting from the old target leaves the expected tail untouched, since the loop
                // below replaces whole words and nothing else.
                Bytes want = before;
                // Written as o + 4 <= n because n - 4 would wrap around for lengths below 4. With
                // n = 7 the loop runs once and bytes 5 to 7 form the tail.
                for (std::size_t o = 0; o + 4 <= n; o += 4) {
                    uint64_t w = 0;
                    for (int j = 0; j < 4; ++j)
                        w |= uint64_t(src[o + j]) << (8 * j);
                    // The bytes 1, 2, 3, 4 form 0x04030201; shifted left by 8 and masked that is
                    // 0x03020100, stored as 0, 1, 2, 3.
                    const uint64_t r = sh.ref(w, bits);
                    for (int j = 0; j < 4; ++j)
                        want[o + j] = static_cast<unsigned char>(r >> (8 * j));
                }
                Bytes dest = before;
                ASSERT_EQ(0, sh.filter(Bytes(src).data(), dest.data(), unsigned(n), static_cast<unsigned char>(bits)));
                ASSERT_EQ(want, dest);
                // In place the tail keeps the source's own bytes.
                Bytes in = src;
                // The whole words expected are the same as before, so the tail alone is replaced.
                // For n = 7 the copy starts at offset 7 / 4 * 4 = 4.
                std::copy(src.begin() + std::ptrdiff_t(n / 4 * 4), src.end(), want.begin() + std::ptrdiff_t(n / 4 * 4));
                ASSERT_EQ(0, sh.filter(in.data(), in.data(), unsigned(n), static_cast<unsigned char>(bits)));
                ASSERT_EQ(want, in);
            }
        }
    }
}

// A refused count must return -1 and leave the target as it was.
TEST(OneSource, ShiftCountsOutOfRangeWriteNothing)
{
    struct Check {
        const char *name;
        std::function<int(unsigned char *, unsigned char *, unsigned int, unsigned char)> filter;
        std::vector<int> rejected;
    };
    // The lists start with the nearest refused count on either side of 1..8 and 1..32. A count of
    // 32 is refused by the byte filters but accepted by the word filters.
    const std::vector<int> byteRange = {0, 9, 32, 255}, wordRange = {0, 33, 64, 255};
    const Check checks[] = {
        {"ShiftRight", SDL_imageFilterShiftRight, byteRange},
        {"ShiftLeftByte", SDL_imageFilterShiftLeftByte, byteRange},
        {"ShiftLeft", SDL_imageFilterShiftLeft, byteRange},
        {"ShiftRightAndMultByByte",
         [](auto s, auto d, auto n, unsigned char bits) { return SDL_imageFilterShiftRightAndMultByByte(s, d, n, bits, 3); },
         byteRange},
        {"ShiftRightUint", SDL_imageFilterShiftRightUint, wordRange},
        {"ShiftLeftUint", SDL_imageFilterShiftLeftUint, wordRange},
    };
    Rng rng(313);
    for (const Check &c : checks) {
        for (int bits : c.rejected) {
            SCOPED_TRACE(std::string(c.name) + " by " + std::to_string(bits));
            // Thirteen bytes hold three whole words and one more byte, so the word shifts would
            // have something to write if they went ahead.
            Bytes src = randomBytes(rng, 13), dest = randomBytes(rng, 13);
            const Bytes before = dest;
            EXPECT_EQ(-1, c.filter(src.data(), dest.data(), 13, static_cast<unsigned char>(bits)));
            EXPECT_EQ(before, dest);
        }
    }
}

// The expected bytes are written out as literals, so a mistake shared by a filter and its scalar
// rule would still show here.
TEST(OneSource, KnownValues)
{
    struct Case {
        const char *what;
        std::function<int(unsigned char *, unsigned char *, unsigned int)> run;
        Bytes src, want;
    };
    // In the NormalizeLinear rows 255 / 200 truncates to 1, which makes that mapping the identity,
    // and 255 / 50 truncates to 5, so 100 maps to 250 rather than 255.
    const Case cases[] = {
        {"AddByte 250 + 10", [](auto s, auto d, auto n) { return SDL_imageFilterAddByte(s, d, n, 10); }, {250}, {255}},
        {"SubByte 5 - 10", [](auto s, auto d, auto n) { return SDL_imageFilterSubByte(s, d, n, 10); }, {5}, {0}},
        {"AddByteToHalf", [](auto s, auto d, auto n) { return SDL_imageFilterAddByteToHalf(s, d, n, 200); }, {255}, {255}},
        {"AddByteToHalf", [](auto s, auto d, auto n) { return SDL_imageFilterAddByteToHalf(s, d, n, 20); }, {100}, {70}},
        {"AddUint partial group", [](auto s, auto d, auto n) { return SDL_imageFilterAddUint(s, d, n, 0x01020304); },
         {0, 0, 0, 0, 0}, {4, 3, 2, 1, 4}},
        {"SubUint partial group", [](auto s, auto d, auto n) { return SDL_imageFilterSubUint(s, d, n, 0x01020304); },
         {9, 9, 9, 9, 9, 9}, {5, 6, 7, 8, 5, 6}},
        {"ShiftLeft 100 by 2", [](auto s, auto d, auto n) { return SDL_imageFilterShiftLeft(s, d, n, 2); }, {100}, {255}},
        {"ShiftLeftByte 100 by 2", [](auto s, auto d, auto n) { return SDL_imageFilterShiftLeftByte(s, d, n, 2); },
         {100}, {144}},
        {"ShiftRight 255 by 8", [](auto s, auto d, auto n) { return SDL_imageFilterShiftRight(s, d, n, 8); }, {255}, {0}},
        {"ShiftLeft by 8", [](auto s, auto d, auto n) { return SDL_imageFilterShiftLeft(s, d, n, 8); }, {0, 1}, {0, 255}},
        {"ShiftRightAndMultByByte 200 >> 2 * 3",
         [](auto s, auto d, auto n) { return SDL_imageFilterShiftRightAndMultByByte(s, d, n, 2, 3); }, {200}, {150}},
        {"ShiftRightAndMultByByte 200 >> 1 * 3",
         [](auto s, auto d, auto n) { return SDL_imageFilterShiftRightAndMultByByte(s, d, n, 1, 3); }, {200}, {255}},
        {"ShiftLeftUint by 8", [](auto s, auto d, auto n) { return SDL_imageFilterShiftLeftUint(s, d, n, 8); },
         {1, 2, 3, 4, 5, 6, 7, 8}, {0, 1, 2, 3, 0, 5, 6, 7}},
        {"ShiftRightUint by 32", [](auto s, auto d, auto n) { return SDL_imageFilterShiftRightUint(s, d, n, 32); },
         {1, 2, 3, 4}, {0, 0, 0, 0}},
        {"ShiftLeftUint by 32", [](auto s, auto d, auto n) { return SDL_imageFilterShiftLeftUint(s, d, n, 32); },
         {0xFF, 0xFF, 0xFF, 0xFF}, {0, 0, 0, 0}},
        {"ShiftRightUint by 31", [](auto s, auto d, auto n) { return SDL_imageFilterShiftRightUint(s, d, n, 31); },
         {0, 0, 0, 0x80}, {1, 0, 0, 0}},
        {"Binarize 128", [](auto s, auto d, auto n) { return SDL_imageFilterBinarizeUsingThreshold(s, d, n, 128); },
         {127, 128, 0, 255}, {0, 255, 0, 255}},
        {"Binarize 0", [](auto s, auto d, auto n) { return SDL_imageFilterBinarizeUsingThreshold(s, d, n, 0); },
         {0, 1, 255}, {255, 255, 255}},
        {"ClipToRange reversed", [](auto s, auto d, auto n) { return SDL_imageFilterClipToRange(s, d, n, 200, 100); },
         {0, 150, 199, 200, 255}, {200, 200, 200, 100, 100}},
        {"NormalizeLinear identity",
         [](auto s, auto d, auto n) { return SDL_imageFilterNormalizeLinear(s, d, n, 0, 200, 0, 255); },
         {0, 1, 128, 254, 255}, {0, 1, 128, 254, 255}},
        {"NormalizeLinear factor 5",
         [](auto s, auto d, auto n) { return SDL_imageFilterNormalizeLinear(s, d, n, 50, 100, 0, 255); },
         {50, 100, 101, 40, 49}, {0, 250, 255, 206, 251}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The fill 0xEE is a value that no row expects, so a byte left unwritten fails the
        // comparison.
        Bytes src = c.src, dest(src.size(), 0xEE);
        EXPECT_EQ(0, c.run(src.data(), dest.data(), unsigned(src.size())));
        EXPECT_EQ(c.want, dest);
    }
}

// Equal source ends would make the divisor of the factor zero. The filter reports success and
// leaves the target alone instead.
TEST(OneSource, NormalizeLinearOfAnEmptyRangeWritesNothing)
{
    for (int from : {0, 255, INT_MIN, INT_MAX}) {
        // The 9 in the target does not occur in the source, so even a plain copy would be noticed.
        unsigned char src[5] = {0, 1, 2, 3, 4}, dest[5] = {9, 9, 9, 9, 9};
        EXPECT_EQ(0, SDL_imageFilterNormalizeLinear(src, dest, 5, from, from, 0, 255));
        for (unsigned char d : dest)
            EXPECT_EQ(9, d);
    }
}
