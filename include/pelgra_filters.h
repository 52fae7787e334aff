/* Pelgra Image filters: element-wise operations on byte buffers. */
#ifndef PELGRA_FILTERS_H
#define PELGRA_FILTERS_H

#include "SDL.h"
#include "pelgra_api.h"

PELGRA_BEGIN_DECLS

PELGRA_END_DECLS

#endif
