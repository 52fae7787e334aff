// SPDX-License-Identifier: Zlib
// The fast paths of the image family against their reference paths:
// convolution and Sobel edges of byte images (beside and in place, on
// buffers that end where their memory ends) and of surfaces of every byte
// layout (clip rectangles, row slack, any alignment), with kernels of every
// size, coefficients, divisors and biases up to their extremes; and the
// separable scalers and the affine transform from every 32-bit layout into
// targets of every format, up and down by any factor or through any map,
// from sources that end where their memory ends, into random clip
// rectangles. Each case
// runs at the reference level and at every level this CPU has, and the
// whole target buffer must be equal. Case n is seeded with n;
// PELGRA_FASTPATH_CASE=n runs just that case.
#include <algorithm>
#include <climits>
#include <cstring>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "fastpath_harness.h"
#include "filters/convolve_simd_p.h"
#include "pelgra_image.h"
#include "pelgra_vector.h"
#include "transform/affine_simd_p.h"
#include "transform/scale_p.h"

using namespace pgtest;

namespace {

struct Kernel {
    int kw, kh, divisor, bias;
    std::vector<Sint16> k;
};

Kernel randomKernel(Rng &rng)
{
    Kernel c;
    c.kw = rng.range(1, 9);
    c.kh = rng.range(1, 9);
    c.k.resize(std::size_t(c.kw * c.kh));
    // Wild kernels reach the ends of the coefficients' range; small ones
    // keep every sum within 16 bits, signed as edge kernels or unsigned up
    // to 65535 as blurs.
    const int kind = rng.range(0, 4);
    const int blur = 257 / (c.kw * c.kh);
    int sum = 0;
    for (Sint16 &v : c.k) {
        const int pick = rng.range(0, 15);
        v = kind == 0 && pick == 0   ? INT16_MIN
            : kind == 0 && pick == 1 ? INT16_MAX
            : kind == 1              ? Sint16(rng.range(-2, 3))
            : kind == 2              ? Sint16(rng.range(0, blur))
                                     : Sint16(rng.range(-40, 60));
        sum += v;
    }
    switch (rng.range(0, 7)) {
    case 0: c.divisor = INT_MIN; break;
    case 1: c.divisor = INT_MAX; break;
    case 2: c.divisor = 1 << rng.range(0, 12); break;
    case 3: c.divisor = -(1 << rng.range(0, 12)); break;
    case 4: c.divisor = sum != 0 ? sum : 1; break;
    default: c.divisor = rng.range(1, 3) == 1 ? -rng.range(1, 999) : rng.range(1, 999); break;
    }
    const int pick = rng.range(0, 9);
    c.bias = pick == 0 ? INT_MIN : pick == 1 ? INT_MAX : rng.range(-300, 300);
    return c;
}

std::string describe(const Kernel &c)
{
    std::ostringstream os;
    os << c.kw << "x" << c.kh << " / " << c.divisor << " + " << c.bias;
    return os.str();
}

// Random bytes with runs, so that flat areas and edges both occur.
void randomBytes(Rng &rng, Uint8 *p, std::size_t n)
{
    Uint8 last = rng.u8();
    for (std::size_t i = 0; i < n; ++i)
        p[i] = last = rng.range(0, 2) == 0 ? last : rng.u8();
}

// One byte-image call at a level: beside (src and dst apart) or in place;
// the result and the target bytes.
struct Outcome {
    int result;
    std::vector<Uint8> bytes;
    bool operator==(const Outcome &o) const { return result == o.result && bytes == o.bytes; }
};

Outcome runBytes(PathLevel level, const std::vector<Uint8> &image, int w, int h, const Kernel *k, bool inPlace)
{
    LevelScope scope(level);
    // Heap blocks of exactly the image's size.
    std::vector<Uint8> src(image), dst(image.size());
    std::memset(dst.data(), 0xA5, dst.size());
    unsigned char *out = inPlace ? src.data() : dst.data();
    const int r = k != nullptr ? pelgra_convolve(src.data(), out, w, h, k->k.data(), k->kw, k->kh, k->divisor, k->bias)
                               : pelgra_sobel(src.data(), out, w, h);
    return Outcome{r, inPlace ? src : dst};
}

void byteCases(const char *salt, bool sobel)
{
    const std::vector<PathLevel> levels = fastLevels();
    forEachCase(salt, underValgrind() ? kCases / 2 : kCases, [&](long n, Rng &rng) {
        const int w = rng.range(1, 70), h = rng.range(1, rng.range(0, 7) == 0 ? 12 : 4);
        const Kernel k = randomKernel(rng);
        std::vector<Uint8> image(std::size_t(w) * std::size_t(h));
        randomBytes(rng, image.data(), image.size());
        const bool inPlace = rng.range(0, 3) == 0;
        const Kernel *kernel = sobel ? nullptr : &k;
        const Outcome expected = runBytes(PathLevel::Reference, image, w, h, kernel, inPlace);
        for (PathLevel level : levels)
            if (!(runBytes(level, image, w, h, kernel, inPlace) == expected)) {
                ADD_FAILURE() << salt << " case " << n << " at level " << int(level) << ": " << w << "x" << h
                              << (inPlace ? " in place " : " ") << (sobel ? "" : describe(k));
                return false;
            }
        return true;
    });
}

const Format &byteFormat(long n)
{
    static const char *const names[] = {"argb8888", "rgba8888", "xrgb8888", "rgb888", "bgr888"};
    return formatNamed(names[n % 5]);
}

void surfaceCases(const char *salt, bool sobel)
{
    const std::vector<PathLevel> levels = fastLevels();
    forEachCase(salt, kCases / 4, [&](long n, Rng &rng) {
        Format fmt = byteFormat(n);
        // Now and then a 32-bit layout with fewer channels.
        if (fmt.bits == 32 && rng.range(0, 3) == 0)
            fmt.gmask = fmt.amask = 0;
        const int w = rng.range(1, 40), h = rng.range(1, 4);
        const Kernel k = randomKernel(rng);
        Canvas src(fmt, w, h, rng.range(0, 3) == 0 ? 0 : rng.range(1, 5), rng.range(0, 31), rng);
        Canvas dst(fmt, w, h, rng.range(0, 3) == 0 ? 0 : rng.range(1, 5), rng.range(0, 31), rng);
        const bool inPlace = rng.range(0, 3) == 0;
        SDL_Surface *to = inPlace ? src.get() : dst.get();
        SDL_Rect clip{Sint16(rng.range(-3, w)), Sint16(rng.range(-3, h)), Uint16(rng.range(0, w + 3)),
                      Uint16(rng.range(0, h + 3))};
        if (rng.range(0, 2) == 0)
            SDL_SetClipRect(to, &clip);
        const auto run = [&](PathLevel level) {
            LevelScope scope(level);
            src.reset();
            dst.reset();
            const int r = sobel ? pelgra_sobel_surface(src.get(), to)
                                : pelgra_convolve_surface(src.get(), to, k.k.data(), k.kw, k.kh, k.divisor, k.bias);
            return Outcome{r, inPlace ? src.bytes() : dst.bytes()};
        };
        const Outcome expected = run(PathLevel::Reference);
        for (PathLevel level : levels)
            if (!(run(level) == expected)) {
                ADD_FAILURE() << salt << " case " << n << " at level " << int(level) << ": " << fmt.name << " " << w
                              << "x" << h << (inPlace ? " in place " : " ") << (sobel ? "" : describe(k));
                return false;
            }
        return true;
    });
}

// A 32-bit source whose last pixel is the last byte of its allocation,
// with row slack and a start at any byte alignment.
class TightSource {
public:
    TightSource(const Format &fmt, int w, int h, int slack, int misalign, Rng &rng)
        : bytes_(std::size_t(misalign) + std::size_t(w * 4 + slack) * std::size_t(h - 1) + std::size_t(w) * 4)
    {
        const int kind = rng.range(0, 2);
        for (std::size_t i = 0; i < bytes_.size(); ++i)
            bytes_[i] = kind == 0 ? rng.u8() : kind == 1 ? Uint8(i * 7 / 5) : Uint8(rng.range(0, 1) * 255);
        surface_ = SDL_CreateRGBSurfaceFrom(bytes_.data() + misalign, w, h, 32, w * 4 + slack, fmt.rmask, fmt.gmask,
                                            fmt.bmask, fmt.amask);
    }
    ~TightSource() { SDL_FreeSurface(surface_); }
    TightSource(const TightSource &) = delete;
    TightSource &operator=(const TightSource &) = delete;
    SDL_Surface *get() const { return surface_; }

private:
    std::vector<Uint8> bytes_;
    SDL_Surface *surface_ = nullptr;
};

const Format &sourceFormat(long n)
{
    static const Format abgr{"abgr8888", 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};
    static const char *const names[] = {"argb8888", "rgba8888", "xrgb8888"};
    return n % 4 == 3 ? abgr : formatNamed(names[n % 4]);
}

// A size up to max, now and then 1, and the other side of the scale: often
// a whole multiple or fraction of it, else anything up to maxOut.
int side(Rng &rng, int max) { return rng.range(0, 7) == 0 ? 1 : rng.range(1, max); }
int scaled(Rng &rng, int s, int maxOut)
{
    switch (rng.range(0, 3)) {
    case 0: return s * rng.range(1, 3);
    case 1: return std::max(1, s / rng.range(1, 4));
    default: return side(rng, maxOut);
    }
}

} // namespace

