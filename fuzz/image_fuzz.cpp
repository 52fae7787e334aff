// SPDX-License-Identifier: Zlib
// The image calls on two fenced surfaces of any format (a source and a
// target, each with slack, guard bytes, a lock offset and a clip
// rectangle): affine transforms through valid and hostile matrices with
// any filter and flags, the matrix helpers on any numbers, scaling with
// any filter number, quarter turns and flips
// (undone again, which must give the source back byte for byte),
// convolution and Sobel of surfaces in place, and of byte images on
// exact-size buffers, in place and beside (which must agree). After each
// call the source must be untouched and the target unchanged outside its
// clip rectangle.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "calls.h"
#include "canvas.h"
#include "pelgra_image.h"
#include "pelgra_vector.h"

namespace {

[[noreturn]] void fail(int call, const char *what)
{
    std::fprintf(stderr, "image, call %d: %s\n", call, what);
    std::abort();
}

struct SurfaceFree {
    void operator()(SDL_Surface *s) const { SDL_FreeSurface(s); }
};

// A turn or flip and its inverse must give the source back; both results
// have its format.
void roundTrip(int call, SDL_Surface *src, SDL_Surface *there, bool swaps, SDL_Surface *(*back)(SDL_Surface *, int),
               int arg)
{
    if (there == nullptr) {
        // Only sizes no surface can hold, and packed pixels (fewer than 8
        // bits a pixel), are refused.
        if (src->w <= 16383 && src->h <= 16383 && src->format->BitsPerPixel >= 8)
            fail(call, "turn or flip of a valid source refused");
        return;
    }
    std::unique_ptr<SDL_Surface, SurfaceFree> first(there);
    if (there->w != (swaps ? src->h : src->w) || there->h != (swaps ? src->w : src->h) ||
        there->format->BitsPerPixel != src->format->BitsPerPixel)
        fail(call, "turn or flip of the wrong size or depth");
    std::unique_ptr<SDL_Surface, SurfaceFree> again(back(there, arg));
    if (again == nullptr || pgcalls::pixelBytes(again.get()) != pgcalls::pixelBytes(src))
        fail(call, "turn or flip not undone byte for byte");
}

// The opposite turn; the negation wraps, as -INT_MIN has no int.
SDL_Surface *unturn(SDL_Surface *s, int quarters) { return pelgra_rotate90(s, int(0u - unsigned(quarters))); }
SDL_Surface *reflip(SDL_Surface *s, int hv) { return pelgra_flip(s, hv & 1, hv & 2); }

Sint16 coefficient(pgfuzz::Input &in)
{
    return in.below(4) == 0 ? Sint16(in.u16()) : Sint16(in.below(61) - 30);
}

int anyInt(pgfuzz::Input &in, int lo, int hi)
{
    return in.below(8) == 0 ? int(in.u32()) : lo + in.below(hi - lo + 1);
}

// A byte image on exact-size buffers: beside and in place must agree.
void bytes(int call, pgfuzz::Input &in, bool sobel)
{
    const int w = in.below(70), h = in.below(40);
    const int kw = in.below(12), kh = in.below(12);
    std::vector<Sint16> k(std::size_t(kw * kh) + 1);
    for (Sint16 &c : k)
        c = coefficient(in);
    const int divisor = anyInt(in, -20, 300), bias = anyInt(in, -100, 100);
    const std::size_t n = std::size_t(w) * std::size_t(h);
    // Heap blocks of exactly n bytes, so that a step past them is caught.
    unsigned char *src = static_cast<unsigned char *>(std::malloc(n + (n == 0)));
    unsigned char *dst = static_cast<unsigned char *>(std::malloc(n + (n == 0)));
    if (src == nullptr || dst == nullptr)
        std::abort();
    pgcalls::fill(src, n, in.u64());
    std::memcpy(dst, src, n);
    const int beside = sobel ? pelgra_sobel(src, dst, w, h) : pelgra_convolve(src, dst, w, h, k.data(), kw, kh, divisor, bias);
    const int inPlace = sobel ? pelgra_sobel(src, src, w, h) : pelgra_convolve(src, src, w, h, k.data(), kw, kh, divisor, bias);
    const bool valid = sobel || (kw >= 1 && kw <= 9 && kh >= 1 && kh <= 9 && divisor != 0);
    if (beside != (valid ? 0 : -1) || inPlace != beside)
        fail(call, "convolution result");
    if (std::memcmp(src, dst, n) != 0)
        fail(call, valid ? "convolution in place differs from beside" : "refused convolution wrote");
    std::free(src);
    std::free(dst);
}

// A matrix: a turn, scale and shift built by the helpers (valid), or six
// doubles of any value.
bool matrixOf(pgfuzz::Input &in, double m[6])
{
    if (in.below(4) == 0) {
        for (int i = 0; i < 6; ++i)
            m[i] = in.real();
        return false;
    }
    double r[6], s[6];
    const double angle = double(Sint16(in.u16())) / 16.0;
    const double sx = double(1 + in.below(256)) / 32.0, sy = double(1 + in.below(256)) / 32.0;
    if (pelgra_matrix_rotate(r, angle, double(in.below(600)) - 50, double(in.below(600)) - 50) != 0 ||
        pelgra_matrix_scale(s, in.below(2) ? sx : -sx, sy) != 0 || pelgra_matrix_compose(m, s, r) != 0)
        fail(0, "matrix helper refused finite arguments");
    m[2] += double(Sint16(in.u16())) / 8.0;
    m[5] += double(Sint16(in.u16())) / 8.0;
    return true;
}

void transform(int n, pgfuzz::Input &in, SDL_Surface *src, SDL_Surface *dst)
{
    double m[6];
    const bool valid = matrixOf(in, m);
    const int filter = in.below(8) == 0 ? int(in.u32()) : in.below(3);
    const int flags = in.below(8) == 0 ? int(in.u32()) : in.below(5) | (in.below(2) ? PELGRA_TRANSFORM_ANTIALIAS : 0);
    SDL_Rect part{in.x(), in.y(), in.u16(), in.u16()};
    const bool whole = in.below(3) == 0;
    const int r = pelgra_transform(src, whole ? nullptr : &part, dst, m, filter, flags);
    if (r != 0 && r != -1)
        fail(n, "transform result");
    const bool known = filter >= 0 && filter <= 2 && (flags & ~0x1FF) == 0 && (flags & 0xFF) <= 4;
    // Packed pixels (fewer than 8 bits a pixel) are refused.
    const bool packed = src->format->BitsPerPixel < 8 || dst->format->BitsPerPixel < 8;
    if (valid && known && !packed && r != 0)
        fail(n, "transform of valid arguments refused");
    // The helpers on any numbers: finite results or a refusal.
    double out[6];
    const double a = in.real(), b = in.real(), c = in.real();
    const int results[] = {pelgra_matrix_invert(out, m), pelgra_matrix_rotate(out, a, b, c),
                           pelgra_matrix_scale(out, a, b), pelgra_matrix_translate(out, b, c),
                           pelgra_matrix_compose(out, m, m)};
    for (const int h : results)
        if (h != 0 && h != -1)
            fail(n, "matrix helper result");
}

void call(int n, pgfuzz::Input &in, pgfuzz::Canvas &source, pgfuzz::Canvas &target)
{
    SDL_Surface *src = source.surface(), *dst = target.surface();
    switch (in.below(9)) {
    case 7:
    case 8: transform(n, in, src, dst); break;
    case 0:
    case 1: {
        const int filter = in.below(16) == 0 ? int(in.u32()) : in.below(8);
        const int r = pelgra_scale(src, dst, filter);
        // Packed pixels (fewer than 8 bits a pixel) are refused.
        const bool packed = src->format->BitsPerPixel < 8 || dst->format->BitsPerPixel < 8;
        if (r != (filter >= 0 && filter <= 7 && !packed ? 0 : -1))
            fail(n, "scale result");
        break;
    }
    case 2: {
        const int quarters = int(in.u32());
        roundTrip(n, src, pelgra_rotate90(src, quarters), (quarters & 1) != 0, unturn, quarters);
        break;
    }
    case 3: {
        const int hv = in.below(4);
        roundTrip(n, src, pelgra_flip(src, hv & 1, hv & 2), false, reflip, hv);
        break;
    }
    case 4: {
        const int kw = 1 + in.below(9), kh = 1 + in.below(9);
        Sint16 k[81];
        for (Sint16 &c : k)
            c = coefficient(in);
        const int divisor = anyInt(in, 1, 200), bias = anyInt(in, -50, 50);
        if (in.below(2) == 0)
            pelgra_convolve_surface(dst, dst, k, kw, kh, divisor, bias);
        else
            pelgra_sobel_surface(dst, dst);
        // Different surfaces of different sizes or formats are refused.
        if ((src->w != dst->w || src->h != dst->h || src->format->BitsPerPixel != dst->format->BitsPerPixel) &&
            pelgra_convolve_surface(src, dst, k, kw, kh, divisor, bias) != -1)
            fail(n, "convolution of unlike surfaces");
        break;
    }
    default: bytes(n, in, in.below(2) == 0); break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    pgfuzz::Input in(data, size);
    pgfuzz::choosePathLevel(in);
    pgfuzz::Canvas source(in);
    pgfuzz::Canvas target(in);
    if (source.surface() == nullptr || target.surface() == nullptr)
        return 0;
    for (int n = 0; n < 6 && !in.empty(); ++n) {
        call(n, in, source, target);
        source.checkUntouched("image", n);
        target.check("image", n);
    }
    return 0;
}
