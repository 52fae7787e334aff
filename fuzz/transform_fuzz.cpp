// SPDX-License-Identifier: Zlib
// Zoom, rotation and shrink of a source of any format, with factors and
// angles of any double (NaN, infinities, 1e300, -0.0 ...) and shrink
// factors of any int; the size functions on any sizes; and the inner
// routines into caller-made targets with slack after each row. The source
// must come back unchanged and unlocked; every result must be NULL or a
// surface of the size the size functions give, at most 256 MiB, whose
// first and last bytes are readable.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "calls.h"
#include "canvas.h"
#include "pelgra_transform.h"

namespace {

// Results above kQuick bytes and up to the library's limit are valid but
// slow to fill at fuzzing speed: such calls are left out (the test suite
// makes them). Beyond the limit they must be refused, which is quick, and
// are made.
constexpr int64_t kQuick = int64_t(256) << 10, kLimit = int64_t(256) << 20;

// A result of w x h pixels of bpp bytes (rows padded to 4 bytes, as SDL
// does).
bool slow(int w, int h, int bpp)
{
    const double bytes = (double(w) * bpp + 3.0) * double(h);
    return bytes > double(kQuick) && bytes <= double(kLimit + (int64_t(1) << 20));
}

[[noreturn]] void fail(int call, const char *what, int w, int h)
{
    std::fprintf(stderr, "transform, call %d: %s (%d x %d)\n", call, what, w, h);
    std::abort();
}

// Checks a surface-making call's result and frees it. Every pixel byte
// lies between the first and the last, which the sanitizer sees touched.
void result(int call, SDL_Surface *r, int w, int h)
{
    if (r == nullptr)
        return;
    if (r->w != w || r->h != h)
        fail(call, "result size differs from the size functions'", r->w, r->h);
    const int bpp = r->format->BitsPerPixel;
    if ((bpp != 32 && bpp != 8) || int64_t(r->pitch) * r->h > kLimit || r->pitch < r->w * (bpp / 8))
        fail(call, "result format or pitch", r->w, r->h);
    if (r->w > 0 && r->h > 0) {
        if (r->pixels == nullptr)
            fail(call, "result without pixels", r->w, r->h);
        const volatile Uint8 *p = static_cast<const Uint8 *>(r->pixels);
        (void)p[0];
        (void)p[std::ptrdiff_t(r->pitch) * r->h - 1];
    }
    SDL_FreeSurface(r);
}

// A caller-made target for the inner routines: 8 or 32 bits, 0 to 64
// pixels a side, over an exact-size block with slack after each row.
class Target {
public:
    Target(pgfuzz::Input &in, int bits) : bpp_(bits / 8)
    {
        w_ = in.below(65);
        h_ = in.below(65);
        pitch_ = w_ * bpp_ + in.below(5);
        bytes_ = std::size_t(pitch_) * std::size_t(h_);
        block_ = static_cast<Uint8 *>(std::malloc(bytes_ == 0 ? 1 : bytes_));
        if (block_ == nullptr)
            return;
        pgcalls::fill(block_, bytes_, in.u32());
        snap_.assign(block_, block_ + bytes_);
        s_ = bits == 32 ? SDL_CreateRGBSurfaceFrom(block_, w_, h_, 32, pitch_, 0xFF, 0xFF00, 0xFF0000, 0xFF000000)
                        : SDL_CreateRGBSurfaceFrom(block_, w_, h_, 8, pitch_, 0, 0, 0, 0);
    }
    ~Target()
    {
        if (s_ != nullptr)
            SDL_FreeSurface(s_);
        std::free(block_);
    }
    Target(const Target &) = delete;
    Target &operator=(const Target &) = delete;

