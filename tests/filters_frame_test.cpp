// SPDX-License-Identifier: Zlib
// The filter frame: the capability query and the preference, which change
// no result, and the inert accelerated-variant entry points, which must
// not touch the memory they are given.
#include <vector>

#include <gtest/gtest.h>

#include "filters/filters_p.h"
#include "pelgra_filters.h"

// Switches the process-wide acceleration preference on, off and on again, running the same
// addition each time, and checks that the reported flags stay zero and the sums agree. The second
// test calls the variants first with null pointers and then with small real arrays, expecting a
// zero return and unchanged bytes. The preference is shared state, and the first test leaves it
// on.
TEST(FilterFrame, QueryAnswersZeroWhateverThePreference)
{
    // The first pair adds up to 256, one more than a byte holds, so the rounds are also compared
    // on an overflowing sum.
    unsigned char a[5] = {1, 100, 200, 255, 7}, b[5] = {255, 100, 3, 0, 9};
    std::vector<std::vector<unsigned char>> results;
    for (bool on : {true, false, true}) {
        on ? SDL_imageFilterMMXon() : SDL_imageFilterMMXoff();
        EXPECT_EQ(on ? 1 : 0, pelgra::accelerationPreference.load());
        EXPECT_EQ(0, SDL_imageFilterMMXdetect());
        EXPECT_EQ(0, cpuFlags());
        SDL_imageFilterAlignStack();
        // A fresh, zeroed destination each round keeps one round's sums from passing for the next
        // one's.
        std::vector<unsigned char> d(5);
        EXPECT_EQ(0, SDL_imageFilterAdd(a, b, d.data(), 5));
        SDL_imageFilterRestoreStack();
        results.push_back(d);
    }
    // Round 0 ran with the preference on and round 1 with it off; round 2 shows that switching
    // back changes nothing either.
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(results[0], results[2]);
}

// Null buffers with a huge length: any access would fault.
TEST(FilterFrame, AcceleratedVariantsAreInert)
{
    unsigned char *p = nullptr;
    const unsigned int n = 0xFFFFFFFFu;
    const int results[] = {
        SDL_imageFilterAddMMX(p, p, p, n),
        SDL_imageFilterMeanMMX(p, p, p, n),
        SDL_imageFilterSubMMX(p, p, p, n),
        SDL_imageFilterAbsDiffMMX(p, p, p, n),
        SDL_imageFilterMultMMX(p, p, p, n),
        SDL_imageFilterMultNorASM(p, p, p, n),
        SDL_imageFilterMultDivby2MMX(p, p, p, n),
        SDL_imageFilterMultDivby4MMX(p, p, p, n),
        SDL_imageFilterBitAndMMX(p, p, p, n),
        SDL_imageFilterBitOrMMX(p, p, p, n),
        SDL_imageFilterDivASM(p, p, p, n),
        SDL_imageFilterBitNegationMMX(p, p, n),
        SDL_imageFilterAddByteMMX(p, p, n, 1),
        SDL_imageFilterAddUintMMX(p, p, n, 1),
        SDL_imageFilterAddByteToHalfMMX(p, p, n, 1),
        SDL_imageFilterSubByteMMX(p, p, n, 1),
        SDL_imageFilterSubUintMMX(p, p, n, 1),
        SDL_imageFilterShiftRightMMX(p, p, n, 0),
        SDL_imageFilterShiftRightUintMMX(p, p, n, 99),
        SDL_imageFilterMultByByteMMX(p, p, n, 1),
        SDL_imageFilterShiftRightAndMultByByteMMX(p, p, n, 0, 1),
        SDL_imageFilterShiftLeftByteMMX(p, p, n, 9),
        SDL_imageFilterShiftLeftUintMMX(p, p, n, 33),
        SDL_imageFilterShiftLeftMMX(p, p, n, 0),
        SDL_imageFilterBinarizeUsingThresholdMMX(p, p, n, 1),
        SDL_imageFilterClipToRangeMMX(p, p, n, 1, 2),
        SDL_imageFilterNormalizeLinearMMX(p, p, n, 0, 0, 0, 0),
    };
    // The array takes its size from the list, so adding or removing a call means changing this
    // count.
    EXPECT_EQ(27u, sizeof results / sizeof results[0]);
    for (int r : results)
        EXPECT_EQ(0, r);

    // Nor do they filter real buffers.
    unsigned char src[4] = {10, 20, 30, 40}, dest[4] = {1, 2, 3, 4};
    // A real addition would store 20, 40, 60, 80 over 1, 2, 3, 4.
    EXPECT_EQ(0, SDL_imageFilterAddMMX(src, src, dest, 4));
    // Source and destination are the same array, so a working negation would turn 10 into 245 in
    // src.
    EXPECT_EQ(0, SDL_imageFilterBitNegationMMX(src, src, 4));
    EXPECT_EQ(0, SDL_imageFilterNormalizeLinearMMX(src, dest, 4, 0, 10, 0, 255));
    // Literals rather than copies, so they hold the starting values although declared after the
    // calls.
    const unsigned char srcWas[4] = {10, 20, 30, 40}, destWas[4] = {1, 2, 3, 4};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(srcWas[i], src[i]);
        EXPECT_EQ(destWas[i], dest[i]);
    }
}
