// SPDX-License-Identifier: Zlib
// Two-source filters against scalar references: every pair of byte values,
// every length up to 64 on exact-size heap buffers (so that a sanitizer
// sees any read or write past length), with dest apart and dest on either
// source.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pelgra_filters.h"
#include "surfaces.h"

using namespace pgtest;

namespace {

using Bytes = std::vector<unsigned char>;
using TwoSource = int (*)(unsigned char *, unsigned char *, unsigned char *, unsigned int);

// Ties a filter to its rule for one pair of bytes. The rule works on ints, so a sum such as 200 +
// 100 reaches the clamp as 300 and not as a wrapped byte.
struct Rule {
    const char *name;
    TwoSource filter;
    int (*ref)(int a, int b);
};

// Where the halving happens is part of the rule. Mean halves both sources before adding, so 1 and
// 1 give 0; MultDivby2 halves a alone, so 3 and 100 give 1 * 100; MultDivby4 halves both. Div
// gives 255 for a zero divisor, even for 0 / 0.
const Rule kRules[] = {
    {"Add", SDL_imageFilterAdd, [](int a, int b) { return std::min(a + b, 255); }},
    {"Mean", SDL_imageFilterMean, [](int a, int b) { return a / 2 + b / 2; }},
    {"Sub", SDL_imageFilterSub, [](int a, int b) { return std::max(a - b, 0); }},
    {"AbsDiff", SDL_imageFilterAbsDiff, [](int a, int b) { return std::abs(a - b); }},
    {"Mult", SDL_imageFilterMult, [](int a, int b) { return std::min(a * b, 255); }},
    {"MultNor", SDL_imageFilterMultNor, [](int a, int b) { return a * b % 256; }},
    {"MultDivby2", SDL_imageFilterMultDivby2, [](int a, int b) { return std::min(a / 2 * b, 255); }},
    {"MultDivby4", SDL_imageFilterMultDivby4, [](int a, int b) { return std::min(a / 2 * (b / 2), 255); }},
    {"BitAnd", SDL_imageFilterBitAnd, [](int a, int b) { return a & b; }},
    {"BitOr", SDL_imageFilterBitOr, [](int a, int b) { return a | b; }},
    {"Div", SDL_imageFilterDiv, [](int a, int b) { return b == 0 ? 255 : a / b; }},
};

Bytes randomBytes(Rng &rng, std::size_t n)
{
    Bytes v(n);
    for (auto &b : v)
        b = rng.u8();
    return v;
}

// b must be at least as long as a, because the length of a drives the loop for both.
Bytes expected(const Rule &r, const Bytes &a, const Bytes &b)
{
    Bytes out(a.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        out[i] = static_cast<unsigned char>(r.ref(a[i], b[i]));
    return out;
}

} // namespace

// One call per rule covers the complete table of inputs, so a wrong result for a single pair
// cannot hide behind random data.
TEST(TwoSource, EveryPairOfByteValues)
{
    // 65536 pairs plus a tail of 7, one buffer per source.
    const std::size_t n = 65536 + 7;
    Bytes a(n), b(n);
    for (std::size_t i = 0; i < n; ++i) {
        // The high byte of the index goes to a and the low byte to b: index 0x1234 tests 0x12 with
        // 0x34. In the tail i >> 8 is 256, which the cast turns into 0, so a is 0 and b runs from
        // 0 to 6.
        a[i] = static_cast<unsigned char>(i >> 8);
        b[i] = static_cast<unsigned char>(i);
    }
    for (const Rule &r : kRules) {
        SCOPED_TRACE(r.name);
        Bytes dest(n);
        ASSERT_EQ(0, r.filter(a.data(), b.data(), dest.data(), unsigned(n)));
        const Bytes want = expected(r, a, b);
        // Compared byte by byte so that a failure names the pair concerned instead of printing two
        // buffers of 65543 bytes.
        for (std::size_t i = 0; i < n; ++i)
            ASSERT_EQ(int(want[i]), int(dest[i])) << "a " << int(a[i]) << " b " << int(b[i]);
    }
}

// The same inputs go through four arrangements of pointers, and the first three must agree with
// one expected buffer.
TEST(TwoSource, EveryLengthApartAndInPlace)
{
    Rng rng(301);
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 64; ++n)
        lengths.push_back(n);
    // Longer runs on top of the short ones: 1000 is a multiple of 8, while 255 and 4099 leave a
    // remainder.
    for (std::size_t n : {255u, 1000u, 4099u})
        lengths.push_back(n);
    for (const Rule &r : kRules) {
        for (std::size_t n : lengths) {
            SCOPED_TRACE(std::string(r.name) + " length " + std::to_string(n));
            const Bytes a = randomBytes(rng, n), b = randomBytes(rng, n);
            const Bytes want = expected(r, a, b);
            // The copies are made up front because the filters overwrite them, while a and b must
            // stay intact for the later calls.
            Bytes dest = randomBytes(rng, n), inA = a, inB = b, both = a;
            ASSERT_EQ(0, r.filter(Bytes(a).data(), Bytes(b).data(), dest.data(), unsigned(n)));
            EXPECT_EQ(want, dest);
            ASSERT_EQ(0, r.filter(inA.data(), Bytes(b).data(), inA.data(), unsigned(n)));
            EXPECT_EQ(want, inA);
            // Tested apart from the case above because Sub, Div and MultDivby2 depend on the order
            // of their sources, so overwriting b is a different situation from overwriting a.
            ASSERT_EQ(0, r.filter(Bytes(a).data(), inB.data(), inB.data(), unsigned(n)));
            EXPECT_EQ(want, inB);
            // Both sources and the target are one buffer, so the rule is applied to a with itself;
            // AbsDiff, for example, has to give zeros.
            ASSERT_EQ(0, r.filter(both.data(), both.data(), both.data(), unsigned(n)));
            EXPECT_EQ(expected(r, a, a), both);
        }
    }
}

