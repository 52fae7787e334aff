// SPDX-License-Identifier: Zlib
// Polygons filled with a tiled pattern surface: the scanline fill of the
// polygons, with each span copied from one pattern row by the library's
// own copy with SDL 1.2.15's blit rules (draw/blit_p.h), as SDL_UpperBlit
// copied it there.
//
// Target pixel (X, Y) shows pattern pixel ((X - offsetX) mod w,
// (Y + offsetY) mod h), both reduced into 0 .. size - 1: a larger offsetX
// moves the pattern right, a larger offsetY moves it up. The offsets are
// any int; the positions are taken in 64 bits so that no sum overflows.
//
// A span covers right - left pixels, its right end left out, and is clipped
// on 16-bit values; the pattern stays anchored to target coordinates
// wherever the span is clipped. It is copied in pieces, one per pattern
// period it touches. Each piece is copied as that blit copies it: the
// pattern's own alpha and colour key settings decide how it lands, target
// and pattern are locked for the piece when SDL_MUSTLOCK holds, and the
// pieces' results are not examined. A pattern with run-length acceleration
// is copied by the rules of the same pattern without it (SDL's run-length
// alpha blits round otherwise and clear the target's alpha).
//
// Nothing is drawn on targets of fewer than 8 bits per pixel (see
// pixelWidth): after the argument checks the result is 0, before the
// intersection buffer or the copy is reached. Nor is anything drawn from
// such a pattern: the copy refuses its pieces.
#include "draw/blit_p.h"
#include "draw/polygons_p.h"

namespace pelgra {
namespace {

int wrapPosition(int64_t v, int size)
{
    const int64_t r = v % size;
    return int(r < 0 ? r + size : r);
}

void copyPiece(SurfaceCopier &copier, SDL_Surface *pattern, int px, int py, int width, int x, Sint16 y)
{
    const SDL_Rect source{Sint16(px), Sint16(py), Uint16(width), 1};
    copier.copy(pattern, source, Sint16(x), y);
}

bool patternUsable(const SDL_Surface *pattern) { return pattern->w > 0 && pattern->h > 0; }

int texturedSpan(SurfaceCopier &copier, SDL_Surface *dst, Sint16 x1, Sint16 x2, Sint16 y, SDL_Surface *pattern,
                 int offsetX, int offsetY)
{
    const SDL_Rect &clip = dst->clip_rect;
    const Sint16 clipRight = wrap16(int32_t(clip.x) + clip.w - 1);
    const Sint16 clipBottom = wrap16(int32_t(clip.y) + clip.h - 1);
    if ((x1 < clip.x && x2 < clip.x) || (x1 > clipRight && x2 > clipRight) || y < clip.y || y > clipBottom)
        return 0;
    Sint16 left = x1 < x2 ? x1 : x2, right = x1 < x2 ? x2 : x1;
    if (left < clip.x)
        left = clip.x;
    const bool clippedRight = right > clipRight;
    if (clippedRight)
        right = clipRight;
    int32_t width = wrap16(int32_t(right) - left);
    if (width < 0)
        return 0;
    // A span copies up to but not including its right end. When that end
    // was cut back to the clip's last column, the column itself lies inside
    // the span and is copied too; otherwise a shape reaching past the clip
    // would leave the clip's last column empty.
    if (clippedRight)
        ++width;

    const int w = pattern->w;
    const int px = wrapPosition(int64_t(left) - offsetX, w);
    const int py = wrapPosition(int64_t(y) + offsetY, pattern->h);
    int done = w - px;
    copyPiece(copier, pattern, px, py, done < width ? done : width, left, y);
    while (done < width) {
        const int piece = width - done < w ? width - done : w;
        copyPiece(copier, pattern, 0, py, piece, left + done, y);
        done += piece;
    }
    return 0;
}

} // namespace
} // namespace pelgra

using namespace pelgra;

extern "C" {

int _texturedHLine(SDL_Surface *dst, Sint16 x1, Sint16 x2, Sint16 y, SDL_Surface *pattern, int offsetX, int offsetY) noexcept
{
    if (!patternUsable(pattern))
        return -1;
    if (pixelWidth(dst) == 0)
        return 0;
    SurfaceCopier copier(dst);
    return texturedSpan(copier, dst, x1, x2, y, pattern, offsetX, offsetY);
}

int texturedPolygon(SDL_Surface *dst, const Sint16 *vx, const Sint16 *vy, int n, SDL_Surface *pattern, int offsetX, int offsetY) noexcept
{
    if (n < 3 || !patternUsable(pattern))
        return -1;
    if (pixelWidth(dst) == 0)
        return 0;
    const Intersections intersections(n);
    if (intersections.get() == nullptr)
        return -1;
    int32_t minx = vx[0], maxx = vx[0], miny = vy[0], maxy = vy[0];
    for (int i = 1; i < n; ++i) {
        minx = vx[i] < minx ? vx[i] : minx;
        maxx = vx[i] > maxx ? vx[i] : maxx;
        miny = vy[i] < miny ? vy[i] : miny;
        maxy = vy[i] > maxy ? vy[i] : maxy;
    }
    // Against the surface's size, not its clip rectangle: a polygon that
    // starts exactly at column w or row h is visited and draws nothing.
    if (maxx < 0 || minx > dst->w || maxy < 0 || miny > dst->h)
        return 0;
    // The rows _texturedHLine draws on, by its own 16-bit test.
    const SDL_Rect &clip = dst->clip_rect;
    const int32_t top = clip.y, bottom = wrap16(int32_t(clip.y) + clip.h - 1);
    SurfaceCopier copier(dst);
    return fillScanlines(vx, vy, n, intersections.get(), top, bottom, [&](Sint16 left, Sint16 right, Sint16 y) {
        return texturedSpan(copier, dst, left, right, y, pattern, offsetX, offsetY);
    });
}

} // extern "C"
