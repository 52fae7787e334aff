// SPDX-License-Identifier: Zlib
// Polygon and trigon outlines, anti-aliased outlines and even-odd fills,
// the intersection buffer and the comparison the fills sort with.
//
// Every form is a chain of public line or span calls, each clipping and
// locking for itself; a failed piece does not stop the rest, and the result
// is the OR of all pieces. Outlines draw edge i - 1 -> i for i = 1 .. n - 1
// and the closing edge n - 1 -> 0 last. The anti-aliased outline leaves out
// each edge's second end point, which the next edge draws as its first.
//
// The intersection buffer grows to the largest vertex count any fill has
// needed and never shrinks; it lives until the process ends or
// pelgra_release_caches frees it. One fill at a time holds it, under
// bufferLock; a fill that finds it held works in a buffer of its own
// (Intersections).
//
// Sorting. The comparison's wrapped difference orders a row truly only when
// its intersections lie within 2^31 - 1 of one another; a row spread wider
// (32768 columns or more, which in-range coordinates can reach) would hand
// qsort something that is no ordering at all. Such rows are sorted by value.
#include "draw/polygons_p.h"

#include <pthread.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace pelgra {
namespace {

// Statically initialised, so that no constructor and no guard of the C++
// runtime is needed for it.
constinit pthread_mutex_t bufferLock = PTHREAD_MUTEX_INITIALIZER;
constinit Sint32 *buffer = nullptr;
constinit int capacity = 0;

// The shared buffer grown to n elements (its lock held); nullptr when it
// cannot grow, the previous buffer and capacity then being kept.
Sint32 *growShared(int n)
{
    if (n <= capacity)
        return buffer;
    // realloc(nullptr, ...) makes the first buffer; the contents need not
    // survive, but realloc keeps the old block when it cannot grow.
    if (std::size_t(n) > SIZE_MAX / sizeof(Sint32))
        return nullptr;
    void *grown = std::realloc(buffer, std::size_t(n) * sizeof(Sint32));
    if (grown == nullptr)
        return nullptr;
    buffer = static_cast<Sint32 *>(grown);
    capacity = n;
    return buffer;
}

// RAII over bufferLock, for the test accessors.
struct BufferHold {
    BufferHold() { pthread_mutex_lock(&bufferLock); }
    ~BufferHold() { pthread_mutex_unlock(&bufferLock); }
    BufferHold(const BufferHold &) = delete;
    BufferHold &operator=(const BufferHold &) = delete;
};

int compareOrdered(const void *first, const void *second)
{
    const Sint32 a = *static_cast<const Sint32 *>(first), b = *static_cast<const Sint32 *>(second);
    return (a > b) - (a < b);
}

int drawOutline(SDL_Surface *dst, const Sint16 *vx, const Sint16 *vy, int n, Uint32 color, bool antialiased)
{
    if (n < 3)
        return -1;
    int result = 0;
    for (int i = 1; i <= n; ++i) {
        const int a = i - 1, b = i == n ? 0 : i;
        result |= antialiased ? aalineColorInt(dst, vx[a], vy[a], vx[b], vy[b], color, 0)
                              : lineColor(dst, vx[a], vy[a], vx[b], vy[b], color);
    }
    return result;
}

// A trigon is the polygon form of its style over {x1, x2, x3}, {y1, y2, y3}.
template <class... Colour>
int asTrigon(int (*polygonForm)(SDL_Surface *, const Sint16 *, const Sint16 *, int, Colour...) noexcept,
             SDL_Surface *dst, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Sint16 x3, Sint16 y3, Colour... colour)
{
    const Sint16 vx[3] = {x1, x2, x3}, vy[3] = {y1, y2, y3};
    return polygonForm(dst, vx, vy, 3, colour...);
}

} // namespace

Intersections::Intersections(int n)
{
    if (pthread_mutex_trylock(&bufferLock) == 0) {
        shared_ = true;
        data_ = growShared(n);
        return;
    }
    if (std::size_t(n) <= SIZE_MAX / sizeof(Sint32))
        data_ = static_cast<Sint32 *>(std::malloc(std::size_t(n) * sizeof(Sint32)));
}

Intersections::~Intersections()
{
    if (shared_)
        pthread_mutex_unlock(&bufferLock);
    else
        std::free(data_);
}

void releaseIntersections()
{
    // Waits for a fill that holds the buffer.
    const BufferHold hold;
    std::free(buffer);
    buffer = nullptr;
    capacity = 0;
}

int intersectionCapacity()
{
    const BufferHold hold;
    return capacity;
}

const Sint32 *intersectionBuffer()
{
    const BufferHold hold;
    return buffer;
}