// A length of 0 is a success even with null pointers, so the filters must not refuse null before
// they look at the length.
TEST(TwoSource, ZeroLengthTouchesNothing)
{
    for (const Rule &r : kRules) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(0, r.filter(nullptr, nullptr, nullptr, 0));
        // No rule yields 0x5A from 7 and 0: Add gives 7, Mean 3, Mult 0 and Div 255. A single byte
        // written would therefore show.
        Bytes a(8, 7), b(8, 0), dest(8, 0x5A);
        EXPECT_EQ(0, r.filter(a.data(), b.data(), dest.data(), 0));
        EXPECT_EQ(Bytes(8, 0x5A), dest);
    }
}

TEST(TwoSource, KnownValues)
{
    struct Case {
        const char *name;
        TwoSource filter;
        int a, b, want;
    };
    // Saturating and wrapping products stand side by side: 16 * 17 is 272, which Mult stores as
    // 255 and MultNor as 272 - 256 = 16. In the last MultDivby4 row 127 * 127 is far above 255 and
    // saturates.
    const Case cases[] = {
        {"Add", SDL_imageFilterAdd, 200, 100, 255},
        {"Sub", SDL_imageFilterSub, 100, 200, 0},
        {"AbsDiff", SDL_imageFilterAbsDiff, 100, 200, 100},
        {"Mean", SDL_imageFilterMean, 255, 255, 254},
        {"Mean", SDL_imageFilterMean, 1, 1, 0},
        {"Mean", SDL_imageFilterMean, 3, 5, 3},
        {"Mult", SDL_imageFilterMult, 16, 17, 255},
        {"MultNor", SDL_imageFilterMultNor, 16, 17, 16},
        {"MultDivby2", SDL_imageFilterMultDivby2, 3, 100, 100},
        {"MultDivby4", SDL_imageFilterMultDivby4, 20, 20, 100},
        {"MultDivby4", SDL_imageFilterMultDivby4, 255, 255, 255},
        {"Div", SDL_imageFilterDiv, 200, 3, 66},
        {"Div by zero", SDL_imageFilterDiv, 0, 0, 255},
        {"Div by zero", SDL_imageFilterDiv, 17, 0, 255},
    };
    for (const Case &c : cases) {
        // Single variables serve as buffers of length 1, which keeps the filter on its handling of
        // a lone byte.
        unsigned char a = static_cast<unsigned char>(c.a), b = static_cast<unsigned char>(c.b), d = 0;
        EXPECT_EQ(0, c.filter(&a, &b, &d, 1));
        EXPECT_EQ(c.want, int(d)) << c.name << " " << c.a << ", " << c.b;
    }
}
