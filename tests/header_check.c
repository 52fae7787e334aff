/* Compiled as strict C99: every public header must be valid C on its own
 * and together. */
#include "pelgra.h"
#include "pelgra_draw.h"

int pelgra_header_check_c(void) { return PELGRA_VERSION_MAJOR; }
