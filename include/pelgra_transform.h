/* SPDX-License-Identifier: Zlib */
/* Pelgra rotation and zoom: zoomed, rotated and shrunk copies of SDL surfaces.
 *
 * Conventions shared by every function below:
 * - zoomSurface, rotozoomSurface, rotozoomSurfaceXY and shrinkSurface return
 *   a new surface that the caller owns and frees with SDL_FreeSurface, or
 *   NULL. They never change src. 32- and 8-bit sources are read as they
 *   are; other depths are first blitted (SDL's colour key and alpha rules
 *   apply) into a temporary 32-bit copy with masks 0x000000FF, 0x0000FF00,
 *   0x00FF0000, 0xFF000000, freed before returning. So are sources of 1,
 *   2 or 4 bits per pixel: SDL's blit reads their packed pixels through
 *   the palette, and where it cannot (classic SDL 1.2 has no blit from 2-
 *   and 4-bit surfaces) the result is NULL.
 * - A 32-bit result has the masks of the source read, its four bytes are
 *   treated alike, and it gets SDL_SetAlpha(SDL_SRCALPHA, 255). An 8-bit
 *   result gets the source's palette and SDL_SetColorKey(SDL_SRCCOLORKEY |
 *   SDL_RLEACCEL, src's colorkey), enabled whether or not src's key is; its
 *   pixels are palette indices, copied (zoom, rotation) or averaged as
 *   numbers (shrink), never mirrored or interpolated.
 * - The source read is locked with SDL_LockSurface during the pixel work,
 *   whatever SDL_MUSTLOCK says; the new surface is never locked.
 * - NULL results: src NULL or with a negative size, a source that cannot be
 *   locked or blitted, a step table that cannot be allocated, and a surface
 *   (copy or result) that SDL_CreateRGBSurface refuses or that would take
 *   more than 256 MiB of pixels (pitch x height; SDL itself refuses widths
 *   from 16384 and heights from 65536). Nothing is leaked on any of them.
 * - Zoom factors and angles may be any double: a factor below 0.001, zero,
 *   -0.0 or NaN counts as 0.001 where a lower limit applies; sizes beyond
 *   int saturate, so oversized results end as NULL.
 * - The inner routines (zoomSurfaceRGBA, zoomSurfaceY, transformSurfaceRGBA,
 *   transformSurfaceY, shrinkSurfaceRGBA, shrinkSurfaceY) fill a target the
 *   caller made: both surfaces must have 32 (RGBA) or 8 (Y) bits per pixel,
 *   and the caller holds src's lock if it needs one. They read only inside
 *   src and write only the dst->w x dst->h pixels of dst, unless noted.
 * - Nothing here keeps state; calls on different surfaces may run at once.
 *   One surface must not be used by two threads at once: the source read
 *   is locked (SDL's lock count is not guarded) and may be blitted. */
#ifndef PELGRA_TRANSFORM_H
#define PELGRA_TRANSFORM_H

#include "SDL.h"
#include "pelgra_api.h"

PELGRA_BEGIN_DECLS

/* ---- Sizes -------------------------------------------------------------- */

/* Size of zoomSurface's result for factors >= 0 (it passes magnitudes):
 * per axis trunc(factor x size), at least 1, where a factor below 0.001
 * (negative, zero, NaN) counts as 0.001. A product beyond INT_MAX gives
 * INT_MAX. Writes both out-parameters, which must not be NULL. */
PELGRA_API void zoomSurfaceSize(int width, int height, double zoomX, double zoomY, int *dstWidth, int *dstHeight) PELGRA_NOEXCEPT;
/* Bounding box of the source of half size (width / 2, height / 2) turned by
 * angle degrees and zoomed by zoomX: each side 2 x ceil of the half extent,
 * even and at least 2. zoomY is not used. Also writes cosZoom = zoomX x
 * cos(angle) and sinZoom = zoomX x sin(angle), unclamped. A NaN extent
 * (infinite angle, NaN zoom) gives 2, one beyond int gives 2147483646. */
PELGRA_API void rotozoomSurfaceSizeTrig(int width, int height, double angle, double zoomX, double zoomY, int *dstWidth, int *dstHeight, double *cosZoom, double *sinZoom) PELGRA_NOEXCEPT;
/* rotozoomSurfaceSizeTrig with zoomX = zoomY = zoom, without the cosine
 * and sine. */
PELGRA_API void rotozoomSurfaceSize(int width, int height, double angle, double zoom, int *dstWidth, int *dstHeight) PELGRA_NOEXCEPT;
/* rotozoomSurfaceSizeTrig without the cosine and sine: the same answer as
 * rotozoomSurfaceSize with zoomX, whatever zoomY is. */
PELGRA_API void rotozoomSurfaceSizeXY(int width, int height, double angle, double zoomX, double zoomY, int *dstWidth, int *dstHeight) PELGRA_NOEXCEPT;

/* ---- Zoom --------------------------------------------------------------- */

