// SPDX-License-Identifier: Zlib
// Internals shared by zoom, rotation and shrink: the pixel records, the
// working source and target of a surface-making call, the saturating
// double-to-int conversion and the bilinear channel rule.
//
// Bilinear channel rule: each of the four bytes of a 32-bit pixel is
// interpolated on its own, along the row on both rows first, then between
// the rows, with fractions fx, fy in units of 1/65536:
//   t1 = c00 + ((c01 - c00) * fx >> 16)
//   t2 = c10 + ((c11 - c10) * fx >> 16)
//   result = t1 + ((t2 - t1) * fy >> 16)
// The products are signed and >> is an arithmetic shift, so each step
// rounds toward minus infinity: from 10 toward 9 at half weight gives 9,
// and so does 9 toward 10. Each value lies between its two inputs, so no
// clamping is needed; alpha is not premultiplied.
#ifndef PELGRA_TRANSFORM_TRANSFORM_P_H
#define PELGRA_TRANSFORM_TRANSFORM_P_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/fixed_p.h"
#include "core/memory_p.h"
#include "pelgra_transform.h"

namespace pelgra {

// ---- Pixel records -------------------------------------------------------

// One 32-bit pixel as its four bytes in memory order. The routines never
// look at the masks; the names follow the layout of the 32-bit copy made
// for other depths (red in the lowest byte).
struct ColorRGBA {
    Uint8 r, g, b, a;
};

// One 8-bit pixel: a palette index, copied or averaged as a number.
typedef Uint8 ColorY;

// Pixel addresses (core/memory_p.h): 32-bit pixels whatever the format
// says, as the routines are only handed 32- and 8-bit surfaces. Surfaces
// made with SDL_CreateRGBSurfaceFrom may have any alignment, hence memcpy.
inline Uint8 *pixelRGBA(const SDL_Surface *s, int32_t x, int32_t y) { return pixelAddress(s, x, y, 4); }

inline ColorRGBA loadRGBA(const SDL_Surface *s, int32_t x, int32_t y)
{
    ColorRGBA c;
    std::memcpy(&c, pixelRGBA(s, x, y), 4);
    return c;
}

inline void storeRGBA(SDL_Surface *s, int32_t x, int32_t y, ColorRGBA c)
{
    std::memcpy(pixelRGBA(s, x, y), &c, 4);
}

inline ColorY *pixelY(const SDL_Surface *s, int32_t x, int32_t y) { return pixelAddress(s, x, y, 1); }

// ---- Numbers -------------------------------------------------------------

// The lower limit of a zoom factor. Factors below it, and NaN, count as it.
constexpr double kMinZoom = 0.001;

// Truncation toward zero into int32_t that saturates at the ends of the
// range instead of being undefined there; NaN gives 0.
inline int32_t truncToInt(double v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483648.0)
        return INT32_MAX;
    if (v <= -2147483649.0)
        return INT32_MIN;
    return int32_t(v);
}

inline Uint8 bilinearChannel(int32_t c00, int32_t c01, int32_t c10, int32_t c11, int32_t fx, int32_t fy)
{
    const int32_t t1 = c00 + ((c01 - c00) * fx >> 16);
    const int32_t t2 = c10 + ((c11 - c10) * fx >> 16);
    return Uint8(t1 + ((t2 - t1) * fy >> 16));
}

// The second index of a bilinear pair along an axis of `size` pixels: i + 1
// where it has weight (fraction != 0) and exists, otherwise i itself. A
// neighbour of weight 0 is not read, and a source one pixel wide or high
// has none.
inline int32_t nextIndex(int32_t i, int32_t fraction, int32_t size)
{
    return fraction != 0 && i + 1 < size ? i + 1 : i;
}

