// SPDX-License-Identifier: Zlib
// pelgra_scale: resampling a whole surface into another of any size and
// format. The separable filters run the pass of scale_p.h on 8-bit
// channels; nearest and the pixel-art scalers pick whole source pixels.
// Pixels are read as straight colours and stored as the compositor's
// SOURCE stores them, so every format follows its rules.
#include <cstdlib>
#include <cstring>

#include "composite/composite_p.h"
#include "pelgra_image.h"
#include "transform/image_p.h"
#include "transform/scale_p.h"
#include "transform/transform_p.h"

namespace pelgra {
namespace {

struct FixedPoint {
    using Vertical = int32_t;
    using Horizontal = int32_t;
    static Vertical reduce(Vertical a) { return (a + 128) >> 8; }
    Uint8 finish(Horizontal o) const
    {
        const int32_t v = (o + (1 << 19)) >> 20;
        return Uint8(v < 0 ? 0 : v > 255 ? 255 : v);
    }
};

struct ExactMean {
    using Vertical = uint32_t;
    using Horizontal = uint64_t;
    uint64_t n;
    static Vertical reduce(Vertical a) { return a; }
    Uint8 finish(Horizontal o) const { return Uint8((o + n / 2) / n); }
};

// Working memory of one separable pass, for the source columns it reads.
template <class Rule>
class PassRows {
public:
    PassRows() = default;
    PassRows(const PassRows &) = delete;
    PassRows &operator=(const PassRows &) = delete;
    ~PassRows()
    {
        std::free(pixels);
        std::free(sums);
        std::free(out);
    }
    bool allocate(int32_t columns, int32_t outputs)
    {
        pixels = static_cast<Uint32 *>(std::malloc(std::size_t(columns) * sizeof(Uint32)));
        sums = static_cast<typename Rule::Vertical *>(
            std::malloc(std::size_t(columns) * 4 * sizeof(typename Rule::Vertical)));
        out = static_cast<Uint32 *>(std::malloc(std::size_t(outputs) * sizeof(Uint32)));
        return pixels != nullptr && sums != nullptr && out != nullptr;
    }

