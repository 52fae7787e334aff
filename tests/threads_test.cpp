// SPDX-License-Identifier: Zlib
// Eight threads at once, each on surfaces of its own, fill polygons, pies
// and textured polygons (which share the intersection buffer), draw
// strings and text (which share the font and its glyph cache, rendered in
// a colour of each thread's own), switch fonts and free the caches
// (pelgra_release_caches) under the others' feet: every fill gives the
// bytes it gives drawn alone, and every string those of one of the fonts.
// Linked without the call interposers, whose counters are not made for
// threads; `make tsan` runs it under ThreadSanitizer.
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "fastpath_harness.h"
#include "pelgra.h"
#include "pelgra_draw.h"
#include "pelgra_text.h"
#include "surfaces.h"

using namespace pgtest;

namespace {

constexpr int kThreads = 8;
constexpr long kRounds = 120;
constexpr int kW = 64, kH = 48;

struct SurfaceFree {
    void operator()(SDL_Surface *s) const { SDL_FreeSurface(s); }
};
using Owned = std::unique_ptr<SDL_Surface, SurfaceFree>;

Owned makeSurface(int w, int h)
{
    return Owned(SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000));
}

std::vector<Uint8> bytesOf(const SDL_Surface *s)
{
    const Uint8 *p = static_cast<const Uint8 *>(s->pixels);
    return std::vector<Uint8>(p, p + std::size_t(s->pitch) * std::size_t(s->h));
}

void clear(SDL_Surface *s) { std::memset(s->pixels, 0, std::size_t(s->pitch) * std::size_t(s->h)); }

// Polygons of 3 to 400 vertices, so that the shared buffer grows while
// other threads use it; every shape in an opaque and a translucent colour.
struct Polygon {
    std::vector<Sint16> vx, vy;
    Uint32 color;
};

std::vector<Polygon> polygons()
{
    Rng rng(301);
    std::vector<Polygon> out;
    for (int n : {3, 5, 12, 40, 150, 400})
        for (Uint32 alpha : {0xFFu, 0x80u}) {
            Polygon s{{}, {}, (rng.u32() & 0xFFFFFF00u) | alpha};
            for (int k = 0; k < n; ++k) {
                s.vx.push_back(Sint16(rng.range(-8, kW + 8)));
                s.vy.push_back(Sint16(rng.range(-8, kH + 8)));
            }
            out.push_back(std::move(s));
        }
    return out;
}

// One round of fills on a cleared surface: the shape, a pie and the shape
// again textured with the thread's pattern.
void fillRound(SDL_Surface *s, const Polygon &shape, SDL_Surface *pattern, int &result)
{
    clear(s);
    const int n = int(shape.vx.size());
    result |= filledPolygonColor(s, shape.vx.data(), shape.vy.data(), n, shape.color);
    result |= filledPieColor(s, 30, 20, Sint16(6 + n % 20), 10, 300, shape.color ^ 0x00FFFF00u);
    result |= texturedPolygon(s, shape.vx.data(), shape.vy.data(), n, pattern, n, -n);
}

// A font of 8 x 8 glyphs other than the built-in one.
std::vector<Uint8> otherFont()
{
    std::vector<Uint8> f(2048);
    for (std::size_t i = 0; i < f.size(); ++i)
        f[i] = Uint8(i * 37 + 11);
    return f;
}

// One round of text: a string by stringColor on the upper rows, and text
// of the text family below.
void textRound(SDL_Surface *s, Uint32 color, int &result)
{
    clear(s);
    result |= stringColor(s, 1, 0, "Pelgra 1.1", color);
    result |= pelgra_text(s, 0, 8, "threads", color);
}

// The bytes of a band of rows.
std::vector<Uint8> band(const std::vector<Uint8> &bytes, const SDL_Surface *s, int top, int rows)
{
    const auto from = bytes.begin() + std::ptrdiff_t(top) * s->pitch;
    return std::vector<Uint8>(from, from + std::ptrdiff_t(rows) * s->pitch);
}

} // namespace

