// SPDX-License-Identifier: Zlib
// Channel reading and storing on any format (channels_p.h has the rules).
#include "transform/channels_p.h"

namespace pelgra {

// Converts pixels between their stored form and 8-bit channels, in one of two ways fixed at
// construction: a 1-byte format goes through its palette, a wider one through masks measured once
// into shift and width. Reading runs loadPixel, decode and widen; writing runs encode, then
// nearest or narrow, then storePixel. The constructor uses the format unchecked, so channelFormat
// has to accept it first. The palette is borrowed: it must outlive the codec and keep its colours,
// because nearest remembers earlier answers.
bool channelFormat(const SDL_PixelFormat *f)
{
    if (f == nullptr || f->BytesPerPixel < 1 || f->BytesPerPixel > 4 || f->BitsPerPixel != 8 * f->BytesPerPixel)
        return false;
    if (f->BytesPerPixel == 1)
        return f->palette != nullptr && f->palette->colors != nullptr && f->palette->ncolors >= 1;
    return true;
}

ChannelCodec::ChannelCodec(const SDL_PixelFormat *f) : bytes_(f->BytesPerPixel)
{
    if (bytes_ == 1) {
        palette_ = f->palette;
        // A key in use carries the kValid bit, so 0 marks an empty slot and even black cannot
        // match one.
        for (Uint32 &k : cacheKey_)
            k = 0;
    }
    const Uint32 masks[4] = {f->Rmask, f->Gmask, f->Bmask, f->Amask};
    for (int k = 0; k < 4; ++k) {
        Channel &ch = ch_[k];
        ch.mask = masks[k];
        ch.shift = 0;
        ch.width = 0;
        ch.empty = k == 3 ? 255 : 0;
        if (ch.mask == 0)
            continue;
        while ((ch.mask >> ch.shift & 1) == 0)
            ++ch.shift;
        // The width runs up to the highest set bit, gaps included: 0xF800 gives shift 11 and width
        // 5. The bound is tested first because shifting a Uint32 by 32 is undefined.
        while (ch.shift + ch.width < 32 && (ch.mask >> (ch.shift + ch.width)) != 0)
            ++ch.width;
    }
}

Uint8 ChannelCodec::widen(const Channel &ch, Uint32 pixel) const
{
    if (ch.width == 0)
        return ch.empty;
    const Uint32 v = (pixel & ch.mask) >> ch.shift;
    if (ch.width >= 8)
        return Uint8(v >> (ch.width - 8));
    // Repeat the bits until 8 are filled, then keep the top 8.
    Uint32 out = 0;
    // For 5-bit 16, two rounds give 16 << 5 | 16 = 528 in 10 bits, and dropping the low 2 leaves
    // 132.
    int filled = 0;
    while (filled < 8) {
        out = out << ch.width | v;
        filled += ch.width;
    }
    return Uint8(out >> (filled - 8));
}

Uint32 ChannelCodec::narrow(const Channel &ch, Uint8 v)
{
    if (ch.width == 0)
        return 0;
    // v * max / 255 is never a half: 255 is odd.
    const uint64_t max = (uint64_t(1) << ch.width) - 1;
    // The 127 rounds to nearest: 132 at 5 bits gives (132 * 31 + 127) / 255 = 16.
    const Uint32 bits = Uint32((uint64_t(v) * max + 127) / 255);
    return bits << ch.shift & ch.mask;
}

Rgba8 ChannelCodec::decode(Uint32 pixel) const
{
    if (palette_ != nullptr) {
        if (pixel >= Uint32(palette_->ncolors))
            return Rgba8{{0, 0, 0, 255}};
        const SDL_Color &c = palette_->colors[pixel];
        return Rgba8{{c.r, c.g, c.b, 255}};
    }
    return Rgba8{{widen(ch_[0], pixel), widen(ch_[1], pixel), widen(ch_[2], pixel), widen(ch_[3], pixel)}};
}

Uint8 ChannelCodec::nearest(const Rgba8 &c)
{
    const Uint32 key = Uint32(c.c[0]) << 16 | Uint32(c.c[1]) << 8 | c.c[2] | kValid;
    // The top 10 bits of the product pick one of the 1024 slots; a colour that lands on a taken
    // slot replaces its entry.
    const std::size_t slot = ((key * 0x9E3779B1u) >> 22) & (kCacheSize - 1);
    if (cacheKey_[slot] == key)
        return cacheIndex_[slot];
    int best = 0;
    int32_t bestDistance = INT32_MAX;
    // The index is kept and returned as a byte, so colours past 256 could not be named.
    const int n = palette_->ncolors < 256 ? palette_->ncolors : 256;
    for (int i = 0; i < n; ++i) {
        const SDL_Color &p = palette_->colors[i];
        const int32_t dr = int32_t(p.r) - c.c[0], dg = int32_t(p.g) - c.c[1], db = int32_t(p.b) - c.c[2];
        const int32_t d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    cacheKey_[slot] = key;
    cacheIndex_[slot] = Uint8(best);
    return Uint8(best);
}

Uint32 ChannelCodec::encode(const Rgba8 &c)
{
    if (palette_ != nullptr)
        return nearest(c);
    return narrow(ch_[0], c.c[0]) | narrow(ch_[1], c.c[1]) | narrow(ch_[2], c.c[2]) | narrow(ch_[3], c.c[3]);
}

void ChannelCodec::read(const Uint8 *row, int32_t x0, int32_t n, Rgba8 *out) const
{
    const Uint8 *p = row + std::ptrdiff_t(x0) * bytes_;
    for (int32_t i = 0; i < n; ++i, p += bytes_)
        out[i] = decode(loadPixel(p, bytes_));
}

void ChannelCodec::write(Uint8 *row, int32_t x0, int32_t n, const Rgba8 *in)
{
    Uint8 *p = row + std::ptrdiff_t(x0) * bytes_;
    for (int32_t i = 0; i < n; ++i, p += bytes_)
        storePixel(p, bytes_, encode(in[i]));
}

} // namespace pelgra