    Uint32 *pixels = nullptr;
    typename Rule::Vertical *sums = nullptr;
    Uint32 *out = nullptr;
};

// The straight colours of n pixels of a row from column x0 on.
void readColors(const composite::Format &f, const Uint8 *row, int32_t x0, int32_t n, Uint32 *out)
{
    const Uint8 *p = row + std::ptrdiff_t(x0) * f.bytesPerPixel();
    for (int32_t i = 0; i < n; ++i, p += f.bytesPerPixel())
        out[i] = f.rgba(f.load(p));
}

template <class Rule>
int separablePass(const SDL_Surface *src, SDL_Surface *dst, const composite::Format &in, Store &to,
                  const AxisWeights &wx, const AxisWeights &wy, const Region &r, const Rule &rule)
{
    using V = typename Rule::Vertical;
    using H = typename Rule::Horizontal;
    // The source columns that the written outputs read.
    const int32_t c0 = wx.first(r.x0), n = wx.first(r.x1 - 1) + wx.taps() - c0;
    PassRows<Rule> rows;
    if (!rows.allocate(n, r.x1 - r.x0))
        return -1;
    for (int32_t y = r.y0; y < r.y1; ++y) {
        V *sums = rows.sums;
        for (int32_t i = 0; i < 4 * n; ++i)
            sums[i] = 0;
        const int32_t *w = wy.weights(y);
        for (int32_t k = 0; k < wy.taps(); ++k) {
            if (w[k] == 0)
                continue;
            readColors(in, rowAddress(src, wy.first(y) + k), c0, n, rows.pixels);
            const V wk = V(w[k]);
            for (int32_t i = 0; i < n; ++i)
                for (int c = 0; c < 4; ++c)
                    sums[4 * i + c] += wk * V(channelOf(rows.pixels[i], c));
        }
        for (int32_t i = 0; i < 4 * n; ++i)
            sums[i] = Rule::reduce(sums[i]);
        for (int32_t x = r.x0; x < r.x1; ++x) {
            const int32_t *v = wx.weights(x);
            const V *t = sums + std::ptrdiff_t(wx.first(x) - c0) * 4;
            H o[4] = {0, 0, 0, 0};
            for (int32_t k = 0; k < wx.taps(); ++k)
                for (int c = 0; c < 4; ++c)
                    o[c] += H(v[k]) * H(t[4 * k + c]);
            rows.out[x - r.x0] = colorOf(rule.finish(o[0]), rule.finish(o[1]), rule.finish(o[2]), rule.finish(o[3]));
        }
        to.write(dst, y, r.x0, r.x1 - r.x0, rows.out);
    }
    return 0;
}

int separable(const SDL_Surface *src, SDL_Surface *dst, const composite::Format &in, Store &to, int filter,
              const Region &r)
{
    AxisWeights wx, wy;
    if (!wx.build(filter, src->w, dst->w) || !wy.build(filter, src->h, dst->h))
        return -1;
    int result;
    if (scaleSeparableFast(src, dst, to, filter, wx, wy, r, result))
        return result;
    if (filter == PELGRA_FILTER_BOX)
        return separablePass(src, dst, in, to, wx, wy, r, ExactMean{uint64_t(wx.total()) * uint64_t(wy.total())});
    return separablePass(src, dst, in, to, wx, wy, r, FixedPoint{});
}

// ---- Whole source pixels -------------------------------------------------

Uint32 pixelAt(const SDL_Surface *s, const composite::Format &in, int32_t x, int32_t y)
{
    x = x < 0 ? 0 : x >= s->w ? s->w - 1 : x;
    y = y < 0 ? 0 : y >= s->h ? s->h - 1 : y;
    return in.rgba(in.load(rowAddress(s, y) + std::ptrdiff_t(x) * in.bytesPerPixel()));
}

// Pixel (i, j) of the 2x image of the edge rules around source pixel (x, y):
// a corner takes the colour of the two neighbours beside it where they
// agree, unless the neighbours across agree too (a flat area or a line).
Uint32 scale2x(const SDL_Surface *s, const composite::Format &in, int32_t x, int32_t y, int i, int j)
{
    const Uint32 b = pixelAt(s, in, x, y - 1), d = pixelAt(s, in, x - 1, y), e = pixelAt(s, in, x, y),
                f = pixelAt(s, in, x + 1, y), h = pixelAt(s, in, x, y + 1);
    if (b == h || d == f)
        return e;
    const Uint32 vertical = j == 0 ? b : h, horizontal = i == 0 ? d : f;
    return vertical == horizontal ? horizontal : e;
}

// The same at 3x: corners as at 2x, edge middles where one corner rule
// holds and the pixel across the edge differs from the centre.
Uint32 scale3x(const SDL_Surface *s, const composite::Format &in, int32_t x, int32_t y, int i, int j)
{
    Uint32 p[3][3];
    for (int v = 0; v < 3; ++v)
        for (int u = 0; u < 3; ++u)
            p[v][u] = pixelAt(s, in, x + u - 1, y + v - 1);
    const Uint32 a = p[0][0], b = p[0][1], c = p[0][2], d = p[1][0], e = p[1][1], f = p[1][2], g = p[2][0],
                 h = p[2][1], k = p[2][2];
    if (b == h || d == f)
        return e;
    switch (j * 3 + i) {
    case 0: return d == b ? d : e;
    case 1: return (d == b && e != c) || (b == f && e != a) ? b : e;
    case 2: return b == f ? f : e;
    case 3: return (d == b && e != g) || (d == h && e != a) ? d : e;
    case 5: return (b == f && e != k) || (h == f && e != c) ? f : e;
    case 6: return d == h ? d : e;
    case 7: return (d == h && e != k) || (h == f && e != g) ? h : e;
    case 8: return h == f ? f : e;
    default: return e;
    }
}

// Nearest and the pixel-art scalers: the image `factor` times the source's
// size (the source itself for nearest), sampled at dst's pixel centres.
int pointPass(const SDL_Surface *src, SDL_Surface *dst, const composite::Format &in, Store &to, int filter,
              const Region &r)
{
    const int factor = filter == PELGRA_FILTER_SCALE2X ? 2 : filter == PELGRA_FILTER_SCALE3X ? 3 : 1;
    Uint32 *out = static_cast<Uint32 *>(std::malloc(std::size_t(r.x1 - r.x0) * sizeof(Uint32)));
    if (out == nullptr)
        return -1;
    for (int32_t y = r.y0; y < r.y1; ++y) {
        const int32_t v = nearestIndex(y, factor * src->h, dst->h);
        for (int32_t x = r.x0; x < r.x1; ++x) {
            const int32_t u = nearestIndex(x, factor * src->w, dst->w);
            Uint32 &o = out[x - r.x0];
            if (factor == 1)
                o = pixelAt(src, in, u, v);
            else if (factor == 2)
                o = scale2x(src, in, u / 2, v / 2, u % 2, v % 2);
            else
                o = scale3x(src, in, u / 3, v / 3, u % 3, v % 3);
        }
        to.write(dst, y, r.x0, r.x1 - r.x0, out);
    }
    std::free(out);
    return 0;
}

// ---- Surfaces ------------------------------------------------------------

bool usable(const SDL_Surface *s, const composite::Format &f)
{
    return s != nullptr && f.usable() && s->w >= 0 && s->h >= 0 &&
           int64_t(s->pitch) >= int64_t(s->w) * f.bytesPerPixel();
}

} // namespace
} // namespace pelgra

using namespace pelgra;

extern "C" {

int pelgra_scale(SDL_Surface *src, SDL_Surface *dst, int filter) noexcept
{
    if (src == nullptr || dst == nullptr || src == dst || filter < PELGRA_FILTER_NEAREST ||
        filter > PELGRA_FILTER_SHARP_BILINEAR)
        return -1;
    const composite::Format in(src->format), out(dst->format);
    if (!usable(src, in) || !usable(dst, out) || src->w == 0 || src->h == 0)
        return -1;
    // The clip rectangle may have been set by hand, past the surface.
    const SDL_Rect &c = dst->clip_rect;
    const auto clamp = [](int32_t v, int32_t hi) { return v < 0 ? 0 : v > hi ? hi : v; };
    const Region r{clamp(c.x, dst->w), clamp(c.y, dst->h), clamp(int32_t(c.x) + c.w, dst->w),
                   clamp(int32_t(c.y) + c.h, dst->h)};
    if (r.x0 >= r.x1 || r.y0 >= r.y1)
        return 0;
    Store to(out);
    const LockedPair lock(src, dst);
    if (!lock.ok() || src->pixels == nullptr || dst->pixels == nullptr || pixelsOverlap(src, dst))
        return -1;
    if (filter == PELGRA_FILTER_NEAREST || filter == PELGRA_FILTER_SCALE2X || filter == PELGRA_FILTER_SCALE3X)
        return pointPass(src, dst, in, to, filter, r);
    return separable(src, dst, in, to, filter, r);
}

} // extern "C"