TEST(FastPathImage, SeparableScalers)
{
    const int filters[] = {PELGRA_FILTER_BILINEAR, PELGRA_FILTER_BICUBIC, PELGRA_FILTER_LANCZOS3, PELGRA_FILTER_BOX,
                           PELGRA_FILTER_SHARP_BILINEAR};
    const std::vector<PathLevel> levels = fastLevels();
    // The heaviest cases here: under valgrind a quarter of the usual share.
    forEachCase("scale", underValgrind() ? kCases / 4 : kCases, [&](long n, Rng &rng) {
        const Format &sf = sourceFormat(n);
        // Mostly the source's own layout, else any format.
        const Format &df = rng.range(0, 2) != 0 ? sf : allFormats()[std::size_t(rng.range(0, 8))];
        const int filter = filters[n / 4 % 5];
        // Wide enough for several vector steps and a rest, low enough to
        // be quick.
        const int sw = side(rng, 40), sh = side(rng, 6);
        const int dw = scaled(rng, sw, 60), dh = scaled(rng, sh, 8);
        TightSource src(sf, sw, sh, rng.range(0, 3) == 0 ? 0 : rng.range(1, 9), rng.range(0, 31), rng);
        Canvas dst(df, dw, dh, rng.range(0, 3) == 0 ? 0 : rng.range(1, 5), rng.range(0, 31), rng);
        SDL_Rect clip{Sint16(rng.range(-3, dw)), Sint16(rng.range(-3, dh)), Uint16(rng.range(0, dw + 3)),
                      Uint16(rng.range(0, dh + 3))};
        if (rng.range(0, 2) == 0)
            SDL_SetClipRect(dst.get(), &clip);
        const auto run = [&](PathLevel level) {
            LevelScope scope(level);
            dst.reset();
            const int r = pelgra_scale(src.get(), dst.get(), filter);
            return Outcome{r, dst.bytes()};
        };
        const Outcome expected = run(PathLevel::Reference);
        for (PathLevel level : levels)
            if (!(run(level) == expected)) {
                ADD_FAILURE() << "scale case " << n << " at level " << int(level) << ": filter " << filter << " "
                              << sf.name << " " << sw << "x" << sh << " -> " << df.name << " " << dw << "x" << dh;
                return false;
            }
        return true;
    });
}

