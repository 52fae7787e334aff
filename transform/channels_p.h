// SPDX-License-Identifier: Zlib
// Colour channels of any SDL 1.2 format of 1 to 4 bytes per pixel, read
// as 8-bit red, green, blue and alpha and stored back.
//
// A channel is the bits of its mask, shifted down to its lowest set bit. One
// of at most 8 bits widens to 8 by repeating its bits from the top (5-bit
// 31 gives 255, 1-bit 1 gives 255), one of more keeps its top 8; an empty
// colour mask reads as 0 and an empty alpha mask as 255. Storing rounds
// v * max / 255 to the nearest value the channel holds (max = 2^bits - 1),
// which gives a widened value back the bits it came from. Masks need not
// be contiguous or disjoint: the rule is the same arithmetic on whatever
// bits they hold.
//
// 8-bit surfaces read the colour of their palette (black past its end,
// alpha 255) and store the index of the palette colour nearest in RGB
// (least squared distance, the lowest index of equals); a small cache keeps
// the search to one per colour in smooth images.
#ifndef PELGRA_TRANSFORM_CHANNELS_P_H
#define PELGRA_TRANSFORM_CHANNELS_P_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "SDL.h"

namespace pelgra {

// A pixel as it is stored, host order.
inline Uint32 loadPixel(const Uint8 *p, int bytes)
{
    switch (bytes) {
    case 1: return p[0];
    case 2: {
        Uint16 v;
        std::memcpy(&v, p, 2);
        return v;
    }
    case 3:
        return SDL_BYTEORDER == SDL_LIL_ENDIAN ? Uint32(p[0]) | Uint32(p[1]) << 8 | Uint32(p[2]) << 16
                                               : Uint32(p[0]) << 16 | Uint32(p[1]) << 8 | Uint32(p[2]);
    default: {
        Uint32 v;
        std::memcpy(&v, p, 4);
        return v;
    }
    }
}

inline void storePixel(Uint8 *p, int bytes, Uint32 v)
{
    switch (bytes) {
    case 1: p[0] = Uint8(v); break;
    case 2: {
        const Uint16 h = Uint16(v);
        std::memcpy(p, &h, 2);
        break;
    }
    case 3:
        if (SDL_BYTEORDER == SDL_LIL_ENDIAN) {
            p[0] = Uint8(v);
            p[1] = Uint8(v >> 8);
            p[2] = Uint8(v >> 16);
        } else {
            p[0] = Uint8(v >> 16);
            p[1] = Uint8(v >> 8);
            p[2] = Uint8(v);
        }
        break;
    default: std::memcpy(p, &v, 4); break;
    }
}

// One pixel's channels in the order red, green, blue, alpha.
struct Rgba8 {
    Uint8 c[4];
};

inline bool operator==(const Rgba8 &a, const Rgba8 &b)
{
    return a.c[0] == b.c[0] && a.c[1] == b.c[1] && a.c[2] == b.c[2] && a.c[3] == b.c[3];
}

// The formats the image functions take: 1 to 4 whole bytes per pixel, and
// a palette with at least one colour at 8 bits.
bool channelFormat(const SDL_PixelFormat *f);

// Reads and stores the pixels of one format. Made once per call; store()
// keeps its palette search cache, so a codec serves one thread.
class ChannelCodec {
public:
    explicit ChannelCodec(const SDL_PixelFormat *f);
    ChannelCodec(const ChannelCodec &) = delete;
    ChannelCodec &operator=(const ChannelCodec &) = delete;

    int bytes() const { return bytes_; }

    Rgba8 decode(Uint32 pixel) const;
    Uint32 encode(const Rgba8 &c);

    // n pixels of a row from column x0 on, as Rgba8 records, and back.
    void read(const Uint8 *row, int32_t x0, int32_t n, Rgba8 *out) const;
    void write(Uint8 *row, int32_t x0, int32_t n, const Rgba8 *in);

private:
    struct Channel {
        Uint32 mask;
        int shift, width;
        Uint8 empty;  // the value of a channel without bits
    };
    Uint8 widen(const Channel &ch, Uint32 pixel) const;
    static Uint32 narrow(const Channel &ch, Uint8 v);
    Uint8 nearest(const Rgba8 &c);

    int bytes_;
    const SDL_Palette *palette_ = nullptr;
    Channel ch_[4];
    // Direct-mapped: colour | kValid -> index.
    static constexpr int kCacheSize = 1024;
    static constexpr Uint32 kValid = 0x01000000;
    Uint32 cacheKey_[kCacheSize];
    Uint8 cacheIndex_[kCacheSize];
};

} // namespace pelgra

#endif
