// SPDX-License-Identifier: Zlib
// Every position in the scene is a function of the frame number: at 60
// frames per second, frame f is f / 60 seconds into the animation.
#include "scene.h"

#include <cmath>
#include <cstdio>

#include "gallery.h"
#include "pelgra.h"

namespace demo {
namespace {

constexpr int kFieldW = 2 * kSceneWidth;
constexpr int kFieldH = 2 * kSceneHeight;
constexpr double kPi = 3.14159265358979323846;

constexpr Uint32 rgba(Uint32 rgb, Uint8 a = 255) { return rgb << 8 | a; }

// A triangle wave: 0 up to span and back, period 2 * span.
int bounce(int t, int span)
{
    const int m = t % (2 * span);
    return m < span ? m : 2 * span - m;
}

void ringField(std::vector<std::uint8_t> &field, int cx, int cy, int scale)
{
    field.resize(std::size_t(kFieldW) * kFieldH);
    for (int y = 0; y < kFieldH; ++y)
        for (int x = 0; x < kFieldW; ++x) {
            const double d = std::sqrt(double((x - cx) * (x - cx) + (y - cy) * (y - cy)));
            field[std::size_t(y) * kFieldW + x] = std::uint8_t(bounce(int(d * scale / 8), 255));
        }
}

} // namespace

Scene::Scene() : sprite_(makeSprite(120))
{
    ringField(ringsA_, kFieldW / 2, kFieldH / 2, 24);
    ringField(ringsB_, kFieldW / 3, kFieldH / 2, 19);
}

Scene::~Scene()
{
    if (sprite_ != nullptr)
        SDL_FreeSurface(sprite_);
}

void Scene::drawBackground(SDL_Surface *target, int frame) const
{
    // Two ring fields slide past each other. Per row, the byte filters take
    // their absolute difference, double it and invert it, so that the places
    // where the fields agree glow; the result indexes a colour ramp.
    const double t = frame / 60.0;
    const int ax = int(kSceneWidth / 2 + std::lround(kSceneWidth / 2.5 * std::sin(t * 0.31)));
    const int ay = int(kSceneHeight / 2 + std::lround(kSceneHeight / 2.5 * std::cos(t * 0.23)));
    const int bx = int(kSceneWidth / 2 + std::lround(kSceneWidth / 2.5 * std::cos(t * 0.17)));
    const int by = int(kSceneHeight / 2 + std::lround(kSceneHeight / 2.5 * std::sin(t * 0.29)));

    Uint32 ramp[256];
    for (int i = 0; i < 256; ++i) {
        // Night blue through violet to a dim teal; kept dark so that the
        // shapes stand out.
        const int r = 8 + 48 * bounce(i, 128) / 128;
        const int g = 10 + i * 60 / 255;
        const int b = 28 + i * 70 / 255;
        ramp[i] = SDL_MapRGB(target->format, Uint8(r), Uint8(g), Uint8(b));
    }

    std::vector<unsigned char> row(kSceneWidth);
    SDL_LockSurface(target);
    for (int y = 0; y < kSceneHeight; ++y) {
        // The filters take their sources as non-const pointers; they only
        // read them.
        auto *a = const_cast<unsigned char *>(&ringsA_[std::size_t(y + ay) * kFieldW + ax]);
        auto *b = const_cast<unsigned char *>(&ringsB_[std::size_t(y + by) * kFieldW + bx]);
        SDL_imageFilterAbsDiff(a, b, row.data(), kSceneWidth);
        SDL_imageFilterShiftLeft(row.data(), row.data(), kSceneWidth, 1);
        SDL_imageFilterBitNegation(row.data(), row.data(), kSceneWidth);
        auto *out = reinterpret_cast<Uint32 *>(static_cast<Uint8 *>(target->pixels) +
                                               std::ptrdiff_t(y) * target->pitch);
        for (int x = 0; x < kSceneWidth; ++x)
            out[x] = ramp[row[std::size_t(x)]];
    }
    SDL_UnlockSurface(target);
}

void Scene::draw(SDL_Surface *s, int frame, const pelgra_frame_stats &pacing, int targetFps) const
{
    SDL_SetClipRect(s, nullptr);
    drawBackground(s, frame);
    const double t = frame / 60.0;

    // A spirograph of anti-aliased lines, turning.
    {
        const int cx = 170, cy = 200, n = 30;
        Sint16 px[n], py[n];
        for (int i = 0; i < n; ++i) {
            const double a = t * 0.6 + 2 * kPi * i / n;
            px[i] = Sint16(cx + std::lround(130 * std::cos(a)));
            py[i] = Sint16(cy + std::lround(130 * std::sin(a)));
        }
        for (int i = 0; i < n; ++i) {
            const int j = (i + 11) % n;
            aalineRGBA(s, px[i], py[i], px[j], py[j], Uint8(120 + i * 4), Uint8(200 - i * 3), 255, 200);
        }
    }

    // Translucent discs bouncing off the walls, anti-aliased, moving by
    // quarter pixels; the last one screens what lies under it.
    const Uint32 discColours[] = {0xE91E63, 0x00BCD4, 0xFFEB3B, 0x8BC34A, 0xFF5722, 0x7C4DFF};
    for (int i = 0; i < 6; ++i) {
        const int r = 26 + i * 6;
        const double x = r + bounce(frame * (3 + i % 3) + i * 170, 4 * (kSceneWidth - 2 * r)) / 4.0;
        const double y = r + bounce(frame * (2 + i % 2) + i * 90, 4 * (kSceneHeight - 2 * r)) / 4.0;
        pelgra_paint paint = pelgra_paint_color(rgba(discColours[i], 130));
        if (i == 5)
            paint.blend = PELGRA_BLEND_SCREEN;
        pelgra_fill_circle(s, x, y, r, &paint);
    }

    // Two ellipses turning against each other.
    for (int i = 0; i < 2; ++i) {
        const pelgra_paint paint = pelgra_paint_color(rgba(i ? 0x26C6DA : 0xAB47BC, 120));
        pelgra_fill_ellipse(s, 700, 110, 60, 20, (i ? -1 : 1) * t * 40.0, &paint);
    }

    // Translucent bars sliding across.
    for (int i = 0; i < 3; ++i) {
        const int x = bounce(frame * (2 + i) + i * 200, kSceneWidth - 120);
        boxRGBA(s, Sint16(x), Sint16(420 + i * 22), Sint16(x + 119), Sint16(433 + i * 22),
                Uint8(255 - i * 80), Uint8(120 + i * 60), Uint8(60 + i * 90), 120);
    }

    // A turning star, filled translucent with an anti-aliased outline.
    {
        Sint16 vx[12], vy[12];
        for (int i = 0; i < 12; ++i) {
            const double a = -t * 0.9 + kPi * i / 6;
            const int r = i % 2 ? 28 : 62;
            vx[i] = Sint16(420 + std::lround(r * std::cos(a)));
            vy[i] = Sint16(120 + std::lround(r * std::sin(a)));
        }
        filledPolygonColor(s, vx, vy, 12, rgba(0xFFC107, 130));
        aapolygonColor(s, vx, vy, 12, rgba(0xFFF8E1, 255));
    }

    // A wave of a Bezier curve with moving control points.
    {
        Sint16 vx[6], vy[6];
        for (int i = 0; i < 6; ++i) {
            vx[i] = Sint16(20 + i * 150);
            vy[i] = Sint16(470 + std::lround(40 * std::sin(t * 2.0 + i * 1.3)));
        }
        bezierColor(s, vx, vy, 6, 24, rgba(0x80DEEA, 220));
    }

    // A pie that opens and closes as it crosses the screen.
    {
        const int x = 60 + bounce(frame * 2, kSceneWidth - 120);
        const int mouth = 5 + bounce(frame * 3, 40);
        filledPieColor(s, Sint16(x), 380, 24, Sint16(mouth), Sint16(360 - mouth), rgba(0xFFEE58));
        pieColor(s, Sint16(x), 380, 24, Sint16(mouth), Sint16(360 - mouth), rgba(0x5D4037));
    }

    // The sprite, turning and breathing, interpolated.
    {
        const double angle = std::fmod(t * 45.0, 360.0);
        const double zoom = 1.0 + 0.4 * std::sin(t * 1.1);
        SDL_Surface *turned = rotozoomSurface(sprite_, angle, zoom, 1);
        if (turned != nullptr) {
            SDL_Rect at{Sint16(620 - turned->w / 2), Sint16(250 - turned->h / 2), 0, 0};
            pelgra_blit(turned, nullptr, s, &at, PELGRA_BLEND_OVER, 255);
            SDL_FreeSurface(turned);
        }
    }

    // The heads-up panel: name, the pacer's statistics over its window,
    // frame number.
    const pelgra_paint rim = pelgra_paint_color(0x788CC8A0), panel = pelgra_paint_color(0x080A14E0);
    pelgra_fill_rounded_box(s, 7, 7, 306, 70, 9, &rim);
    pelgra_fill_rounded_box(s, 8, 8, 304, 68, 8, &panel);
    stringColor(s, 16, 16, "Pelgra live demo", rgba(0xFFFFFF));
    char line[80];
    if (pacing.frames == 0) {
        std::snprintf(line, sizeof line, "fps   --  (target %d)", targetFps);
        stringColor(s, 16, 30, line, rgba(0x80FF80));
    } else {
        std::snprintf(line, sizeof line, "fps %5.1f  (target %d)  missed %u", pacing.rate, targetFps,
                      unsigned(pacing.missed));
        stringColor(s, 16, 30, line, rgba(0x80FF80));
        std::snprintf(line, sizeof line, "frame time %6.3f ms, %6.3f..%6.3f", pacing.mean * 1e3, pacing.min * 1e3,
                      pacing.max * 1e3);
        stringColor(s, 16, 42, line, rgba(0x80FF80));
    }
    std::snprintf(line, sizeof line, "frame %d", frame);
    stringColor(s, 16, 56, line, rgba(0xB0BEC5));
    stringColor(s, 160, 56, "Esc: quit", rgba(0xB0BEC5));
}

} // namespace demo
