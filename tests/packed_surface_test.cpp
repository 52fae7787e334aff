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
#include "pelgra_transform.h"
#include "surfaces.h"

using namespace pgtest;

namespace {

const int kDepths[] = {1, 2, 4};

// A surface as SDL_CreateRGBSurface makes it, with SDL's own packed pitch:
// its pixels end where their heap block ends, so a write one byte past the
// last row is an overflow the sanitizer reports. Random bytes and palette.
class SdlPacked {
public:
    SdlPacked(int depth, int w, int h, uint64_t seed)
        : s_(SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, depth, 0, 0, 0, 0))
    {
        if (s_ == nullptr)
            return;
        Rng rng(seed);
        SDL_Color colors[16];
        for (SDL_Color &c : colors)
            c = SDL_Color{rng.u8(), rng.u8(), rng.u8(), 0};
        SDL_SetColors(s_, colors, 0, 1 << depth);
        Uint8 *p = bytes();
        for (std::size_t i = 0; i < size(); ++i)
            p[i] = rng.u8();
        before_.assign(p, p + size());
    }
    ~SdlPacked()
    {
        if (s_ != nullptr)
            SDL_FreeSurface(s_);
    }
    SdlPacked(const SdlPacked &) = delete;
    SdlPacked &operator=(const SdlPacked &) = delete;

    SDL_Surface *get() const { return s_; }
    Uint8 *bytes() const { return static_cast<Uint8 *>(s_->pixels); }
    std::size_t size() const { return std::size_t(s_->pitch) * std::size_t(s_->h); }
    bool unchanged() const { return std::vector<Uint8>(bytes(), bytes() + size()) == before_; }

private:
    SDL_Surface *s_;
    std::vector<Uint8> before_;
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
        SdlPacked s(depth, 64, 64, uint64_t(depth));
        ASSERT_NE(nullptr, s.get()) << depth << " bits: " << SDL_GetError();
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
        SdlPacked s(depth, 48, 32, 10 + uint64_t(depth));
        ASSERT_NE(nullptr, s.get());
        InterposeScope scope;
        EXPECT_EQ(0, characterColor(s.get(), 3, 3, 'A', 0xFFFFFFFF));
        EXPECT_EQ(0, stringColor(s.get(), 0, 10, "packed", 0x00FF00FF));
        EXPECT_EQ(0, texturedPolygon(s.get(), vx, vy, 3, pattern, 1, 2));
        EXPECT_EQ(0, _texturedHLine(s.get(), 0, 47, 5, pattern, 0, 0));
        EXPECT_EQ(-1, texturedPolygon(s.get(), vx, vy, 2, pattern, 0, 0));
        EXPECT_EQ(0, interpose.blitCalls);
        EXPECT_EQ(0, interpose.createSurfaceCalls);
        EXPECT_EQ(0, interpose.allocCalls);
        EXPECT_TRUE(s.unchanged());

        SdlPacked packedPattern(depth, 9, 3, 30 + uint64_t(depth));
        ASSERT_NE(nullptr, packedPattern.get());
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
        SdlPacked src(depth, 13, 7, 20 + uint64_t(depth));
        ASSERT_NE(nullptr, src.get());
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
