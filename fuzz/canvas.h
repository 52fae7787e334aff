// SPDX-License-Identifier: Zlib
// The surface a drawing fuzz target draws on, decoded from the front of
// the input: 1 to 4 bytes per pixel with common or random channel masks
// (random palettes at 8 bits), or 1, 2 or 4 bits per pixel packed into
// bytes (on which nothing may change), up to 512 x 512 pixels, slack after
// each row, a lock check (tests/support/lockcheck.h: SDL_MUSTLOCK holds and
// a write made without the lock lands in the guard before the rows), random starting
// bytes and a clip rectangle set through SDL_SetClipRect. The rows sit
// between guard bytes; under AddressSanitizer the last row ends the heap
// block, so that a write past it is caught at once.
#ifndef PELGRA_FUZZ_CANVAS_H
#define PELGRA_FUZZ_CANVAS_H

#include <cstddef>
#include <vector>

#include "SDL.h"
#include "input.h"

namespace pgfuzz {

// Lowers the library's fast-path level to one picked by the input's first
// byte (reference, scalar, SSE2 or AVX2, never above what the CPU runs), so
// that every level meets every input.
void choosePathLevel(Input &in);

class Canvas {
public:
    // Decodes the surface and points the input's coordinates at its clip
    // rectangle. surface() is null when SDL refuses the format.
    explicit Canvas(Input &in);
    ~Canvas();
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;

    SDL_Surface *surface() const { return surface_; }
    long area() const { return long(w_) * h_; }

    // Aborts with a report unless everything but the pixels of the clip
    // rectangle is as decoded: guard bytes, row slack, pixels outside the
    // clip, the palette, the clip rectangle, and the lock released.
    void check(const char *target, int call) const;
    // As check, with no byte allowed to change: for calls that only read.
    void checkUntouched(const char *target, int call) const;

    [[noreturn]] void fail(const char *target, int call, const char *what, long at) const;

private:
    void compare(const char *target, int call, bool wholeSurface) const;

    SDL_Surface *surface_ = nullptr;
    unsigned char *block_ = nullptr;
    std::size_t blockSize_ = 0, lead_ = 0;
    void *pixelsAtRest_ = nullptr;
    int w_ = 0, h_ = 0, bpp_ = 0, depth_ = 0, pitch_ = 0;
    SDL_Rect clip_{};
    std::vector<unsigned char> snap_;
    std::vector<SDL_Color> palette_;
};

// The body of a drawing target: picks the path level and decodes a canvas,
// then makes calls on it
// until the input ends or a budget that keeps one input quick is spent,
// checking the canvas after each. call(surface) returns false for a result
// the function cannot give.
template <class Call>
void drawCalls(const char *target, Input &in, Call call)
{
    choosePathLevel(in);
    Canvas canvas(in);
    if (canvas.surface() == nullptr)
        return;
    const int budget = canvas.area() <= 64 * 64 ? 64 : 12;
    // A heavy call's work grows with the rows it can draw on.
    in.allowHeavy(canvas.surface()->clip_rect.h > 64 ? 1 : 2);
    for (int n = 0; n < budget && !in.empty(); ++n) {
        if (!call(canvas.surface()))
            canvas.fail(target, n, "result the function cannot give", 0);
        canvas.check(target, n);
    }
}

} // namespace pgfuzz

#endif
