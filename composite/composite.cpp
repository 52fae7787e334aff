// SPDX-License-Identifier: Zlib
// The reference compositor: every format, every mode, exact integer
// arithmetic (see composite_p.h for the rule).
//
// Each result is a ratio of integers rounded to nearest. With w = a * c
// (0..65025) and Q = 255 * 65025, the result of a mode over an opaque
// destination, in a channel's units 0..m, is R / Q with
//
//   OVER      R = d * 255 * (65025 - w) + s * m * w
//   ADD       R = min(m * Q, d * Q + s * m * w)
//   MULTIPLY  R = d * (Q - (255 - s) * w)
//   SCREEN    R = d * Q + s * (m - d) * w
//
// and with a destination alpha ad (0..ma), T = w * ma + ad * (65025 - w):
//
//   alpha_r = T / 65025
//   C_r     = (w * (ma - ad) * s * m + ad * R) / (255 * T)
//
// Q is odd, so R / Q and T / 65025 never fall on a half; 255 * T may be
// even, and its halves round up. Every term stays below 2^59 for channels
// of up to 16 bits.
#include "composite/composite_p.h"

#include <bit>
#include <cstring>

namespace pelgra::composite {
namespace {

constexpr uint64_t kQ = 255ull * 65025ull;

Channel channelOf(Uint32 mask)
{
    Channel c;
    if (mask == 0)
        return c;
    c.mask = mask;
    c.shift = Uint8(std::countr_zero(mask));
    const Uint32 full = mask >> c.shift;
    const int width = int(std::bit_width(full));
    c.drop = Uint8(width > 16 ? width - 16 : 0);
    c.max = full >> c.drop;
    return c;
}

// A channel value of 0..max as 8 bits: bit replication for the usual
// widths below 8 (m = 2^k - 1), rounding otherwise.
Uint32 widen8(Uint32 v, Uint32 max)
{
    if (max == 255)
        return v;
    if (max < 255 && ((max + 1) & max) == 0) {
        const int k = int(std::bit_width(max));
        Uint32 out = 0;
        for (int at = 8 - k; at > -k; at -= k)
            out |= at >= 0 ? v << at : v >> -at;
        return out & 0xFF;
    }
    return Uint32((uint64_t(v) * 255 + max / 2) / max);
}

inline Uint32 roundQ(uint64_t r) { return Uint32((r + kQ / 2) / kQ); }

// The mode's numerator over Q on an opaque destination (any mode but
// SOURCE), in units of m.
inline uint64_t opaqueResult(Blend blend, uint64_t d, uint64_t s, uint64_t m, uint64_t w)
{
    switch (blend) {
    case Blend::Add: {
        const uint64_t r = d * kQ + s * m * w;
        return r < m * kQ ? r : m * kQ;
    }
    case Blend::Multiply: return d * (kQ - (255 - s) * w);
    case Blend::Screen: return d * kQ + s * (m - d) * w;
    default: return d * 255 * (65025 - w) + s * m * w;
    }
}

// SOURCE's lerp by coverage c, in units of m.
inline Uint32 sourceChannel(uint64_t d, uint64_t s, uint64_t m, uint64_t c)
{
    return Uint32((d * 255 * (255 - c) + s * m * c + 65025 / 2) / 65025);
}

// The colour channels of a composite, each in its own units 0..m[n].
// src: 8-bit straight r, g, b, a. With an alpha channel, ad is its value
// (0..ma) and *alphaOut receives the new one.
void compositeChannels(Blend blend, const Uint32 *d, const Uint32 *m, int channels, const Uint32 *src,
                       Uint32 cov, bool alpha, Uint32 ad, Uint32 ma, Uint32 *out, Uint32 *alphaOut)
{
    if (blend == Blend::Source) {
        for (int n = 0; n < channels; ++n)
            out[n] = m[n] != 0 ? sourceChannel(d[n], src[n], m[n], cov) : d[n];
        if (alpha)
            *alphaOut = sourceChannel(ad, src[3], ma, cov);
        return;
    }
    const uint64_t w = uint64_t(src[3]) * cov;
    if (!alpha) {
        for (int n = 0; n < channels; ++n)
            out[n] = m[n] != 0 ? roundQ(opaqueResult(blend, d[n], src[n], m[n], w)) : d[n];
        return;
    }
    const uint64_t t = w * ma + uint64_t(ad) * (65025 - w);
    *alphaOut = Uint32((t + 65025 / 2) / 65025);
    const uint64_t den = 2 * 255 * t;
    for (int n = 0; n < channels; ++n) {
        if (m[n] == 0) {
            out[n] = d[n];
            continue;
        }
        const uint64_t num = w * (ma - ad) * src[n] * m[n] + ad * opaqueResult(blend, d[n], src[n], m[n], w);
        out[n] = Uint32((2 * num + den / 2) / den);
    }
}

inline void unpack(Uint32 rgba, Uint32 *src)
{
    src[0] = rgba >> 24;
    src[1] = (rgba >> 16) & 0xFF;
    src[2] = (rgba >> 8) & 0xFF;
    src[3] = rgba & 0xFF;
}

// True when the colour cannot change a pixel whatever the coverage.
inline bool inertColor(Blend blend, Uint32 rgba) { return blend != Blend::Source && (rgba & 0xFF) == 0; }

} // namespace

bool blendFromInt(int mode, Blend *out)
{
    if (mode < 0 || mode > int(Blend::Screen))
        return false;
    *out = Blend(mode);
    return true;
}

Format::Format(const SDL_PixelFormat *fmt) : fmt_(fmt)
{
    const int bpp = fmt->BytesPerPixel;
    if (bpp < 1 || bpp > 4 || fmt->BitsPerPixel < 8)
        return;
    if (bpp == 1 && fmt->palette != nullptr) {
        if (fmt->palette->colors == nullptr && fmt->palette->ncolors > 0)
            return;
        palette_ = fmt->palette;
        bpp_ = 1;
        for (Channel &c : ch_)
            c = Channel{};
        ch_[0].max = ch_[1].max = ch_[2].max = 255;
        return;
    }
    // Packed pixels: only bits of the pixel's own bytes. A format without
    // some channel (an alpha-only mask surface, say) composites the ones it
    // has.
    const Uint32 bits = bpp == 4 ? 0xFFFFFFFFu : (1u << (8 * bpp)) - 1;
    const Uint32 masks[4] = {fmt->Rmask, fmt->Gmask, fmt->Bmask, fmt->Amask};
    for (int n = 0; n < 4; ++n)
        ch_[n] = channelOf(masks[n] & bits);
    bpp_ = bpp;
}

Uint32 Format::load(const Uint8 *p) const
{
    switch (bpp_) {
    case 1: return *p;
    case 2: {
        Uint16 v;
        std::memcpy(&v, p, 2);
        return v;
    }
    case 3: return Uint32(p[0]) | Uint32(p[1]) << 8 | Uint32(p[2]) << 16;
    default: {
        Uint32 v;
        std::memcpy(&v, p, 4);
        return v;
    }
    }
}

void Format::store(Uint8 *p, Uint32 v) const
{
    switch (bpp_) {
    case 1: *p = Uint8(v); break;
    case 2: {
        const Uint16 s = Uint16(v);
        std::memcpy(p, &s, 2);
        break;
    }
    case 3:
        p[0] = Uint8(v);
        p[1] = Uint8(v >> 8);
        p[2] = Uint8(v >> 16);
        break;
    default: std::memcpy(p, &v, 4); break;
    }
}

Uint32 Format::paletteRGB(Uint32 index) const
{
    if (index >= Uint32(palette_->ncolors))
        return 0;
    const SDL_Color &c = palette_->colors[index];
    return Uint32(c.r) << 16 | Uint32(c.g) << 8 | c.b;
}

Uint32 Format::rgba(Uint32 pixel) const
{
    if (paletted())
        return paletteRGB(pixel) << 8 | 0xFF;
    Uint32 out = 0;
    for (int n = 0; n < 3; ++n) {
        const Channel &c = ch_[n];
        out |= (c.max != 0 ? widen8(c.get(pixel), c.max) : 0) << (24 - 8 * n);
    }
    return out | (hasAlpha() ? widen8(ch_[3].get(pixel), ch_[3].max) : 0xFF);
}

Uint8 PaletteMap::index(Uint32 rgb)
{
    const Uint32 slot = (rgb * 0x9E3779B1u) >> 24;
    if ((known_[slot >> 6] >> (slot & 63) & 1) != 0 && key_[slot] == rgb)
        return value_[slot];
    const Uint8 i = Uint8(SDL_MapRGB(const_cast<SDL_PixelFormat *>(fmt_), Uint8(rgb >> 16), Uint8(rgb >> 8),
                                     Uint8(rgb)));
    known_[slot >> 6] |= uint64_t(1) << (slot & 63);
    key_[slot] = rgb;
    value_[slot] = i;
    return i;
}

void compositePixel(const Format &f, PaletteMap *map, Blend blend, Uint8 *p, Uint32 rgba, Uint32 cov)
{
    if (cov == 0 || inertColor(blend, rgba))
        return;
    Uint32 src[4];
    unpack(rgba, src);
    Uint32 d[3], m[3], out[3];
    if (f.paletted()) {
        const Uint32 old = f.paletteRGB(*p);
        d[0] = old >> 16;
        d[1] = (old >> 8) & 0xFF;
        d[2] = old & 0xFF;
        m[0] = m[1] = m[2] = 255;
        compositeChannels(blend, d, m, 3, src, cov, false, 0, 0, out, nullptr);
        *p = map->index(out[0] << 16 | out[1] << 8 | out[2]);
        return;
    }
    Uint32 pixel = f.load(p);
    for (int n = 0; n < 3; ++n) {
        d[n] = f.channel(n).get(pixel);
        m[n] = f.channel(n).max;
    }
    const Channel &a = f.channel(3);
    Uint32 newAlpha = 0;
    compositeChannels(blend, d, m, 3, src, cov, a.max != 0, a.get(pixel), a.max, out, &newAlpha);
    for (int n = 0; n < 3; ++n)
        if (m[n] != 0)
            pixel = f.channel(n).put(pixel, out[n]);
    if (a.max != 0)
        pixel = a.put(pixel, newAlpha);
    f.store(p, pixel);
}

} // namespace pelgra::composite
