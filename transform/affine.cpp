// SPDX-License-Identifier: Zlib
// pelgra_transform: a part of a surface drawn through an affine map into
// another, blended by the compositor.
//
// Each target pixel is mapped back through the inverse matrix, from its
// centre (x + 0.5, y + 0.5): u = ia (x + 0.5) + (ib (y + 0.5) + ic), and v
// likewise, in double, always in this order, so that every system finds
// the same position. U = floor(256 u) and V = floor(256 v) then carry the
// rest in integers: the source pixel under the centre is (U >> 8, V >> 8),
// and the interpolating filters sample at u - 0.5, v - 0.5, that is at
// U - 128, V - 128, whose low 8 bits are the fractions. Neighbours beyond
// the part are its edge pixels.
//
//   bilinear: (c00 (256 - fx)(256 - fy) + c01 fx (256 - fy)
//              + c10 (256 - fx) fy + c11 fx fy + 32768) >> 16
//   bicubic:  Catmull-Rom weights of 14 bits at each of the 256 phases,
//             applied along rows, then down, as the separable scalers do:
//             t = (a + 128) >> 8 per row, out = clamp((o + 2^19) >> 20).
//
// Coverage: without anti-aliasing a pixel is drawn (coverage 255) when its
// centre maps inside the part. With it, the area of the pixel's square
// inside the transformed part: 255 or 0 where the square's image in the
// source, a parallelogram whose extent from its centre is (|ia| + |ib|) / 2
// across and (|id| + |ie|) / 2 down, lies wholly inside or outside, and
// otherwise that parallelogram clipped to the part, its area times the
// matrix's determinant, rounded.
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "composite/composite_p.h"
#include "pelgra_image.h"
#include "transform/affine_simd_p.h"
#include "transform/image_p.h"
#include "transform/transform_p.h"

namespace pelgra {
namespace {

// Catmull-Rom weights at phase k / 256, scaled by 2^25 they are the whole
// numbers -k^3 + 512 k^2 - 65536 k, 3 k^3 - 1280 k^2 + 2^25,
// -3 k^3 + 1024 k^2 + 65536 k and k^3 - 256 k^2 (summing to 2^25); rounded
// to 14 bits, with the rest of the sum given to the largest.
struct CubicWeights {
    int32_t w[256][4];
};

constexpr CubicWeights makeCubicWeights()
{
    CubicWeights t{};
    for (int64_t k = 0; k < 256; ++k) {
        const int64_t exact[4] = {-k * k * k + 512 * k * k - 65536 * k, 3 * k * k * k - 1280 * k * k + (int64_t(1) << 25),
                                  -3 * k * k * k + 1024 * k * k + 65536 * k, k * k * k - 256 * k * k};
        int32_t sum = 0, largest = 0;
        for (int i = 0; i < 4; ++i) {
            const int64_t n = exact[i] + 1024;
            const int64_t q = n >= 0 ? n / 2048 : -((-n + 2047) / 2048);
            t.w[k][i] = int32_t(q);
            sum += t.w[k][i];
            if (t.w[k][i] > t.w[k][largest])
                largest = i;
        }
        t.w[k][largest] += 16384 - sum;
    }
    return t;
}

constexpr CubicWeights kCubic = makeCubicWeights();

// The part of the source drawn: columns x0 .. x1 - 1 and rows y0 .. y1 - 1
// of src, whose coordinates start at (ox, oy).
struct Part {
    int32_t x0, y0, x1, y1, ox, oy;
};

class Sampler {
public:
    Sampler(const SDL_Surface *src, const composite::Format &f, const Part &p)
        : src_(src), f_(f), p_(p), keyed_((src->flags & SDL_SRCCOLORKEY) != 0), key_(src->format->colorkey)
    {
    }

    // 0xRRGGBBAA of source pixel (i, j), clamped to the part; the colour
    // key reads as transparent.
    Uint32 at(int64_t i, int64_t j) const
    {
        const int32_t x = int32_t(i < p_.x0 ? p_.x0 : i >= p_.x1 ? p_.x1 - 1 : i);
        const int32_t y = int32_t(j < p_.y0 ? p_.y0 : j >= p_.y1 ? p_.y1 - 1 : j);
        const Uint32 v = f_.load(rowAddress(src_, y) + std::ptrdiff_t(x) * f_.bytesPerPixel());
        const Uint32 c = f_.rgba(v);
        return keyed_ && v == key_ ? c & 0xFFFFFF00u : c;
    }

    // U and V are 256 times the position in the part's coordinates.
    Uint32 nearest(int64_t U, int64_t V) const { return at(p_.ox + (U >> 8), p_.oy + (V >> 8)); }

