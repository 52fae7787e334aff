// SPDX-License-Identifier: Zlib
// The library's own surface copy against SDL 1.2.15's SDL_UpperBlit: every
// pair of source and target formats (palettes, common and odd masks, with
// and without alpha), every source mode (plain, colour key, per-surface
// alpha of telling values, key with alpha, per-pixel alpha, run-length
// keyed), random pixels, and source and target rectangles cut by the edges.
//
// Where the running SDL blits as 1.2.15 does (a one-pixel probe says so),
// every byte of every result must equal that blit's. Elsewhere SDL's blit
// is no oracle, and the results must hash to the value 1.2.15's blit gives
// (the value is checked against the real blit wherever the probe passes).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "draw/blit_p.h"
#include "probes.h"
#include "surfaces.h"

using namespace pgtest;

namespace {

const std::vector<Format> &ruleFormats()
{
    static const std::vector<Format> formats = [] {
        std::vector<Format> f = allFormats();
        const std::vector<Format> more = {
            {"bgr565", 16, 0x001F, 0x07E0, 0xF800, 0},    {"rgb555", 16, 0x7C00, 0x03E0, 0x001F, 0},
            {"bgr555", 16, 0x001F, 0x03E0, 0x7C00, 0},    {"argb4444", 16, 0x0F00, 0x00F0, 0x000F, 0xF000},
            {"abgr8888", 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000},
            {"bgra8888", 32, 0xFF00, 0xFF0000, 0xFF000000, 0xFF},
            {"xbgr8888", 32, 0xFF, 0xFF00, 0xFF0000, 0}, {"rgbx8888", 32, 0xFF000000, 0xFF0000, 0xFF00, 0},
        };
        f.insert(f.end(), more.begin(), more.end());
        // Last, kOddFormats masks that some SDL 1.2s refuse surfaces of.
        f.push_back({"rgb444", 16, 0x0F00, 0x00F0, 0x000F, 0});
        f.push_back({"rgb655", 16, 0xFC00, 0x03E0, 0x001F, 0});
        f.push_back({"argb6666", 32, 0xFC0000, 0xFC00, 0xFC, 0xFC000000});
        return f;
    }();
    return formats;
}

constexpr std::size_t kOddFormats = 3;

// A surface over a buffer of random bytes, rows a multiple of 4 bytes long
// (see ClassicRowFaults below for other pitches).
struct Buffer {
    std::vector<Uint8> bytes;
    SDL_Surface *s = nullptr;
    Buffer(const Format &f, int w, int h, Rng &rng)
    {
        const int bpp = (f.bits + 7) / 8;
        const int pitch = (w * bpp + 4) & ~3;
        bytes.resize(std::size_t(pitch) * std::size_t(h));
        for (Uint8 &b : bytes)
            b = rng.u8();
        s = SDL_CreateRGBSurfaceFrom(bytes.data(), w, h, f.bits, pitch, f.rmask, f.gmask, f.bmask, f.amask);
        if (s != nullptr && bpp == 1) {
            SDL_Color colors[256];
            const bool coarse = rng.range(0, 3) == 0;  // many near and equal colours
            for (SDL_Color &c : colors) {
                c.r = coarse ? Uint8(rng.range(0, 3) * 85) : rng.u8();
                c.g = coarse ? Uint8(rng.range(0, 3) * 85) : rng.u8();
                c.b = coarse ? Uint8(rng.range(0, 3) * 85) : rng.u8();
                c.unused = 0;
            }
            SDL_SetColors(s, colors, 0, 256);
        }
        if (s != nullptr)
            SDL_SetAlpha(s, 0, 255);
    }
    ~Buffer() { SDL_FreeSurface(s); }
    Buffer(const Buffer &) = delete;
    Buffer &operator=(const Buffer &) = delete;
};

struct Mode {
    const char *name;
    bool key;
    Uint32 flags;  // SDL_SetAlpha flags, 0 for none
    int alpha;
    bool rle;
    bool needsAlphaChannel;
};

const Mode kModes[] = {
    {"plain", false, 0, 255, false, false},
    {"key", true, 0, 255, false, false},
    {"surface alpha 0", false, SDL_SRCALPHA, 0, false, false},
    {"surface alpha 1", false, SDL_SRCALPHA, 1, false, false},
    {"surface alpha 77", false, SDL_SRCALPHA, 77, false, false},
    {"surface alpha 128", false, SDL_SRCALPHA, 128, false, false},
    {"surface alpha 200", false, SDL_SRCALPHA, 200, false, false},
    {"surface alpha 255", false, SDL_SRCALPHA, 255, false, false},
    {"key and surface alpha 90", true, SDL_SRCALPHA, 90, false, false},
    {"per-pixel alpha", false, SDL_SRCALPHA, 255, false, true},
    {"per-pixel alpha and a key", true, SDL_SRCALPHA, 255, false, true},
    {"run-length key", true, 0, 255, true, false},
};

std::uint64_t fnv1a(std::uint64_t h, const std::vector<Uint8> &bytes)
{
    for (Uint8 b : bytes)
        h = (h ^ b) * 0x100000001B3ull;
    return h;
}

// Runs every case; on a classic SDL compares each with the real blit.
// Returns the hash of the results that every SDL must reproduce.
std::uint64_t runMatrix(bool compare)
{
    std::uint64_t hash = 0xCBF29CE484222325ull;
    const int w = 29, h = 13;
    const auto &formats = ruleFormats();
    for (std::size_t si = 0; si < formats.size(); ++si) {
        for (std::size_t di = 0; di < formats.size(); ++di) {
            const Format &sf = formats[si], &df = formats[di];
            const bool oddFormat = si >= formats.size() - kOddFormats || di >= formats.size() - kOddFormats;
            for (const Mode &m : kModes) {
                // A per-surface alpha on a source with an alpha channel is
                // kept by some SDLs and dropped by others.
                const bool odd = oddFormat || (sf.amask != 0 && m.flags != 0 && m.alpha != 255);
                if (m.needsAlphaChannel && sf.amask == 0)
                    continue;
                // Each case its own seed, so that a case skipped on one SDL
                // leaves the others as they are.
                Rng rng((uint64_t(si) << 40) ^ (uint64_t(di) << 20) ^ uint64_t(&m - kModes));
                const std::string what = std::string(sf.name) + " onto " + df.name + ", " + m.name;
                Buffer src(sf, w, h, rng);
                const uint64_t seed = rng.next();
                Rng r1(seed), r2(seed);
                Buffer ours(df, w + 3, h + 2, r1), theirs(df, w + 3, h + 2, r2);
                if (src.s == nullptr || ours.s == nullptr || theirs.s == nullptr) {
                    if (!odd) {
                        ADD_FAILURE() << what << ": SDL refused a surface";
                        return 0;
                    }
                    continue;
                }
                // A key that many pixels hold; with per-pixel alpha one
                // that differs from them in the alpha bits only.
                const int bpp = src.s->format->BytesPerPixel;
                Uint32 key = 0;
                std::memcpy(&key, src.bytes.data(), std::size_t(bpp));
                for (int i = 0; i < w * h / 4; ++i)
                    std::memcpy(src.bytes.data() + std::size_t(rng.range(0, h - 1)) * std::size_t(src.s->pitch) +
                                    std::size_t(rng.range(0, w - 1) * bpp),
                                &key, std::size_t(bpp));
                if (m.key)
                    SDL_SetColorKey(src.s, SDL_SRCCOLORKEY | (m.rle ? SDL_RLEACCEL : 0), m.needsAlphaChannel ? key ^ (sf.amask & 0x55555555u) : key);
                if (m.flags != 0)
                    SDL_SetAlpha(src.s, m.flags, Uint8(m.alpha));
                // Cut on the left and top by the source, on the right and
                // bottom by the target's clip rectangle.
                const Sint16 fx = Sint16(rng.range(-3, 2)), fy = Sint16(rng.range(-2, 1));
                const Sint16 tx = Sint16(rng.range(-2, 6)), ty = Sint16(rng.range(-2, 4));
                SDL_Rect clip{1, 1, Uint16(w), Uint16(h)};
                SDL_SetClipRect(ours.s, &clip);
                SDL_SetClipRect(theirs.s, &clip);
                const SDL_Rect from{fx, fy, Uint16(w - 1), Uint16(h)};
                const int got = pelgra::SurfaceCopier(ours.s).copy(src.s, from, tx, ty);
                // Run-length blits hold flags that another SDL may not keep,
                // odd masks make surfaces that another SDL may refuse, and
                // surface alpha values on sources with alpha: those are
                // checked against the real blit only.
                if (!m.rle && !odd) {
                    hash = fnv1a(hash, ours.bytes);
                    hash = (hash ^ Uint32(got)) * 0x100000001B3ull;
                }
                // 1.2.15 takes formats whose red and alpha masks agree for
                // one and copies their pixels unconverted; the library
                // converts them.
                const bool classicFault = sf.bits == df.bits && sf.rmask == df.rmask && sf.amask == df.amask &&
                                          (sf.gmask != df.gmask || sf.bmask != df.bmask);
                if (compare && !classicFault) {
                    SDL_Rect sr = from, dr{tx, ty, 0, 0};
                    EXPECT_EQ(SDL_UpperBlit(src.s, &sr, theirs.s, &dr), got) << what;
                    if (ours.bytes != theirs.bytes) {
                        std::size_t i = 0;
                        while (ours.bytes[i] == theirs.bytes[i])
                            ++i;
                        ADD_FAILURE() << what << ": byte " << i << " of row " << i / std::size_t(ours.s->pitch)
                                      << " is " << int(ours.bytes[i]) << ", SDL wrote " << int(theirs.bytes[i]);
                        return 0;
                    }
                }
            }
        }
    }
    return hash;
}

// The hash of every result above, as SDL 1.2.15's blit gives them.
constexpr std::uint64_t kClassicHash = 0x54336A1897A32282ull;

} // namespace

TEST(BlitRules, EveryFormatPairAndModeGivesClassicSdlsBytes)
{
    const bool classic = blitsLikeClassic();
    if (!classic)
        std::printf("SDL's blit differs from 1.2.15's here (a probe pixel says so): checking the results' hash only\n");
    const std::uint64_t hash = runMatrix(classic);
    if (::testing::Test::HasFailure())
        return;
    EXPECT_EQ(kClassicHash, hash) << std::hex << "hash 0x" << hash;
}
