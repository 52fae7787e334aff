// SPDX-License-Identifier: Zlib
// Surfaces of 1, 2 and 4 bits per pixel, which SDL packs several pixels
// into a byte: drawing leaves every byte of them alone (clip_guard makes
// every family's calls on fenced packed surfaces), text and textured
// polygons refuse them before any glyph is made or blit is called, and the
// transforms read them through SDL's blit as they read other depths.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "interpose.h"
#include "pelgra_draw.h"
#include "pelgra_text.h"
#include "pelgra_transform.h"
#include "surfaces.h"

using namespace pgtest;

namespace {

const int kDepths[] = {1, 2, 4};

// A packed surface over a heap block of exactly its rows, each as few
// bytes as its pixels take: a write one byte past the last row is an
// overflow the sanitizer reports. Random bytes and palette. get() is null
// where the SDL at hand makes no such surface (sdl12-compat has no 2-bit
// surfaces).
class Packed {
public:
    Packed(int depth, int w, int h, uint64_t seed)
        : bytes_(std::size_t((w * depth + 7) / 8) * std::size_t(h))
    {
        Rng rng(seed);
        for (Uint8 &b : bytes_)
            b = rng.u8();
        before_ = bytes_;
        s_ = SDL_CreateRGBSurfaceFrom(bytes_.data(), w, h, depth, (w * depth + 7) / 8, 0, 0, 0, 0);
        if (s_ != nullptr && s_->format->BitsPerPixel != depth) {
            SDL_FreeSurface(s_);
            s_ = nullptr;
        }
        if (s_ == nullptr)
            return;
        SDL_Color colors[16];
        for (SDL_Color &c : colors)
            c = SDL_Color{rng.u8(), rng.u8(), rng.u8(), 0};
        SDL_SetColors(s_, colors, 0, 1 << depth);
    }
    ~Packed()
    {
        if (s_ != nullptr)
            SDL_FreeSurface(s_);
    }
    Packed(const Packed &) = delete;
    Packed &operator=(const Packed &) = delete;

    SDL_Surface *get() const { return s_; }
    bool unchanged() const { return bytes_ == before_; }

private:
    std::vector<Uint8> bytes_, before_;
    SDL_Surface *s_ = nullptr;
};

// The bits of pixel (x, y): MSB first within its byte.
int packedIndex(SDL_Surface *s, int depth, int x, int y)
{
    const int bit = x * depth;
    const Uint8 byte = static_cast<const Uint8 *>(s->pixels)[y * s->pitch + bit / 8];
    return (byte >> (8 - depth - bit % 8)) & ((1 << depth) - 1);
}

} // namespace

// 64 x 64 at 1 bit has a pitch of 8: one byte a pixel would write byte 567
// of 512 for (63, 63). Each writer below reads the pixel width its own way.
// (Depths the SDL at hand does not make are passed over.)
TEST(PackedSurface, DrawingWritesNothing)
{
    const Sint16 vx[] = {0, 63, 20, 5}, vy[] = {0, 10, 63, 40};
    const std::vector<std::pair<const char *, std::function<int(SDL_Surface *)>>> calls = {
        {"pixelColor", [](SDL_Surface *s) { return pixelColor(s, 63, 63, 0xFFFFFFFF); }},
        {"pixelColor translucent", [](SDL_Surface *s) { return pixelColor(s, 63, 63, 0xFFFFFF80); }},
        {"fastPixelColorNolockNoclip", [](SDL_Surface *s) { return fastPixelColorNolockNoclip(s, 63, 63, 1); }},
        {"boxColor", [](SDL_Surface *s) { return boxColor(s, 0, 0, 63, 63, 0xFFFFFFFF); }},
        {"boxColor translucent", [](SDL_Surface *s) { return boxColor(s, 0, 0, 63, 63, 0xFFFFFF80); }},
        {"_filledRectAlpha", [](SDL_Surface *s) { return _filledRectAlpha(s, 0, 0, 63, 63, 1, 128); }},
        {"vlineColor", [](SDL_Surface *s) { return vlineColor(s, 63, 0, 63, 0xFFFFFFFF); }},
        {"lineColor", [](SDL_Surface *s) { return lineColor(s, 0, 1, 63, 63, 0xFFFFFFFF); }},
        {"aalineColor", [](SDL_Surface *s) { return aalineColor(s, 0, 1, 63, 60, 0xFFFFFFFF); }},
        {"circleColor", [](SDL_Surface *s) { return circleColor(s, 32, 32, 31, 0xFFFFFFFF); }},
        {"aacircleColor", [](SDL_Surface *s) { return aacircleColor(s, 32, 32, 31, 0xFFFFFFFF); }},
        {"filledPolygonColor", [&](SDL_Surface *s) { return filledPolygonColor(s, vx, vy, 4, 0xFFFFFFFF); }},
        {"filledPolygonColor translucent",
         [&](SDL_Surface *s) { return filledPolygonColor(s, vx, vy, 4, 0xFFFFFF80); }},
    };
    for (int depth : kDepths) {
        Packed s(depth, 64, 64, uint64_t(depth));
        if (s.get() == nullptr)
            continue;
        for (const auto &[name, call] : calls) {
            EXPECT_EQ(0, call(s.get())) << name << ", " << depth << " bits";
            ASSERT_TRUE(s.unchanged()) << name << ", " << depth << " bits";
        }
    }
}

