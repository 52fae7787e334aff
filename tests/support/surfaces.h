// SPDX-License-Identifier: Zlib
// Test surfaces: real SDL surfaces over buffers the test owns, filled with
// random bytes (also the bits no mask covers and the slack after each row),
// so that every byte a draw must not touch can be checked afterwards.
#ifndef PELGRA_TESTS_SURFACES_H
#define PELGRA_TESTS_SURFACES_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "SDL.h"
#include "core/splitmix64_p.h"

namespace pgtest {

// splitmix64: the same sequence on every compiler and library.
class Rng {
public:
    explicit Rng(uint64_t seed) : gen_(seed) {}
    uint64_t next() { return gen_.next(); }
    uint32_t u32() { return uint32_t(next() >> 32); }
    uint8_t u8() { return uint8_t(next() >> 56); }
    // Uniform in lo..hi inclusive.
    int32_t range(int32_t lo, int32_t hi)
    {
        return lo + int32_t(next() % uint64_t(int64_t(hi) - lo + 1));
    }
    // Any Sint16, half of the time one of the values where faults hide.
    int16_t hostile16(int32_t edgeA = 0, int32_t edgeB = 0);

private:
    pelgra::SplitMix64 gen_;
};

struct Format {
    const char *name;
    int bits;
    Uint32 rmask, gmask, bmask, amask;
};

// The formats every drawing test runs on: 8-bit palette, 565, 1555, 4444,
// 24-bit in both orders, 32-bit with alpha on top, alpha at the bottom, and
// without alpha.
const std::vector<Format> &allFormats();
// Formats SDL packs several pixels into a byte, most significant bits first
// (1, 2 and 4 bits per pixel over palettes of 2, 4 and 16 colours, as far
// as the SDL at hand makes them): drawing writes nothing on them.
const std::vector<Format> &packedFormats();
const Format &formatNamed(const std::string &name);

struct SurfaceOptions {
    int slack = 3;          // bytes after each row's last pixel
    bool mustLock = false;  // make SDL_MUSTLOCK hold (see below)
    bool randomFill = true; // otherwise zero-filled
};

// The options of a surface that must be locked, the others as default.
inline SurfaceOptions mustLock()
{
    SurfaceOptions opt;
    opt.mustLock = true;
    return opt;
}

// A surface whose pixels live in a buffer with random guard bytes before the
// first row and after the last one. With mustLock, SDL_MUSTLOCK holds and
// the rows are reachable only under a lock taken through SDL_LockSurface
// (lockcheck.h): a writer that forgets to lock lands in the guard bytes
// before the first row, where the checks see it, on every SDL 1.2.
class TestSurface {
public:
    TestSurface(const Format &fmt, int w, int h, uint64_t seed, SurfaceOptions opt = {});
    ~TestSurface();
    TestSurface(const TestSurface &) = delete;
    TestSurface &operator=(const TestSurface &) = delete;

    SDL_Surface *get() const { return surface_; }
    operator SDL_Surface *() const { return surface_; }
    int bpp() const { return bpp_; }
    int w() const { return w_; }
    int h() const { return h_; }
    int pitch() const { return pitch_; }
    // Locks held on a must-lock surface (-1 for the others).
    int lockDepth() const;

    void setClip(int x, int y, int w, int h);  // through SDL_SetClipRect
    void setClipRaw(Sint16 x, Sint16 y, Uint16 w, Uint16 h);  // unintersected

    // Raw pixel value at (x, y), little-endian bytes for 3-byte pixels.
    Uint32 pixel(int x, int y) const;
    void setPixel(int x, int y, Uint32 v);
    void fillPixels(Uint32 v);  // every pixel, not the slack
    Uint8 *row(int y) const { return rows_ + std::ptrdiff_t(y) * pitch_; }

    // Remembers every byte of the buffer.
    void snapshot();
    // Pixels whose bytes differ from the snapshot, in row order.
    std::vector<std::pair<int, int>> changedPixels() const;
    // True when no byte outside the pixels of r (guards, slack, pixels
    // outside r) differs from the snapshot.
    ::testing::AssertionResult unchangedOutside(const SDL_Rect &r) const;
    ::testing::AssertionResult unchangedOutsideClip() const { return unchangedOutside(surface_->clip_rect); }
    ::testing::AssertionResult unchanged() const;

private:
    static constexpr int kGuard = 64;
    SDL_Surface *surface_ = nullptr;
    std::vector<Uint8> buffer_;
    std::vector<Uint8> snap_;
    Uint8 *rows_ = nullptr;
    int w_, h_, bpp_, pitch_;
};

// A pixel value for an opaque colour on a format, as SDL maps it.
Uint32 mapRGBA(SDL_Surface *s, Uint8 r, Uint8 g, Uint8 b, Uint8 a);

// d + floor((s - d) * a / 256): the blend in a channel's own units.
inline int blendRef(int d, int s, int a) { return d + ((s - d) * a >> 8); }

std::string describe(const std::vector<std::pair<int, int>> &pixels);

// True when two surfaces of the same size hold the same value in every pixel
// (an oracle drawn on a copy against the shape under test).
::testing::AssertionResult samePixels(const TestSurface &a, const TestSurface &b);

// Pixel values in row order, as pixel() gives them.
std::vector<Uint32> pixelsOf(const TestSurface &s);

// The hostile-draw guard of a drawing family: a w x h surface of every
// format, seeded from rng and with mustLock on every other one (the first
// when lockFirst), takes `calls` calls of draw(s, i), which sets the clip,
// draws and asserts that nothing outside the clip changed. The surface is
// snapshotted after each call; a fatal failure ends the run.
template <class Draw>
void guardEveryFormat(Rng &rng, int w, int h, bool lockFirst, int calls, Draw draw)
{
    const auto &formats = allFormats();
    for (std::size_t f = 0; f < formats.size(); ++f) {
        SCOPED_TRACE(formats[f].name);
        SurfaceOptions opt;
        opt.mustLock = (f % 2 == 0) == lockFirst;
        TestSurface s(formats[f], w, h, rng.next(), opt);
        for (int i = 0; i < calls; ++i) {
            draw(s, i);
            if (::testing::Test::HasFatalFailure())
                return;
            s.snapshot();
        }
    }
}

// n random vertices for a w x h surface: near it, or hostile (Rng::hostile16
// around the clip rectangle's edges) one time in three, or always when wild.
void randomVertices(Rng &rng, const SDL_Rect &clip, int w, int h, int n, bool wild, std::vector<Sint16> &vx,
                    std::vector<Sint16> &vy);

} // namespace pgtest

#endif
