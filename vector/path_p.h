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

namespace pelgra::vector {

// Hands the path's commands in order to a builder with move(x, y),
// line(x, y), quad(cx, cy, x, y), cubic(c1x, c1y, c2x, c2y, x, y),
// arc(Arc, starts) (starts: the arc begins a subpath), close() and
// failed(), which stops the replay.
template <class B>
void replayCommands(const pelgra_path &path, B &b)
{
    const double *c = path.coords;
    for (std::size_t i = 0; i < path.verbCount && !b.failed(); ++i) {
        switch (Verb(path.verbs[i])) {
        case Verb::Move: b.move(c[0], c[1]); c += 2; break;
        case Verb::Line: b.line(c[0], c[1]); c += 2; break;
        case Verb::Quad: b.quad(c[0], c[1], c[2], c[3]); c += 4; break;
        case Verb::Cubic: b.cubic(c[0], c[1], c[2], c[3], c[4], c[5]); c += 6; break;
        case Verb::ArcStart: b.arc(Arc{c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]}, true); c += 8; break;
        case Verb::Arc: b.arc(Arc{c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]}, false); c += 8; break;
        case Verb::Close: b.close(); break;
        }
    }
}

} // namespace pelgra::vector

#endif
