// SPDX-License-Identifier: Zlib
// The image family's workloads: scaling with Lanczos-3, Catmull-Rom and the
// box filter against pixman's separable convolution and stb_image_resize,
// an affine transform against pixman's, and convolution and Sobel edges of
// 16 MiB against a plain loop and memcpy.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

#include <stb_image_resize.h>

#include "peers.h"
#include "pelgra_image.h"
#include "pelgra_vector.h"

namespace pbench {
namespace {

// ---- Scaling ---------------------------------------------------------------

struct Picture {
    // Two views of the same pixels. The pixman image only borrows them, so the surface must live
    // at least as long.
    SDL_Surface *surface;
    pixman_image_t *image;
};

// pixman takes this stride in bytes, so the pitch goes in unchanged. The x8r8g8b8 format ignores
// the unused top byte.
Picture wrap(SDL_Surface *s)
{
    return Picture{s, pixman_image_create_bits(PIXMAN_x8r8g8b8, s->w, s->h, static_cast<uint32_t *>(s->pixels),
                                               s->pitch)};
}

// Sources by side, and targets by size, made once.
const Picture &sourceOf(int side)
{
    // References into a std::map stay valid when other sides are added, so a caller can hold on to
    // one picture while asking for another. The side also serves as seed, which gives every run
    // the same noise.
    static std::map<int, Picture> sources;
    auto it = sources.find(side);
    if (it == sources.end())
        it = sources.emplace(side, wrap(randomImage(side, uint64_t(side)))).first;
    return it->second;
}

// All cases with the same output side write into this one picture, so its content is whatever ran
// last.
const Picture &targetOf(int side)
{
    static std::map<int, Picture> targets;
    auto it = targets.find(side);
    if (it == targets.end())
        it = targets.emplace(side, wrap(makeXrgb(side, side))).first;
    return it->second;
}

// out must be the side that run writes to, since the check captures exactly that target. The
// channel limit of 255 means that no pixel can count as a mismatch, which leaves the ink ratio as
// the deciding test.
Case imageCase(const std::string &key, const std::string &impl, Kind kind, double goal, int out,
               std::function<void()> run)
{
    Case c;
    c.key = key;
    c.impl = impl;
    c.kind = kind;
    c.unit = "image";
    c.goal = goal;
    // Kernels and their sampling differ between the libraries; the ink of
    // an image of noise must agree.
    c.tol = Tolerance{255, 1.0, 0.97, 1.03};
    c.run = run;
    // The target is cleared first because another implementation may have filled it; its pixels
    // could otherwise stand in for ones that this run did not write.
    c.produce = [run, out] {
        clearSurface(targetOf(out).surface);
        run();
        return capture(targetOf(out).surface);
    };
    return c;
}

// pixman's separable convolution: enlarging reconstructs with the kernel,
// shrinking samples with it, as its users set it up.
void pixmanSeparable(int in, int out, pixman_kernel_t kernel)
{
    const Picture &src = sourceOf(in), &dst = targetOf(out);
    // The step in the source for one target pixel, as pixman transforms lead from target to
    // source: 1024 to 333 gives about 3.075, and 512 to 1536 gives a third.
    const double scale = double(in) / out;
    pixman_transform_t t;
    pixman_transform_init_scale(&t, pixman_double_to_fixed(scale), pixman_double_to_fixed(scale));
    const bool up = out > in;
    int n = 0;
    // The kernel arguments are the reconstruction in x and y, then the sampling in x and y; the
    // impulse switches off the stage that is not wanted. The two 4s are bits of subpixel position,
    // 16 phases per axis. The table is rebuilt in each run, so its cost counts, and it has to be
    // freed here.
    pixman_fixed_t *params = pixman_filter_create_separable_convolution(
        &n, pixman_double_to_fixed(scale), pixman_double_to_fixed(scale), up ? kernel : PIXMAN_KERNEL_IMPULSE,
        up ? kernel : PIXMAN_KERNEL_IMPULSE, up ? PIXMAN_KERNEL_IMPULSE : kernel, up ? PIXMAN_KERNEL_IMPULSE : kernel,
        4, 4);
    // Transform, filter and repeat are state of the source image, which is cached and used by
    // other cases too. Transform and filter are therefore put back after the composite, while each
    // user of the image sets the repeat mode it needs.
    pixman_image_set_transform(src.image, &t);
    pixman_image_set_filter(src.image, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, n);
    pixman_image_set_repeat(src.image, PIXMAN_REPEAT_PAD);
    pixman_image_composite32(PIXMAN_OP_SRC, src.image, nullptr, dst.image, 0, 0, 0, 0, 0, 0, out, out);
    pixman_image_set_transform(src.image, nullptr);
    pixman_image_set_filter(src.image, PIXMAN_FILTER_NEAREST, nullptr, 0);
    std::free(params);
}

// Without an alpha channel, all four bytes are filtered as plain, independent channels. The linear
// colour space means that the bytes are averaged as they are, without an sRGB conversion.
void stbResize(int in, int out, stbir_filter filter)
{
    const Picture &src = sourceOf(in), &dst = targetOf(out);
    stbir_resize_uint8_generic(static_cast<const unsigned char *>(src.surface->pixels), in, in, src.surface->pitch,
                               static_cast<unsigned char *>(dst.surface->pixels), out, out, dst.surface->pitch, 4,
                               STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP, filter, STBIR_COLORSPACE_LINEAR,
                               nullptr);
}

// The sizes are passed to run rather than stored, so a peer can be described before its workload's
// sizes are known.
struct Peer {
    std::string impl;
    double goal;
    std::function<void(int, int)> run;
};

void scaleWorkload(const std::string &key, int in, int out, int filter, const std::vector<Peer> &peers)
{
    // Both rows make the same call. Which path Pelgra takes is switched through
    // usePelgraFastPaths, not by anything in this lambda.
    for (Kind kind : {Kind::Pelgra, Kind::Reference})
        addCase(imageCase(key, kind == Kind::Pelgra ? "Pelgra" : "Pelgra ref", kind, 0, out, [in, out, filter] {
            pelgra_scale(sourceOf(in).surface, targetOf(out).surface, filter);
        }));
    for (const Peer &p : peers) {
        // Copied out of the list because the case outlives peers, which is a temporary at the
        // call.
        auto run = p.run;
        addCase(imageCase(key, p.impl, Kind::Peer, p.goal, out, [run, in, out] { run(in, out); }));
    }
}

Peer pixmanPeer(const char *name, pixman_kernel_t kernel)
{
    return Peer{std::string("pixman separable ") + name, 1.0,
                [kernel](int in, int out) { pixmanSeparable(in, out, kernel); }};
}

Peer stbPeer(const char *name, stbir_filter filter, double goal)
{
    return Peer{std::string("stb_image_resize ") + name, goal,
                [filter](int in, int out) { stbResize(in, out, filter); }};
}

// ---- Affine transform ----------------------------------------------------------

// 512x512 turned by 30 degrees about its centre into a ready target of its
// bounding box, bilinear, copying (no blending, no edge coverage).
void transformWorkload(const std::string &key, double goal)
{
    constexpr int side = 512;
    const double rad = 30.0 * 3.14159265358979323846 / 180.0, c = std::cos(rad), s = std::sin(rad);
    // A square turned by an angle needs side * (cos + sin) on each axis: 512 * 1.366 is about
    // 699.4. Half of that, 349.7, is rounded up to 350 and doubled to 700, so out is even and the
    // offset to the target's centre, 94, is a whole number.
    const int out = 2 * int(std::ceil((c + s) * side / 2));
    // Source (u, v) -> target: turned about the source centre, moved to the
    // target centre; counter-clockwise as displayed.
    double m[6];
    pelgra_matrix_rotate(m, 30.0, side / 2.0, side / 2.0);
    // The matrix is two rows of three, with the translations in elements 2 and 5. The rotation
    // keeps the source centre at (256, 256), and adding 94 brings it to (350, 350), the middle of
    // the target.
    m[2] += (out - side) / 2.0;
    m[5] += (out - side) / 2.0;
    // The lambda needs its own copy, as m is gone once this function returns.
    const std::vector<double> mv(m, m + 6);
    for (Kind kind : {Kind::Pelgra, Kind::Reference})
        addCase(imageCase(key, kind == Kind::Pelgra ? "Pelgra" : "Pelgra ref", kind, 0, out, [mv, out] {
            pelgra_transform(sourceOf(side).surface, nullptr, targetOf(out).surface, mv.data(), PELGRA_FILTER_BILINEAR,
                             PELGRA_BLEND_SOURCE);
        }));
    // pixman maps target to source: the inverse, with pixman's pixel
    // centres; outside the source it writes nothing but zeros, as the
    // cleared target holds.
    double inv[6];
    pelgra_matrix_invert(inv, m);
    const std::vector<double> iv(inv, inv + 6);
    addCase(imageCase(key, "pixman BILINEAR", Kind::Peer, goal, out, [iv, out] {
        pixman_f_transform_t f;
        pixman_f_transform_init_identity(&f);
        // Only the first two rows are filled in. The third keeps 0, 0, 1 from the identity, which
        // makes the transform affine.
        for (int i = 0; i < 3; ++i) {
            f.m[0][i] = iv[std::size_t(i)];
            f.m[1][i] = iv[std::size_t(3 + i)];
        }
        pixman_transform_t t;
        pixman_transform_from_pixman_f_transform(&t, &f);
        const Picture &src = sourceOf(side);
        pixman_image_set_transform(src.image, &t);
        pixman_image_set_filter(src.image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        pixman_image_set_repeat(src.image, PIXMAN_REPEAT_NONE);
        pixman_image_composite32(PIXMAN_OP_SRC, src.image, nullptr, targetOf(out).image, 0, 0, 0, 0, 0, 0, out, out);
        // The source of side 512 is also the input of the enlarging workloads, so the rotation
        // must not stay on it.
        pixman_image_set_transform(src.image, nullptr);
    }));
}

// ---- Convolution -------------------------------------------------------------

constexpr int kSide = 4096;  // 16 MiB of bytes
constexpr std::size_t kBytes = std::size_t(kSide) * kSide;

struct Planes {
    std::vector<unsigned char> src, dst;
};

Planes &planes()
{
    // Filled on the first call and never resized afterwards, so pointers into both buffers stay
    // valid.
    static Planes p = [] {
        Planes out;
        out.src.resize(kBytes);
        out.dst.resize(kBytes);
        SplitMix64 rng(20);
        // Writes 8 bytes at a time, which ends exactly at the buffer's end because kBytes is a
        // multiple of 8.
        for (std::size_t i = 0; i < kBytes; i += 8) {
            const uint64_t v = rng.next();
            std::memcpy(&out.src[i], &v, 8);
        }
        return out;
    }();
    return p;
}

// What a caller would write without the library: the kernel over clamped
// indices, rounded to nearest as the library rounds, row by row.
void plainConvolve(const unsigned char *src, unsigned char *dst, int w, int h, const Sint16 *k, int kw, int kh,
                   int divisor)
{
    // The kernel's centre: 1 for a width of 3 and 2 for a width of 5.
    const int ax = (kw - 1) / 2, ay = (kh - 1) / 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sum = 0;
            for (int j = 0; j < kh; ++j) {
                // Rows beyond the image repeat the nearest edge row. With a 3x3 kernel at y = 0, j
                // = 0 asks for row -1 and gets row 0, which then counts with the weights of two
                // kernel rows.
                const int yy = std::min(std::max(y + j - ay, 0), h - 1);
                for (int i = 0; i < kw; ++i) {
                    const int xx = std::min(std::max(x + i - ax, 0), w - 1);
                    sum += k[j * kw + i] * src[std::size_t(yy) * w + xx];
                }
            }
            // The kernels here have no negative weight, so the sum is not
            // negative either and / rounds down.
            dst[std::size_t(y) * w + x] = static_cast<unsigned char>(std::min((sum + divisor / 2) / divisor, 255));
        }
}

void plainSobel(const unsigned char *src, unsigned char *dst, int w, int h)
{
    for (int y = 0; y < h; ++y) {
        // The rows above, at and below y. At the top and bottom edge the missing neighbour is
        // replaced by the edge row itself, and the columns l and r are clamped in the same way.
        const unsigned char *r0 = src + std::size_t(std::max(y - 1, 0)) * w, *r1 = src + std::size_t(y) * w,
                            *r2 = src + std::size_t(std::min(y + 1, h - 1)) * w;
        for (int x = 0; x < w; ++x) {
            const int l = std::max(x - 1, 0), r = std::min(x + 1, w - 1);
            // A vertical edge from 0 to 255 gives gx = 4 * 255 = 1020 and gy = 0, far over a byte,
            // so the sum of the magnitudes is cut off at 255 when stored.
            const int gx = r0[r] + 2 * r1[r] + r2[r] - r0[l] - 2 * r1[l] - r2[l];
            const int gy = r2[l] + 2 * r2[x] + r2[r] - r0[l] - 2 * r0[x] - r0[r];
            dst[std::size_t(y) * w + x] = static_cast<unsigned char>(std::min(std::abs(gx) + std::abs(gy), 255));
        }
    }
}

// The 16 MiB seen as 1024-pixel rows of 32 bits, for the output check.
Image planeImage()
{
    Image img;
    img.w = 1024;
    // 16777216 bytes in rows of 4096 bytes make 4096 rows. With 1024 pixels each that is the
    // kBytes / 4 entries allocated, so the copy fits exactly.
    img.h = int(kBytes / 4096);
    img.px.resize(kBytes / 4);
    std::memcpy(img.px.data(), planes().dst.data(), kBytes);
    return img;
}

void convolveWorkload(const std::string &key, std::function<void()> pelgra, std::function<void()> plain)
{
    // Capturing key by reference is fine because row is called only inside this function. The
    // functions stored in the case capture run by value, as they are used later.
    const auto row = [&key](const std::string &impl, Kind kind, std::function<void()> run) {
        Case c;
        c.key = key;
        c.impl = impl;
        c.kind = kind;
        c.unit = "byte";
        c.units = double(kBytes);
        c.run = run;
        // tol is left at its default, which allows no difference, so the plain loop must reproduce
        // Pelgra's result including its rounding and edge handling.
        c.produce = [run] {
            run();
            return planeImage();
        };
        addCase(std::move(c));
    };
    row("Pelgra", Kind::Pelgra, pelgra);
    row("Pelgra ref", Kind::Reference, pelgra);
    row("plain loop", Kind::Peer, plain);
    Case limit;
    limit.key = key;
    limit.impl = "memcpy (limit)";
    limit.unit = "byte";
    limit.units = double(kBytes);
    limit.kind = Kind::Limit;
    limit.figureOf = "W1.memcpy-16MiB/memcpy";
    addCase(std::move(limit));
}

// The products of 1 2 1 and of 1 4 6 4 1 with themselves. Their weights add up to 16 and 256, the
// divisors passed with them below, so a flat area keeps its value. Change a weight and the divisor
// has to follow in both the Pelgra and the plain call.
const Sint16 kBlur3[9] = {1, 2, 1, 2, 4, 2, 1, 2, 1};
const Sint16 kBlur5[25] = {1, 4, 6, 4, 1, 4, 16, 24, 16, 4, 6, 24, 36, 24, 6, 4, 16, 24, 16, 4, 1, 4, 6, 4, 1};

} // namespace

void registerImageFamilyWorkloads()
{
    scaleWorkload("I1.lanczos3-down", 1024, 333, PELGRA_FILTER_LANCZOS3,
                  {pixmanPeer("LANCZOS3", PIXMAN_KERNEL_LANCZOS3), stbPeer("default (Mitchell)", STBIR_FILTER_DEFAULT, 1.0)});
    scaleWorkload("I1.lanczos3-up", 512, 1536, PELGRA_FILTER_LANCZOS3,
                  {pixmanPeer("LANCZOS3", PIXMAN_KERNEL_LANCZOS3), stbPeer("default (Catmull-Rom)", STBIR_FILTER_DEFAULT, 1.0)});
    scaleWorkload("I2.bicubic-down", 1024, 333, PELGRA_FILTER_BICUBIC,
                  {pixmanPeer("CUBIC", PIXMAN_KERNEL_CUBIC), stbPeer("Catmull-Rom", STBIR_FILTER_CATMULLROM, 1.0)});
    scaleWorkload("I2.bicubic-up", 512, 1536, PELGRA_FILTER_BICUBIC,
                  {pixmanPeer("CUBIC", PIXMAN_KERNEL_CUBIC), stbPeer("Catmull-Rom", STBIR_FILTER_CATMULLROM, 1.0)});
    // A reduction by exactly 3, so each target pixel covers a whole 3x3 block of the source. The
    // pixman row is built by hand because pixmanPeer sets a goal of 1.0 and this one has none.
    scaleWorkload("I3.box-down3", 1536, 512, PELGRA_FILTER_BOX,
                  {stbPeer("box", STBIR_FILTER_BOX, 1.5), Peer{"pixman separable BOX", 0, [](int in, int out) {
                       pixmanSeparable(in, out, PIXMAN_KERNEL_BOX);
                   }}});

    transformWorkload("I5.transform-bilinear", 1.0);

    // Called inside the runs rather than during registration, so the two 16 MiB buffers are not
    // created until a convolution case is first used.
    const auto buffers = [] { return std::make_pair(planes().src.data(), planes().dst.data()); };
    convolveWorkload(
        "I4.convolve3x3", [buffers] { auto [s, d] = buffers(); pelgra_convolve(s, d, kSide, kSide, kBlur3, 3, 3, 16, 0); },
        [buffers] { auto [s, d] = buffers(); plainConvolve(s, d, kSide, kSide, kBlur3, 3, 3, 16); });
    convolveWorkload(
        "I4.convolve5x5",
        [buffers] { auto [s, d] = buffers(); pelgra_convolve(s, d, kSide, kSide, kBlur5, 5, 5, 256, 0); },
        [buffers] { auto [s, d] = buffers(); plainConvolve(s, d, kSide, kSide, kBlur5, 5, 5, 256); });
    convolveWorkload(
        "I4.sobel", [buffers] { auto [s, d] = buffers(); pelgra_sobel(s, d, kSide, kSide); },
        [buffers] { auto [s, d] = buffers(); plainSobel(s, d, kSide, kSide); });
}

} // namespace pbench
