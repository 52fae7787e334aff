/* SPDX-License-Identifier: Zlib */
/* Compiled as strict C99: every public header must be valid C on its own
 * and together. */
#include "pelgra.h"
#include "pelgra_draw.h"
#include "pelgra_filters.h"
#include "pelgra_image.h"
#include "pelgra_pacing.h"
#include "pelgra_text.h"
#include "pelgra_transform.h"

int pelgra_header_check_c(void) { return PELGRA_VERSION_MAJOR; }
