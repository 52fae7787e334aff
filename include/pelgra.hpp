/* SPDX-License-Identifier: Zlib */
/* Pelgra C++ layer: ownership, scoped locks and container overloads over
 * the C API, header-only, for C++17 and later.
 *
 * - pelgra::SurfacePtr owns a surface and frees it with SDL_FreeSurface;
 *   the wrappers of the functions that make a new surface return one, empty
 *   where the C call returns NULL.
 * - pelgra::SurfaceLock locks a surface for a scope when SDL_MUSTLOCK says
 *   it must be, and tells whether that worked.
 * - The polygon, Bezier, filter and convolution calls take contiguous
 *   containers (std::vector, std::array, C arrays, std::span, ...) in
 *   place of a pointer and a length. Where the C call takes several arrays
 *   or a size, the containers' sizes must agree with them: otherwise the
 *   wrapper returns false and nothing is drawn or written.
 * A wrapper has the name of the C function it wraps inside namespace
 * pelgra (pelgra_flip becomes pelgra::flip) and does nothing but that
 * call: a result of 0 is true, -1 false.
 * Call them qualified (pelgra::zoomSurface): with `using namespace pelgra`
 * a call with the C arguments would be ambiguous. Nothing here throws, and
 * nothing allocates but the C calls (a pelgra::Path makes its path). */
#ifndef PELGRA_HPP
#define PELGRA_HPP

#if !defined(__cplusplus) || __cplusplus < 201703L
#error "pelgra.hpp needs C++17 or later; C and older C++ include pelgra.h"
#endif

#include <climits>
#include <cstddef>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>

#include "pelgra.h"

namespace pelgra {

/* ---- Surfaces ----------------------------------------------------------- */

/* Frees a surface with SDL_FreeSurface. */
struct SurfaceDeleter {
    void operator()(SDL_Surface *surface) const noexcept { SDL_FreeSurface(surface); }
};

/* An owned surface: freed when the pointer goes. */
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

/* Holds the lock of a surface for its scope, taking it only when
 * SDL_MUSTLOCK(surface) holds, as the drawing functions do. ok() is false
 * when the lock failed (or surface is NULL): the pixels must not be
 * touched then. The lock is released on destruction, only if taken. */
class SurfaceLock {
public:
    explicit SurfaceLock(SDL_Surface *surface) noexcept : surface_(surface)
    {
        if (surface_ == nullptr) {
            ok_ = false;
        } else if (SDL_MUSTLOCK(surface_)) {
            held_ = SDL_LockSurface(surface_) >= 0;
            ok_ = held_;
        }
    }
    ~SurfaceLock()
    {
        if (held_)
            SDL_UnlockSurface(surface_);
    }
    SurfaceLock(const SurfaceLock &) = delete;
    SurfaceLock &operator=(const SurfaceLock &) = delete;