TEST(FastPathImage, AffineTransforms)
{
    const std::vector<PathLevel> levels = fastLevels();
    forEachCase("transform", kCases, [&](long n, Rng &rng) {
        const Format &sf = sourceFormat(n);
        const Format &df = rng.range(0, 2) != 0 ? sf : allFormats()[std::size_t(rng.range(0, 8))];
        const int sw = side(rng, 24), sh = side(rng, 10), dw = side(rng, 40), dh = side(rng, 6);
        TightSource src(sf, sw, sh, rng.range(0, 3) == 0 ? 0 : rng.range(1, 9), rng.range(0, 31), rng);
        Canvas dst(df, dw, dh, rng.range(0, 3) == 0 ? 0 : rng.range(1, 5), rng.range(0, 31), rng);
        SDL_Rect clip{Sint16(rng.range(-3, dw)), Sint16(rng.range(-3, dh)), Uint16(rng.range(0, dw + 3)),
                      Uint16(rng.range(0, dh + 3))};
        if (rng.range(0, 2) == 0)
            SDL_SetClipRect(dst.get(), &clip);
        const SDL_Rect part{Sint16(rng.range(-2, sw - 1)), Sint16(rng.range(-2, sh - 1)), Uint16(rng.range(1, sw + 2)),
                            Uint16(rng.range(1, sh + 2))};
        // Turned, scaled, sheared and moved; now and then a whole-pixel
        // shift or a quarter turn, where positions fall on pixel edges.
        double m[6], r[6];
        pelgra_matrix_rotate(r, rng.range(0, 7) == 0 ? 90.0 * rng.range(0, 3) : rng.range(-3600, 3600) * 0.1, 0, 0);
        const double sx = rng.range(1, 40) * 0.1, sy = rng.range(1, 40) * 0.1, shear = rng.range(-10, 10) * 0.1;
        const double k[6] = {sx, shear, 0, 0, sy, 0};
        pelgra_matrix_compose(m, k, r);
        m[2] += rng.range(-20, 40) * (rng.range(0, 3) == 0 ? 1.0 : 0.37);
        m[5] += rng.range(-10, 10) * (rng.range(0, 3) == 0 ? 1.0 : 0.37);
        const int filter = rng.range(0, 4) == 0 ? PELGRA_FILTER_NEAREST : PELGRA_FILTER_BILINEAR;
        const int blend = rng.range(0, 2) == 0 ? PELGRA_BLEND_SOURCE : rng.range(0, 4);
        const int flags = blend | (rng.range(0, 7) == 0 ? PELGRA_TRANSFORM_ANTIALIAS : 0);
        if (rng.range(0, 15) == 0)
            SDL_SetColorKey(src.get(), SDL_SRCCOLORKEY, 0);
        const SDL_Rect *from = rng.range(0, 3) == 0 ? nullptr : &part;
        const auto run = [&](PathLevel level) {
            LevelScope scope(level);
            dst.reset();
            const int result = pelgra_transform(src.get(), from, dst.get(), m, filter, flags);
            return Outcome{result, dst.bytes()};
        };
        const Outcome expected = run(PathLevel::Reference);
        for (PathLevel level : levels) {
            if (!(run(level) == expected)) {
                ADD_FAILURE() << "transform case " << n << " at level " << int(level) << ": " << sf.name << " " << sw
                              << "x" << sh << " -> " << df.name << " " << dw << "x" << dh << " filter " << filter
                              << " flags " << flags;
                return false;
            }
        }
        return true;
    });
}

