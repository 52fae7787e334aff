/* SPDX-License-Identifier: Zlib */
/* Pelgra: 2D graphics routines for SDL 1.2 surfaces.
 *
 * Umbrella header: includes every family's header and declares what
 * concerns the library as a whole, its version and its caches. Compile
 * with SDL's flags (`pkg-config --cflags pelgra` adds them), since the
 * headers include "SDL.h" the way SDL 1.2 applications do. */
#ifndef PELGRA_H
#define PELGRA_H

#include "pelgra_api.h"
#include "pelgra_draw.h"
#include "pelgra_filters.h"
#include "pelgra_image.h"
#include "pelgra_pacing.h"
#include "pelgra_text.h"
#include "pelgra_transform.h"
#include "pelgra_vector.h"

/* ---- Version ------------------------------------------------------------ */

/* The version of these headers. Minor versions only add to the ABI; the
 * shared library stays libpelgra.so.1 for every 1.x. */
#define PELGRA_VERSION_MAJOR 1
#define PELGRA_VERSION_MINOR 1
#define PELGRA_VERSION_PATCH 0
/* One number for a version, major * 10000 + minor * 100 + patch, so that
 * versions compare as integers. */
#define PELGRA_VERSION_ENCODE(major, minor, patch) ((major) * 10000 + (minor) * 100 + (patch))
#define PELGRA_VERSION \
    PELGRA_VERSION_ENCODE(PELGRA_VERSION_MAJOR, PELGRA_VERSION_MINOR, PELGRA_VERSION_PATCH)

PELGRA_BEGIN_DECLS

/* The version of the library running, encoded as PELGRA_VERSION_ENCODE
 * does: compare it with PELGRA_VERSION, the headers' version, to tell
 * whether the program runs with the library it was built against or a
 * newer one (pelgra_version() >= PELGRA_VERSION). Needs no SDL_Init. */
PELGRA_API int pelgra_version(void) PELGRA_NOEXCEPT;

/* ---- Caches ------------------------------------------------------------- */

/* Frees what the library keeps between calls: the intersection buffer of
 * the polygon fills (also used by filled pies and textured polygons) and
 * the glyph surfaces of the text cache. The font stays selected; the next
 * fill or text call allocates again. Call it when a leak checker should
 * find nothing at exit, or to give back the buffer a huge polygon grew.
 * It may run while other threads draw: it waits for a fill holding the
 * buffer and for text under way, under their locks. */
PELGRA_API void pelgra_release_caches(void) PELGRA_NOEXCEPT;

PELGRA_END_DECLS

#endif
