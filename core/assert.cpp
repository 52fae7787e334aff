// SPDX-License-Identifier: Zlib
#include "core/assert_p.h"

#if defined(PELGRA_ASSERTIONS)
#include <cstdio>
#include <cstdlib>

namespace pelgra {

// Prints a failed PELGRA_ASSERT as file:line and condition text, then ends the process.
void assertionFailed(const char *condition, const char *file, int line) noexcept
{
    std::fprintf(stderr, "%s:%d: internal assertion failed: %s\n", file, line, condition);
    // Returning instead would be undefined behaviour, as the header declares this function
    // [[noreturn]].
    std::abort();
}

} // namespace pelgra
#endif