TEST(FastPathImage, ConvolutionOfByteImages) { byteCases("convolve bytes", false); }
TEST(FastPathImage, SobelOfByteImages) { byteCases("sobel bytes", true); }
TEST(FastPathImage, ConvolutionOfSurfaces) { surfaceCases("convolve surfaces", false); }
TEST(FastPathImage, SobelOfSurfaces) { surfaceCases("sobel surfaces", true); }

namespace {

// A pixel format of masks (32 bits), as SDL describes one.
SDL_PixelFormat pixelFormatOf(const Format &f)
{
    SDL_PixelFormat p{};
    p.BitsPerPixel = Uint8(f.bits);
    p.BytesPerPixel = Uint8((f.bits + 7) / 8);
    const Uint32 masks[4] = {f.rmask, f.gmask, f.bmask, f.amask};
    Uint8 shifts[4] = {0, 0, 0, 0}, losses[4] = {8, 8, 8, 8};
    for (int c = 0; c < 4; ++c) {
        if (masks[c] == 0)
            continue;
        Uint32 m = masks[c];
        while ((m & 1) == 0) {
            m >>= 1;
            ++shifts[c];
        }
        int width = 0;
        for (; (m & 1) != 0; m >>= 1)
            ++width;
        losses[c] = Uint8(width >= 8 ? 0 : 8 - width);
    }
    p.Rmask = f.rmask;
    p.Gmask = f.gmask;
    p.Bmask = f.bmask;
    p.Amask = f.amask;
    p.Rshift = shifts[0];
    p.Gshift = shifts[1];
    p.Bshift = shifts[2];
    p.Ashift = shifts[3];
    p.Rloss = losses[0];
    p.Gloss = losses[1];
    p.Bloss = losses[2];
    p.Aloss = losses[3];
    return p;
}

} // namespace

