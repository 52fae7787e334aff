// SPDX-License-Identifier: Zlib
// The caller-owned path: outline commands as they were appended, turned
// into edges only when a fill needs them (so that its curves are flattened
// for that fill's clip rectangle).
#ifndef PELGRA_VECTOR_PATH_P_H
#define PELGRA_VECTOR_PATH_P_H

#include <cstddef>
#include <cstdint>

#include "pelgra_vector.h"
#include "vector/edges_p.h"

namespace pelgra::vector {

enum class Verb : uint8_t {
    Move,      // x, y
    Line,      // x, y
    Quad,      // control, end
    Cubic,     // two controls, end
    Arc,       // an Arc, joined to the current point by a line
    ArcStart,  // an Arc that starts a new subpath
    Close,
};

// Feeds the path's outline into an edge list.
void replayPath(const pelgra_path &path, EdgeList &edges);

} // namespace pelgra::vector

struct pelgra_path {
    uint8_t *verbs;
    std::size_t verbCount, verbCapacity;
    double *coords;
    std::size_t coordCount, coordCapacity;
};

#endif
