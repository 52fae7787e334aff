// SPDX-License-Identifier: Zlib
// Shared by the zoom, rotation and shrink tests: ownership of returned
// surfaces, raw pixel access on any surface, and reference versions of the
// rules the library implements, written directly (per pixel, in 64 bits)
// rather than incrementally.
#ifndef PELGRA_TESTS_TRANSFORM_TESTING_H
#define PELGRA_TESTS_TRANSFORM_TESTING_H

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SDL.h"
#include "pelgra_transform.h"
#include "probes.h"
#include "surfaces.h"

namespace pgtest {

struct SurfaceFree {
    void operator()(SDL_Surface *s) const { SDL_FreeSurface(s); }
};
using Owned = std::unique_ptr<SDL_Surface, SurfaceFree>;

// The masks of the 32-bit copy made of other depths.
constexpr Uint32 kCopyMasks[4] = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};

inline const Uint8 *bytesAt(const SDL_Surface *s, int x, int y)
{
    return static_cast<const Uint8 *>(s->pixels) + std::ptrdiff_t(y) * s->pitch +
           std::ptrdiff_t(x) * s->format->BytesPerPixel;
}

// A 32-bit pixel as its memory bytes packed little-endian, or an 8-bit one.
inline Uint32 rawAt(const SDL_Surface *s, int x, int y)
{
    const Uint8 *p = bytesAt(s, x, y);
    Uint32 v = 0;
    for (int i = 0; i < s->format->BytesPerPixel; ++i)
        v |= Uint32(p[i]) << (8 * i);
    return v;
}

// Pixels of a surface in row order, as rawAt gives them.
inline std::vector<Uint32> pixelsOf(const SDL_Surface *s)
{
    std::vector<Uint32> v;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            v.push_back(rawAt(s, x, y));
    return v;
}

// Where two pixel lists of a w-wide image differ, for failure messages.
inline ::testing::AssertionResult samePixels(const std::vector<Uint32> &expected, const std::vector<Uint32> &actual,
                                             int w)
{
    if (expected.size() != actual.size())
        return ::testing::AssertionFailure() << "sizes " << expected.size() << " and " << actual.size();
    int shown = 0;
    ::testing::AssertionResult r = ::testing::AssertionSuccess();
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (expected[i] != actual[i]) {
            if (shown == 0)
                r = ::testing::AssertionFailure();
            if (shown++ < 8)
                r << "(" << i % w << "," << i / w << ") expected " << std::hex << expected[i] << " got "
                  << actual[i] << std::dec << "; ";
        }
    if (shown > 8)
        r << shown << " pixels differ";
    return r;
}

inline int floorShift16(int64_t v) { return int(v >= 0 ? v / 65536 : -((-v + 65535) / 65536)); }

// The bilinear rule on one byte, each step floor((b - a) * f / 65536).
inline int lerpRef(int a, int b, int f) { return a + floorShift16(int64_t(b - a) * f); }
inline Uint32 bilinearRef(Uint32 c00, Uint32 c01, Uint32 c10, Uint32 c11, int fx, int fy)
{
    Uint32 out = 0;
    for (int k = 0; k < 32; k += 8) {
        const int t1 = lerpRef(int(c00 >> k & 0xFF), int(c01 >> k & 0xFF), fx);
        const int t2 = lerpRef(int(c10 >> k & 0xFF), int(c11 >> k & 0xFF), fx);
        out |= Uint32(lerpRef(t1, t2, fy)) << k;
    }
    return out;
}

// The 16.16 source position of target pixel (x, y) of a rotation, straight
// from its formula in 64 bits, then wrapped to 32 bits as the routines do.
struct Position {
    int32_t x, y;
    int whole(int32_t v) const { return v >> 16; }
    int xs() const { return whole(x); }
    int ys() const { return whole(y); }
    int fx() const { return x & 0xFFFF; }
    int fy() const { return y & 0xFFFF; }
};

struct Rotation {
    int centerX, centerY, sinStep, cosStep;
    // Unsigned 64-bit arithmetic: exact modulo 2^64, so its low 32 bits are
    // the wrapped 32-bit result for any arguments.
    Position at(int sw, int sh, int dw, int dh, int x, int y) const
    {
        const uint64_t dx = uint64_t(int64_t(x) - centerX), dy = uint64_t(int64_t(y) - centerY);
        const uint64_t c = uint64_t(int64_t(cosStep)), s = uint64_t(int64_t(sinStep));
        const uint64_t X = uint64_t(int64_t(sw) - dw) * 32768 + uint64_t(int64_t(centerX)) * 65536 + dx * c - dy * s;
        const uint64_t Y = uint64_t(int64_t(sh) - dh) * 32768 + uint64_t(int64_t(centerY)) * 65536 + dx * s + dy * c;
        return Position{int32_t(uint32_t(X)), int32_t(uint32_t(Y))};
    }
};

// A 32-bit surface made by SDL from any source, as the library's copy of
// depths other than 32 and 8 is made.
inline Owned convertedCopy(SDL_Surface *src)
{
    Owned copy(SDL_CreateRGBSurface(SDL_SWSURFACE, src->w, src->h, 32, kCopyMasks[0], kCopyMasks[1], kCopyMasks[2],
                                    kCopyMasks[3]));
    SDL_BlitSurface(src, nullptr, copy.get(), nullptr);
    return copy;
}

inline bool hasMasks(const SDL_Surface *s, const Uint32 (&m)[4])
{
    const SDL_PixelFormat *f = s->format;
    return f->BitsPerPixel == 32 && f->Rmask == m[0] && f->Gmask == m[1] && f->Bmask == m[2] && f->Amask == m[3];
}

// The settings every result carries: SDL_SRCALPHA with alpha 255 on 32
// bits; on 8 bits the source's colour key, enabled, and its palette.
inline ::testing::AssertionResult hasResultSettings(const SDL_Surface *result, const SDL_Surface *source)
{
    const SDL_PixelFormat *f = result->format;
    if (f->BitsPerPixel == 32) {
        if ((result->flags & SDL_SRCALPHA) == 0 || f->alpha != 255)
            return ::testing::AssertionFailure() << "no SDL_SRCALPHA 255";
        return ::testing::AssertionSuccess();
    }
    // As this SDL keys a fresh surface with the library's call: SDL 1.2s
    // differ in the flags they keep and the keys they accept.
    const KeyResult want = colorKeyOnFreshSurface(SDL_SRCCOLORKEY | SDL_RLEACCEL, source->format->colorkey);
    if ((result->flags & (SDL_SRCCOLORKEY | SDL_RLEACCELOK)) != want.flags || f->colorkey != want.key)
        return ::testing::AssertionFailure() << "colour key not set to " << source->format->colorkey;
    const SDL_Palette *a = f->palette, *b = source->format->palette;
    if (a->ncolors != b->ncolors || std::memcmp(a->colors, b->colors, sizeof(SDL_Color) * b->ncolors) != 0)
        return ::testing::AssertionFailure() << "palette not copied";
    return ::testing::AssertionSuccess();
}

} // namespace pgtest

#endif