TEST(Threads, SharedStateGivesWhatOneThreadGives)
{
    const std::vector<Polygon> all = polygons();
    const std::vector<Uint8> font = otherFont();

    // Patterns, one a thread, all alike.
    std::vector<Owned> patterns;
    for (int t = 0; t < kThreads; ++t) {
        patterns.push_back(makeSurface(5, 3));
        Rng rng(302);
        Uint8 *p = static_cast<Uint8 *>(patterns.back()->pixels);
        for (int i = 0; i < patterns.back()->pitch * 3; ++i)
            p[i] = rng.u8();
    }

    // What one thread alone draws.
    std::vector<std::vector<Uint8>> fills;
    Owned probe = makeSurface(kW, kH);
    for (const Polygon &shape : all) {
        int result = 0;
        fillRound(probe.get(), shape, patterns[0].get(), result);
        ASSERT_EQ(0, result);
        fills.push_back(bytesOf(probe.get()));
    }
    std::vector<Uint32> colors;
    std::vector<std::vector<Uint8>> texts[2];  // [font][thread]
    Owned line = makeSurface(96, 16);
    for (int t = 0; t < kThreads; ++t)
        colors.push_back(0x10305000u + Uint32(t) * 0x1F0D0700u + (t % 2 ? 0xFF : 0x99));
    for (int f = 0; f < 2; ++f) {
        pelgraPrimitivesSetFont(f == 0 ? nullptr : font.data(), 8, 8);
        for (int t = 0; t < kThreads; ++t) {
            int result = 0;
            textRound(line.get(), colors[std::size_t(t)], result);
            ASSERT_EQ(0, result);
            texts[f].push_back(bytesOf(line.get()));
        }
    }
    pelgraPrimitivesSetFont(nullptr, 8, 8);

    struct Outcome {
        int result = 0, wrongFills = 0, wrongTexts = 0;
        std::string first;
    };
    std::vector<Outcome> outcomes(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            Outcome &o = outcomes[std::size_t(t)];
            Owned surface = makeSurface(kW, kH), text = makeSurface(96, 16);
            for (long round = 0; round < casesHere(kRounds); ++round) {
                const std::size_t k = std::size_t(t + round) % all.size();
                fillRound(surface.get(), all[k], patterns[std::size_t(t)].get(), o.result);
                if (bytesOf(surface.get()) != fills[k] && o.wrongFills++ == 0)
                    o.first = "fill " + std::to_string(k) + " in round " + std::to_string(round);
                // Every other thread switches fonts now and then.
                if (t % 2 == 0 && round % 3 == 0)
                    pelgraPrimitivesSetFont(round % 2 ? font.data() : nullptr, 8, 8);
                // One thread frees the buffer and the glyphs now and then.
                if (t == 1 && round % 4 == 0)
                    pelgra_release_caches();
                textRound(text.get(), colors[std::size_t(t)], o.result);
                const std::vector<Uint8> got = bytesOf(text.get());
                for (int top : {0, 8}) {
                    const auto part = band(got, text.get(), top, 8);
                    if (part != band(texts[0][std::size_t(t)], text.get(), top, 8) &&
                        part != band(texts[1][std::size_t(t)], text.get(), top, 8) && o.wrongTexts++ == 0)
                        o.first += " text at row " + std::to_string(top) + " in round " + std::to_string(round);
                }
            }
        });
    for (std::thread &th : threads)
        th.join();
    pelgraPrimitivesSetFont(nullptr, 8, 8);
    for (int t = 0; t < kThreads; ++t) {
        const Outcome &o = outcomes[std::size_t(t)];
        EXPECT_EQ(0, o.result) << "thread " << t;
        EXPECT_EQ(0, o.wrongFills) << "thread " << t << ": " << o.first;
        EXPECT_EQ(0, o.wrongTexts) << "thread " << t << ": " << o.first;
    }
}
