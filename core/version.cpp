// SPDX-License-Identifier: Zlib
// The run-time version: the one of the headers this library was built from.
#include "pelgra.h"

extern "C" int pelgra_version(void) noexcept { return PELGRA_VERSION; }