    /* True when the pixels may be accessed: locked, or no lock needed. */
    [[nodiscard]] bool ok() const noexcept { return ok_; }
    explicit operator bool() const noexcept { return ok_; }
    /* True when this object took the lock and will release it. */
    [[nodiscard]] bool held() const noexcept { return held_; }

private:
    SDL_Surface *surface_;
    bool ok_ = true;
    bool held_ = false;
};

/* The surface-making functions of pelgra_transform.h, owning their result. */
[[nodiscard]] inline SurfacePtr zoomSurface(SDL_Surface *src, double zoomX, double zoomY, int smooth) noexcept
{
    return SurfacePtr(::zoomSurface(src, zoomX, zoomY, smooth));
}
[[nodiscard]] inline SurfacePtr rotozoomSurface(SDL_Surface *src, double angle, double zoom, int smooth) noexcept
{
    return SurfacePtr(::rotozoomSurface(src, angle, zoom, smooth));
}
[[nodiscard]] inline SurfacePtr rotozoomSurfaceXY(SDL_Surface *src, double angle, double zoomX, double zoomY,
                                                  int smooth) noexcept
{
    return SurfacePtr(::rotozoomSurfaceXY(src, angle, zoomX, zoomY, smooth));
}
[[nodiscard]] inline SurfacePtr shrinkSurface(SDL_Surface *src, int factorX, int factorY) noexcept
{
    return SurfacePtr(::shrinkSurface(src, factorX, factorY));
}

/* The surface-making functions of pelgra_image.h, owning their result. */
[[nodiscard]] inline SurfacePtr rotate90(SDL_Surface *src, int quarter_turns) noexcept
{
    return SurfacePtr(::pelgra_rotate90(src, quarter_turns));
}
[[nodiscard]] inline SurfacePtr flip(SDL_Surface *src, int horizontal, int vertical) noexcept
{
    return SurfacePtr(::pelgra_flip(src, horizontal, vertical));
}

namespace detail {

/* The element type of a contiguous container, without const. */
template <class C>
using Element = std::remove_cv_t<std::remove_pointer_t<decltype(std::data(std::declval<C &>()))>>;

template <class C, class T, class = void>
struct IsContiguousOf : std::false_type {};
template <class C, class T>
struct IsContiguousOf<C, T, std::void_t<decltype(std::data(std::declval<C &>())), decltype(std::size(std::declval<C &>()))>>
    : std::is_same<Element<C>, T> {};

template <class T, class... C>
using EnableIfOf = std::enable_if_t<(IsContiguousOf<C, T>::value && ...), int>;

/* The common size of the containers, when they agree and it fits limit. */
template <class First, class... Rest>
bool commonSize(std::size_t limit, std::size_t &size, const First &first, const Rest &...rest) noexcept
{
    size = std::size(first);
    return ((std::size(rest) == size) && ...) && size <= limit;
}

/* The points of a container of x, y pairs: false for an odd size or more
 * than INT_MAX points. */
template <class C>
bool pointCount(const C &xy, int &n) noexcept
{
    const std::size_t size = std::size(xy);
    if (size % 2 != 0 || size / 2 > std::size_t(INT_MAX))
        return false;
    n = int(size / 2);
    return true;
}

template <class X, class Y>
bool vertexCount(const X &vx, const Y &vy, int &n) noexcept
{
    std::size_t size = 0;
    if (!commonSize(std::size_t(INT_MAX), size, vx, vy))
        return false;
    n = int(size);
    return true;
}

/* True when a container of size elements holds a w x h grid. */
inline bool holdsGrid(std::size_t size, int w, int h) noexcept
{
    return w >= 0 && h >= 0 && size / std::size_t(w > 0 ? w : 1) == std::size_t(h) &&
           size == std::size_t(w) * std::size_t(h);
}

/* The filters only read their sources; the C declarations take them
 * without const. */
template <class C>
unsigned char *source(const C &c) noexcept
{
    return const_cast<unsigned char *>(std::data(c));
}

template <class F, class A, class B, class D>
bool twoSource(F filter, const A &srcA, const B &srcB, D &dest) noexcept
{
    std::size_t n = 0;
    return commonSize(std::size_t(UINT_MAX), n, srcA, srcB, dest) &&
           filter(source(srcA), source(srcB), std::data(dest), static_cast<unsigned int>(n)) == 0;
}

template <class F, class A, class D, class... Args>
bool oneSource(F filter, const A &srcA, D &dest, Args... args) noexcept
{
    std::size_t n = 0;
    return commonSize(std::size_t(UINT_MAX), n, srcA, dest) &&
           filter(source(srcA), std::data(dest), static_cast<unsigned int>(n), args...) == 0;
}

} // namespace detail

/* ---- Polygons and Bezier curves ------------------------------------------
 * vx and vy: contiguous containers of Sint16 of the same size, the vertex
 * count. */

template <class X, class Y, detail::EnableIfOf<Sint16, X, Y> = 0>
[[nodiscard]] inline bool polygonColor(SDL_Surface *dst, const X &vx, const Y &vy, Uint32 color) noexcept
{
    int n = 0;
    return detail::vertexCount(vx, vy, n) && ::polygonColor(dst, std::data(vx), std::data(vy), n, color) == 0;
}
template <class X, class Y, detail::EnableIfOf<Sint16, X, Y> = 0>
[[nodiscard]] inline bool polygonRGBA(SDL_Surface *dst, const X &vx, const Y &vy, Uint8 r, Uint8 g, Uint8 b,
                                      Uint8 a) noexcept
{
    int n = 0;
    return detail::vertexCount(vx, vy, n) && ::polygonRGBA(dst, std::data(vx), std::data(vy), n, r, g, b, a) == 0;
}
template <class X, class Y, detail::EnableIfOf<Sint16, X, Y> = 0>
[[nodiscard]] inline bool aapolygonColor(SDL_Surface *dst, const X &vx, const Y &vy, Uint32 color) noexcept
{
    int n = 0;
    return detail::vertexCount(vx, vy, n) && ::aapolygonColor(dst, std::data(vx), std::data(vy), n, color) == 0;
}
template <class X, class Y, detail::EnableIfOf<Sint16, X, Y> = 0>
[[nodiscard]] inline bool aapolygonRGBA(SDL_Surface *dst, const X &vx, const Y &vy, Uint8 r, Uint8 g, Uint8 b,
                                        Uint8 a) noexcept
{
    int n = 0;
    return detail::vertexCount(vx, vy, n) && ::aapolygonRGBA(dst, std::data(vx), std::data(vy), n, r, g, b, a) == 0;
}
template <class X, class Y, detail::EnableIfOf<Sint16, X, Y> = 0>
[[nodiscard]] inline bool filledPolygonColor(SDL_Surface *dst, const X &vx, const Y &vy, Uint32 color) noexcept
{
    int n = 0;
    return detail::vertexCount(vx, vy, n) && ::filledPolygonColor(dst, std::data(vx), std::data(vy), n, color) == 0;
}
template <class X, class Y, detail::EnableIfOf<Sint16, X, Y> = 0>
[[nodiscard]] inline bool filledPolygonRGBA(SDL_Surface *dst, const X &vx, const Y &vy, Uint8 r, Uint8 g, Uint8 b,
                                            Uint8 a) noexcept
{
    int n = 0;
    return detail::vertexCount(vx, vy, n) &&
           ::filledPolygonRGBA(dst, std::data(vx), std::data(vy), n, r, g, b, a) == 0;
}
template <class X, class Y, detail::EnableIfOf<Sint16, X, Y> = 0>
[[nodiscard]] inline bool texturedPolygon(SDL_Surface *dst, const X &vx, const Y &vy, SDL_Surface *pattern,
                                          int offsetX, int offsetY) noexcept
{
    int n = 0;
    return detail::vertexCount(vx, vy, n) &&
           ::texturedPolygon(dst, std::data(vx), std::data(vy), n, pattern, offsetX, offsetY) == 0;
}
template <class X, class Y, detail::EnableIfOf<Sint16, X, Y> = 0>
[[nodiscard]] inline bool bezierColor(SDL_Surface *dst, const X &vx, const Y &vy, int steps, Uint32 color) noexcept
{
    int n = 0;
    return detail::vertexCount(vx, vy, n) && ::bezierColor(dst, std::data(vx), std::data(vy), n, steps, color) == 0;
}
template <class X, class Y, detail::EnableIfOf<Sint16, X, Y> = 0>
[[nodiscard]] inline bool bezierRGBA(SDL_Surface *dst, const X &vx, const Y &vy, int steps, Uint8 r, Uint8 g,
                                     Uint8 b, Uint8 a) noexcept
{
    int n = 0;
    return detail::vertexCount(vx, vy, n) &&
           ::bezierRGBA(dst, std::data(vx), std::data(vy), n, steps, r, g, b, a) == 0;
}
/* evaluateBezier over a container of doubles (only read). A container
 * larger than INT_MAX gives 0.0, as an empty one does. */
template <class C, detail::EnableIfOf<double, C> = 0>
[[nodiscard]] inline double evaluateBezier(const C &coordinates, double position) noexcept
{
    std::size_t n = 0;
    if (!detail::commonSize(std::size_t(INT_MAX), n, coordinates))
        return 0.0;
    return ::evaluateBezier(const_cast<double *>(std::data(coordinates)), int(n), position);
}

/* ---- Filters -------------------------------------------------------------
 * Sources and destination: contiguous containers of unsigned char (Uint8)
 * of the same size, the length; the destination may be a source. */

template <class A, class B, class D, detail::EnableIfOf<unsigned char, A, B, D> = 0>
[[nodiscard]] inline bool SDL_imageFilterAdd(const A &srcA, const B &srcB, D &dest) noexcept
{
    return detail::twoSource(::SDL_imageFilterAdd, srcA, srcB, dest);
}
template <class A, class B, class D, detail::EnableIfOf<unsigned char, A, B, D> = 0>
[[nodiscard]] inline bool SDL_imageFilterMean(const A &srcA, const B &srcB, D &dest) noexcept
{
    return detail::twoSource(::SDL_imageFilterMean, srcA, srcB, dest);
}
template <class A, class B, class D, detail::EnableIfOf<unsigned char, A, B, D> = 0>
[[nodiscard]] inline bool SDL_imageFilterSub(const A &srcA, const B &srcB, D &dest) noexcept
{
    return detail::twoSource(::SDL_imageFilterSub, srcA, srcB, dest);
}
template <class A, class B, class D, detail::EnableIfOf<unsigned char, A, B, D> = 0>
[[nodiscard]] inline bool SDL_imageFilterAbsDiff(const A &srcA, const B &srcB, D &dest) noexcept
{
    return detail::twoSource(::SDL_imageFilterAbsDiff, srcA, srcB, dest);
}
template <class A, class B, class D, detail::EnableIfOf<unsigned char, A, B, D> = 0>
[[nodiscard]] inline bool SDL_imageFilterMult(const A &srcA, const B &srcB, D &dest) noexcept
{
    return detail::twoSource(::SDL_imageFilterMult, srcA, srcB, dest);
}
template <class A, class B, class D, detail::EnableIfOf<unsigned char, A, B, D> = 0>
[[nodiscard]] inline bool SDL_imageFilterMultNor(const A &srcA, const B &srcB, D &dest) noexcept
{
    return detail::twoSource(::SDL_imageFilterMultNor, srcA, srcB, dest);
}
template <class A, class B, class D, detail::EnableIfOf<unsigned char, A, B, D> = 0>
[[nodiscard]] inline bool SDL_imageFilterMultDivby2(const A &srcA, const B &srcB, D &dest) noexcept
{
    return detail::twoSource(::SDL_imageFilterMultDivby2, srcA, srcB, dest);
}
template <class A, class B, class D, detail::EnableIfOf<unsigned char, A, B, D> = 0>
[[nodiscard]] inline bool SDL_imageFilterMultDivby4(const A &srcA, const B &srcB, D &dest) noexcept
{
    return detail::twoSource(::SDL_imageFilterMultDivby4, srcA, srcB, dest);
}
template <class A, class B, class D, detail::EnableIfOf<unsigned char, A, B, D> = 0>
[[nodiscard]] inline bool SDL_imageFilterBitAnd(const A &srcA, const B &srcB, D &dest) noexcept
{
    return detail::twoSource(::SDL_imageFilterBitAnd, srcA, srcB, dest);
}
template <class A, class B, class D, detail::EnableIfOf<unsigned char, A, B, D> = 0>
[[nodiscard]] inline bool SDL_imageFilterBitOr(const A &srcA, const B &srcB, D &dest) noexcept
{
    return detail::twoSource(::SDL_imageFilterBitOr, srcA, srcB, dest);
}
template <class A, class B, class D, detail::EnableIfOf<unsigned char, A, B, D> = 0>
[[nodiscard]] inline bool SDL_imageFilterDiv(const A &srcA, const B &srcB, D &dest) noexcept
{
    return detail::twoSource(::SDL_imageFilterDiv, srcA, srcB, dest);
}

/* One-source filters: the constants follow dest, as in the C call. */
template <class A, class D, detail::EnableIfOf<unsigned char, A, D> = 0>
[[nodiscard]] inline bool SDL_imageFilterBitNegation(const A &srcA, D &dest) noexcept
{
    return detail::oneSource(::SDL_imageFilterBitNegation, srcA, dest);
}
template <class A, class D, detail::EnableIfOf<unsigned char, A, D> = 0>
[[nodiscard]] inline bool SDL_imageFilterAddByte(const A &srcA, D &dest, unsigned char value) noexcept
{
    return detail::oneSource(::SDL_imageFilterAddByte, srcA, dest, value);
}
template <class A, class D, detail::EnableIfOf<unsigned char, A, D> = 0>
[[nodiscard]] inline bool SDL_imageFilterAddUint(const A &srcA, D &dest, unsigned int value) noexcept
{
    return detail::oneSource(::SDL_imageFilterAddUint, srcA, dest, value);
}
template <class A, class D, detail::EnableIfOf<unsigned char, A, D> = 0>
[[nodiscard]] inline bool SDL_imageFilterAddByteToHalf(const A &srcA, D &dest, unsigned char value) noexcept
{
    return detail::oneSource(::SDL_imageFilterAddByteToHalf, srcA, dest, value);
}
template <class A, class D, detail::EnableIfOf<unsigned char, A, D> = 0>
[[nodiscard]] inline bool SDL_imageFilterSubByte(const A &srcA, D &dest, unsigned char value) noexcept
{
    return detail::oneSource(::SDL_imageFilterSubByte, srcA, dest, value);
}
template <class A, class D, detail::EnableIfOf<unsigned char, A, D> = 0>
[[nodiscard]] inline bool SDL_imageFilterSubUint(const A &srcA, D &dest, unsigned int value) noexcept
{
    return detail::oneSource(::SDL_imageFilterSubUint, srcA, dest, value);
}
template <class A, class D, detail::EnableIfOf<unsigned char, A, D> = 0>
[[nodiscard]] inline bool SDL_imageFilterShiftRight(const A &srcA, D &dest, unsigned char bits) noexcept
{
    return detail::oneSource(::SDL_imageFilterShiftRight, srcA, dest, bits);
}
template <class A, class D, detail::EnableIfOf<unsigned char, A, D> = 0>
[[nodiscard]] inline bool SDL_imageFilterShiftRightUint(const A &srcA, D &dest, unsigned char bits) noexcept
{
    return detail::oneSource(::SDL_imageFilterShiftRightUint, srcA, dest, bits);
}
template <class A, class D, detail::EnableIfOf<unsigned char, A, D> = 0>
[[nodiscard]] inline bool SDL_imageFilterMultByByte(const A &srcA, D &dest, unsigned char value) noexcept
{
    return detail::oneSource(::SDL_imageFilterMultByByte, srcA, dest, value);
}
template <class A, class D, detail::EnableIfOf<unsigned char, A, D> = 0>
[[nodiscard]] inline bool SDL_imageFilterShiftRightAndMultByByte(const A &srcA, D &dest,
                                                                 unsigned char bits, unsigned char value) noexcept
{
    return detail::oneSource(::SDL_imageFilterShiftRightAndMultByByte, srcA, dest, bits, value);
}
template <class A, class D, detail::EnableIfOf<unsigned char, A, D> = 0>
[[nodiscard]] inline bool SDL_imageFilterShiftLeftByte(const A &srcA, D &dest, unsigned char bits) noexcept
{
    return detail::oneSource(::SDL_imageFilterShiftLeftByte, srcA, dest, bits);
}
template <class A, class D, detail::EnableIfOf<unsigned char, A, D> = 0>
[[nodiscard]] inline bool SDL_imageFilterShiftLeftUint(const A &srcA, D &dest, unsigned char bits) noexcept
{
    return detail::oneSource(::SDL_imageFilterShiftLeftUint, srcA, dest, bits);
}
template <class A, class D, detail::EnableIfOf<unsigned char, A, D> = 0>
[[nodiscard]] inline bool SDL_imageFilterShiftLeft(const A &srcA, D &dest, unsigned char bits) noexcept
{
    return detail::oneSource(::SDL_imageFilterShiftLeft, srcA, dest, bits);
}
template <class A, class D, detail::EnableIfOf<unsigned char, A, D> = 0>
[[nodiscard]] inline bool SDL_imageFilterBinarizeUsingThreshold(const A &srcA, D &dest,
                                                                unsigned char threshold) noexcept
{
    return detail::oneSource(::SDL_imageFilterBinarizeUsingThreshold, srcA, dest, threshold);
}
template <class A, class D, detail::EnableIfOf<unsigned char, A, D> = 0>
[[nodiscard]] inline bool SDL_imageFilterClipToRange(const A &srcA, D &dest,
                                                     unsigned char low, unsigned char high) noexcept
{
    return detail::oneSource(::SDL_imageFilterClipToRange, srcA, dest, low, high);
}
template <class A, class D, detail::EnableIfOf<unsigned char, A, D> = 0>
[[nodiscard]] inline bool SDL_imageFilterNormalizeLinear(const A &srcA, D &dest,
                                                         int fromLow, int fromHigh, int toLow, int toHigh) noexcept
{
    return detail::oneSource(::SDL_imageFilterNormalizeLinear, srcA, dest, fromLow, fromHigh, toLow, toHigh);
}

/* ---- Convolution and edges -----------------------------------------------
 * Images: contiguous containers of unsigned char holding width x height
 * bytes each; kernels: contiguous containers of Sint16 holding kw x kh
 * coefficients. Other sizes give false with nothing written. */

template <class S, class D, class K, detail::EnableIfOf<unsigned char, S, D> = 0, detail::EnableIfOf<Sint16, K> = 0>
[[nodiscard]] inline bool convolve(const S &src, D &dst, int width, int height, const K &kernel, int kw, int kh,
                                   int divisor, int bias) noexcept
{
    return std::size(src) == std::size(dst) && detail::holdsGrid(std::size(src), width, height) &&
           detail::holdsGrid(std::size(kernel), kw, kh) &&
           ::pelgra_convolve(std::data(src), std::data(dst), width, height, std::data(kernel), kw, kh, divisor,
                             bias) == 0;
}
template <class S, class D, detail::EnableIfOf<unsigned char, S, D> = 0>
[[nodiscard]] inline bool sobel(const S &src, D &dst, int width, int height) noexcept
{
    return std::size(src) == std::size(dst) && detail::holdsGrid(std::size(src), width, height) &&
           ::pelgra_sobel(std::data(src), std::data(dst), width, height) == 0;
}
template <class K, detail::EnableIfOf<Sint16, K> = 0>
[[nodiscard]] inline bool convolve_surface(SDL_Surface *src, SDL_Surface *dst, const K &kernel, int kw, int kh,
                                           int divisor, int bias) noexcept
{
    return detail::holdsGrid(std::size(kernel), kw, kh) &&
           ::pelgra_convolve_surface(src, dst, std::data(kernel), kw, kh, divisor, bias) == 0;
}

/* ---- Vector paths, paints and strokes ------------------------------------
 * pelgra::Paint is a pelgra_paint with a constructor and named setters, to
 * copy and pass by value (and pelgra::Stroke, below, a pelgra_stroke). pelgra::Path owns a pelgra_path: it moves, and
 * does not copy (a copy would have to allocate). Its constructor makes the
 * path with pelgra_path_create; valid() is false when that failed (or
 * after the path moved away), and every call on such a path returns false.
 * The appending calls return true for 0; a polygon is a contiguous
 * container of doubles, x and y in turn (an odd size gives false). */

struct Paint : pelgra_paint {
    constexpr Paint(Uint32 rgba = 0x000000FFu, int blend_mode = PELGRA_BLEND_OVER, bool smooth = true) noexcept
        : pelgra_paint{rgba, blend_mode, smooth ? 1 : 0}
    {
    }
    constexpr Paint &withColor(Uint32 rgba) noexcept
    {
        color = rgba;
        return *this;
    }
    constexpr Paint &withBlend(int mode) noexcept
    {
        blend = mode;
        return *this;
    }
    constexpr Paint &withAntialias(bool on) noexcept
    {
        antialias = on ? 1 : 0;
        return *this;
    }
};

class Path {
public:
    Path() noexcept : path_(::pelgra_path_create()) {}
    ~Path() { ::pelgra_path_destroy(path_); }
    Path(Path &&other) noexcept : path_(other.path_) { other.path_ = nullptr; }
    Path &operator=(Path &&other) noexcept
    {
        if (this != &other) {
            ::pelgra_path_destroy(path_);
            path_ = other.path_;
            other.path_ = nullptr;
        }
        return *this;
    }
    Path(const Path &) = delete;
    Path &operator=(const Path &) = delete;

