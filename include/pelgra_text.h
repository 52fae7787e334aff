/* SPDX-License-Identifier: Zlib */
/* Pelgra text: UTF-8 strings measured, broken into lines and drawn with
 * the current bitmap font (the one pelgraPrimitivesSetFont chose).
 *
 * Strings are UTF-8, decoded strictly: a malformed sequence (a stray
 * continuation byte, a lead byte without its continuations, an overlong
 * form, a surrogate, a value past U+10FFFF) is one replacement glyph, and
 * nothing is read past the terminating zero. "\n" (or "\r\n") breaks a
 * line. With the built-in font every character of code page 437 is drawn
 * from its Unicode code point (box drawing, blocks, Greek, accented
 * letters, symbols, the pictographs such as U+263A); other characters and
 * control characters draw the replacement glyph 0xFE (a small square).
 * With a caller's font, U+0020..U+007E and U+00A0..U+00FF select the glyph
 * of that number and everything else draws '?'.
 *
 * Glyphs are drawn exactly as characterColor draws them, from the same
 * glyph cache; an enlarged glyph repeats each font pixel as a square. Text
 * locks the target once per call when SDL_MUSTLOCK holds. The font and the
 * glyph cache are process-wide, as for the specified text, and held for the
 * whole of a call: calls and font changes may run on several threads at
 * once, each call drawn in one font; one surface must not be drawn on from
 * two threads at once. */
#ifndef PELGRA_TEXT_H
#define PELGRA_TEXT_H

#include "SDL.h"
#include "pelgra_api.h"

PELGRA_BEGIN_DECLS

/* Flags of the box calls: one horizontal alignment, one vertical alignment
 * and a scale, ORed; 0 is left, top, 1x. */
#define PELGRA_TEXT_LEFT 0x00
#define PELGRA_TEXT_CENTER 0x01
#define PELGRA_TEXT_RIGHT 0x02
#define PELGRA_TEXT_TOP 0x00
#define PELGRA_TEXT_MIDDLE 0x04
#define PELGRA_TEXT_BOTTOM 0x08
/* Glyphs n times their size, n from 1 to 8. */
#define PELGRA_TEXT_SCALE(n) (((n) - 1) << 4)

/* Measures utf8 in the current font at 1x, lines broken only at "\n":
 * *w = the widest line's glyphs x the glyph width, *h = lines x the glyph
 * height (an empty string is one empty line: 0 x height). Sizes saturate at
 * INT_MAX; a font with a side of 0 or less measures 0 x 0. Returns 0, or -1
 * with *w and *h (where not NULL) set to 0 when any argument is NULL. */
PELGRA_API int pelgra_text_size(const char *utf8, int *w, int *h) PELGRA_NOEXCEPT;

/* Measures utf8 as pelgra_text_box lays it out in a box `width` pixels
 * wide with these flags (only the scale changes the size). Returns 0, or -1
 * with *w and *h (where not NULL) set to 0 for a NULL argument, a negative
 * width or bad flags. */
PELGRA_API int pelgra_text_box_size(const char *utf8, int width, int flags, int *w, int *h) PELGRA_NOEXCEPT;

/* Draws utf8 with the top-left corner of its first glyph at (x, y) at 1x,
 * each line below the last and starting at x; no wrapping. color is a
 * packed 0xRRGGBBAA colour, blended by its alpha as characterColor blends
 * it; clipped to the clip rectangle. Returns 0, or -1 with nothing drawn for
 * a NULL argument, a failed lock or a target of fewer than 8 bits per pixel
 * (packed pixels), or -1 when a glyph could not be made (the others are
 * drawn). */
PELGRA_API int pelgra_text(SDL_Surface *dst, int x, int y, const char *utf8, Uint32 color) PELGRA_NOEXCEPT;

/* Draws utf8 inside *box: lines broken at "\n" and wrapped at spaces to
 * the box's width (the spaces of a break are not drawn; a word longer than
 * a line is broken where the line ends, and every line holds at least one
 * glyph), each line aligned and the block of lines placed by the flags
 * (centring rounds toward the left and top), clipped to the box and to the
 * clip rectangle. Returns 0, or -1 with nothing drawn for a NULL argument,
 * bad flags, a failed lock or a packed target (as pelgra_text), or -1 when
 * a glyph could not be made. */
PELGRA_API int pelgra_text_box(SDL_Surface *dst, const SDL_Rect *box, const char *utf8, Uint32 color,
                               int flags) PELGRA_NOEXCEPT;

PELGRA_END_DECLS

#endif
