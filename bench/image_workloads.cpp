// SPDX-License-Identifier: Zlib
// Buffer and image workloads: W1 (memory limits and byte filters) and W8 to
// W10 (zoom and rotation), with pixman, SDL_SoftStretch, memset and memcpy.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "peers.h"
#include "pelgra_filters.h"
#include "pelgra_transform.h"

namespace pbench {
namespace {

// ---- W1 ---------------------------------------------------------------------

constexpr std::size_t kScreenBytes = std::size_t(kWidth) * kHeight * 4;  // 3 MiB
constexpr std::size_t kFilterBytes = std::size_t(16) << 20;                 // 16 MiB

struct Buffers {
    std::vector<unsigned char> a, b, d;
};

Buffers &buffers()
{
    static Buffers bufs = [] {
        Buffers out;
        out.a.resize(kFilterBytes);
        out.b.resize(kFilterBytes);
        out.d.resize(kFilterBytes);
        SplitMix64 rng(1);
        for (std::size_t i = 0; i < kFilterBytes; i += 8) {
            const uint64_t v = rng.next();
            std::memcpy(&out.a[i], &v, 8);
            const uint64_t w = rng.next() | 0x0101010101010101ull;  // no zero divisor
            std::memcpy(&out.b[i], &w, 8);
        }
        return out;
    }();
    return bufs;
}

// A buffer seen as 1024-pixel rows of 32 bits, for the output check.
Image bytesImage(const unsigned char *p, std::size_t n)
{
    Image img;
    img.w = 1024;
    img.h = int(n / 4096);
    img.px.resize(std::size_t(img.w) * img.h);
    std::memcpy(img.px.data(), p, img.px.size() * 4);
    return img;
}

void bufferCase(const std::string &key, const std::string &impl, Kind kind, double bytes, double goal,
                std::function<void()> prepare, std::function<void()> run, std::function<const unsigned char *()> out)
{
    Case c;
    c.key = key;
    c.impl = impl;
    c.kind = kind;
    c.unit = "byte";
    c.units = bytes;
    c.goal = goal;
    c.prepare = prepare;
    c.run = run;
    c.produce = [prepare, run, out, bytes] {
        if (prepare)
            prepare();
        run();
        return bytesImage(out(), std::size_t(bytes));
    };
    addCase(std::move(c));
}

const char *const kMemcpy16 = "W1.memcpy-16MiB/memcpy";

// A filter from a (and b) into d, or in place when d is a; the limit it is
// held against is memcpy of the same 16 MiB.
void filterWorkload(const std::string &key, bool inPlace, double goal,
                    std::function<void(unsigned char *, unsigned char *, unsigned char *)> filter)
{
    // In place the buffer converges after a few runs and stays there: the
    // work per byte does not depend on the values.
    auto prepare = [inPlace] {
        if (inPlace)
            std::memcpy(buffers().d.data(), buffers().a.data(), kFilterBytes);
    };
    auto run = [inPlace, filter] {
        Buffers &b = buffers();
        filter(inPlace ? b.d.data() : b.a.data(), b.b.data(), b.d.data());
    };
    auto out = [] { return static_cast<const unsigned char *>(buffers().d.data()); };
    bufferCase(key, "Pelgra", Kind::Pelgra, double(kFilterBytes), 0, prepare, run, out);
    bufferCase(key, "Pelgra ref", Kind::Reference, double(kFilterBytes), 0, prepare, run, out);
    Case limit;
    limit.key = key;
    limit.impl = "memcpy (limit)";
    limit.kind = Kind::Limit;
    limit.unit = "byte";
    limit.units = double(kFilterBytes);
    limit.goal = goal;
    limit.figureOf = kMemcpy16;
    addCase(std::move(limit));
}

using Buf = unsigned char *;
constexpr unsigned kLen = unsigned(kFilterBytes);

// ---- W8 to W10 ----------------------------------------------------------

SDL_Surface *source(int side)
{
    static SDL_Surface *s512 = randomImage(512, 8), *s1024 = randomImage(1024, 9);
    return side == 512 ? s512 : s1024;
}

// pixman's view of an image: ARGB, its usual use (an XRGB view with
// REPEAT_PAD measured the same).
pixman_image_t *view(SDL_Surface *s)
{
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, s->w, s->h, static_cast<uint32_t *>(s->pixels), s->pitch);
}

struct ReadyTarget {
    SDL_Surface *surface;
    pixman_image_t *image;
};

ReadyTarget &readyTarget(int w, int h)
{
    static std::vector<std::pair<std::pair<int, int>, ReadyTarget>> targets;
    for (auto &t : targets)
        if (t.first == std::make_pair(w, h))
            return t.second;
    SDL_Surface *s = makeXrgb(w, h);
    targets.push_back({{w, h}, {s, view(s)}});
    return targets.back().second;
}

pixman_image_t *sourceImage(int side)
{
    static pixman_image_t *const v512 = view(source(512)), *const v1024 = view(source(1024));
    return side == 512 ? v512 : v1024;
}

// pixman maps target pixel centres to source positions through the matrix,
// with REPEAT_NONE: transparent outside the source (the Pelgra result has
// no blank border to compare with, but the ink check is loose enough).
void pixmanTransform(int side, const double m[6], pixman_filter_t filter, int w, int h)
{
    pixman_f_transform_t f;
    pixman_f_transform_init_identity(&f);
    f.m[0][0] = m[0];
    f.m[0][1] = m[1];
    f.m[0][2] = m[2];
    f.m[1][0] = m[3];
    f.m[1][1] = m[4];
    f.m[1][2] = m[5];
    pixman_transform_t t;
    pixman_transform_from_pixman_f_transform(&t, &f);
    pixman_image_t *src = sourceImage(side);
    pixman_image_set_transform(src, &t);
    pixman_image_set_filter(src, filter, nullptr, 0);
    pixman_image_set_repeat(src, PIXMAN_REPEAT_NONE);
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, readyTarget(w, h).image, 0, 0, 0, 0, 0, 0, w, h);
    pixman_image_set_transform(src, nullptr);
}

