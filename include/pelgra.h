/* SPDX-License-Identifier: Zlib */
/* Pelgra: 2D graphics routines for SDL 1.2 surfaces.
 *
 * Umbrella header: includes every subsystem's header. Compile with SDL's
 * flags (`pkg-config --cflags pelgra` adds them), since the headers include
 * "SDL.h" the way SDL 1.2 applications do. */
#ifndef PELGRA_H
#define PELGRA_H

#include "pelgra_draw.h"
#include "pelgra_filters.h"
#include "pelgra_image.h"
#include "pelgra_pacing.h"
#include "pelgra_text.h"
#include "pelgra_transform.h"

#endif