void sortIntersections(Sint32 *v, int count)
{
    if (count >= 2)
        runPath<kSortPaths>(Formats::Any, v, count);
}

void sort_intersections(Sint32 *v, int count)
{
    const auto [lo, hi] = std::minmax_element(v, v + count);
    const bool wrapSafe = int64_t(*hi) - int64_t(*lo) <= INT32_MAX;
    std::qsort(v, std::size_t(count), sizeof(Sint32), wrapSafe ? pelgraPrimitivesCompareInt : compareOrdered);
}

int fill_polygon(SDL_Surface *dst, const Sint16 *vx, const Sint16 *vy, int n, Sint32 *intersections, Uint32 color)
{
    const ClipBounds clip(dst);
    return fillScanlines(vx, vy, n, intersections, clip.top, clip.bottom,
                         [dst, color](Sint16 left, Sint16 right, Sint16 y) { return hlineColor(dst, left, right, y, color); });
}

} // namespace pelgra

using namespace pelgra;

extern "C" {

int pelgraPrimitivesCompareInt(const void *first, const void *second) noexcept
{
    const Uint32 a = Uint32(*static_cast<const Sint32 *>(first));
    const Uint32 b = Uint32(*static_cast<const Sint32 *>(second));
    return int(Sint32(a - b));
}

int polygonColor(SDL_Surface *dst, const Sint16 *vx, const Sint16 *vy, int n, Uint32 color) noexcept
{
    return drawOutline(dst, vx, vy, n, color, false);
}

int polygonRGBA(SDL_Surface *dst, const Sint16 *vx, const Sint16 *vy, int n, Uint8 r, Uint8 g, Uint8 b, Uint8 a) noexcept
{
    return polygonColor(dst, vx, vy, n, packColor(r, g, b, a));
}

int aapolygonColor(SDL_Surface *dst, const Sint16 *vx, const Sint16 *vy, int n, Uint32 color) noexcept
{
    return drawOutline(dst, vx, vy, n, color, true);
}

int aapolygonRGBA(SDL_Surface *dst, const Sint16 *vx, const Sint16 *vy, int n, Uint8 r, Uint8 g, Uint8 b, Uint8 a) noexcept
{
    return aapolygonColor(dst, vx, vy, n, packColor(r, g, b, a));
}

int filledPolygonColor(SDL_Surface *dst, const Sint16 *vx, const Sint16 *vy, int n, Uint32 color) noexcept
{
    if (n < 3)
        return -1;
    const Intersections intersections(n);
    if (intersections.get() == nullptr)
        return -1;
    return runPath<kPolygonFillPaths>(Formats::Any, dst, vx, vy, n, intersections.get(), color);
}

int filledPolygonRGBA(SDL_Surface *dst, const Sint16 *vx, const Sint16 *vy, int n, Uint8 r, Uint8 g, Uint8 b, Uint8 a) noexcept
{
    return filledPolygonColor(dst, vx, vy, n, packColor(r, g, b, a));
}

int trigonColor(SDL_Surface *dst, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Sint16 x3, Sint16 y3, Uint32 color) noexcept
{
    return asTrigon(polygonColor, dst, x1, y1, x2, y2, x3, y3, color);
}

int trigonRGBA(SDL_Surface *dst, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Sint16 x3, Sint16 y3, Uint8 r, Uint8 g, Uint8 b, Uint8 a) noexcept
{
    return asTrigon(polygonRGBA, dst, x1, y1, x2, y2, x3, y3, r, g, b, a);
}

int aatrigonColor(SDL_Surface *dst, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Sint16 x3, Sint16 y3, Uint32 color) noexcept
{
    return asTrigon(aapolygonColor, dst, x1, y1, x2, y2, x3, y3, color);
}

int aatrigonRGBA(SDL_Surface *dst, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Sint16 x3, Sint16 y3, Uint8 r, Uint8 g, Uint8 b, Uint8 a) noexcept
{
    return asTrigon(aapolygonRGBA, dst, x1, y1, x2, y2, x3, y3, r, g, b, a);
}

int filledTrigonColor(SDL_Surface *dst, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Sint16 x3, Sint16 y3, Uint32 color) noexcept
{
    return asTrigon(filledPolygonColor, dst, x1, y1, x2, y2, x3, y3, color);
}

int filledTrigonRGBA(SDL_Surface *dst, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Sint16 x3, Sint16 y3, Uint8 r, Uint8 g, Uint8 b, Uint8 a) noexcept
{
    return asTrigon(filledPolygonRGBA, dst, x1, y1, x2, y2, x3, y3, r, g, b, a);
}

} // extern "C"
