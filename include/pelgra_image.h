/* SPDX-License-Identifier: Zlib */
/* Pelgra image: lossless quarter turns and flips, resampling into a
 * surface of any size, affine transforms into a ready surface, and
 * convolution and edge filters.
 *
 * Conventions shared by every function below:
 * - Surfaces may have any SDL 1.2 format of 1 to 4 bytes per pixel, with a
 *   palette at 8 bits; packed formats below 8 bits per pixel are refused.
 * - Pixels are read as straight colours of 8-bit channels and written as
 *   the compositing of pelgra_vector.h writes them: a channel of fewer bits
 *   widens by repeating its bits (5-bit 31 reads as 255), a missing alpha
 *   reads as 255 and a palette pixel as its colour (black for an index past
 *   the palette's end); stored channels are rounded to their own precision
 *   (so a pixel read and stored comes back unchanged), an 8-bit target gets
 *   the nearest entry of its palette, and bits that no channel covers keep
 *   their values.
 * - Functions that write into a caller's surface lock it (and the source)
 *   once, only when SDL_MUSTLOCK holds, and write only inside its clip
 *   rectangle. They return 0, or -1 with nothing written: NULL or
 *   unsupported surfaces, bad arguments, a failed lock or allocation.
 * - Functions that make a surface return one that the caller owns and
 *   frees with SDL_FreeSurface, or NULL. They never change src, and refuse
 *   a result of 16384 pixels or more across, 65536 or more down, or more
 *   than 256 MiB of pixels, before allocating anything.
 * - Results are integer computations: the same bytes on every compiler and
 *   CPU. Nothing here keeps state; calls on different surfaces and buffers
 *   may run at once. */
#ifndef PELGRA_IMAGE_H
#define PELGRA_IMAGE_H

#include "SDL.h"
#include "pelgra_api.h"
#include "pelgra_vector.h"

PELGRA_BEGIN_DECLS

/* ---- Quarter turns and flips --------------------------------------------- */

/* New surface showing src turned by quarter_turns quarters of a turn,
 * counter-clockwise as displayed for positive counts (as rotozoomSurface
 * turns), clockwise for negative ones; any count, taken modulo 4. Every
 * pixel is kept: an odd count gives an h x w result. The result has src's
 * format, palette, colour key and alpha settings. NULL as in the
 * conventions. */
PELGRA_API SDL_Surface *pelgra_rotate90(SDL_Surface *src, int quarter_turns) PELGRA_NOEXCEPT;
/* New surface showing src mirrored left to right when horizontal is
 * non-zero and top to bottom when vertical is; with neither, a copy. The
 * result has src's format, palette, colour key and alpha settings. NULL as
 * in the conventions. */
PELGRA_API SDL_Surface *pelgra_flip(SDL_Surface *src, int horizontal, int vertical) PELGRA_NOEXCEPT;

/* ---- Scaling ------------------------------------------------------------- */

/* Filters of pelgra_scale (and, up to BICUBIC, of pelgra_transform). */
enum {
    PELGRA_FILTER_NEAREST = 0,        /* the source pixel under each centre */
    PELGRA_FILTER_BILINEAR = 1,       /* linear in each direction */
    PELGRA_FILTER_BICUBIC = 2,        /* Catmull-Rom */
    PELGRA_FILTER_LANCZOS3 = 3,       /* windowed sinc of three lobes */
    PELGRA_FILTER_BOX = 4,            /* area average */
    PELGRA_FILTER_SCALE2X = 5,        /* pixel-art edge rules, twice the size */
    PELGRA_FILTER_SCALE3X = 6,        /* the same at three times */
    PELGRA_FILTER_SHARP_BILINEAR = 7  /* whole-number enlargement, then bilinear */
};

/* Resamples the whole of src into the whole of dst, of any sizes and
 * formats; pixels outside dst's clip rectangle are left alone. Pixel
 * centres are aligned: dst column x samples src at (x + 0.5) sw / dw - 0.5.
 * BILINEAR, BICUBIC and LANCZOS3 are separable, their weights normalised
 * per dst pixel with 14 fractional bits and, when shrinking, stretched by
 * the factor so that every source pixel counts; each channel is filtered
 * on its own and lies within 1 of the same filter computed exactly. BOX
 * gives the exact mean of the area each dst pixel covers, rounded to
 * nearest (halves up), at any factor. Beyond the edges the edge pixels
 * repeat. SCALE2X and SCALE3X make the pixel-art image of 2 (3) times
 * src's size and sample it at dst's pixel centres: exact at that size.
 * SHARP_BILINEAR enlarges src by the whole factor dw / sw (dh / sh), at
 * least 1, repeating pixels, then scales that bilinearly to dst. src and
 * dst must be different surfaces whose pixels do not overlap, else -1. */
PELGRA_API int pelgra_scale(SDL_Surface *src, SDL_Surface *dst, int filter) PELGRA_NOEXCEPT;

/* ---- Affine transforms --------------------------------------------------- */

/* A matrix {a, b, c, d, e, f} maps the point (x, y) to (a x + b y + c,
 * d x + e y + f). The helpers below write one into m (or out) and return
 * 0, or -1 leaving it alone for a NULL pointer or an argument or result
 * that is not finite. Their values are the same on every system: angles
 * are turned into sines and cosines without the C library's functions,
 * and whole multiples of 90 degrees are exact. */