    [[nodiscard]] bool valid() const noexcept { return path_ != nullptr; }
    explicit operator bool() const noexcept { return path_ != nullptr; }
    /* The C path, for the C calls; null when not valid. */
    [[nodiscard]] pelgra_path *get() const noexcept { return path_; }

    void clear() noexcept { ::pelgra_path_clear(path_); }
    bool moveTo(double x, double y) noexcept { return ::pelgra_path_move_to(path_, x, y) == 0; }
    bool lineTo(double x, double y) noexcept { return ::pelgra_path_line_to(path_, x, y) == 0; }
    bool quadTo(double cx, double cy, double x, double y) noexcept
    {
        return ::pelgra_path_quad_to(path_, cx, cy, x, y) == 0;
    }
    bool cubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y) noexcept
    {
        return ::pelgra_path_cubic_to(path_, c1x, c1y, c2x, c2y, x, y) == 0;
    }
    bool arc(double cx, double cy, double rx, double ry, double start, double end) noexcept
    {
        return ::pelgra_path_arc(path_, cx, cy, rx, ry, start, end) == 0;
    }
    bool close() noexcept { return ::pelgra_path_close(path_) == 0; }
    bool addRect(double x, double y, double w, double h) noexcept
    {
        return ::pelgra_path_add_rect(path_, x, y, w, h) == 0;
    }
    bool addRoundedRect(double x, double y, double w, double h, double r) noexcept
    {
        return ::pelgra_path_add_rounded_rect(path_, x, y, w, h, r) == 0;
    }
    bool addRoundedRect(double x, double y, double w, double h, double topLeft, double topRight,
                        double bottomRight, double bottomLeft) noexcept
    {
        return ::pelgra_path_add_rounded_rect4(path_, x, y, w, h, topLeft, topRight, bottomRight, bottomLeft) == 0;
    }
    bool addEllipse(double cx, double cy, double rx, double ry, double angle = 0) noexcept
    {
        return ::pelgra_path_add_ellipse(path_, cx, cy, rx, ry, angle) == 0;
    }
    bool addPie(double cx, double cy, double r, double start, double end) noexcept
    {
        return ::pelgra_path_add_pie(path_, cx, cy, r, start, end) == 0;
    }
    template <class C, detail::EnableIfOf<double, C> = 0>
    bool addPolygon(const C &xy) noexcept
    {
        int n = 0;
        return detail::pointCount(xy, n) && ::pelgra_path_add_polygon(path_, std::data(xy), n) == 0;
    }

private:
    pelgra_path *path_;
};