// The image a surface-making call returned, which it frees.
Image captureAndFree(SDL_Surface *s)
{
    Image img = capture(s);
    SDL_FreeSurface(s);
    return img;
}

void pelgraImage(const std::string &key, std::function<SDL_Surface *()> make)
{
    for (Kind kind : {Kind::Pelgra, Kind::Reference}) {
        Case c;
        c.key = key;
        c.impl = kind == Kind::Pelgra ? "Pelgra" : "Pelgra ref";
        c.kind = kind;
        c.unit = "image";
        c.run = [make] { SDL_FreeSurface(make()); };
        c.produce = [make] { return captureAndFree(make()); };
        addCase(std::move(c));
    }
}

void peerImage(const std::string &key, const std::string &impl, double goal, int w, int h, std::function<void()> run)
{
    Case c;
    c.key = key;
    c.impl = impl;
    c.unit = "image";
    c.goal = goal;
    // Sampling conventions differ (pixel centres or corners), so single
    // pixels of a random image differ; the ink must agree.
    c.tol = Tolerance{255, 1.0, 0.97, 1.03};
    c.run = run;
    c.produce = [run, w, h] {
        clearSurface(readyTarget(w, h).surface);
        run();
        return capture(readyTarget(w, h).surface);
    };
    addCase(std::move(c));
}

// pixman as the peer of a transform by the matrix m into a w x h target.
void pixmanPeer(const std::string &key, int side, const double m[6], bool smooth, double goal, int w, int h)
{
    const std::vector<double> mv(m, m + 6);
    peerImage(key, smooth ? "pixman BILINEAR" : "pixman NEAREST", goal, w, h, [side, mv, smooth, w, h] {
        pixmanTransform(side, mv.data(), smooth ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, w, h);
    });
}

// What the surface-making call spends besides its pixel work: its inner
// routine into a ready target (the same pixels; the ratio is the share of
// the whole call that is pixel work), and SDL_CreateRGBSurface with
// SDL_FreeSurface of the target alone (SDL clears the new pixels).
void frameRows(const std::string &key, int w, int h, std::function<void(SDL_Surface *)> inner)
{
    Case ready;
    ready.key = key;
    ready.impl = "into ready target";
    ready.kind = Kind::Part;
    ready.unit = "image";
    ready.run = [inner, w, h] { inner(readyTarget(w, h).surface); };
    ready.produce = [inner, w, h] {
        clearSurface(readyTarget(w, h).surface);
        inner(readyTarget(w, h).surface);
        return capture(readyTarget(w, h).surface);
    };
    addCase(std::move(ready));
    Case make;
    make.key = key;
    make.impl = "target creation";
    make.kind = Kind::Part;
    make.unit = "image";
    // A new target holds no ink at all.
    make.tol = Tolerance{255, 1.0, 0.0, 1.0};
    const auto create = [w, h] {
        return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    };
    make.run = [create] { SDL_FreeSurface(create()); };
    make.produce = [create] { return captureAndFree(create()); };
    addCase(std::move(make));
}

