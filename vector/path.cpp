// SPDX-License-Identifier: Zlib
// The path appenders: every argument is checked and the memory reserved
// before anything is appended, so that a refused call leaves the path as
// it was.
#include "vector/path_p.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "vector/shapes_p.h"

using pelgra::vector::Arc;
using pelgra::vector::EdgeBuilder;
using pelgra::vector::Verb;

namespace {

// Counts the commands of a shape.
struct Counter {
    std::size_t verbs = 0, coords = 0;
    void move(double, double) { add(2); }
    void line(double, double) { add(2); }
    // The counts must equal what Appender pushes for the same command: eight numbers for an arc,
    // none for a close. A move, three lines and a close give 5 verbs and 8 coordinates.
    void arc(const Arc &, bool) { add(8); }
    void close() { add(0); }
    void add(std::size_t n)
    {
        ++verbs;
        coords += n;
    }
};

// Appends commands into memory already reserved.
struct Appender {
    pelgra_path &p;
    void push(Verb v, std::initializer_list<double> values)
    {
        // Nothing is checked against the capacity here, so the caller must have reserved room. The
        // coordinates carry no index of their own: replayCommands steps through them by verb, and
        // one value too many or too few would shift every later command.
        p.verbs[p.verbCount++] = uint8_t(v);
        for (double d : values)
            p.coords[p.coordCount++] = d;
    }
    void move(double x, double y) { push(Verb::Move, {x, y}); }
    void line(double x, double y) { push(Verb::Line, {x, y}); }
    void arc(const Arc &a, bool start)
    {
        // The order is the one in which replayCommands fills an Arc again.
        push(start ? Verb::ArcStart : Verb::Arc, {a.cx, a.cy, a.rx, a.ry, a.cosRot, a.sinRot, a.start, a.sweep});
    }
    void close() { push(Verb::Close, {}); }
};

// Makes room for needed elements by doubling from at least 16: with capacity 16 and 40 needed, n
// goes 32, 64. On failure the array, its contents and the capacity are as before.
template <class T>
bool grow(T *&array, std::size_t &capacity, std::size_t needed)
{
    if (needed <= capacity)
        return true;
    std::size_t n = capacity < 16 ? 16 : capacity;
    while (n < needed) {
        // Keeps both the doubled n and its size in bytes within size_t.
        if (n > SIZE_MAX / 2 / sizeof(T))
            return false;
        n *= 2;
    }
    // Kept in q first, as a failed realloc leaves the old block allocated and the path must still
    // own it. A null array, as in a new path, is simply allocated.
    void *q = std::realloc(array, n * sizeof(T));
    if (q == nullptr)
        return false;
    array = static_cast<T *>(q);
    capacity = n;
    return true;
}

// The sums are tested for wrapping before grow sees them. If only the second grow fails, the verbs
// keep their larger capacity, which does no harm as no count has changed.
bool reserve(pelgra_path &p, std::size_t verbs, std::size_t coords)
{
    return verbs <= SIZE_MAX - p.verbCount && coords <= SIZE_MAX - p.coordCount &&
           grow(p.verbs, p.verbCapacity, p.verbCount + verbs) &&
           grow(p.coords, p.coordCapacity, p.coordCount + coords);
}

// Appends a shape (a callable taking a builder) as one piece.
template <class Shape>
int append(pelgra_path *path, Shape shape)
{
    // The shape runs twice, first to count and then to write, so it must issue the same commands
    // both times; otherwise the second run could write past the reserved room.
    Counter count;
    shape(count);
    if (!reserve(*path, count.verbs, count.coords))
        return -1;
    Appender out{*path};
    shape(out);
    return 0;
}

template <class... T>
bool bad(const pelgra_path *path, T... values)
{
    return path == nullptr || !pelgra::vector::finite(values...);
}

} // namespace

namespace pelgra::vector {

void replayPath(const pelgra_path &path, EdgeList &edges)
{
    EdgeBuilder builder{edges};
    replayCommands(path, builder);
}

} // namespace pelgra::vector