inline ColorRGBA bilinear(ColorRGBA c00, ColorRGBA c01, ColorRGBA c10, ColorRGBA c11, int32_t fx, int32_t fy)
{
    return ColorRGBA{bilinearChannel(c00.r, c01.r, c10.r, c11.r, fx, fy),
                     bilinearChannel(c00.g, c01.g, c10.g, c11.g, fx, fy),
                     bilinearChannel(c00.b, c01.b, c10.b, c11.b, fx, fy),
                     bilinearChannel(c00.a, c01.a, c10.a, c11.a, fx, fy)};
}

// ---- Surfaces of one call ------------------------------------------------

// No surface whose pixels take more than this is created: a hostile factor
// fails at once instead of filling gigabytes.
constexpr int64_t kMaxSurfaceBytes = int64_t(256) << 20;

// The surfaces of one surface-making call, released on every way out:
// - open(): the working source; false for NULL or a negative size. 32- and
//   8-bit sources are used as they are; any other depth is blitted into a
//   temporary 32-bit surface with red in the lowest byte, so SDL's colour
//   key and alpha rules apply to the copy.
// - start(): the target, with the working source's masks (32 bits) or a
//   palette (8 bits); then the working source is locked, whatever
//   SDL_MUSTLOCK says, and an 8-bit target gets the source's palette.
// - finish(): SDL_SRCALPHA with alpha 255 on a 32-bit target, the source's
//   colour key (always enabled, with RLE) on an 8-bit one; unlock, free the
//   temporary and hand the target over.
// When a step fails, or finish() is never reached, the destructor unlocks
// and frees whatever exists.
class WorkingSurfaces {
public:
    WorkingSurfaces() = default;
    ~WorkingSurfaces();
    WorkingSurfaces(const WorkingSurfaces &) = delete;
    WorkingSurfaces &operator=(const WorkingSurfaces &) = delete;

    bool open(SDL_Surface *src);
    bool start(int width, int height);
    SDL_Surface *finish();

    SDL_Surface *source() const { return source_; }
    SDL_Surface *target() const { return target_; }
    // The 32-bit path; otherwise the 8-bit one.
    bool wide() const { return source_->format->BitsPerPixel == 32; }

private:
    void release();

    SDL_Surface *source_ = nullptr;
    SDL_Surface *temporary_ = nullptr;
    SDL_Surface *target_ = nullptr;
    bool locked_ = false;
};

// ---- Rotation ------------------------------------------------------------

// The source position of target pixel (0, 0) of a rotation, and the steps,
// as wrapping 32-bit values (rotate.cpp has the mapping).
struct Mapping {
    Uint32 x0, y0, cosStep, sinStep;

    Mapping(int32_t sw, int32_t sh, int32_t dw, int32_t dh, int32_t centerX, int32_t centerY, int32_t sinStep_,
            int32_t cosStep_)
        : cosStep(Uint32(cosStep_)), sinStep(Uint32(sinStep_))
    {
        const Uint32 cx = Uint32(centerX), cy = Uint32(centerY);
        x0 = (Uint32(sw) - Uint32(dw)) * 32768u + cx * 65536u - cx * cosStep + cy * sinStep;
        y0 = (Uint32(sh) - Uint32(dh)) * 32768u + cy * 65536u - cx * sinStep - cy * cosStep;
    }
};

// One target pixel of the 32-bit rotation at source position (X, Y), stored
// at out or, where the rules write nothing there, left alone.
void rotateNearestPixel(const SDL_Surface *src, Uint8 *out, Uint32 X, Uint32 Y, bool flipX, bool flipY);
void rotateSmoothPixel(const SDL_Surface *src, Uint8 *out, Uint32 X, Uint32 Y);

// The plain zoom of an opened working source by magnitudes zoomX, zoomY
// (mirrored where flipX, flipY): zoomSurface after its sign handling, also
// the non-rotating path of the rotation.
SDL_Surface *zoomWorkingSource(WorkingSurfaces &work, double zoomX, double zoomY, bool flipX, bool flipY,
                               bool smooth);

} // namespace pelgra

#endif