/* New surface showing src scaled by zoomX, zoomY (size: zoomSurfaceSize of
 * the magnitudes), nearest pixel or, with smooth, bilinear. A negative
 * factor mirrors along its axis on 32-bit sources; -0.0 does not. NULL as
 * in the conventions, and when the pixels cannot be filled (a step table
 * cannot be allocated, an empty source). */
PELGRA_API SDL_Surface *zoomSurface(SDL_Surface *src, double zoomX, double zoomY, int smooth) PELGRA_NOEXCEPT;
/* Fills dst by scaling src to its size in 16.16 steps. Without smooth,
 * nearest pixel, reading src mirrored under flipX / flipY. With smooth,
 * bilinear over the neighbours of each sample; flipX / flipY then mirror
 * the interpolated result, so the reads are those of the unmirrored zoom.
 * Returns 0 (also for an empty dst), or -1 writing nothing when a table
 * cannot be allocated, src is empty, or src is over 32767 times dst's size
 * along an axis (the step would not fit 16.16). */
PELGRA_API int zoomSurfaceRGBA(SDL_Surface *src, SDL_Surface *dst, int flipX, int flipY, int smooth) PELGRA_NOEXCEPT;
/* Fills dst with the nearest pixels of src scaled to dst's size; flipX and
 * flipY are ignored. Returns 0 (also for an empty dst), or -1 writing
 * nothing when a table cannot be allocated, src is empty, or src is over
 * 65535 times dst's size along an axis. */
PELGRA_API int zoomSurfaceY(SDL_Surface *src, SDL_Surface *dst, int flipX, int flipY) PELGRA_NOEXCEPT;

/* ---- Rotation ----------------------------------------------------------- */

/* rotozoomSurfaceXY(src, angle, zoom, zoom, smooth). */
PELGRA_API SDL_Surface *rotozoomSurface(SDL_Surface *src, double angle, double zoom, int smooth) PELGRA_NOEXCEPT;
/* New surface showing src turned counter-clockwise by angle degrees about
 * its centre and zoomed by |zoomX| (at least 0.001) on both axes; the sign
 * of each factor mirrors the source first, without smooth only. Target:
 * the rotozoomSurfaceSizeTrig box; uncovered 32-bit pixels keep SDL's
 * zeroes, 8-bit ones hold the colour key. For |angle| <= 0.001 (and NaN):
 * zoomSurface of the factors. NULL as in the conventions, and when 16.16
 * source positions would overflow (sides of about 32768 pixels). */
PELGRA_API SDL_Surface *rotozoomSurfaceXY(SDL_Surface *src, double angle, double zoomX, double zoomY, int smooth) PELGRA_NOEXCEPT;
/* Fills dst by mapping each pixel back into src in 16.16 steps (sinStep,
 * cosStep) about (centerX, centerY); positions wrap in 32 bits and every
 * read is bounds-tested. Without smooth: the nearest pixel of src mirrored
 * under flipX / flipY, or nothing outside src. With smooth: bilinear, flags
 * ignored, also over a one-pixel band left of and above src. An empty src
 * writes nothing. */
PELGRA_API void transformSurfaceRGBA(SDL_Surface *src, SDL_Surface *dst, int centerX, int centerY, int sinStep, int cosStep, int flipX, int flipY, int smooth) PELGRA_NOEXCEPT;
/* Sets all dst->h x pitch bytes of dst (the bytes past each row too) to
 * the low byte of src's colorkey, then copies the nearest pixel of src
 * wherever the mapping of transformSurfaceRGBA falls inside it. */
PELGRA_API void transformSurfaceY(SDL_Surface *src, SDL_Surface *dst, int centerX, int centerY, int sinStep, int cosStep) PELGRA_NOEXCEPT;

/* ---- Shrink ------------------------------------------------------------- */

/* New surface of (src->w / factorX) x (src->h / factorY) pixels (0 when a
 * factor exceeds the size), each the truncated average of its block of
 * factorX x factorY source pixels; columns and rows past the last whole
 * block are not read. NULL as in the conventions, and for a factor below 1. */
PELGRA_API SDL_Surface *shrinkSurface(SDL_Surface *src, int factorX, int factorY) PELGRA_NOEXCEPT;
/* Fills every pixel of dst with the per-byte average of its block in src.
 * Returns 0, or -1 writing nothing when a factor is below 1 or dst's blocks
 * would reach past src (dst->w x factorX > src->w, likewise for h). */
PELGRA_API int shrinkSurfaceRGBA(SDL_Surface *src, SDL_Surface *dst, int factorX, int factorY) PELGRA_NOEXCEPT;
/* shrinkSurfaceRGBA on 8-bit indices, averaged as numbers. */
PELGRA_API int shrinkSurfaceY(SDL_Surface *src, SDL_Surface *dst, int factorX, int factorY) PELGRA_NOEXCEPT;

PELGRA_END_DECLS

#endif
