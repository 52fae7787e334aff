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
    Uint8 toIndex[256] = {};   // palette source onto palette target, or RGB 3-3-2 onto palette
    Uint32 fromIndex[256] = {}; // palette source: pixel values of the target
};

} // namespace blitrules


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

    // As copy, with each pixel of `from` (which lies within src) enlarged
    // to a scale x scale square, the square of from's pixel (i, j) having
    // its corner at (x + i * scale, y + j * scale), and clipped also to
    // `clip`. Every target pixel gets what copy gives it from its source
    // pixel: at scale 1 the result is copy's, and enlarged glyphs stay crisp.
    int copyScaled(SDL_Surface *src, const SDL_Rect &from, int64_t x, int64_t y, int scale, const SDL_Rect &clip);

private:
    bool samePlan(const SDL_Surface *src) const;
    const blitrules::Plan &planFor(const SDL_Surface *src);
    bool lockBoth(SDL_Surface *src);

    SDL_Surface *dst_;
    blitrules::Plan plan_;
    const SDL_Surface *planSource_ = nullptr;
};

} // namespace pelgra

#endif