    Uint32 bilinear(int64_t U, int64_t V) const
    {
        const int64_t s = U - 128, t = V - 128;
        const int64_t i = p_.ox + (s >> 8), j = p_.oy + (t >> 8);
        const uint32_t fx = uint32_t(s & 255), fy = uint32_t(t & 255);
        const Uint32 c00 = at(i, j), c01 = at(i + 1, j), c10 = at(i, j + 1), c11 = at(i + 1, j + 1);
        const uint32_t w00 = (256 - fx) * (256 - fy), w01 = fx * (256 - fy), w10 = (256 - fx) * fy, w11 = fx * fy;
        Uint32 out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const uint32_t v = ((c00 >> shift) & 255) * w00 + ((c01 >> shift) & 255) * w01 +
                               ((c10 >> shift) & 255) * w10 + ((c11 >> shift) & 255) * w11;
            out |= ((v + 32768) >> 16) << shift;
        }
        return out;
    }

    Uint32 bicubic(int64_t U, int64_t V) const
    {
        const int64_t s = U - 128, t = V - 128;
        const int64_t i = p_.ox + (s >> 8), j = p_.oy + (t >> 8);
        const int32_t *wx = kCubic.w[s & 255], *wy = kCubic.w[t & 255];
        int32_t o[4] = {0, 0, 0, 0};
        for (int r = 0; r < 4; ++r) {
            int32_t a[4] = {0, 0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                const Uint32 c = at(i - 1 + k, j - 1 + r);
                for (int ch = 0; ch < 4; ++ch)
                    a[ch] += wx[k] * int32_t((c >> (24 - 8 * ch)) & 255);
            }
            for (int ch = 0; ch < 4; ++ch)
                o[ch] += wy[r] * ((a[ch] + 128) >> 8);
        }
        Uint32 out = 0;
        for (int ch = 0; ch < 4; ++ch) {
            const int32_t v = (o[ch] + (1 << 19)) >> 20;
            out |= Uint32(v < 0 ? 0 : v > 255 ? 255 : v) << (24 - 8 * ch);
        }
        return out;
    }

private:
    const SDL_Surface *src_;
    const composite::Format &f_;
    Part p_;
    bool keyed_;
    Uint32 key_;
};

struct Point {
    double u, v;
};

// The convex polygon pts[0..n) clipped to the half-plane where u (axis 0)
// or v (axis 1) is at least bound (sign 1) or at most bound (sign -1),
// written to out; returns its vertex count, at most n + 1.
int clipPolygon(Point *pts, int n, int axis, double bound, double sign, Point *out)
{
    int m = 0;
    for (int k = 0; k < n; ++k) {
        const Point &a = pts[k], &b = pts[(k + 1) % n];
        const double da = sign * ((axis == 0 ? a.u : a.v) - bound), db = sign * ((axis == 0 ? b.u : b.v) - bound);
        if (da >= 0)
            out[m++] = a;
        if ((da >= 0) != (db >= 0)) {
            const double t = da / (da - db);
            out[m++] = Point{a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t};
        }
    }
    return m;
}

// The mapping of one call: the inverse matrix and what coverage needs.
struct Inverse {
    double inv[6];
    double det;                     // of the matrix itself
    double u0, v0, u1, v1;          // the part, in its own coordinates
    double reachU, reachV;          // extent of a pixel's image from its centre
    int64_t U0, V0, U1, V1;         // the part, times 256

    Point at(double x, double y) const { return Point{inv[0] * x + (inv[1] * y + inv[2]), inv[3] * x + (inv[4] * y + inv[5])}; }

    // The coverage of the pixel square whose corner is (x, y), of centre c.
    Uint8 area(double x, double y, const Point &c) const
    {
        if (c.u - reachU >= u0 && c.u + reachU <= u1 && c.v - reachV >= v0 && c.v + reachV <= v1)
            return 255;
        if (c.u + reachU <= u0 || c.u - reachU >= u1 || c.v + reachV <= v0 || c.v - reachV >= v1)
            return 0;
        Point a[8] = {at(x, y), at(x + 1, y), at(x + 1, y + 1), at(x, y + 1)}, b[8];
        int n = clipPolygon(a, 4, 0, u0, 1, b);
        n = clipPolygon(b, n, 0, u1, -1, a);
        n = clipPolygon(a, n, 1, v0, 1, b);
        n = clipPolygon(b, n, 1, v1, -1, a);
        double twice = 0;
        for (int k = 0; k < n; ++k)
            twice += a[k].u * a[(k + 1) % n].v - a[(k + 1) % n].u * a[k].v;
        const double cov = std::floor(std::fabs(twice) * 0.5 * std::fabs(det) * 255.0 + 0.5);
        return Uint8(cov < 0 ? 0 : cov > 255 ? 255 : cov);
    }
};

// 256 times a position, as a whole number; positions far outside any
// surface (or not numbers, where a huge step met its opposite) are held
// at a distance where they stay outside.
int64_t scaled(double u)
{
    const double s = std::floor(u * 256.0);
    return s >= -1e15 && s <= 1e15 ? int64_t(s) : int64_t(1e15);
}

constexpr int kChunk = 256;

} // namespace
} // namespace pelgra