    SDL_Surface *get() const { return s_; }
    bool slackUnchanged() const
    {
        for (int y = 0; y < h_; ++y) {
            const std::size_t from = std::size_t(y) * pitch_ + std::size_t(w_) * bpp_, to = std::size_t(y + 1) * pitch_;
            if (from < to && std::memcmp(block_ + from, snap_.data() + from, to - from) != 0)
                return false;
        }
        return true;
    }

private:
    SDL_Surface *s_ = nullptr;
    Uint8 *block_ = nullptr;
    std::size_t bytes_ = 0;
    int w_ = 0, h_ = 0, bpp_, pitch_ = 0;
    std::vector<Uint8> snap_;
};

int factor(pgfuzz::Input &in)
{
    if (in.below(4) != 0)
        return 1 + in.below(9);
    const int picks[] = {0, -1, INT32_MIN, INT32_MAX, 512, 513, 100000};
    return picks[in.below(7)];
}

// One call; false when its result is one the function cannot give.
bool call(pgfuzz::Input &in, SDL_Surface *src, int n)
{
    const int w = src->w, h = src->h, bits = src->format->BitsPerPixel;
    const int resultBytes = bits == 8 ? 1 : 4;
    const int op = in.below(9);
    switch (op) {
    case 0:
    case 1: {
        const double zx = in.real();
        // rotozoomSurface is rotozoomSurfaceXY with the same factor twice.
        const bool twice = op == 1 && in.below(2) == 0;
        const double zy = twice ? zx : in.real();
        const int smooth = in.below(2);
        int ew, eh;
        zoomSurfaceSize(w, h, std::fabs(zx), std::fabs(zy), &ew, &eh);
        if (ew < 1 || eh < 1)
            fail(n, "zoomSurfaceSize below 1", ew, eh);
        if (slow(ew, eh, resultBytes))
            return true;
        if (op == 0) {
            result(n, zoomSurface(src, zx, zy, smooth), ew, eh);
            return true;
        }
        // rotozoomSurfaceXY zooms without turning for |angle| <= 0.001 and NaN.
        const double angle = in.real();
        if (std::fabs(angle) > 0.001) {
            const double z = std::fabs(zx) >= 0.001 ? std::fabs(zx) : 0.001;
            rotozoomSurfaceSize(w, h, angle, z, &ew, &eh);
            if (ew < 2 || eh < 2 || ew % 2 != 0 || eh % 2 != 0)
                fail(n, "rotated size not even and at least 2", ew, eh);
            if (slow(ew, eh, resultBytes))
                return true;
        }
        result(n, twice ? rotozoomSurface(src, angle, zx, smooth) : rotozoomSurfaceXY(src, angle, zx, zy, smooth), ew, eh);
        return true;
    }
    case 2: {
        const int fx = factor(in), fy = factor(in);
        SDL_Surface *r = shrinkSurface(src, fx, fy);
        if (fx < 1 || fy < 1) {
            if (r != nullptr)
                fail(n, "shrink by a factor below 1", fx, fy);
            return true;
        }
        result(n, r, w / fx, h / fy);
        return true;
    }
    case 3: {
        // The size functions on any sizes, factors and angles.
        const int sw = int(in.u32()), sh = int(in.u32());
        const double a = in.real(), zx = in.real(), zy = in.real();
        int zw, zh, rw, rh, xw, xh;
        double c, s;
        zoomSurfaceSize(sw, sh, zx, zy, &zw, &zh);
        rotozoomSurfaceSizeTrig(sw, sh, a, zx, zy, &rw, &rh, &c, &s);
        rotozoomSurfaceSizeXY(sw, sh, a, zx, zy, &xw, &xh);
        return zw >= 1 && zh >= 1 && rw >= 2 && rh >= 2 && rw % 2 == 0 && rh % 2 == 0 && xw == rw && xh == rh;
    }
    default: {
        // The inner routines, into a caller-made target of the source's
        // depth, with the source locked as their callers must.
        if (bits != 32 && bits != 8)
            return true;
        Target t(in, bits);
        if (t.get() == nullptr)
            return true;
        const int flipX = in.below(2), flipY = in.below(2), smooth = in.below(2);
        bool ok = true, keepsSlack = true;
        SDL_Surface *d = t.get();
        pgcalls::Locked lock(src);
        switch (op) {
        case 4:
            ok = (bits == 32 ? zoomSurfaceRGBA(src, d, flipX, flipY, smooth) : zoomSurfaceY(src, d, flipX, flipY)) == 0;
            break;
        case 5:
        case 6: {
            const int cx = op == 5 ? d->w / 2 : int(in.u32()), cy = op == 5 ? d->h / 2 : int(in.u32());
            const double angle = in.real() * 0.017453292519943295;
            const double z = double(1 + in.below(400)) / 64.0;
            const int sinStep = std::isfinite(angle) ? int(65536.0 * std::sin(angle) / z) : int(in.u32());
            const int cosStep = std::isfinite(angle) ? int(65536.0 * std::cos(angle) / z) : int(in.u32());
            if (bits == 32)
                transformSurfaceRGBA(src, d, cx, cy, sinStep, cosStep, flipX, flipY, smooth);
            else
                transformSurfaceY(src, d, cx, cy, sinStep, cosStep);
            keepsSlack = bits == 32;
            break;
        }
        default: {
            const int fx = factor(in), fy = factor(in);
            const bool fits = fx >= 1 && fy >= 1 && int64_t(d->w) * fx <= w && int64_t(d->h) * fy <= h;
            const int r = bits == 32 ? shrinkSurfaceRGBA(src, d, fx, fy) : shrinkSurfaceY(src, d, fx, fy);
            ok = r == (fits ? 0 : -1);
            break;
        }
        }
        if (keepsSlack && !t.slackUnchanged())
            fail(n, "inner routine wrote past a target row's last pixel", d->w, d->h);
        return ok;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    pgfuzz::Input in(data, size);
    pgfuzz::choosePathLevel(in);
    pgfuzz::Canvas source(in);
    if (source.surface() == nullptr)
        return 0;
    for (int n = 0; n < 8 && !in.empty(); ++n) {
        if (!call(in, source.surface(), n))
            source.fail("transform", n, "result the function cannot give", 0);
        source.checkUntouched("transform", n);
    }
    return 0;
}