PELGRA_API int pelgra_matrix_identity(double m[6]) PELGRA_NOEXCEPT;
PELGRA_API int pelgra_matrix_translate(double m[6], double tx, double ty) PELGRA_NOEXCEPT;
PELGRA_API int pelgra_matrix_scale(double m[6], double sx, double sy) PELGRA_NOEXCEPT;
/* A turn by degrees about the pivot (cx, cy), counter-clockwise as
 * displayed for positive angles (rows growing downward), as
 * rotozoomSurface and pelgra_rotate90 turn. */
PELGRA_API int pelgra_matrix_rotate(double m[6], double degrees, double cx, double cy) PELGRA_NOEXCEPT;
/* The map that applies first and then second; out may be either of them. */
PELGRA_API int pelgra_matrix_compose(double out[6], const double first[6], const double second[6]) PELGRA_NOEXCEPT;
/* The inverse map; -1 also for a matrix whose determinant is 0. out may
 * be m. */
PELGRA_API int pelgra_matrix_invert(double out[6], const double m[6]) PELGRA_NOEXCEPT;

/* Flags of pelgra_transform: a PELGRA_BLEND_* mode of pelgra_vector.h in
 * the low byte (OVER when 0), with anti-aliased edges as an option. */
#define PELGRA_TRANSFORM_BLEND_MASK 0xFF
#define PELGRA_TRANSFORM_ANTIALIAS 0x100

/* Draws the srcrect part of src (NULL: all of it; clipped to src) into dst
 * through matrix, which maps srcrect's own coordinates (its top-left
 * corner at (0, 0), pixel (i, j) the square [i, i+1) x [j, j+1)) to dst's.
 * Each dst pixel whose centre maps inside the part is drawn with the
 * colour there, by filter PELGRA_FILTER_NEAREST, _BILINEAR (8-bit
 * fractions, rounded) or _BICUBIC (Catmull-Rom, weights of 14 bits), which
 * read only pixels of the part, its edges repeating; others are left
 * alone. With PELGRA_TRANSFORM_ANTIALIAS, each pixel is drawn with the
 * area of its square that the transformed part covers as coverage (0..255,
 * rounded), the colour taken at its centre (the part's edges repeating
 * beyond it). Colours blend as pelgra_vector.h says, straight alpha; src's
 * colour key, when set, reads as transparent. dst's clip rectangle is
 * respected; nothing is allocated. Returns 0, or -1 with nothing drawn:
 * NULL or unsupported surfaces, src and dst sharing pixels, a matrix with
 * a NaN, an infinity or a determinant of 0, an unknown filter or flag, a
 * failed lock. */
PELGRA_API int pelgra_transform(SDL_Surface *src, const SDL_Rect *srcrect, SDL_Surface *dst, const double matrix[6], int filter, int flags) PELGRA_NOEXCEPT;

/* ---- Convolution and edges ----------------------------------------------- */

/* Convolves a width x height image of bytes, rows packed, with a kw x kh
 * kernel (each 1 to 9; kernel holds kh rows of kw coefficients) centred on
 * ((kw - 1) / 2, (kh - 1) / 2): dst = sum / divisor rounded to nearest
 * (halves toward plus infinity) + bias, saturated to 0..255, where the sum
 * runs over the kernel's coefficients times the source bytes under them
 * and rows and columns beyond the edges repeat the edge ones. The sum is
 * not flipped (a correlation, as image filters are written). dst may be
 * src itself; buffers that overlap otherwise are refused. Returns 0 (a
 * width or height of 0 writes nothing), or -1: NULL pointers, a negative
 * size, a kernel size out of range, a divisor of 0, overlapping buffers,
 * a failed allocation (in place needs a few rows of scratch). */
PELGRA_API int pelgra_convolve(const unsigned char *src, unsigned char *dst, int width, int height, const Sint16 *kernel, int kw, int kh, int divisor, int bias) PELGRA_NOEXCEPT;
/* Sobel edge magnitude of a width x height image of bytes, rows packed:
 * |gx| + |gy| saturated to 255, gx and gy from the 3 x 3 Sobel kernels
 * (right minus left and bottom minus top columns and rows weighted 1 2 1),
 * edges repeated. dst may be src itself; other overlaps are refused.
 * Results as pelgra_convolve. */
PELGRA_API int pelgra_sobel(const unsigned char *src, unsigned char *dst, int width, int height) PELGRA_NOEXCEPT;
/* pelgra_convolve of each colour and alpha channel of a surface on its
 * own, for formats whose channels are whole bytes (24 and 32 bits per
 * pixel with byte masks; others give -1). src and dst must have the same
 * size and format, and may be the same surface; dst's clip rectangle is
 * respected, and the bytes of dst that no mask covers are left alone. */
PELGRA_API int pelgra_convolve_surface(SDL_Surface *src, SDL_Surface *dst, const Sint16 *kernel, int kw, int kh, int divisor, int bias) PELGRA_NOEXCEPT;
/* pelgra_sobel of each channel of a surface on its own, under the rules
 * of pelgra_convolve_surface. */
PELGRA_API int pelgra_sobel_surface(SDL_Surface *src, SDL_Surface *dst) PELGRA_NOEXCEPT;

PELGRA_END_DECLS

#endif
