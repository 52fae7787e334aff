// SPDX-License-Identifier: Zlib
// The fills' drawing step for other producers of outlines (strokes): the
// surface and paint checked, the outline built into an edge list for the
// surface's clip rectangle, one coverage pass under the lock.
#ifndef PELGRA_VECTOR_FILL_P_H
#define PELGRA_VECTOR_FILL_P_H

#include "SDL.h"
#include "pelgra_vector.h"
#include "vector/edges_p.h"
#include "vector/raster_p.h"

namespace pelgra::vector {

// Fills what build(edges, context) puts into edges by rule, the geometry
// checked already (build may mark the list failed: -1, nothing drawn). An
// empty outline only has the surface and paint checked; build is not
// called when nothing could be drawn.
int fillOutline(SDL_Surface *dst, FillRule rule, const pelgra_paint *paint, bool empty,
                void (*build)(EdgeList &edges, void *context), void *context);

template <class Build>
int fillOutline(SDL_Surface *dst, FillRule rule, const pelgra_paint *paint, bool empty, Build &build)
{
    return fillOutline(dst, rule, paint, empty,
                       [](EdgeList &edges, void *context) { (*static_cast<Build *>(context))(edges); }, &build);
}

} // namespace pelgra::vector

#endif