void zoomWorkload(const std::string &key, int side, double zoom, bool smooth, double goal)
{
    const int out = int(side * zoom);
    pelgraImage(key, [side, zoom, smooth] { return zoomSurface(source(side), zoom, zoom, smooth ? 1 : 0); });
    const double inv = 1.0 / zoom;
    const double m[6] = {inv, 0, 0, 0, inv, 0};
    pixmanPeer(key, side, m, smooth, goal, out, out);
    if (!smooth)
        peerImage(key, "SDL_SoftStretch", 0, out, out, [side, out] {
            SDL_Rect from{0, 0, Uint16(side), Uint16(side)}, to{0, 0, Uint16(out), Uint16(out)};
            SDL_SoftStretch(source(side), &from, readyTarget(out, out).surface, &to);
        });
    frameRows(key, out, out, [side, smooth](SDL_Surface *t) { zoomSurfaceRGBA(source(side), t, 0, 0, smooth ? 1 : 0); });
}

void rotateWorkload(const std::string &key, bool smooth, double goal)
{
    constexpr int side = 512;
    const double angle = 30.0, rad = angle * 0.017453292519943295;
    const double c = std::cos(rad), s = std::sin(rad);
    // The bounding box as the rotation sizes it: twice the rounded-up half
    // extent of the turned half size.
    const int half = int(std::ceil(std::fabs(c * 256 + s * 256)));
    const int out = 2 * half;
    pelgraImage(key, [smooth, angle] { return rotozoomSurface(source(512), angle, 1.0, smooth ? 1 : 0); });
    // Target (x, y) relative to the centre, (u, v), shows source
    // (c u - s v, s u + c v) relative to the source centre: counter-clockwise
    // as displayed.
    const double m[6] = {c, -s, side / 2.0 - c * out / 2.0 + s * out / 2.0,
                         s, c,  side / 2.0 - s * out / 2.0 - c * out / 2.0};
    pixmanPeer(key, side, m, smooth, goal, out, out);
    // The steps as the rotation derives them at zoom 1.
    int w, h;
    double cosZoom, sinZoom;
    rotozoomSurfaceSizeTrig(side, side, angle, 1.0, 1.0, &w, &h, &cosZoom, &sinZoom);
    const int sinStep = int(65536 * sinZoom), cosStep = int(65536 * cosZoom);
    frameRows(key, out, out, [smooth, sinStep, cosStep, out](SDL_Surface *t) {
        transformSurfaceRGBA(source(512), t, out / 2, out / 2, sinStep, cosStep, 0, 0, smooth ? 1 : 0);
    });
}

} // namespace

