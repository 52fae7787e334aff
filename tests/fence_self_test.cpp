// SPDX-License-Identifier: Zlib
// The fences themselves work: a touch past the last row or before the first
// one faults, and the slack check sees a write after a row's last pixel.
#include <gtest/gtest.h>

#include "fenced.h"

using namespace pgtest;

TEST(FenceSelfTest, TouchingPastTheLastRowFaults)
{
    FencedSurface s(formatNamed("argb8888"), 5, 3, 2, 1);
    unsigned char *end = static_cast<unsigned char *>(s.get()->pixels) + 3 * s.get()->pitch;
    EXPECT_DEATH({ end[0] = 1; }, "");
    EXPECT_DEATH({ s.lowerFence()[0] = 1; }, "");
}

TEST(FenceSelfTest, SlackAndLeadingWritesAreSeen)
{
    FencedSurface s(formatNamed("rgb888"), 5, 3, 2, 2);
    unsigned char *pixels = static_cast<unsigned char *>(s.get()->pixels);
    pixels[1 * s.get()->pitch + 15] ^= 1;
    EXPECT_FALSE(s.unchangedOutsideClip());
    s.snapshot();
    pixels[-1] ^= 1;
    EXPECT_FALSE(s.unchangedOutsideClip());
}
