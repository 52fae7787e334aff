// SPDX-License-Identifier: Zlib
// pelgra_release_caches: the allocations that outlive calls, freed on
// request. Both are made again by the next call that needs them.
#include "draw/polygons_p.h"
#include "draw/text_p.h"
#include "pelgra.h"

extern "C" void pelgra_release_caches(void) noexcept
{
    pelgra::releaseIntersections();
    pelgra::releaseGlyphs();
}
