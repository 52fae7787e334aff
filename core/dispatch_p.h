// SPDX-License-Identifier: Zlib
// How an operation chooses between its reference path and its fast paths.
//
// An operation has one table of paths, all of one function type. A row names
// the pixel formats it serves, the lowest level it needs, its function and,
// when the format and the level do not tell everything (sizes, offsets that
// must fit 32 bits, buffers that overlap), a test of the call's arguments.
// A call takes the first row that serves it; rows are listed best first and
// the last one is the reference path, which serves every call. Every fast
// path gives the reference path's bytes for every input, so the choice
// changes speed only.
//
//   inline constexpr PathRow<BlendFn> kBlendPaths[] = {
//       {Formats::Bytes32, PathLevel::Avx2, blend_rect_8888_avx2},
//       {Formats::Packed16, PathLevel::Scalar, blend_rect_16},
//       {Formats::Any, PathLevel::Reference, blend_rect},
//   };
//   static_assert(endsWithReference(kBlendPaths));
//   ...
//   runPath<kBlendPaths>(formatsOf(dst->format), p, pitch, count, rows, source, alpha);
#ifndef PELGRA_CORE_DISPATCH_P_H
#define PELGRA_CORE_DISPATCH_P_H

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <utility>

#include "SDL.h"
#include "core/pathlevel_p.h"

namespace pelgra {

// Classes of pixel formats that paths are written for, as bits: a format
// belongs to the class of its width and to every layout class it meets.
enum class Formats : uint32_t {
    None = 0,
    Pixels8 = 1u << 0,   // 1 byte per pixel (blended through the palette)
    Pixels16 = 1u << 1,  // 2 bytes per pixel
    Pixels24 = 1u << 2,  // 3 bytes per pixel
    Pixels32 = 1u << 3,  // 4 bytes per pixel
    // 2 bytes per pixel; every channel (alpha too, if any) holds at most 8
    // bits once shifted down: 565, 555, 1555, 4444 and the like.
    Packed16 = 1u << 4,
    // 4 bytes per pixel; R, G, B (and A, if any) are each a whole byte.
    Bytes32 = 1u << 5,
    // Every format, also one of no class above: the reference's key, and
    // the key of paths that do not depend on the format.
    Any = ~0u,
};

constexpr Formats operator|(Formats a, Formats b) { return Formats(uint32_t(a) | uint32_t(b)); }

// Whether a row for `row` serves a format of the classes `format`.
constexpr bool serves(Formats row, Formats format)
{
    return row == Formats::Any || (uint32_t(row) & uint32_t(format)) != 0;
}

// The classes of a surface's format.
Formats formatsOf(const SDL_PixelFormat *fmt);

// The class of a pixel width alone (1 to 4 bytes; None for any other).
constexpr Formats widthClass(int bytesPerPixel)
{
    return bytesPerPixel >= 1 && bytesPerPixel <= 4 ? Formats(1u << (bytesPerPixel - 1)) : Formats::None;
}

template <class Fn>
struct PathRow;

template <class R, class... A>
struct PathRow<R (*)(A...)> {
    Formats formats;
    PathLevel level;
    R (*fn)(A...);
    // Whether the path serves a call with these arguments; null: every call
    // of its formats and level.
    bool (*accepts)(A...) = nullptr;
};

// The function of the first row that serves a target of `formats` at
// `level` and accepts the call's arguments; the last row when no other
// does.
template <class R, class... A, std::size_t N>
constexpr auto choosePath(const PathRow<R (*)(A...)> (&rows)[N], Formats formats, PathLevel level,
                          std::type_identity_t<A>... args) -> R (*)(A...)
{
    for (const PathRow<R (*)(A...)> &row : rows)
        if (row.level <= level && serves(row.formats, formats) && (row.accepts == nullptr || row.accepts(args...)))
            return row.fn;
    return rows[N - 1].fn;
}

// The same without the arguments, for a caller that chooses once for many
// calls: a row that tests its arguments is passed over, as it cannot be
// shown to serve them all.
template <class R, class... A, std::size_t N>
constexpr auto choosePath(const PathRow<R (*)(A...)> (&rows)[N], Formats formats, PathLevel level) -> R (*)(A...)
{
    for (const PathRow<R (*)(A...)> &row : rows)
        if (row.level <= level && serves(row.formats, formats) && row.accepts == nullptr)
            return row.fn;
    return rows[N - 1].fn;
}

template <class Row>
struct PathCall;

template <class R, class... A>
struct PathCall<PathRow<R (*)(A...)>> {
    // The rows from I on, one test each with the row's key as constants.
    template <const auto &Rows, std::size_t I>
    static R runFrom(PathLevel level, Formats formats, A... args)
    {
        constexpr const PathRow<R (*)(A...)> &row = Rows[I];
        if constexpr (I + 1 == std::size(Rows)) {
            return row.fn(args...);
        } else {
            if (row.level <= level && serves(row.formats, formats) && (row.accepts == nullptr || row.accepts(args...)))
                return row.fn(args...);
            return runFrom<Rows, I + 1>(level, formats, args...);
        }
    }
};

// Runs the path of table Rows that serves this call at the active level:
// runPath<kBlendPaths>(formats, args...). The table is a constant of the
// call, so the search is a few comparisons with constants and the call is
// direct.
template <const auto &Rows, class... Args>
inline auto runPath(Formats formats, Args &&...args)
{
    return PathCall<std::remove_cvref_t<decltype(Rows[0])>>::template runFrom<Rows, 0>(activePathLevel(), formats,
                                                                                     std::forward<Args>(args)...);
}

// Whether every row of a table names pixel widths only (or every format):
// then widthClass() is the whole key of a call, which costs less than
// formatsOf() where a call is made for every span.
template <class Fn, std::size_t N>
constexpr bool keyedByWidth(const PathRow<Fn> (&rows)[N])
{
    constexpr uint32_t widths = uint32_t(Formats::Pixels8 | Formats::Pixels16 | Formats::Pixels24 | Formats::Pixels32);
    for (const PathRow<Fn> &row : rows)
        if (row.formats != Formats::Any && (uint32_t(row.formats) & ~widths) != 0)
            return false;
    return true;
}

// A table's last row must be the reference: every format, every level,
// every call.
template <class Fn, std::size_t N>
constexpr bool endsWithReference(const PathRow<Fn> (&rows)[N])
{
    const PathRow<Fn> &last = rows[N - 1];
    return last.formats == Formats::Any && last.level == PathLevel::Reference && last.accepts == nullptr;
}

} // namespace pelgra

#endif
