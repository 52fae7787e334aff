/* SPDX-License-Identifier: Zlib */
/* Built as C89, C99, C11 and as C++98 to C++20 with warnings as errors:
 * every public header is valid in each, together and (through the
 * generated one-header files) on its own. */
#include "pelgra.h"
#include "pelgra_draw.h"
#include "pelgra_filters.h"
#include "pelgra_image.h"
#include "pelgra_pacing.h"
#include "pelgra_text.h"
#include "pelgra_transform.h"

#if PELGRA_VERSION != PELGRA_VERSION_ENCODE(PELGRA_VERSION_MAJOR, PELGRA_VERSION_MINOR, PELGRA_VERSION_PATCH)
#error "PELGRA_VERSION must encode the three version macros"
#endif

int pelgra_header_check(void) { return PELGRA_VERSION; }
