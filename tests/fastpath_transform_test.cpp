// The zoom's fast paths against its reference loops: random 32-bit sources
// and targets of any sizes (so any steps, up and down, on each axis),
// mirrored or not, nearest and smooth, at the reference level and at every
// level this CPU has; the whole target buffer, row slack included, must be
// equal. Case n is seeded with n; PELGRA_FASTPATH_CASE=n runs just that case.
#include <cstdlib>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "draw/pathlevel_p.h"
#include "pelgra_transform.h"
#include "surfaces.h"

using namespace pgtest;
using pelgra::PathLevel;

namespace {

constexpr long kCases = 100000;

struct LevelScope {
    explicit LevelScope(PathLevel l) { pelgra::limitPathLevel(l); }
    ~LevelScope() { pelgra::limitPathLevel(PathLevel::Avx2); }
};

// A 32-bit surface over its own bytes, with slack after each row.
struct Image {
    Image(int w, int h, int slack, Rng &rng) : pitch(w * 4 + slack), bytes(std::size_t(pitch) * std::size_t(h) + 8)
    {
        for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8) {
            const uint64_t v = rng.next();
            std::memcpy(&bytes[i], &v, 8);
        }
        surface = SDL_CreateRGBSurfaceFrom(bytes.data(), w, h, 32, pitch, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
    }
    ~Image() { SDL_FreeSurface(surface); }
    Image(const Image &) = delete;
    Image &operator=(const Image &) = delete;
    int pitch;
    std::vector<Uint8> bytes;
    SDL_Surface *surface = nullptr;
};

void runZoomCases(bool smooth)
{
    const char *only = std::getenv("PELGRA_FASTPATH_CASE");
    const long first = only ? std::atol(only) : 0, last = only ? first + 1 : kCases;
    std::vector<PathLevel> levels{PathLevel::Scalar};
    if (pelgra::cpuPathLevel() > PathLevel::Scalar)
        levels.push_back(pelgra::cpuPathLevel());
    for (long n = first; n < last; ++n) {
        Rng rng(uint64_t(smooth) << 40 ^ uint64_t(n) * 0x9E3779B97F4A7C15ull);
        const int sw = rng.range(1, 24), sh = rng.range(1, 12);
        const int dw = rng.range(1, 40), dh = rng.range(1, 16);
        Image src(sw, sh, rng.range(0, 3), rng);
        Image dst(dw, dh, rng.range(0, 3), rng);
        const std::vector<Uint8> pristine = dst.bytes;
        const int flipX = rng.range(0, 1), flipY = rng.range(0, 1);
        int expected;
        {
            LevelScope scope(PathLevel::Reference);
            expected = zoomSurfaceRGBA(src.surface, dst.surface, flipX, flipY, smooth);
        }
        const std::vector<Uint8> reference = dst.bytes;
        for (PathLevel level : levels) {
            dst.bytes = pristine;
            LevelScope scope(level);
            const int got = zoomSurfaceRGBA(src.surface, dst.surface, flipX, flipY, smooth);
            if (got != expected || dst.bytes != reference) {
                ADD_FAILURE() << (smooth ? "smooth" : "nearest") << " case " << n << " at level " << int(level)
                              << ": " << sw << "x" << sh << " to " << dw << "x" << dh << ", flip " << flipX << flipY;
                return;
            }
        }
    }
}

} // namespace

TEST(ZoomFastPath, NearestMatchesTheReference) { runZoomCases(false); }

TEST(ZoomFastPath, SmoothMatchesTheReference) { runZoomCases(true); }

// Through the whole operation, where the target is made by the zoom: the
// row copies of an enlargement and the mirrored forms.
TEST(ZoomFastPath, WholeZoomsMatchTheReference)
{
    Rng rng(7);
    Image src(37, 23, 1, rng);
    for (double zx : {2.0, -2.0, 0.5, 3.3, -0.7})
        for (double zy : {2.0, 1.0, -3.0, 0.4})
            for (int smooth : {0, 1}) {
                SDL_Surface *a, *b;
                {
                    LevelScope scope(PathLevel::Reference);
                    a = zoomSurface(src.surface, zx, zy, smooth);
                }
                b = zoomSurface(src.surface, zx, zy, smooth);
                ASSERT_NE(nullptr, a);
                ASSERT_NE(nullptr, b);
                ASSERT_EQ(a->h, b->h);
                for (int y = 0; y < a->h; ++y)
                    ASSERT_EQ(0, std::memcmp(static_cast<Uint8 *>(a->pixels) + y * a->pitch,
                                             static_cast<Uint8 *>(b->pixels) + y * b->pitch, std::size_t(a->w) * 4))
                        << zx << " " << zy << " " << smooth << " row " << y;
                SDL_FreeSurface(a);
                SDL_FreeSurface(b);
            }
}