/* pelgra_fill_path of a Path. */
[[nodiscard]] inline bool fill_path(SDL_Surface *dst, const Path &path, int rule, const Paint &paint) noexcept
{
    return ::pelgra_fill_path(dst, path.get(), rule, &paint) == 0;
}
/* pelgra_fill_polygon of a container of doubles, x and y in turn. */
template <class C, detail::EnableIfOf<double, C> = 0>
[[nodiscard]] inline bool fill_polygon(SDL_Surface *dst, const C &xy, int rule, const Paint &paint) noexcept
{
    int n = 0;
    return detail::pointCount(xy, n) && ::pelgra_fill_polygon(dst, std::data(xy), n, rule, &paint) == 0;
}

/* pelgra::Stroke is a pelgra_stroke with a constructor and named setters
 * that keeps its own copy of up to kMaxDashes dash lengths, so that it
 * copies and passes by value like Paint; a longer pattern makes a style
 * that every stroking call refuses (false). Pass it (and a Paint) by
 * address to the C calls, or to the container and Path forms below. */
class Stroke : public pelgra_stroke {
public:
    static constexpr int kMaxDashes = 16;

    explicit Stroke(double line_width = 1, int cap_style = PELGRA_CAP_BUTT, int join_style = PELGRA_JOIN_MITER) noexcept
        : pelgra_stroke(::pelgra_stroke_style(line_width))
    {
        cap = cap_style;
        join = join_style;
    }
    Stroke(const Stroke &other) noexcept : pelgra_stroke(other) { adopt(other); }
    Stroke &operator=(const Stroke &other) noexcept
    {
        pelgra_stroke::operator=(other);
        adopt(other);
        return *this;
    }