using namespace pelgra;

extern "C" {

int pelgra_transform(SDL_Surface *src, const SDL_Rect *srcrect, SDL_Surface *dst, const double matrix[6], int filter,
                     int flags) noexcept
{
    composite::Blend blend;
    if (src == nullptr || dst == nullptr || src == dst ||
        (filter != PELGRA_FILTER_NEAREST && filter != PELGRA_FILTER_BILINEAR && filter != PELGRA_FILTER_BICUBIC) ||
        (flags & ~(PELGRA_TRANSFORM_BLEND_MASK | PELGRA_TRANSFORM_ANTIALIAS)) != 0 ||
        !composite::blendFromInt(flags & PELGRA_TRANSFORM_BLEND_MASK, &blend))
        return -1;
    const composite::Format from(src->format), to(dst->format);
    if (!from.usable() || !to.usable() || src->w < 0 || src->h < 0 ||
        int64_t(src->pitch) < int64_t(src->w) * from.bytesPerPixel() ||
        int64_t(dst->pitch) < int64_t(dst->w) * to.bytesPerPixel())
        return -1;
    // The inverse refuses a NULL matrix, one that is not finite and one
    // whose determinant is 0.
    Inverse map;
    if (pelgra_matrix_invert(map.inv, matrix) != 0)
        return -1;
    map.det = matrix[0] * matrix[4] - matrix[1] * matrix[3];

    // The part, clipped to src, in its own coordinates.
    const SDL_Rect whole{0, 0, Uint16(src->w < 65535 ? src->w : 65535), Uint16(src->h < 65535 ? src->h : 65535)};
    const SDL_Rect &r = srcrect != nullptr ? *srcrect : whole;
    Part part{r.x > 0 ? r.x : 0, r.y > 0 ? r.y : 0, 0, 0, r.x, r.y};
    part.x1 = int32_t(r.x) + r.w < src->w ? int32_t(r.x) + r.w : src->w;
    part.y1 = int32_t(r.y) + r.h < src->h ? int32_t(r.y) + r.h : src->h;
    // The target pixels that may be drawn: the clip rectangle, within the
    // box of the transformed part with a pixel to spare.
    const SDL_Rect &clip = dst->clip_rect;
    int32_t bx0 = clip.x > 0 ? clip.x : 0, by0 = clip.y > 0 ? clip.y : 0;
    int32_t bx1 = int32_t(clip.x) + clip.w < dst->w ? int32_t(clip.x) + clip.w : dst->w;
    int32_t by1 = int32_t(clip.y) + clip.h < dst->h ? int32_t(clip.y) + clip.h : dst->h;
    if (part.x0 >= part.x1 || part.y0 >= part.y1 || bx0 >= bx1 || by0 >= by1)
        return 0;
    map.u0 = part.x0 - part.ox;
    map.v0 = part.y0 - part.oy;
    map.u1 = part.x1 - part.ox;
    map.v1 = part.y1 - part.oy;
    map.reachU = (std::fabs(map.inv[0]) + std::fabs(map.inv[1])) * 0.5;
    map.reachV = (std::fabs(map.inv[3]) + std::fabs(map.inv[4])) * 0.5;
    map.U0 = int64_t(map.u0) * 256;
    map.V0 = int64_t(map.v0) * 256;
    map.U1 = int64_t(map.u1) * 256;
    map.V1 = int64_t(map.v1) * 256;
    double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    for (const double cu : {map.u0, map.u1})
        for (const double cv : {map.v0, map.v1}) {
            const double x = matrix[0] * cu + matrix[1] * cv + matrix[2], y = matrix[3] * cu + matrix[4] * cv + matrix[5];
            minX = x < minX ? x : minX;
            maxX = x > maxX ? x : maxX;
            minY = y < minY ? y : minY;
            maxY = y > maxY ? y : maxY;
        }
    const auto within = [](double v, int32_t lo, int32_t hi) {
        return int32_t(v < lo ? lo : v > hi ? hi : v);
    };
    bx0 = within(std::floor(minX) - 1, bx0, bx1);
    bx1 = within(std::ceil(maxX) + 1, bx0, bx1);
    by0 = within(std::floor(minY) - 1, by0, by1);
    by1 = within(std::ceil(maxY) + 1, by0, by1);
    if (bx0 >= bx1 || by0 >= by1)
        return 0;

    const LockedPair lock(src, dst);
    if (!lock.ok() || src->pixels == nullptr || dst->pixels == nullptr || pixelsOverlap(src, dst))
        return -1;
    const Sampler sampler(src, from, part);
    composite::ImageRow row(to, blend);
    const bool antialias = (flags & PELGRA_TRANSFORM_ANTIALIAS) != 0;
    // The sampling fast path, and whether its raw samples may be stored as
    // they are: the same layout, copied (an opaque OVER copies too).
    const SDL_PixelFormat *sf = src->format, *df = dst->format;
    const AffineRowFn fast = !antialias && filter != PELGRA_FILTER_BICUBIC && (src->flags & SDL_SRCCOLORKEY) == 0 &&
                                     int64_t(src->h) * src->pitch <= INT32_MAX
                                 ? affineRowPath(sf)
                                 : nullptr;
    const bool raw = df->BytesPerPixel == 4 && df->Rmask == sf->Rmask && df->Gmask == sf->Gmask &&
                     df->Bmask == sf->Bmask && df->Amask == sf->Amask &&
                     (blend == composite::Blend::Source || (blend == composite::Blend::Over && sf->Amask == 0));
    const Uint32 covered = df->Rmask | df->Gmask | df->Bmask | df->Amask;
    AffineRow run{static_cast<const uint8_t *>(src->pixels), src->pitch, part.x0, part.y0, part.x1, part.y1,
                  part.ox, part.oy, map.inv[0], map.inv[3], 0, 0, double(map.U0), double(map.V0), double(map.U1),
                  double(map.V1), 0, 0, filter == PELGRA_FILTER_BILINEAR, nullptr, nullptr};
    Uint32 colors[kChunk];
    Uint8 cover[kChunk];
    for (int32_t y = by0; y < by1; ++y) {
        const double py = y + 0.5;
        const double ru = map.inv[1] * py + map.inv[2], rv = map.inv[4] * py + map.inv[5];
        Uint8 *line = rowAddress(dst, y);
        for (int32_t x0 = bx0; x0 < bx1; x0 += kChunk) {
            const int32_t n = bx1 - x0 < kChunk ? bx1 - x0 : kChunk;
            Uint8 *at = line + std::ptrdiff_t(x0) * to.bytesPerPixel();
            if (fast != nullptr) {
                run.ru = ru;
                run.rv = rv;
                run.first = x0;
                run.n = n;
                run.pixels = colors;
                run.cover = cover;
                affinePixels(run, fast(run));
                for (int32_t i = 0; i < n; ++i) {
                    if (cover[i] == 0)
                        continue;
                    if (raw) {
                        Uint32 old;
                        std::memcpy(&old, at + std::ptrdiff_t(i) * 4, 4);
                        const Uint32 v = (colors[i] & covered) | (old & ~covered);
                        std::memcpy(at + std::ptrdiff_t(i) * 4, &v, 4);
                    } else {
                        colors[i] = from.rgba(colors[i]);
                    }
                }
                if (!raw)
                    row.cover(at, n, colors, cover);
                continue;
            }
            bool any = false;
            for (int32_t i = 0; i < n; ++i) {
                const double px = double(x0 + i) + 0.5;
                const Point c{map.inv[0] * px + ru, map.inv[3] * px + rv};
                const int64_t U = scaled(c.u), V = scaled(c.v);
                const bool inside = U >= map.U0 && U < map.U1 && V >= map.V0 && V < map.V1;
                cover[i] = antialias ? map.area(double(x0 + i), double(y), c) : inside ? 255 : 0;
                colors[i] = 0;
                if (cover[i] == 0)
                    continue;
                any = true;
                // A centre outside the part (at an anti-aliased edge) takes
                // the colour there, the edge pixels repeating.
                colors[i] = filter == PELGRA_FILTER_NEAREST    ? sampler.nearest(U, V)
                            : filter == PELGRA_FILTER_BILINEAR ? sampler.bilinear(U, V)
                                                               : sampler.bicubic(U, V);
            }
            if (any)
                row.cover(at, n, colors, cover);
        }
    }
    return 0;
}

} // extern "C"
