// SPDX-License-Identifier: Zlib
// Internal side of the library's own surface copy: the rules by which
// text and textured polygons put source pixels onto a target.
//
// The copy gives what SDL 1.2.15's SDL_UpperBlit gives for the same
// surfaces and rectangles, byte for byte: the same clipping of the
// rectangles, the same choice between plain copy, colour key, per-surface
// alpha and per-pixel alpha from the source's flags, and the same integer
// rule per target format (draw/blit.cpp says which). Other SDL 1.2
// implementations blit differently, and some write where they must not;
// doing the work here keeps the pixels the same on all of them.
#ifndef PELGRA_DRAW_BLIT_P_H
#define PELGRA_DRAW_BLIT_P_H

#include <cstdint>

#include "SDL.h"
#include "core/dispatch_p.h"
#include "draw/simd_p.h"

namespace pelgra {
namespace blitrules {

enum class Mode { Copy, Key, SurfaceAlpha, SurfaceAlphaKey, PixelAlpha };
enum class PixelRule { Generic, SameMasks, To565, To555 };
enum class SurfaceRule { Generic, Same565, Same555, SameMasks32 };

struct Plan {
    Mode mode = Mode::Copy;
    PixelRule pixelRule = PixelRule::Generic;
    SurfaceRule surfaceRule = SurfaceRule::Generic;
    const SDL_PixelFormat *sf = nullptr, *df = nullptr;
    int sbpp = 0, dbpp = 0;
    bool sameBytes = false; // a plain copy moves the bytes as they are
    bool expand565 = false;
    bool rawKeyed = false;    // keyed pixels copied as they are
    bool unsupported = false; // SDL has no blit for the pair: -1, nothing drawn
    Uint32 key = 0, keyMask = ~0u;
    Uint32 alpha = 255;     // per-surface alpha
    Uint32 copyAlpha = 0;   // alpha written by conversions onto formats with alpha
    // Filled only where the rules read them: a plan is made for each
    // string and pattern, and clearing 1.25 KiB each time would cost more
    // than a short string's pixels.
    Uint8 toIndex[256];    // palette source onto palette target, or RGB 3-3-2 onto palette
    Uint32 fromIndex[256]; // palette source: pixel values of the target
};

} // namespace blitrules

// ---- Glyph ink paths ----------------------------------------------------------

using InkFn = void (*)(const InkSource &ink, const uint8_t *src, std::ptrdiff_t spitch, uint8_t *dst,
                       std::ptrdiff_t dpitch, int32_t count, int32_t rows);

// The reference (blit.cpp): the copy's own per-pixel rules.
void copy_ink(const InkSource &ink, const uint8_t *src, std::ptrdiff_t spitch, uint8_t *dst,
              std::ptrdiff_t dpitch, int32_t count, int32_t rows);

inline constexpr PathRow<InkFn> kInkPaths[] = {
#if PELGRA_X86_SIMD
    {Formats::Bytes32, PathLevel::Avx2, copy_ink_8888_avx2},
    {Formats::Bytes32, PathLevel::Sse2, copy_ink_8888_sse2},
    {Formats::Packed16, PathLevel::Sse2, copy_ink_16_sse2},
#endif
    {Formats::Bytes32, PathLevel::Scalar, copy_ink_8888},
    {Formats::Packed16, PathLevel::Scalar, copy_ink_16},
    {Formats::Any, PathLevel::Reference, copy_ink},
};
static_assert(endsWithReference(kInkPaths));


// Copies parts of source surfaces onto one target as SDL_UpperBlit(src,
// from, dst, {x, y}) does: `from` is clipped to src, the result to dst's
// clip rectangle (and, unlike SDL, to dst itself, so that a clip rectangle
// set by hand past the surface cannot make it write outside its pixels).
// Both surfaces are locked for each copy when SDL_MUSTLOCK holds, as the
// blit locks them. The copier keeps the rule it chose (and the tables of a
// palette target) while the source's format and flags stay the same, so
// that pieces of one pattern or glyphs of one string pay for it once.
class SurfaceCopier {
public:
    explicit SurfaceCopier(SDL_Surface *dst);
    SurfaceCopier(const SurfaceCopier &) = delete;
    SurfaceCopier &operator=(const SurfaceCopier &) = delete;

    // 0, or -1 with nothing drawn when either surface is already locked
    // (SDL refuses to blit then), a lock fails, SDL has no blit for the
    // pair (per-surface alpha from one palette surface onto another), or
    // either surface has fewer than 8 bits per pixel.
    int copy(SDL_Surface *src, const SDL_Rect &from, Sint16 x, Sint16 y);

    // The same for a source with per-pixel alpha (32 bits a pixel) whose
    // pixels are all 0 or `ink`, such as a glyph: the same bytes, faster.
    int copyInk(SDL_Surface *src, const SDL_Rect &from, Sint16 x, Sint16 y, Uint32 ink);
    // The path copyInk takes for that source and ink at the active level.
    InkFn inkPath(const SDL_Surface *src, Uint32 ink);

    // As copy, with each pixel of `from` (which lies within src) enlarged
    // to a scale x scale square, the square of from's pixel (i, j) having
    // its corner at (x + i * scale, y + j * scale), and clipped also to
    // `clip`. Every target pixel gets what copy gives it from its source
    // pixel: at scale 1 the result is copy's, and enlarged glyphs stay crisp.
    // With `ink`, the source must be one copyInk takes, with that ink.
    int copyScaled(SDL_Surface *src, const SDL_Rect &from, int64_t x, int64_t y, int scale, const SDL_Rect &clip,
                   const Uint32 *ink = nullptr);

private:
    // copy, or copyInk with the ink given.
    int copyArea(SDL_Surface *src, const SDL_Rect &from, Sint16 x, Sint16 y, const Uint32 *ink);
    bool samePlan(const SDL_Surface *src) const;
    void newPlan(const SDL_Surface *src);
    const blitrules::Plan &planFor(const SDL_Surface *src);
    bool lockBoth(SDL_Surface *src);
    void copyScaledRows(const blitrules::Plan &plan, const SDL_Surface *src, const SDL_Rect &from, int64_t x,
                        int64_t y, int scale, int64_t left, int64_t top, int64_t right, int64_t bottom);
    void copyScaledInk(InkFn inkFn, const SDL_Surface *src, const SDL_Rect &from, int64_t x, int64_t y, int scale,
                       int64_t left, int64_t top, int64_t right, int64_t bottom);
    void newInkPath(const blitrules::Plan &plan, Uint32 ink);
    InkFn inkPathOf(const blitrules::Plan &plan, Uint32 ink);

    SDL_Surface *dst_;
    blitrules::Plan plan_;
    const SDL_Surface *planSource_ = nullptr;
    // The ink path and what it takes, prepared for the plan and one ink
    // value (inkFn_ null: not yet, or the plan changed).
    InkFn inkFn_ = nullptr;
    InkSource ink_{};
    Uint32 inkValue_ = 0;
};

} // namespace pelgra

#endif