    Stroke &withWidth(double w) noexcept
    {
        width = w;
        return *this;
    }
    Stroke &withCap(int style) noexcept
    {
        cap = style;
        return *this;
    }
    Stroke &withJoin(int style) noexcept
    {
        join = style;
        return *this;
    }
    Stroke &withMiterLimit(double limit) noexcept
    {
        miter_limit = limit;
        return *this;
    }
    /* The dash lengths, a contiguous container of doubles, copied; an
     * empty one makes the stroke solid. */
    template <class C, detail::EnableIfOf<double, C> = 0>
    Stroke &withDashes(const C &lengths, double offset = 0) noexcept
    {
        const std::size_t n = std::size(lengths);
        dash_offset = offset;
        if (n > std::size_t(kMaxDashes)) {
            dashes = nullptr;
            dash_count = -1;
            return *this;
        }
        for (std::size_t i = 0; i < n; ++i)
            store_[i] = std::data(lengths)[i];
        dashes = n > 0 ? store_ : nullptr;
        dash_count = int(n);
        return *this;
    }
    Stroke &solid() noexcept
    {
        dashes = nullptr;
        dash_count = 0;
        dash_offset = 0;
        return *this;
    }

private:
    void adopt(const Stroke &other) noexcept
    {
        for (int i = 0; i < kMaxDashes; ++i)
            store_[i] = other.store_[i];
        dashes = other.dashes == other.store_ ? store_ : other.dashes;
    }

    double store_[kMaxDashes] = {};
};

/* pelgra_stroke_path of a Path. */
[[nodiscard]] inline bool stroke_path(SDL_Surface *dst, const Path &path, const Stroke &stroke,
                                      const Paint &paint) noexcept
{
    return ::pelgra_stroke_path(dst, path.get(), &stroke, &paint) == 0;
}
/* pelgra_polyline and pelgra_stroke_polygon of a container of doubles, x
 * and y in turn. */
template <class C, detail::EnableIfOf<double, C> = 0>
[[nodiscard]] inline bool polyline(SDL_Surface *dst, const C &xy, const Stroke &stroke, const Paint &paint) noexcept
{
    int n = 0;
    return detail::pointCount(xy, n) && ::pelgra_polyline(dst, std::data(xy), n, &stroke, &paint) == 0;
}
template <class C, detail::EnableIfOf<double, C> = 0>
[[nodiscard]] inline bool stroke_polygon(SDL_Surface *dst, const C &xy, const Stroke &stroke,
                                         const Paint &paint) noexcept
{
    int n = 0;
    return detail::pointCount(xy, n) && ::pelgra_stroke_polygon(dst, std::data(xy), n, &stroke, &paint) == 0;
}

} // namespace pelgra

#endif