extern "C" {

PELGRA_API pelgra_path *pelgra_path_create(void) noexcept
{
    // All zero is a valid empty path: null arrays with no capacity, which grow allocates on first
    // use.
    return static_cast<pelgra_path *>(std::calloc(1, sizeof(pelgra_path)));
}

PELGRA_API void pelgra_path_destroy(pelgra_path *path) noexcept
{
    if (path == nullptr)
        return;
    std::free(path->verbs);
    std::free(path->coords);
    std::free(path);
}

PELGRA_API void pelgra_path_clear(pelgra_path *path) noexcept
{
    // The arrays and capacities stay, so refilling the path reuses its memory.
    if (path != nullptr)
        path->verbCount = path->coordCount = 0;
}

PELGRA_API int pelgra_path_move_to(pelgra_path *path, double x, double y) noexcept
{
    if (bad(path, x, y))
        return -1;
    return append(path, [&](auto &b) { b.move(x, y); });
}

PELGRA_API int pelgra_path_line_to(pelgra_path *path, double x, double y) noexcept
{
    if (bad(path, x, y))
        return -1;
    return append(path, [&](auto &b) { b.line(x, y); });
}

PELGRA_API int pelgra_path_quad_to(pelgra_path *path, double cx, double cy, double x, double y) noexcept
{
    // Counter and Appender have no quad, so the room is reserved directly; 1 and 4 must match the
    // push below. The null test has to come first, as reserve is given *path.
    if (bad(path, cx, cy, x, y) || !reserve(*path, 1, 4))
        return -1;
    Appender{*path}.push(Verb::Quad, {cx, cy, x, y});
    return 0;
}

PELGRA_API int pelgra_path_cubic_to(pelgra_path *path, double c1x, double c1y, double c2x, double c2y, double x,
                                    double y) noexcept
{
    if (bad(path, c1x, c1y, c2x, c2y, x, y) || !reserve(*path, 1, 6))
        return -1;
    Appender{*path}.push(Verb::Cubic, {c1x, c1y, c2x, c2y, x, y});
    return 0;
}

PELGRA_API int pelgra_path_arc(pelgra_path *path, double cx, double cy, double rx, double ry, double start,
                               double end) noexcept
{
    if (bad(path, cx, cy, rx, ry, start, end) || rx < 0 || ry < 0)
        return -1;
    // Worked out once, so that both runs of append see the same numbers. A zero radius is still
    // appended here, unlike in pelgra_path_add_ellipse.
    const Arc a = pelgra::vector::circleArc(cx, cy, rx, ry, start, pelgra::vector::arcSweep(start, end));
    return append(path, [&](auto &b) { b.arc(a, false); });
}

PELGRA_API int pelgra_path_close(pelgra_path *path) noexcept
{
    if (path == nullptr)
        return -1;
    return append(path, [](auto &b) { b.close(); });
}

PELGRA_API int pelgra_path_add_rect(pelgra_path *path, double x, double y, double w, double h) noexcept
{
    if (bad(path, x, y, w, h) || w < 0 || h < 0)
        return -1;
    // An empty shape counts as success and appends nothing, but only after the arguments have
    // passed the checks.
    if (w == 0 || h == 0)
        return 0;
    return append(path, [&](auto &b) { pelgra::vector::rectShape(b, x, y, w, h); });
}

PELGRA_API int pelgra_path_add_rounded_rect4(pelgra_path *path, double x, double y, double w, double h,
                                             double top_left, double top_right, double bottom_right,
                                             double bottom_left) noexcept
{
    if (bad(path, x, y, w, h, top_left, top_right, bottom_right, bottom_left) || w < 0 || h < 0 || top_left < 0 ||
        top_right < 0 || bottom_right < 0 || bottom_left < 0)
        return -1;
    if (w == 0 || h == 0)
        return 0;
    // Corners run from the top left through top right and bottom right to bottom left. Only the
    // signs of the radii are checked here, not whether they fit the sides.
    const double r[4] = {top_left, top_right, bottom_right, bottom_left};
    return append(path, [&](auto &b) { pelgra::vector::roundedRectShape(b, x, y, w, h, r); });
}

PELGRA_API int pelgra_path_add_rounded_rect(pelgra_path *path, double x, double y, double w, double h,
                                            double r) noexcept
{
    return pelgra_path_add_rounded_rect4(path, x, y, w, h, r, r, r, r);
}

PELGRA_API int pelgra_path_add_ellipse(pelgra_path *path, double cx, double cy, double rx, double ry,
                                       double angle) noexcept
{
    if (bad(path, cx, cy, rx, ry, angle) || rx < 0 || ry < 0)
        return -1;
    if (rx == 0 || ry == 0)
        return 0;
    return append(path, [&](auto &b) { pelgra::vector::ellipseShape(b, cx, cy, rx, ry, angle); });
}

PELGRA_API int pelgra_path_add_pie(pelgra_path *path, double cx, double cy, double r, double start,
                                   double end) noexcept
{
    if (bad(path, cx, cy, r, start, end) || r < 0)
        return -1;
    const double sweep = pelgra::vector::pieSweep(start, end);
    if (r == 0 || sweep == 0)
        return 0;
    return append(path, [&](auto &b) { pelgra::vector::pieShape(b, cx, cy, r, start, sweep); });
}

PELGRA_API int pelgra_path_add_polygon(pelgra_path *path, const double *xy, int n) noexcept
{
    if (path == nullptr || n < 0 || (n > 0 && xy == nullptr))
        return -1;
    // Widened before doubling, as 2 * n in int would overflow from n = 1073741824. Points are
    // checked even when there are too few to draw: two points with a NaN give -1, two finite ones
    // 0.
    for (std::size_t i = 0; i < 2 * std::size_t(n); ++i)
        if (!std::isfinite(xy[i]))
            return -1;
    if (n < 3)
        return 0;
    return append(path, [&](auto &b) { pelgra::vector::polygonShape(b, xy, n); });
}

} // extern "C"