// The refusal comes first: no glyph surface, no buffer, no copy. Bad
// arguments are still bad. Nothing is read from a packed pattern either
// (one byte a pixel would read past its rows).
TEST(PackedSurface, TextAndTexturedPolygonsRefuseBeforeAnyBlit)
{
    TestSurface pattern(formatNamed("argb8888"), 4, 4, 7);
    const Sint16 vx[] = {0, 40, 10}, vy[] = {0, 5, 30};
    for (int depth : kDepths) {
        SCOPED_TRACE(std::to_string(depth) + " bits");
        Packed s(depth, 48, 32, 10 + uint64_t(depth));
        if (s.get() == nullptr)
            continue;
        InterposeScope scope;
        EXPECT_EQ(0, characterColor(s.get(), 3, 3, 'A', 0xFFFFFFFF));
        EXPECT_EQ(0, stringColor(s.get(), 0, 10, "packed", 0x00FF00FF));
        EXPECT_EQ(0, texturedPolygon(s.get(), vx, vy, 3, pattern, 1, 2));
        EXPECT_EQ(0, _texturedHLine(s.get(), 0, 47, 5, pattern, 0, 0));
        EXPECT_EQ(-1, texturedPolygon(s.get(), vx, vy, 2, pattern, 0, 0));
        EXPECT_EQ(-1, pelgra_text(s.get(), 2, 2, "packed", 0xFFFFFFFF));
        EXPECT_EQ(0, interpose.blitCalls);
        EXPECT_EQ(0, interpose.createSurfaceCalls);
        EXPECT_EQ(0, interpose.allocCalls);
        EXPECT_TRUE(s.unchanged());

        Packed packedPattern(depth, 9, 3, 30 + uint64_t(depth));
        ASSERT_NE(nullptr, packedPattern.get());  // made as the target was
        TestSurface target(formatNamed("argb8888"), 48, 32, 8);
        target.snapshot();
        EXPECT_EQ(0, texturedPolygon(target, vx, vy, 3, packedPattern.get(), 0, 0));
        EXPECT_EQ(0, _texturedHLine(target, 0, 47, 5, packedPattern.get(), 0, 0));
        EXPECT_TRUE(target.unchanged());
    }
}

// Sources of those depths are converted to 32 bits by SDL's blit, as other
// depths are: the result is what that blit makes (1 bit: each pixel the
// palette colour of its bit, most significant first), or NULL where the
// SDL at hand has no such blit.
TEST(PackedSurface, TransformsReadThemThroughSdlsBlit)
{
    for (int depth : kDepths) {
        SCOPED_TRACE(std::to_string(depth) + " bits");
        Packed src(depth, 13, 7, 20 + uint64_t(depth));
        if (src.get() == nullptr)
            continue;
        SDL_Surface *probe = SDL_CreateRGBSurface(SDL_SWSURFACE, 13, 7, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
        ASSERT_NE(nullptr, probe);
        const bool converts = SDL_UpperBlit(src.get(), nullptr, probe, nullptr) == 0;
        SDL_Surface *zoomed = zoomSurface(src.get(), 1.0, 1.0, 0);
        SDL_Surface *turned = rotozoomSurface(src.get(), 30.0, 1.0, 1);
        SDL_Surface *shrunk = shrinkSurface(src.get(), 2, 2);
        EXPECT_EQ(converts, zoomed != nullptr);
        EXPECT_EQ(converts, turned != nullptr);
        EXPECT_EQ(converts, shrunk != nullptr);
        if (zoomed != nullptr) {
            ASSERT_EQ(32, zoomed->format->BitsPerPixel);
            const SDL_Color *pal = src.get()->format->palette->colors;
            for (int y = 0; y < 7; ++y)
                for (int x = 0; x < 13; ++x) {
                    Uint32 got, want;
                    std::memcpy(&got, static_cast<Uint8 *>(zoomed->pixels) + y * zoomed->pitch + 4 * x, 4);
                    std::memcpy(&want, static_cast<Uint8 *>(probe->pixels) + y * probe->pitch + 4 * x, 4);
                    EXPECT_EQ(want, got) << x << ", " << y;
                    if (depth == 1) {
                        const SDL_Color c = pal[packedIndex(src.get(), depth, x, y)];
                        EXPECT_EQ(Uint32(c.r) | Uint32(c.g) << 8 | Uint32(c.b) << 16, got & 0xFFFFFF) << x << ", " << y;
                    }
                }
        }
        for (SDL_Surface *r : {zoomed, turned, shrunk, probe})
            if (r != nullptr)
                SDL_FreeSurface(r);
        EXPECT_TRUE(src.unchanged());
    }
}