// A fast path that is never taken passes every comparison above: the
// scalers and the transform take their row kernels for sources of whole
// bytes in any order, and the reference for other layouts; convolution and
// Sobel take theirs for planes of bytes and of 32-bit pixels, and the
// reference for 3-byte pixels and for coefficients whose negation (for a
// negative divisor) overflows.
TEST(FastPathImage, PathsServeTheirCalls)
{
#if PELGRA_X86_SIMD
    using namespace pelgra;
    struct Source {
        Format format;
        bool fast;
    };
    const Source sources[] = {
        {formatNamed("argb8888"), true},
        {formatNamed("rgba8888"), true},
        {formatNamed("xrgb8888"), true},
        {Format{"abgr8888", 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}, true},
        {Format{"xr0b8888", 32, 0x00FF0000, 0, 0x000000FF, 0}, false},
        {Format{"argb2101010", 32, 0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000}, false},
    };
    const ScaleDownFn down[] = {nullptr, scale_down_scalar, scale_down_sse2, scale_down_avx2};
    const ScaleAcrossFn across[] = {nullptr, scale_across_scalar, scale_across_sse2, scale_across_avx2};
    const AffineRowFn affine[] = {nullptr, affine_row_scalar, affine_row_scalar, affine_row_avx2};
    const ConvolveRowFn convolve[] = {nullptr, nullptr, convolve_row_sse2, convolve_row_avx2};
    const SobelRowFn sobel[] = {nullptr, nullptr, sobel_row_sse2, sobel_row_avx2};
    const Sint16 plain[9] = {1, 2, 1, 2, 4, 2, 1, 2, 1}, lowest[1] = {INT16_MIN};
    for (int level = 0; level <= int(cpuPathLevel()); ++level) {
        LevelScope scope{PathLevel(level)};
        for (const Source &s : sources) {
            SCOPED_TRACE(std::string(s.format.name) + " level " + std::to_string(level));
            // Made by hand: an SDL 1.2 may fill in masks left 0.
            const SDL_PixelFormat format = pixelFormatOf(s.format);
            ScaleDownFn d = nullptr;
            ScaleAcrossFn a = nullptr;
            const bool fast = s.fast && level > 0;
            EXPECT_EQ(fast, scaleRowPaths(&format, d, a));
            if (fast) {
                EXPECT_EQ(down[level], d);
                EXPECT_EQ(across[level], a);
            }
            EXPECT_EQ(fast ? affine[level] : nullptr, affineRowPath(&format));
        }
        SCOPED_TRACE("level " + std::to_string(level));
        for (int step : {1, 3, 4}) {
            const BytePlane plane{nullptr, 16, step, step == 1 ? 1 : 3, {0, 1, 2, 0}};
            const bool served = step != 3;
            ConvolveFast c;
            prepareConvolveFast(plane, Convolution{plain, 3, 3, 16, 0}, c);
            EXPECT_EQ(served ? convolve[level] : nullptr, c.fn) << "step " << step;
            prepareConvolveFast(plane, Convolution{lowest, 1, 1, -1, 0}, c);
            EXPECT_EQ(nullptr, c.fn) << "step " << step << ", -32768 negated";
            prepareConvolveFast(plane, Convolution{lowest, 1, 1, 1, 0}, c);
            EXPECT_EQ(served ? convolve[level] : nullptr, c.fn) << "step " << step << ", -32768 as it is";
            SobelFast e;
            prepareSobelFast(plane, e);
            EXPECT_EQ(served ? sobel[level] : nullptr, e.fn) << "step " << step;
        }
    }
#else
    GTEST_SKIP() << "the expectations name the x86 kernels";
#endif
}