void registerMemoryWorkloads()
{
    auto d = [] { return static_cast<const unsigned char *>(buffers().d.data()); };
    // The limit of the opaque fills, on the very bytes they fill: the
    // drawing target's pixels.
    Case fill;
    fill.key = "W1.memset";
    fill.impl = "memset";
    fill.kind = Kind::Limit;
    fill.unit = "byte";
    fill.units = double(kScreenBytes);
    fill.run = [] { std::memset(target()->pixels, 0x33, kScreenBytes); };
    fill.produce = [run = fill.run] {
        run();
        return capture(target());
    };
    addCase(std::move(fill));
    bufferCase("W1.memcpy", "memcpy", Kind::Limit, double(kScreenBytes), 0, nullptr,
               [] { std::memcpy(buffers().d.data(), buffers().a.data(), kScreenBytes); }, d);
    bufferCase("W1.memcpy-16MiB", "memcpy", Kind::Limit, double(kFilterBytes), 0, nullptr,
               [] { std::memcpy(buffers().d.data(), buffers().a.data(), kFilterBytes); }, d);
    filterWorkload("W1.satadd-copy", false, 0.8, [](Buf a, Buf, Buf d) { SDL_imageFilterAddByte(a, d, kLen, 20); });
    filterWorkload("W1.satadd-inplace", true, 0.8, [](Buf a, Buf, Buf d) { SDL_imageFilterAddByte(a, d, kLen, 20); });

    // Every byte filter, from its sources into a third buffer.
    struct Two {
        const char *name;
        int (*f)(Buf, Buf, Buf, unsigned) noexcept;
    };
    const Two two[] = {
        {"Add", SDL_imageFilterAdd},
        {"Mean", SDL_imageFilterMean},
        {"Sub", SDL_imageFilterSub},
        {"AbsDiff", SDL_imageFilterAbsDiff},
        {"Mult", SDL_imageFilterMult},
        {"MultNor", SDL_imageFilterMultNor},
        {"MultDivby2", SDL_imageFilterMultDivby2},
        {"MultDivby4", SDL_imageFilterMultDivby4},
        {"BitAnd", SDL_imageFilterBitAnd},
        {"BitOr", SDL_imageFilterBitOr},
        {"Div", SDL_imageFilterDiv},
    };
    for (const Two &t : two) {
        auto *f = t.f;
        filterWorkload(std::string("W1.") + t.name, false, std::string(t.name) == "Div" ? 0.5 : 0.8,
                       [f](Buf a, Buf b, Buf d) { f(a, b, d, kLen); });
    }
    struct One {
        const char *name;
        std::function<void(Buf, Buf)> f;
    };
    const One one[] = {
        {"BitNegation", [](Buf a, Buf d) { SDL_imageFilterBitNegation(a, d, kLen); }},
        {"AddByte", [](Buf a, Buf d) { SDL_imageFilterAddByte(a, d, kLen, 20); }},
        {"AddUint", [](Buf a, Buf d) { SDL_imageFilterAddUint(a, d, kLen, 0x04030201u); }},
        {"AddByteToHalf", [](Buf a, Buf d) { SDL_imageFilterAddByteToHalf(a, d, kLen, 20); }},
        {"SubByte", [](Buf a, Buf d) { SDL_imageFilterSubByte(a, d, kLen, 20); }},
        {"SubUint", [](Buf a, Buf d) { SDL_imageFilterSubUint(a, d, kLen, 0x01020304u); }},
        {"ShiftRight", [](Buf a, Buf d) { SDL_imageFilterShiftRight(a, d, kLen, 2); }},
        {"ShiftRightUint", [](Buf a, Buf d) { SDL_imageFilterShiftRightUint(a, d, kLen, 3); }},
        {"MultByByte", [](Buf a, Buf d) { SDL_imageFilterMultByByte(a, d, kLen, 3); }},
        {"ShiftRightAndMultByByte", [](Buf a, Buf d) { SDL_imageFilterShiftRightAndMultByByte(a, d, kLen, 2, 3); }},
        {"ShiftLeftByte", [](Buf a, Buf d) { SDL_imageFilterShiftLeftByte(a, d, kLen, 2); }},
        {"ShiftLeftUint", [](Buf a, Buf d) { SDL_imageFilterShiftLeftUint(a, d, kLen, 3); }},
        {"ShiftLeft", [](Buf a, Buf d) { SDL_imageFilterShiftLeft(a, d, kLen, 2); }},
        {"BinarizeUsingThreshold", [](Buf a, Buf d) { SDL_imageFilterBinarizeUsingThreshold(a, d, kLen, 128); }},
        {"ClipToRange", [](Buf a, Buf d) { SDL_imageFilterClipToRange(a, d, kLen, 50, 200); }},
        {"NormalizeLinear", [](Buf a, Buf d) { SDL_imageFilterNormalizeLinear(a, d, kLen, 50, 200, 0, 255); }},
    };
    for (const One &o : one) {
        auto f = o.f;
        filterWorkload(std::string("W1.") + o.name, false, 0.8, [f](Buf a, Buf, Buf d) { f(a, d); });
    }
}

void registerImageWorkloads()
{
    zoomWorkload("W8.nearest-up2", 512, 2.0, false, 1.2);
    zoomWorkload("W8.nearest-down2", 512, 0.5, false, 1.2);
    zoomWorkload("W9.bilinear-up2", 512, 2.0, true, 1.2);
    zoomWorkload("W9.bilinear-down2", 1024, 0.5, true, 1.2);
    rotateWorkload("W10.rotate-nearest", false, 1.0);
    rotateWorkload("W10.rotate-bilinear", true, 1.0);
}

} // namespace pbench
