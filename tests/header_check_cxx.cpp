// SPDX-License-Identifier: Zlib
// Compiled as C++: the public headers declare C linkage and noexcept.
#include "pelgra.h"

#include <type_traits>

static_assert(noexcept(pixelColor(nullptr, 0, 0, 0)), "entry points are noexcept");
static_assert(noexcept(pelgra_version()), "entry points are noexcept");
