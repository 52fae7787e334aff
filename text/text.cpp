// SPDX-License-Identifier: Zlib
// The text calls: UTF-8 strings laid out in lines and drawn glyph by glyph
// through the glyph cache of the specified text (draw/text_p.h).
//
// Positions are 64-bit: a string may be far longer than any surface is
// wide, and only the glyphs that meet the visible area (the box, the clip
// rectangle and the surface, intersected) are drawn. Lines above it are
// laid out and passed over; the first line below it ends the call. Sizes
// and offsets that no real string could reach saturate instead of
// overflowing.
//
// Centring splits the free space with the odd pixel to the right and
// bottom: offsets are floor((box - text) / 2), also when the text is wider
// or taller than the box.
#include <climits>

#include "core/saturate_p.h"
#include "draw/text_p.h"
#include "pelgra_text.h"
#include "text/text_p.h"

namespace pelgra::text {
namespace {

constexpr int kHorizontal = 0x03, kVertical = 0x0C, kScaleBits = 0x70, kScaleShift = 4;
constexpr int64_t kUnbounded = INT64_MAX;

bool goodFlags(int flags)
{
    return (flags & ~(kHorizontal | kVertical | kScaleBits)) == 0 && (flags & kHorizontal) != kHorizontal &&
           (flags & kVertical) != kVertical;
}

int scaleOf(int flags) { return ((flags & kScaleBits) >> kScaleShift) + 1; }

int toInt(int64_t v) { return v > INT_MAX ? INT_MAX : int(v); }

// floor(v / 2): an arithmetic shift, defined for negative values in C++20.
int64_t floorHalf(int64_t v) { return v >> 1; }

int64_t offsetIn(int64_t room, int64_t used, int align, int centre, int far)
{
    const int64_t free = satSub(room, used);
    return align == centre ? floorHalf(free) : align == far ? free : 0;
}

// Writes a size, or 0 x 0, through pointers that may be NULL.
int sizeResult(int *w, int *h, int64_t ww, int64_t hh, int result)
{
    if (w != nullptr)
        *w = result == 0 ? toInt(ww) : 0;
    if (h != nullptr)
        *h = result == 0 ? toInt(hh) : 0;
    return result;
}

int measureText(const char *utf8, int64_t width, int flags, int *w, int *h)
{
    if (utf8 == nullptr || w == nullptr || h == nullptr || width < 0 || !goodFlags(flags))
        return sizeResult(w, h, 0, 0, -1);
    const FontMetrics font = currentFontMetrics();
    if (font.glyphWidth <= 0 || font.glyphHeight <= 0)
        return sizeResult(w, h, 0, 0, 0);
    const int scale = scaleOf(flags);
    const int64_t advance = int64_t(font.glyphWidth) * scale, lineHeight = int64_t(font.glyphHeight) * scale;
    const Extent e = measure(utf8, width == kUnbounded ? kUnbounded : width / advance);
    return sizeResult(w, h, satMul(e.widest, advance), satMul(e.lines, lineHeight), 0);
}

// The area text may draw on, as [left, right) x [top, bottom).
struct Area {
    int64_t left, top, right, bottom;
    bool empty() const { return left >= right || top >= bottom; }
};

Area intersect(const Area &a, const Area &b)
{
    return Area{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
                a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
}

// Where and how the lines go: the box (right and bottom may be unbounded),
// alignment and scale.
struct Placement {
    Area box;
    int flags;
    bool wrap;
};

int drawText(SDL_Surface *dst, const Placement &at, const char *utf8, Uint32 color)
{
    GlyphPen pen(dst);
    if (!pen.ready())
        return -1;
    const FontMetrics &font = pen.font();
    if (font.glyphWidth <= 0 || font.glyphHeight <= 0)
        return 0;
    const SDL_Rect &c = dst->clip_rect;
    const Area surface{0, 0, dst->w, dst->h};
    const Area visible =
        intersect(intersect(at.box, surface), Area{c.x, c.y, int64_t(c.x) + c.w, int64_t(c.y) + c.h});
    if (visible.empty())
        return 0;
    // Within the surface, so it fits SDL's rectangle.
    const SDL_Rect clip{Sint16(visible.left), Sint16(visible.top), Uint16(visible.right - visible.left),
                        Uint16(visible.bottom - visible.top)};
    const int scale = scaleOf(at.flags);
    const int64_t advance = int64_t(font.glyphWidth) * scale, lineHeight = int64_t(font.glyphHeight) * scale;
    const int64_t boxWidth = satSub(at.box.right, at.box.left);
    const int64_t columns = at.wrap ? boxWidth / advance : kUnbounded;
    const int horizontal = at.flags & kHorizontal, vertical = at.flags & kVertical;

    int64_t y = at.box.top;
    if (vertical != PELGRA_TEXT_TOP) {
        const int64_t height = satMul(measure(utf8, columns).lines, lineHeight);
        y = satAdd(y, offsetIn(satSub(at.box.bottom, at.box.top), height, vertical, PELGRA_TEXT_MIDDLE, PELGRA_TEXT_BOTTOM));
    }
    int result = 0;
    LineBreaker lines(utf8, columns);
    for (Line line; y < visible.bottom && lines.next(line); y = satAdd(y, lineHeight)) {
        if (satAdd(y, lineHeight) <= visible.top)
            continue;
        const int64_t width = satMul(line.glyphs, advance);
        int64_t x = satAdd(at.box.left, offsetIn(boxWidth, width, horizontal, PELGRA_TEXT_CENTER, PELGRA_TEXT_RIGHT));
        for (const char *p = line.begin; p < line.end && x < visible.right; x = satAdd(x, advance)) {
            const char32_t ch = nextChar(p);
            if (satAdd(x, advance) > visible.left)
                result |= pen.draw(x, y, glyphFor(ch, font.builtin), color, scale, clip);
        }
    }
    return result;
}

} // namespace
} // namespace pelgra::text

using namespace pelgra::text;

extern "C" {

int pelgra_text_size(const char *utf8, int *w, int *h) noexcept { return measureText(utf8, kUnbounded, 0, w, h); }

int pelgra_text_box_size(const char *utf8, int width, int flags, int *w, int *h) noexcept
{
    return measureText(utf8, width, flags, w, h);
}

int pelgra_text(SDL_Surface *dst, int x, int y, const char *utf8, Uint32 color) noexcept
{
    if (dst == nullptr || utf8 == nullptr)
        return -1;
    return drawText(dst, Placement{Area{x, y, kUnbounded, kUnbounded}, 0, false}, utf8, color);
}

int pelgra_text_box(SDL_Surface *dst, const SDL_Rect *box, const char *utf8, Uint32 color, int flags) noexcept
{
    if (dst == nullptr || box == nullptr || utf8 == nullptr || !goodFlags(flags))
        return -1;
    const Area area{box->x, box->y, int64_t(box->x) + box->w, int64_t(box->y) + box->h};
    return drawText(dst, Placement{area, flags, true}, utf8, color);
}

} // extern "C"
