// SPDX-License-Identifier: Zlib
// The filter frame: the capability query, the acceleration preference, and
// the entry points named after accelerated variants. There are no
// accelerated variants: the query answers 0, the preference is kept but
// decides nothing, and the named entry points do nothing and return 0
// without looking at their arguments.
#include "filters/filters_p.h"

namespace pelgra {

// Keeps one process-wide flag and a set of C entry points that do no filtering. The on and off
// calls are the only functions here that touch the flag; the others return a constant or nothing
// at all. The plain filters pick their kernels through fastOneSource and fastTwoSource, neither of
// which consults the flag, so switching it leaves their output and their choice of path alone.
std::atomic<int> accelerationPreference{1};

} // namespace pelgra

using pelgra::accelerationPreference;

extern "C" {

// The 0 speaks for the MMX entry points only; plain filters may still run the SSE2 or AVX2 rows of
// the path tables.
int SDL_imageFilterMMXdetect(void) noexcept { return 0; }
// A constant, not a processor query, so it can't tell a caller which kernels will run.
int cpuFlags(void) noexcept { return 0; }
// Relaxed order is enough because no other data is published through the flag; racing on and off
// calls leave either 1 or 0.
void SDL_imageFilterMMXon(void) noexcept { accelerationPreference.store(1, std::memory_order_relaxed); }
void SDL_imageFilterMMXoff(void) noexcept { accelerationPreference.store(0, std::memory_order_relaxed); }
// This and the restore call have no effect, so they need no pairing or order.
void SDL_imageFilterAlignStack(void) noexcept {}
void SDL_imageFilterRestoreStack(void) noexcept {}

// Inert entry points: parameters as the portable filters', never read.
int SDL_imageFilterAddMMX(unsigned char *, unsigned char *, unsigned char *, unsigned int) noexcept { return 0; }
// The buffers stay as they were, yet 0 is also what the plain filters return after doing their
// work, so the result doesn't show whether dest was written.
int SDL_imageFilterMeanMMX(unsigned char *, unsigned char *, unsigned char *, unsigned int) noexcept { return 0; }
int SDL_imageFilterSubMMX(unsigned char *, unsigned char *, unsigned char *, unsigned int) noexcept { return 0; }
int SDL_imageFilterAbsDiffMMX(unsigned char *, unsigned char *, unsigned char *, unsigned int) noexcept { return 0; }
int SDL_imageFilterMultMMX(unsigned char *, unsigned char *, unsigned char *, unsigned int) noexcept { return 0; }
int SDL_imageFilterMultNorASM(unsigned char *, unsigned char *, unsigned char *, unsigned int) noexcept { return 0; }
int SDL_imageFilterMultDivby2MMX(unsigned char *, unsigned char *, unsigned char *, unsigned int) noexcept { return 0; }
int SDL_imageFilterMultDivby4MMX(unsigned char *, unsigned char *, unsigned char *, unsigned int) noexcept { return 0; }
int SDL_imageFilterBitAndMMX(unsigned char *, unsigned char *, unsigned char *, unsigned int) noexcept { return 0; }
int SDL_imageFilterBitOrMMX(unsigned char *, unsigned char *, unsigned char *, unsigned int) noexcept { return 0; }
// Nothing is divided, so zero bytes in the second buffer need no special case.
int SDL_imageFilterDivASM(unsigned char *, unsigned char *, unsigned char *, unsigned int) noexcept { return 0; }
int SDL_imageFilterBitNegationMMX(unsigned char *, unsigned char *, unsigned int) noexcept { return 0; }
int SDL_imageFilterAddByteMMX(unsigned char *, unsigned char *, unsigned int, unsigned char) noexcept { return 0; }
int SDL_imageFilterAddUintMMX(unsigned char *, unsigned char *, unsigned int, unsigned int) noexcept { return 0; }
int SDL_imageFilterAddByteToHalfMMX(unsigned char *, unsigned char *, unsigned int, unsigned char) noexcept { return 0; }
int SDL_imageFilterSubByteMMX(unsigned char *, unsigned char *, unsigned int, unsigned char) noexcept { return 0; }
int SDL_imageFilterSubUintMMX(unsigned char *, unsigned char *, unsigned int, unsigned int) noexcept { return 0; }
// The count isn't checked: 0 or 9 gives 0 here, where SDL_imageFilterShiftRight returns -1.
int SDL_imageFilterShiftRightMMX(unsigned char *, unsigned char *, unsigned int, unsigned char) noexcept { return 0; }
int SDL_imageFilterShiftRightUintMMX(unsigned char *, unsigned char *, unsigned int, unsigned char) noexcept { return 0; }
int SDL_imageFilterMultByByteMMX(unsigned char *, unsigned char *, unsigned int, unsigned char) noexcept { return 0; }
int SDL_imageFilterShiftRightAndMultByByteMMX(unsigned char *, unsigned char *, unsigned int, unsigned char,
                                              unsigned char) noexcept { return 0; }
int SDL_imageFilterShiftLeftByteMMX(unsigned char *, unsigned char *, unsigned int, unsigned char) noexcept { return 0; }
// Likewise for the word form: a count of 33 returns 0 here but -1 from
// SDL_imageFilterShiftLeftUint.
int SDL_imageFilterShiftLeftUintMMX(unsigned char *, unsigned char *, unsigned int, unsigned char) noexcept { return 0; }
int SDL_imageFilterShiftLeftMMX(unsigned char *, unsigned char *, unsigned int, unsigned char) noexcept { return 0; }
int SDL_imageFilterBinarizeUsingThresholdMMX(unsigned char *, unsigned char *, unsigned int, unsigned char) noexcept
{
    return 0;
}
// The two bounds may come in either order, since no byte is compared with them.
int SDL_imageFilterClipToRangeMMX(unsigned char *, unsigned char *, unsigned int, unsigned char, unsigned char) noexcept
{
    return 0;
}
// Equal fromLow and fromHigh return 0 in the plain filter too, before it writes; for other ranges
// that filter fills dest while this one leaves it alone.
int SDL_imageFilterNormalizeLinearMMX(unsigned char *, unsigned char *, unsigned int, int, int, int, int) noexcept
{
    return 0;
}

} // extern "C"
