// SPDX-License-Identifier: Zlib
// The gallery: a grid of labelled panels, one per drawing family, and a strip
// with the same shapes on 8-, 16- and 24-bit surfaces. Every pixel, labels
// included, comes from the library; SDL only fills the canvas, and the
// gallery places its panels' surfaces with its own copy. The picture is
// checked against a committed hash, so nothing here may depend on a clock
// or on random state: the "random" points come from a fixed linear
// congruential sequence, and the little floating point there is (vertices
// on circles and spirals) is rounded to whole pixels at once.
#include "gallery.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "pelgra.h"

namespace demo {
namespace {

// ---- Layout ---------------------------------------------------------------

constexpr int kMargin = 14;
constexpr int kGap = 8;
constexpr int kColumns = 5;
constexpr int kPanelW = 188;
constexpr int kPanelH = 168;
constexpr int kHeaderH = 16;
constexpr int kFooterH = 14;
constexpr int kTitleH = 60;
constexpr int kGridTop = kMargin + kTitleH;
constexpr int kRows = 8;
constexpr int kStripTop = kGridTop + kRows * (kPanelH + kGap);
constexpr int kStripH = 156;
constexpr int kWidth = 2 * kMargin + kColumns * kPanelW + (kColumns - 1) * kGap;
constexpr int kHeight = kStripTop + kStripH + kMargin;

// ---- Colours (0xRRGGBB; rgba() adds the opacity) -------------------------

constexpr Uint32 kCanvas = 0x0E1118;
constexpr Uint32 kPanel = 0x181C27;
constexpr Uint32 kPanelEdge = 0x2B3244;
constexpr Uint32 kHeader = 0x222838;
constexpr Uint32 kTitleInk = 0xE9EDF5;
constexpr Uint32 kApiInk = 0x7D89A6;
constexpr Uint32 kCheckA = 0x262B39;
constexpr Uint32 kCheckB = 0x31374A;

constexpr Uint32 kCyan = 0x4FC3F7;
constexpr Uint32 kPink = 0xF06292;
constexpr Uint32 kAmber = 0xFFCA28;
constexpr Uint32 kGreen = 0x81C784;
constexpr Uint32 kViolet = 0x9575CD;
constexpr Uint32 kOrange = 0xFF8A50;
constexpr Uint32 kWhite = 0xF5F7FA;

constexpr Uint32 rgba(Uint32 rgb, Uint8 a = 255) { return rgb << 8 | a; }

constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;

// A bright colour of the given hue (degrees), at saturation s (0..255).
Uint32 hue(int degrees, Uint8 a = 255, int s = 170)
{
    const int h = ((degrees % 360) + 360) % 360;
    const int f = (h % 60) * 255 / 60;
    const int v = 255;
    const int p = v * (255 - s) / 255;
    const int q = v * (255 - s * f / 255) / 255;
    const int t = v * (255 - s * (255 - f) / 255) / 255;
    int r, g, b;
    switch (h / 60) {
    case 0: r = v; g = t; b = p; break;
    case 1: r = q; g = v; b = p; break;
    case 2: r = p; g = v; b = t; break;
    case 3: r = p; g = q; b = v; break;
    case 4: r = t; g = p; b = v; break;
    default: r = v; g = p; b = q; break;
    }
    return Uint32(r) << 24 | Uint32(g) << 16 | Uint32(b) << 8 | a;
}

// A fixed pseudo-random sequence (the classic 32-bit LCG), so that the
// scattered points land on the same pixels on every run.
struct Lcg {
    Uint32 state;
    int next(int bound)
    {
        state = state * 1664525u + 1013904223u;
        return int((state >> 8) % Uint32(bound));
    }
};

// The drawing area of a panel (its content, inside header and footer).
struct Area {
    int x, y, w, h;
    Sint16 cx() const { return Sint16(x + w / 2); }
    Sint16 cy() const { return Sint16(y + h / 2); }
    Sint16 X(int dx) const { return Sint16(x + dx); }
    Sint16 Y(int dy) const { return Sint16(y + dy); }
};

void clipTo(SDL_Surface *s, const Area &a)
{
    SDL_Rect r{Sint16(a.x), Sint16(a.y), Uint16(a.w), Uint16(a.h)};
    SDL_SetClipRect(s, &r);
}

void checkerboard(SDL_Surface *s, const Area &a, int cell)
{
    for (int y = 0; y < a.h; y += cell)
        for (int x = 0; x < a.w; x += cell)
            boxColor(s, a.X(x), a.Y(y), a.X(std::min(x + cell, a.w) - 1),
                     a.Y(std::min(y + cell, a.h) - 1),
                     rgba(((x + y) / cell) % 2 ? kCheckA : kCheckB));
}

// Points of a regular star or polygon around (cx, cy): `points` outer
// vertices at radius r1 alternating with inner ones at r2 (r2 == r1 for a
// plain polygon), starting at the angle `start` (degrees, 0 = right,
// growing clockwise as rows grow downward).
int starPoints(Sint16 *vx, Sint16 *vy, int cx, int cy, int points, int r1, int r2, int start)
{
    const int n = r2 == r1 ? points : 2 * points;
    for (int i = 0; i < n; ++i) {
        const double a = (start + 360.0 * i / n) * kRadiansPerDegree;
        const int r = (r2 == r1 || i % 2 == 0) ? r1 : r2;
        vx[i] = Sint16(cx + std::lround(r * std::cos(a)));
        vy[i] = Sint16(cy + std::lround(r * std::sin(a)));
    }
    return n;
}

// Straight 8-bit channels of a pixel.
struct Rgba {
    Uint8 r, g, b, a;
};

// Widens a channel of fewer than 8 bits by repeating its bits, as 0x1F
// becomes 0xFF.
Uint8 widen(Uint32 pixel, Uint32 mask, Uint8 shift, Uint8 loss)
{
    if (mask == 0)
        return 0;
    const Uint32 c = (pixel & mask) >> shift;
    const int bits = 8 - loss;
    Uint32 out = 0;
    for (int pos = 8 - bits; pos > -bits; pos -= bits)
        out |= pos >= 0 ? c << pos : c >> -pos;
    return Uint8(out & 0xFF);
}

Uint32 rawPixel(const SDL_Surface *s, int x, int y)
{
    const Uint8 *p = static_cast<const Uint8 *>(s->pixels) + std::ptrdiff_t(y) * s->pitch +
                     std::ptrdiff_t(x) * s->format->BytesPerPixel;
    switch (s->format->BytesPerPixel) {
    case 1: return *p;
    case 2: { Uint16 v; std::memcpy(&v, p, 2); return v; }
    case 3:
#if SDL_BYTEORDER == SDL_BIG_ENDIAN
        return Uint32(p[0]) << 16 | Uint32(p[1]) << 8 | Uint32(p[2]);
#else
        return Uint32(p[0]) | Uint32(p[1]) << 8 | Uint32(p[2]) << 16;
#endif
    default: { Uint32 v; std::memcpy(&v, p, 4); return v; }
    }
}

Rgba decode(const SDL_PixelFormat *f, Uint32 v)
{
    if (f->BytesPerPixel == 1 && f->palette != nullptr) {
        const SDL_Color c = f->palette->colors[v < Uint32(f->palette->ncolors) ? v : 0];
        return {c.r, c.g, c.b, 255};
    }
    return {widen(v, f->Rmask, f->Rshift, f->Rloss), widen(v, f->Gmask, f->Gshift, f->Gloss),
            widen(v, f->Bmask, f->Bshift, f->Bloss), f->Amask != 0 ? widen(v, f->Amask, f->Ashift, f->Aloss) : Uint8(255)};
}

// Copies a surface with its top-left corner at (x, y) onto a 32-bit
// surface without an alpha channel, clipped to its clip rectangle: colour
// keys leave the target alone, per-pixel or per-surface alpha blends by
// d + (s - d) * a / 255, rounded. The gallery does its own compositing
// rather than SDL's blit, whose rounding differs between SDL 1.2
// implementations, so that its hash covers only what the library draws.
void put(SDL_Surface *dst, SDL_Surface *src, int x, int y)
{
    if (src == nullptr || dst->format->BytesPerPixel != 4 || SDL_LockSurface(src) != 0)
        return;
    if (SDL_LockSurface(dst) != 0) {
        SDL_UnlockSurface(src);
        return;
    }
    const SDL_PixelFormat *sf = src->format, *df = dst->format;
    const SDL_Rect &clip = dst->clip_rect;
    const int x0 = std::max(x, int(clip.x)), x1 = std::min(x + src->w, int(clip.x) + int(clip.w));
    const int y0 = std::max(y, int(clip.y)), y1 = std::min(y + src->h, int(clip.y) + int(clip.h));
    for (int ty = y0; ty < y1; ++ty) {
        for (int tx = x0; tx < x1; ++tx) {
            const Uint32 v = rawPixel(src, tx - x, ty - y);
            if ((src->flags & SDL_SRCCOLORKEY) != 0 && v == sf->colorkey)
                continue;
            const Rgba s = decode(sf, v);
            unsigned a = 255;
            if ((src->flags & SDL_SRCALPHA) != 0)
                a = sf->Amask != 0 ? s.a : sf->alpha;
            const Rgba d = decode(df, rawPixel(dst, tx, ty));
            const auto mix = [a](Uint8 dc, Uint8 sc) {
                return Uint32((unsigned(dc) * (255 - a) + unsigned(sc) * a + 127) / 255);
            };
            const Uint32 out = (mix(d.r, s.r) >> df->Rloss) << df->Rshift | (mix(d.g, s.g) >> df->Gloss) << df->Gshift |
                               (mix(d.b, s.b) >> df->Bloss) << df->Bshift;
            std::memcpy(static_cast<Uint8 *>(dst->pixels) + std::ptrdiff_t(ty) * dst->pitch + std::ptrdiff_t(tx) * 4,
                        &out, 4);
        }
    }
    SDL_UnlockSurface(dst);
    SDL_UnlockSurface(src);
}

// Blits a surface centred on (cx, cy) and frees it.
void putCentred(SDL_Surface *dst, SDL_Surface *src, int cx, int cy)
{
    if (src == nullptr)
        return;
    put(dst, src, cx - src->w / 2, cy - src->h / 2);
    SDL_FreeSurface(src);
}

// A label centred on column cx.
void labelCentred(SDL_Surface *s, int cx, int y, const char *text, Uint32 colour)
{
    stringColor(s, Sint16(cx - int(std::strlen(text)) * 4), Sint16(y), text, colour);
}

SDL_Surface *newSurface32(int w, int h)
{
    return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
}

// ---- Panels ---------------------------------------------------------------

void panelPixels(SDL_Surface *s, const Area &a)
{
    // A sunflower of single pixels, each with a faint blended cross around it.
    for (int i = 0; i < 700; ++i) {
        const double r = 2.45 * std::sqrt(double(i));
        const double t = i * 2.39996322972865332;
        const int x = a.cx() + int(std::lround(r * std::cos(t)));
        const int y = a.cy() + int(std::lround(r * std::sin(t)));
        const Uint32 c = hue(i / 2, 255);
        pixelColor(s, Sint16(x), Sint16(y), c);
        const Uint32 halo = (c & 0xFFFFFF00u) | 70;
        pixelColor(s, Sint16(x + 1), Sint16(y), halo);
        pixelColor(s, Sint16(x), Sint16(y + 1), halo);
    }
    // And scattered stars in the corners, at every opacity.
    Lcg rng{7};
    for (int i = 0; i < 260; ++i) {
        const int x = rng.next(a.w), y = rng.next(a.h);
        const Uint8 alpha = Uint8(40 + rng.next(216));
        pixelRGBA(s, a.X(x), a.Y(y), 255, 255, 255, alpha);
    }
}

void panelSpans(SDL_Surface *s, const Area &a)
{
    // Vertical bars of varying height, then translucent rows across them.
    for (int i = 0; i < 58; ++i) {
        const int x = 6 + i * 3;
        const int height = 20 + int(std::lround(50.0 + 45.0 * std::sin(i * 0.21) * std::cos(i * 0.07)));
        vlineColor(s, a.X(x), a.Y(a.h - 6), a.Y(a.h - 6 - height), hue(180 + i * 3));
    }
    for (int j = 0; j < 10; ++j) {
        const int y = 10 + j * 12;
        hlineColor(s, a.X(4 + j * 6), a.X(a.w - 5 - j * 6), a.Y(y), rgba(j % 2 ? kAmber : kPink, 150));
        hlineColor(s, a.X(4 + j * 6), a.X(a.w - 5 - j * 6), a.Y(y + 1), rgba(j % 2 ? kAmber : kPink, 70));
    }
}

void panelBoxes(SDL_Surface *s, const Area &a)
{
    // Nested outlines on the left, a grid of swatches on the right.
    for (int i = 0; i < 9; ++i)
        rectangleRGBA(s, a.X(8 + i * 5), a.Y(10 + i * 5), a.X(86 - i * 5), a.Y(128 - i * 5),
                      Uint8(hue(i * 40) >> 24), Uint8(hue(i * 40) >> 16), Uint8(hue(i * 40) >> 8), 255);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col) {
            const int x = 98 + col * 28, y = 10 + row * 30;
            boxColor(s, a.X(x), a.Y(y), a.X(x + 21), a.Y(y + 23), hue(row * 90 + col * 30, 255, 200));
            rectangleColor(s, a.X(x - 2), a.Y(y - 2), a.X(x + 23), a.Y(y + 25), rgba(kWhite, 90));
        }
}

void panelTranslucentBoxes(SDL_Surface *s, const Area &a)
{
    checkerboard(s, a, 10);
    boxRGBA(s, a.X(20), a.Y(16), a.X(110), a.Y(86), 255, 60, 90, 140);
    boxRGBA(s, a.X(76), a.Y(36), a.X(166), a.Y(106), 60, 220, 120, 140);
    boxRGBA(s, a.X(46), a.Y(62), a.X(136), a.Y(128), 70, 120, 255, 140);
    // Opacity steps along the bottom.
    for (int i = 0; i < 8; ++i)
        boxRGBA(s, a.X(8 + i * 22), a.Y(4), a.X(25 + i * 22), a.Y(10), 255, 255, 255, Uint8(32 * i + 31));
}

void panelLines(SDL_Surface *s, const Area &a)
{
    // A starburst whose rays run past the panel: the clip rectangle cuts them.
    for (int i = 0; i < 48; ++i) {
        const double t = i * 7.5 * kRadiansPerDegree;
        const int x = a.cx() + int(std::lround(200.0 * std::cos(t)));
        const int y = a.cy() + int(std::lround(200.0 * std::sin(t)));
        lineColor(s, a.cx(), a.cy(), Sint16(x), Sint16(y), hue(i * 15, i % 2 ? 255 : 140));
    }
    boxColor(s, Sint16(a.cx() - 14), Sint16(a.cy() - 6), Sint16(a.cx() + 14), Sint16(a.cy() + 6),
             rgba(kPanel));
    rectangleColor(s, Sint16(a.cx() - 14), Sint16(a.cy() - 6), Sint16(a.cx() + 14),
                   Sint16(a.cy() + 6), rgba(kWhite, 120));
}

void panelAaLines(SDL_Surface *s, const Area &a)
{
    // String art: straight anti-aliased lines whose envelope is a curve.
    const int n = 22;
    for (int i = 0; i <= n; ++i) {
        const int t = i * 120 / n;
        aalineColor(s, a.X(8), a.Y(8 + t), a.X(8 + t * 140 / 120), a.Y(130), hue(170 + i * 4));
        aalineColor(s, a.X(178), a.Y(130 - t), a.X(178 - t * 140 / 120), a.Y(8), hue(320 + i * 3));
    }
}

void panelCircles(SDL_Surface *s, const Area &a)
{
    for (int r = 4; r <= 64; r += 5)
        circleColor(s, Sint16(a.cx() - 30), a.cy(), Sint16(r), hue(r * 5));
    for (int i = 0; i < 5; ++i)
        circleRGBA(s, a.X(150), a.Y(22 + i * 24), Sint16(4 + i * 2), 255, 255, 255, Uint8(100 + i * 35));
}

void panelEllipses(SDL_Surface *s, const Area &a)
{
    for (int i = 0; i < 7; ++i) {
        ellipseColor(s, a.cx(), a.cy(), Sint16(84 - i * 10), Sint16(12 + i * 8), hue(200 + i * 22));
    }
    ellipseColor(s, a.cx(), a.cy(), 14, 62, rgba(kAmber));
    ellipseColor(s, a.cx(), a.cy(), 30, 62, rgba(kAmber, 150));
}

void panelFilledEllipses(SDL_Surface *s, const Area &a)
{
    filledEllipseColor(s, a.cx(), Sint16(a.cy() + 40), 84, 18, rgba(kViolet, 200));
    filledCircleColor(s, Sint16(a.cx() - 28), Sint16(a.cy() - 10), 38, rgba(0x00BCD4, 150));
    filledCircleColor(s, Sint16(a.cx() + 28), Sint16(a.cy() - 10), 38, rgba(0xE91E63, 150));
    filledCircleColor(s, a.cx(), Sint16(a.cy() + 16), 38, rgba(0xFFEB3B, 150));
}

void panelAaEllipses(SDL_Surface *s, const Area &a)
{
    aaellipseColor(s, a.cx(), a.cy(), 86, 22, rgba(kCyan));
    aaellipseColor(s, a.cx(), a.cy(), 22, 62, rgba(kPink));
    aaellipseColor(s, a.cx(), a.cy(), 60, 44, rgba(kViolet));
    for (int r = 4; r <= 16; r += 4)
        aacircleColor(s, a.cx(), a.cy(), Sint16(r), rgba(kAmber, Uint8(255 - r * 8)));
    aacircleColor(s, Sint16(a.cx() + 86), a.cy(), 5, rgba(kWhite));
    aacircleColor(s, a.cx(), Sint16(a.cy() - 62), 4, rgba(kWhite));
}

void panelPies(SDL_Surface *s, const Area &a)
{
    // A pie chart with its first slice pulled out, each slice outlined in the
    // panel's colour so that the slices stand apart.
    const int angles[] = {-90, 10, 80, 160, 215, 270};
    const Uint32 colours[] = {kCyan, kPink, kAmber, kGreen, kViolet};
    for (int i = 0; i < 5; ++i) {
        const double mid = (angles[i] + angles[i + 1]) / 2.0 * kRadiansPerDegree;
        const int out = i == 0 ? 8 : 0;
        const Sint16 x = Sint16(a.x + 60 + std::lround(out * std::cos(mid)));
        const Sint16 y = Sint16(a.cy() + 2 + std::lround(out * std::sin(mid)));
        filledPieColor(s, x, y, 52, Sint16(angles[i]), Sint16(angles[i + 1]), rgba(colours[i]));
        pieColor(s, x, y, 52, Sint16(angles[i]), Sint16(angles[i + 1]), rgba(kPanel));
    }
    // And one pie whose mouth is the missing slice.
    filledPieColor(s, a.X(148), a.Y(70), 32, 35, 325, rgba(kAmber));
    filledCircleColor(s, a.X(151), a.Y(54), 4, rgba(kPanel));
}

// The same outlines, plain or anti-aliased, so that the two panels compare.
void polygonOutlines(SDL_Surface *s, const Area &a, bool smooth)
{
    const auto outline = smooth ? aapolygonColor : polygonColor;
    Sint16 vx[16], vy[16];
    int n = starPoints(vx, vy, a.x + 52, a.cy(), 7, 46, 20, -90);
    outline(s, vx, vy, n, rgba(kAmber));
    n = starPoints(vx, vy, a.x + 140, a.y + 42, 6, 30, 30, 0);
    outline(s, vx, vy, n, rgba(kCyan));
    const auto trigon = smooth ? aatrigonColor : trigonColor;
    trigon(s, a.X(112), a.Y(128), a.X(140), a.Y(80), a.X(176), a.Y(124), rgba(kPink));
}

void panelPolygons(SDL_Surface *s, const Area &a) { polygonOutlines(s, a, false); }
void panelAaPolygons(SDL_Surface *s, const Area &a) { polygonOutlines(s, a, true); }

void panelFilledPolygons(SDL_Surface *s, const Area &a)
{
    // A pentagram given as one self-crossing outline: the even-odd fill
    // leaves its centre open.
    Sint16 vx[5], vy[5];
    for (int i = 0; i < 5; ++i) {
        const double t = (-90.0 + 144.0 * i) * kRadiansPerDegree;
        vx[i] = Sint16(a.x + 54 + std::lround(52.0 * std::cos(t)));
        vy[i] = Sint16(a.cy() + 6 + std::lround(52.0 * std::sin(t)));
    }
    filledPolygonColor(s, vx, vy, 5, rgba(kOrange));
    filledTrigonColor(s, a.X(112), a.Y(120), a.X(150), a.Y(14), a.X(182), a.Y(104), rgba(kCyan, 170));
    filledTrigonColor(s, a.X(104), a.Y(40), a.X(180), a.Y(58), a.X(124), a.Y(132), rgba(kPink, 140));
}

SDL_Surface *makePattern()
{
    // A 16 x 16 tile: two-colour checks with a diagonal, drawn by the library.
    SDL_Surface *p = newSurface32(16, 16);
    if (p == nullptr)
        return nullptr;
    boxColor(p, 0, 0, 15, 15, rgba(0x283593));
    boxColor(p, 0, 0, 7, 7, rgba(0x5C6BC0));
    boxColor(p, 8, 8, 15, 15, rgba(0x5C6BC0));
    lineColor(p, 0, 15, 15, 0, rgba(kAmber));
    return p;
}

void panelTexturedPolygons(SDL_Surface *s, const Area &a)
{
    SDL_Surface *pattern = makePattern();
    if (pattern == nullptr)
        return;
    Sint16 vx[16], vy[16];
    int n = starPoints(vx, vy, a.x + 56, a.cy(), 5, 56, 24, -90);
    texturedPolygon(s, vx, vy, n, pattern, 0, 0);
    aapolygonColor(s, vx, vy, n, rgba(kWhite, 200));
    n = starPoints(vx, vy, a.x + 142, a.cy(), 6, 38, 38, 30);
    texturedPolygon(s, vx, vy, n, pattern, 5, 3);
    aapolygonColor(s, vx, vy, n, rgba(kWhite, 200));
    SDL_FreeSurface(pattern);
}

void panelBezier(SDL_Surface *s, const Area &a)
{
    struct Curve {
        int n;
        Sint16 x[6], y[6];
        Uint32 colour;
    };
    const Curve curves[] = {
        {4, {8, 40, 120, 178}, {120, 4, 134, 20}, kCyan},
        {5, {8, 60, 90, 130, 178}, {30, 130, -20, 130, 60}, kPink},
        {6, {20, 8, 90, 100, 178, 160}, {10, 100, 130, 10, 20, 128}, kAmber},
    };
    for (const Curve &c : curves) {
        Sint16 vx[6], vy[6];
        for (int i = 0; i < c.n; ++i) {
            vx[i] = a.X(c.x[i]);
            vy[i] = a.Y(c.y[i]);
        }
        for (int i = 0; i + 1 < c.n; ++i)
            lineColor(s, vx[i], vy[i], vx[i + 1], vy[i + 1], rgba(c.colour, 50));
        for (int i = 0; i < c.n; ++i)
            boxColor(s, Sint16(vx[i] - 1), Sint16(vy[i] - 1), Sint16(vx[i] + 1), Sint16(vy[i] + 1),
                     rgba(c.colour, 180));
        bezierColor(s, vx, vy, c.n, 20, rgba(c.colour));
    }
}

// A small picture for the filter panel, drawn into a 32-bit surface.
SDL_Surface *makeFilterSource(int w, int h)
{
    SDL_Surface *p = newSurface32(w, h);
    if (p == nullptr)
        return nullptr;
    for (int y = 0; y < h; ++y)
        hlineColor(p, 0, Sint16(w - 1), Sint16(y), hue(200 + y * 2, 255, 120 + y));
    filledCircleColor(p, Sint16(w - 22), 18, 11, rgba(kAmber));
    for (int x = 0; x < w; x += 2)
        vlineColor(p, Sint16(x), Sint16(h - 12 - (x * 7 % 11)), Sint16(h - 1), rgba(0x1B5E20));
    stringColor(p, 6, 8, "Pelgra", rgba(kWhite));
    return p;
}

void panelFilters(SDL_Surface *s, const Area &a)
{
    const int tw = 88, th = 54;
    SDL_Surface *src = makeFilterSource(tw, th);
    if (src == nullptr)
        return;
    SDL_Surface *tile = newSurface32(tw, th);
    if (tile == nullptr) {
        SDL_FreeSurface(src);
        return;
    }
    const char *names[] = {"source", "negation", "threshold", "posterize"};
    for (int k = 0; k < 4; ++k) {
        put(tile, src, 0, 0);
        SDL_LockSurface(tile);
        for (int y = 0; y < th; ++y) {
            unsigned char *row = static_cast<unsigned char *>(tile->pixels) + y * tile->pitch;
            const unsigned len = unsigned(tw) * 4;
            if (k == 1) {
                SDL_imageFilterBitNegation(row, row, len);
            } else if (k == 2) {
                SDL_imageFilterBinarizeUsingThreshold(row, row, len, 140);
            } else if (k == 3) {
                // Four levels a channel: the top two bits, scaled back up.
                SDL_imageFilterShiftRightAndMultByByte(row, row, len, 6, 85);
            }
        }
        SDL_UnlockSurface(tile);
        const int x = a.x + 3 + (k % 2) * (tw + 4);
        const int y = a.y + 4 + (k / 2) * (th + 14);
        put(s, tile, x, y);
        labelCentred(s, x + tw / 2, y + th + 3, names[k], rgba(kApiInk));
    }
    SDL_FreeSurface(tile);
    SDL_FreeSurface(src);
}

void panelText(SDL_Surface *s, const Area &a)
{
    // The whole built-in font, sixteen codes a row.
    boxColor(s, a.X(4), a.Y(4), a.X(4 + 16 * 8 + 3), a.Y(4 + 16 * 8 + 3), rgba(0x10131B));
    for (int c = 0; c < 256; ++c)
        characterColor(s, a.X(6 + (c % 16) * 8), a.Y(6 + (c / 16) * 8), char(c), hue(c * 3 / 2, 255, 110));

    const int x = 148;
    stringColor(s, a.X(x), a.Y(8), "The quick brown fox", rgba(kWhite));
    stringColor(s, a.X(x), a.Y(20), "jumps over the lazy dog.", rgba(kWhite));
    stringColor(s, a.X(x), a.Y(36), "0123456789 +-*/=<>()[]{}", rgba(kAmber));
    stringColor(s, a.X(x), a.Y(48), "\x03\x04\x05\x06 \x0E \x18\x19\x1A\x1B \xE0\xE1\xE3\xE4 \xF7\xFB\xF8",
                rgba(kCyan));
    // A box-drawing frame.
    stringColor(s, a.X(x), a.Y(66), "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB",
                rgba(kGreen));
    stringColor(s, a.X(x), a.Y(74), "\xBA Hello, SDL! \xBA", rgba(kGreen));
    stringColor(s, a.X(x), a.Y(82), "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC",
                rgba(kGreen));
    // Opaque and translucent ink over a band of colour.
    for (int i = 0; i < 226; ++i)
        vlineColor(s, a.X(x - 4 + i), a.Y(98), a.Y(131), (hue(i * 3 / 2, 255, 150) & 0x7F7F7FFFu));
    stringColor(s, a.X(x + 2), a.Y(104), "opaque ink, alpha 255", rgba(kWhite));
    stringColor(s, a.X(x + 2), a.Y(118), "translucent ink, alpha 96", rgba(kWhite, 96));
}

// UTF-8 text: a paragraph wrapped and centred in a box, code page 437
// reached by code point, and glyphs enlarged.
void panelUtf8Text(SDL_Surface *s, const Area &a)
{
    const SDL_Rect box{a.X(7), a.Y(7), 172, 50};
    rectangleColor(s, Sint16(box.x - 2), Sint16(box.y - 2), Sint16(box.x + box.w + 1), Sint16(box.y + box.h + 1),
                   rgba(kPanelEdge));
    pelgra_text_box(s, &box, "UTF-8 text, wrapped at spaces to the width of its box, and centred.", rgba(kWhite),
                    PELGRA_TEXT_CENTER | PELGRA_TEXT_MIDDLE);
    // Box drawing, pictographs, Greek, signs and accents, by code point.
    pelgra_text(s, a.X(7), a.Y(66),
                "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 \xE2\x98\xBA\xE2\x99\xA5\xE2\x99\xAA "
                "\xCE\xB1\xCE\xB2\xCF\x80\xCE\xA3 \xC2\xBD\xE2\x89\xA4\xE2\x88\x9E\n"
                "\xE2\x95\x9A\xE2\x95\x90\xE2\x95\x9D Gr\xC3\xBC\xC3\x9F" "e, \xC3\xA9t\xC3\xA9 \xC2\xBF?",
                rgba(kCyan));
    const SDL_Rect big{a.X(7), a.Y(86), 172, 46};
    pelgra_text_box(s, &big, "3x \xE2\x96\x88\xE2\x96\x93\xE2\x96\x92\xE2\x96\x91", rgba(kAmber),
                    PELGRA_TEXT_SCALE(3) | PELGRA_TEXT_CENTER | PELGRA_TEXT_MIDDLE);
}

// A fine pattern that aliases badly when sampled: one-pixel circles three
// pixels apart.
SDL_Surface *makeRings(int size)
{
    SDL_Surface *p = newSurface32(size, size);
    if (p == nullptr)
        return nullptr;
    boxColor(p, 0, 0, Sint16(size - 1), Sint16(size - 1), rgba(0x101420));
    for (int r = 2; r < size; r += 3)
        circleColor(p, Sint16(size / 2), Sint16(size / 2), Sint16(r), hue(r * 4, 255, 120));
    return p;
}

void panelShrink(SDL_Surface *s, const Area &a)
{
    SDL_Surface *rings = makeRings(120);
    if (rings == nullptr)
        return;
    const int factors[] = {2, 3, 4};
    int x = a.x + 12;
    for (int f : factors) {
        SDL_Surface *small = shrinkSurface(rings, f, f);
        if (small != nullptr) {
            put(s, small, x, a.y + 62 - small->h / 2);
            const char label[] = {'1', '/', char('0' + f), 0};
            labelCentred(s, x + small->w / 2, a.y + 102, label, rgba(kApiInk));
            x += small->w + 12;
            SDL_FreeSurface(small);
        }
    }
    SDL_FreeSurface(rings);
}

void panelSprite(SDL_Surface *s, const Area &a)
{
    SDL_Surface *sprite = makeSprite(40);
    if (sprite == nullptr)
        return;
    // The sprite over checks, over the panel, and its alpha channel as grey.
    const Area checks{a.x + 6, a.y + 34, 56, 56};
    checkerboard(s, checks, 7);
    put(s, sprite, checks.x + 8, checks.y + 8);
    put(s, sprite, a.x + 74, a.y + 42);
    SDL_LockSurface(sprite);
    for (int y = 0; y < sprite->h; ++y)
        for (int x = 0; x < sprite->w; ++x) {
            const Uint32 v = static_cast<const Uint32 *>(sprite->pixels)[y * sprite->pitch / 4 + x];
            Uint8 r, g, b, alpha;
            SDL_GetRGBA(v, sprite->format, &r, &g, &b, &alpha);
            pixelRGBA(s, Sint16(a.x + 134 + x), Sint16(a.y + 42 + y), alpha, alpha, alpha, 255);
        }
    SDL_UnlockSurface(sprite);
    labelCentred(s, checks.x + 28, a.y + 100, "checks", rgba(kApiInk));
    labelCentred(s, a.x + 94, a.y + 100, "40x40", rgba(kApiInk));
    labelCentred(s, a.x + 154, a.y + 100, "alpha", rgba(kApiInk));
    SDL_FreeSurface(sprite);
}

void panelZoom(SDL_Surface *s, const Area &a, int smooth)
{
    Area back{a.cx() - 62, a.cy() - 62, 124, 124};
    checkerboard(s, back, 8);
    SDL_Surface *sprite = makeSprite(40);
    if (sprite == nullptr)
        return;
    putCentred(s, zoomSurface(sprite, 3.0, 3.0, smooth), a.cx(), a.cy());
    SDL_FreeSurface(sprite);
}

void panelZoomNearest(SDL_Surface *s, const Area &a) { panelZoom(s, a, 0); }
void panelZoomSmooth(SDL_Surface *s, const Area &a) { panelZoom(s, a, 1); }

void panelMirror(SDL_Surface *s, const Area &a)
{
    SDL_Surface *sprite = makeSprite(40);
    if (sprite == nullptr)
        return;
    const double fx[] = {1.25, -1.25, 1.25, -1.25};
    const double fy[] = {1.25, 1.25, -1.25, -1.25};
    const char *names[] = {"( 1,  1)", "(-1,  1)", "( 1, -1)", "(-1, -1)"};
    for (int k = 0; k < 4; ++k) {
        const int cx = a.x + 50 + (k % 2) * 86, cy = a.y + 30 + (k / 2) * 68;
        putCentred(s, zoomSurface(sprite, fx[k], fy[k], 0), cx, cy);
        labelCentred(s, cx, cy + 28, names[k], rgba(kApiInk));
    }
    SDL_FreeSurface(sprite);
}

void panelRotate(SDL_Surface *s, const Area &a)
{
    SDL_Surface *sprite = makeSprite(40);
    if (sprite == nullptr)
        return;
    putCentred(s, rotozoomSurface(sprite, 30.0, 2.0, 1), a.x + 64, a.cy());
    const double angles[] = {-45.0, 90.0, 160.0};
    for (int k = 0; k < 3; ++k)
        putCentred(s, rotozoomSurface(sprite, angles[k], 0.9, 1), a.x + 152, a.y + 24 + k * 45);
    SDL_FreeSurface(sprite);
}

// ---- Image functions ------------------------------------------------------

// A 9 x 9 picture of four colours without anti-aliasing, as pixel art is
// drawn: a heart with a highlight, on a dark ground.
SDL_Surface *makePixelArt()
{
    static const char *const rows[] = {
        ".........", ".RR...RR.", "RWRR.RRRR", "RWRRRRRRR", "RRRRRRRRR",
        ".RRRRRRR.", "..RRRRR..", "...RRR...", "....R....",
    };
    SDL_Surface *p = newSurface32(9, 9);
    if (p == nullptr)
        return nullptr;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            const char c = rows[y][x];
            pixelColor(p, Sint16(x), Sint16(y), rgba(c == 'R' ? 0xE53935 : c == 'W' ? 0xFFF3E0 : 0x263238));
        }
    return p;
}

// The same small picture through every scaler, six times as large.
void panelScalers(SDL_Surface *s, const Area &a)
{
    SDL_Surface *art = makePixelArt();
    SDL_Surface *tile = newSurface32(54, 54);
    struct Scaler {
        int filter;
        const char *name;
    };
    const Scaler scalers[] = {
        {PELGRA_FILTER_NEAREST, "nearest"},   {PELGRA_FILTER_BILINEAR, "bilinear"},
        {PELGRA_FILTER_BICUBIC, "bicubic"},   {PELGRA_FILTER_LANCZOS3, "Lanczos-3"},
        {PELGRA_FILTER_BOX, "box"},           {PELGRA_FILTER_SCALE2X, "Scale2x"},
        {PELGRA_FILTER_SCALE3X, "Scale3x"},   {PELGRA_FILTER_SHARP_BILINEAR, "sharp"},
    };
    for (int k = 0; k < 8 && art != nullptr && tile != nullptr; ++k) {
        const int x = a.x + 14 + (k % 4) * 92, y = a.y + 3 + (k / 4) * 67;
        pelgra_scale(art, tile, scalers[k].filter);
        put(s, tile, x, y);
        labelCentred(s, x + 27, y + 57, scalers[k].name, rgba(kApiInk));
    }
    if (tile != nullptr)
        SDL_FreeSurface(tile);
    if (art != nullptr)
        SDL_FreeSurface(art);
}

// Quarter turns on the top row, flips below: lossless, every pixel kept.
void panelTurns(SDL_Surface *s, const Area &a)
{
    SDL_Surface *sprite = makeSprite(40);
    if (sprite == nullptr)
        return;
    const char *names[] = {"90", "180", "270", "flip h", "flip v", "both"};
    for (int k = 0; k < 6; ++k) {
        const int cx = a.x + 32 + (k % 3) * 61, cy = a.y + 26 + (k / 3) * 66;
        SDL_Surface *r = k < 3 ? pelgra_rotate90(sprite, k + 1) : pelgra_flip(sprite, k != 4, k != 3);
        putCentred(s, r, cx, cy);
        labelCentred(s, cx, cy + 24, names[k], rgba(kApiInk));
    }
    SDL_FreeSurface(sprite);
}

// The sprite, blurred by a 5 x 5 kernel, and its Sobel edges (of every
// channel, alpha included, so that only the edges stay opaque).
void panelConvolution(SDL_Surface *s, const Area &a)
{
    const Area checks{a.x + 4, a.y + 14, a.w - 8, 92};
    checkerboard(s, checks, 8);
    static const Sint16 blur[25] = {1, 4, 6, 4, 1, 4, 16, 24, 16, 4, 6, 24, 36, 24, 6,
                                    4, 16, 24, 16, 4, 1, 4, 6, 4, 1};
    const char *names[] = {"sprite", "blur 5x5", "Sobel"};
    SDL_Surface *sprite = makeSprite(48), *out = makeSprite(48);
    for (int k = 0; k < 3 && sprite != nullptr && out != nullptr; ++k) {
        if (k == 1)
            pelgra_convolve_surface(sprite, out, blur, 5, 5, 256, 0);
        else if (k == 2)
            pelgra_sobel_surface(sprite, out);
        const int x = a.x + 8 + k * 59;
        put(s, k == 0 ? sprite : out, x, a.y + 36);
        labelCentred(s, x + 24, a.y + 112, names[k], rgba(kApiInk));
    }
    for (SDL_Surface *t : {sprite, out})
        if (t != nullptr)
            SDL_FreeSurface(t);
}

// The filter panel's picture turned about its lower left corner in steps
// of 25 degrees, anti-aliased, fanning out over the checks; the pivot is
// marked.
void panelTransform(SDL_Surface *s, const Area &a)
{
    checkerboard(s, a, 10);
    SDL_Surface *card = makeFilterSource(72, 44);
    if (card == nullptr)
        return;
    const double px = a.x + 70.0, py = a.y + a.h - 16.0;
    for (int k = 0; k < 4; ++k) {
        // The card's lower left corner on the pivot, then the turn about it.
        double place[6], turn[6], m[6];
        pelgra_matrix_translate(place, px, py - 44.0);
        pelgra_matrix_rotate(turn, 75.0 - 25.0 * k, px, py);
        pelgra_matrix_compose(m, place, turn);
        pelgra_transform(card, nullptr, s, m, PELGRA_FILTER_BILINEAR, PELGRA_BLEND_OVER | PELGRA_TRANSFORM_ANTIALIAS);
    }
    aacircleColor(s, Sint16(px), Sint16(py), 3, rgba(kWhite));
    SDL_FreeSurface(card);
}

// ---- The depth strip ------------------------------------------------------

// The same small scene, drawn onto a surface of any depth.
void depthScene(SDL_Surface *s, const char *name)
{
    const int w = s->w, h = s->h;
    boxColor(s, 0, 0, Sint16(w - 1), Sint16(h - 1), rgba(0x1A1F2E));
    for (int i = 0; i < 12; ++i)
        aalineColor(s, Sint16(w - 1), 0, Sint16(w - 1 - 150 + i * 12), Sint16(h - 30), hue(i * 25, 150));
    filledCircleColor(s, 56, 54, 34, rgba(0xE91E63, 160));
    filledCircleColor(s, 90, 58, 34, rgba(0x00BCD4, 160));
    aacircleColor(s, 73, 56, 44, rgba(kWhite));
    boxColor(s, 134, 20, 190, 86, rgba(kAmber, 120));
    Sint16 vx[10], vy[10];
    const int n = starPoints(vx, vy, 236, 54, 5, 36, 15, -90);
    filledPolygonColor(s, vx, vy, n, rgba(kGreen, 200));
    aapolygonColor(s, vx, vy, n, rgba(kWhite));
    // A smooth ramp: the palette and 5-6-5 surfaces show their steps.
    for (int x = 0; x < w - 20; ++x) {
        const int v = x * 255 / (w - 21);
        vlineRGBA(s, Sint16(10 + x), Sint16(h - 24), Sint16(h - 16), Uint8(v), Uint8(v * 3 / 4), Uint8(255 - v), 255);
        vlineRGBA(s, Sint16(10 + x), Sint16(h - 15), Sint16(h - 8), Uint8(v), Uint8(v), Uint8(v), 255);
    }
    stringColor(s, 8, 6, name, rgba(kWhite));
}

SDL_Surface *makeDepthSurface(int bits, int w, int h)
{
    switch (bits) {
    case 8: {
        SDL_Surface *p = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 8, 0, 0, 0, 0);
        if (p == nullptr)
            return nullptr;
        // A 3-3-2 palette: every translucent blend lands on its nearest entry.
        SDL_Color colours[256];
        for (int i = 0; i < 256; ++i)
            colours[i] = SDL_Color{Uint8((i >> 5) * 255 / 7), Uint8(((i >> 2) & 7) * 255 / 7),
                                   Uint8((i & 3) * 255 / 3), 0};
        SDL_SetColors(p, colours, 0, 256);
        return p;
    }
    case 16:
        return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 16, 0xF800, 0x07E0, 0x001F, 0);
    default:
        return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    }
}

void drawStrip(SDL_Surface *s)
{
    const int x0 = kMargin, y0 = kStripTop, w = kWidth - 2 * kMargin;
    boxColor(s, Sint16(x0), Sint16(y0), Sint16(x0 + w - 1), Sint16(y0 + kStripH - 1), rgba(kPanel));
    rectangleColor(s, Sint16(x0), Sint16(y0), Sint16(x0 + w - 1), Sint16(y0 + kStripH - 1), rgba(kPanelEdge));
    boxColor(s, Sint16(x0 + 1), Sint16(y0 + 1), Sint16(x0 + w - 2), Sint16(y0 + kHeaderH - 1), rgba(kHeader));
    stringColor(s, Sint16(x0 + 6), Sint16(y0 + 4), "The same shapes on 8-, 16- and 24-bit surfaces",
                rgba(kTitleInk));
    stringColor(s, Sint16(x0 + 6), Sint16(y0 + kStripH - 11),
                "drawn in each depth, then copied here", rgba(kApiInk));

    const struct {
        int bits;
        const char *name;
    } depths[] = {{8, "8-bit, 3-3-2 palette"}, {16, "16-bit, 5-6-5"}, {24, "24-bit"}};
    const int sw = (w - 4 * 6) / 3, sh = kStripH - kHeaderH - kFooterH - 6;
    for (int k = 0; k < 3; ++k) {
        SDL_Surface *d = makeDepthSurface(depths[k].bits, sw, sh);
        if (d == nullptr)
            continue;
        depthScene(d, depths[k].name);
        put(s, d, x0 + 6 + k * (sw + 6), y0 + kHeaderH + 3);
        SDL_FreeSurface(d);
    }
}

// ---- Vector panels -----------------------------------------------------------

pelgra_paint paintOf(Uint32 color, int blend = PELGRA_BLEND_OVER, int antialias = 1)
{
    pelgra_paint p = pelgra_paint_color(color);
    p.blend = blend;
    p.antialias = antialias;
    return p;
}

void panelAaFills(SDL_Surface *s, const Area &a)
{
    // Discs at sub-pixel centres, growing, and the same without
    // anti-aliasing below them.
    for (int i = 0; i < 7; ++i) {
        const double x = a.x + 10.3 + i * 3.0 + i * i * 1.9, r = 1.5 + i * 1.6;
        const pelgra_paint smooth = paintOf(hue(200 + i * 22)), hard = paintOf(hue(200 + i * 22), PELGRA_BLEND_OVER, 0);
        pelgra_fill_circle(s, x, a.y + 20.4, r, &smooth);
        pelgra_fill_circle(s, x, a.y + 52.7, r, &hard);
    }
    // A pentagram: its middle stays open under the even-odd rule and fills
    // under non-zero.
    double xy[10];
    for (int i = 0; i < 5; ++i) {
        const double t = (-90 + 144.0 * i) * kRadiansPerDegree;
        xy[2 * i] = 36 * std::cos(t);
        xy[2 * i + 1] = 36 * std::sin(t);
    }
    for (int rule = 0; rule < 2; ++rule) {
        double at[10];
        for (int i = 0; i < 5; ++i) {
            at[2 * i] = xy[2 * i] + a.x + 44 + rule * 84;
            at[2 * i + 1] = xy[2 * i + 1] + a.y + 98;
        }
        const pelgra_paint p = paintOf(rgba(rule ? kAmber : kPink));
        pelgra_fill_polygon(s, at, 5, rule ? PELGRA_FILL_NONZERO : PELGRA_FILL_EVENODD, &p);
    }
    labelCentred(s, a.x + 44, a.y + 127, "even-odd", rgba(kApiInk));
    labelCentred(s, a.x + 128, a.y + 127, "non-zero", rgba(kApiInk));
    // A heart of cubic curves.
    pelgra_path *heart = pelgra_path_create();
    if (heart != nullptr) {
        const double hx = a.x + 166, hy = a.y + 90;
        pelgra_path_move_to(heart, hx, hy + 14);
        pelgra_path_cubic_to(heart, hx - 26, hy - 4, hx - 10, hy - 24, hx, hy - 10);
        pelgra_path_cubic_to(heart, hx + 10, hy - 24, hx + 26, hy - 4, hx, hy + 14);
        const pelgra_paint p = paintOf(rgba(0xEF5350));
        pelgra_fill_path(s, heart, PELGRA_FILL_NONZERO, &p);
        pelgra_path_destroy(heart);
    }
}

void panelTurnedEllipses(SDL_Surface *s, const Area &a)
{
    // A flower of translucent ellipses turned about one centre, and a
    // single one turning in steps along the bottom.
    for (int i = 0; i < 12; ++i) {
        const pelgra_paint p = paintOf(hue(i * 30, 90));
        pelgra_fill_ellipse(s, a.x + 62.5, a.y + 58.5, 46, 12, i * 15.0, &p);
    }
    const pelgra_paint centre = paintOf(rgba(kWhite));
    pelgra_fill_circle(s, a.x + 62.5, a.y + 58.5, 5, &centre);
    for (int i = 0; i < 4; ++i) {
        const pelgra_paint p = paintOf(hue(180 + i * 30));
        pelgra_fill_ellipse(s, a.x + 146.5, a.y + 16.5 + i * 32, 26, 9, i * 30.0, &p);
    }
}

void panelRoundedBoxes(SDL_Surface *s, const Area &a)
{
    // Corner radii 0 to a half of the shorter side, in a row.
    for (int i = 0; i < 5; ++i) {
        const pelgra_paint p = paintOf(hue(150 + i * 28));
        pelgra_fill_rounded_box(s, a.x + 8 + i * 35.5, a.y + 8, 30, 40, i * 4.0, &p);
    }
    // Translucent boxes overlapping, at sub-pixel places.
    const Uint32 colours[] = {0xE91E6399, 0x00BCD499, 0xFFEB3B99};
    for (int i = 0; i < 3; ++i) {
        const pelgra_paint p = paintOf(colours[i]);
        pelgra_fill_rounded_box(s, a.x + 10.5 + i * 24.25, a.y + 60.75 + i * 11.5, 70, 40, 12, &p);
    }
    // A box with a radius of its own at each corner, from a path.
    pelgra_path *box = pelgra_path_create();
    if (box != nullptr) {
        pelgra_path_add_rounded_rect4(box, a.x + 122, a.y + 62, 56, 64, 28, 4, 16, 0);
        const pelgra_paint p = paintOf(rgba(kViolet));
        pelgra_fill_path(s, box, PELGRA_FILL_NONZERO, &p);
        pelgra_path_destroy(box);
    }
}

void panelBlendModes(SDL_Surface *s, const Area &a)
{
    // Three discs in each mode, over a band of grey steps that shows what
    // each mode makes of dark and light.
    const struct {
        int mode;
        const char *name;
    } modes[] = {{PELGRA_BLEND_OVER, "over"}, {PELGRA_BLEND_ADD, "add"}, {PELGRA_BLEND_MULTIPLY, "mul"},
                 {PELGRA_BLEND_SCREEN, "scr"}, {PELGRA_BLEND_SOURCE, "src"}};
    for (int y = 0; y < 8; ++y) {
        const Uint8 g = Uint8(24 + y * 30);
        boxRGBA(s, a.X(0), a.Y(10 + y * 12), a.X(a.w - 1), a.Y(21 + y * 12), g, g, g, 255);
    }
    const Uint32 discs[] = {0xF4433699, 0x4CAF5099, 0x2196F399};
    for (int m = 0; m < 5; ++m) {
        const double cx = a.x + 19 + m * 37;
        for (int k = 0; k < 3; ++k) {
            const double t = (90 + 120 * k) * kRadiansPerDegree;
            const pelgra_paint p = paintOf(discs[k], modes[m].mode);
            pelgra_fill_circle(s, cx + 8 * std::cos(t), a.y + 58 - 8 * std::sin(t), 13, &p);
        }
        labelCentred(s, int(cx), a.y + 114, modes[m].name, rgba(kTitleInk));
    }
}

void panelAlphaBlit(SDL_Surface *s, const Area &a)
{
    // A target with an alpha channel, fading from opaque to clear, gets
    // the sprite by pelgra_blit, which composites the alpha too; both over
    // checks, before and after.
    checkerboard(s, a, 8);
    SDL_Surface *target = SDL_CreateRGBSurface(SDL_SWSURFACE, 80, 80, 32, 0x00FF0000, 0x0000FF00, 0x000000FF,
                                               0xFF000000);
    SDL_Surface *sprite = makeSprite(56);
    if (target != nullptr && sprite != nullptr) {
        for (int x = 0; x < 80; ++x) {
            const pelgra_paint band = paintOf(0x26A69A00 | Uint32(255 - x * 255 / 79), PELGRA_BLEND_SOURCE);
            pelgra_fill_rounded_box(target, x, 0, 1, 80, 0, &band);
        }
        SDL_SetAlpha(target, SDL_SRCALPHA, 255);
        put(s, target, a.x + 6, a.y + 20);
        SDL_Rect at{12, 12, 0, 0};
        pelgra_blit(sprite, nullptr, target, &at, PELGRA_BLEND_OVER, 255);
        put(s, target, a.x + 100, a.y + 20);
        labelCentred(s, a.x + 46, a.y + 106, "target", rgba(kTitleInk));
        labelCentred(s, a.x + 140, a.y + 106, "after", rgba(kTitleInk));
    }
    if (sprite != nullptr)
        SDL_FreeSurface(sprite);
    if (target != nullptr)
        SDL_FreeSurface(target);
}

// ---- Stroke panels -----------------------------------------------------------

pelgra_stroke strokeOf(double width, int cap = PELGRA_CAP_BUTT, int join = PELGRA_JOIN_MITER)
{
    pelgra_stroke st = pelgra_stroke_style(width);
    st.cap = cap;
    st.join = join;
    return st;
}

void panelStrokeWidths(SDL_Surface *s, const Area &a)
{
    // Widths from a quarter pixel to 20 px with each cap, the path itself
    // traced thin on top so that the caps show beyond its ends.
    const int caps[] = {PELGRA_CAP_BUTT, PELGRA_CAP_ROUND, PELGRA_CAP_SQUARE};
    const char *names[] = {"butt", "round", "square"};
    const double widths[] = {0.25, 0.5, 1, 2, 4, 7, 11, 20};
    const pelgra_paint guide = paintOf(rgba(kCanvas));
    const pelgra_stroke thin = strokeOf(0.75);
    for (int c = 0; c < 3; ++c) {
        const double x0 = a.x + 14 + c * 61.5, x1 = x0 + 34;
        double y = a.y + 5;
        for (int i = 0; i < 8; ++i) {
            y += widths[i] / 2 + 4;
            const pelgra_paint p = paintOf(hue(190 + c * 60 + i * 8));
            const pelgra_stroke st = strokeOf(widths[i], caps[c]);
            pelgra_line(s, x0, y, x1, y - 4, &st, &p);
            if (widths[i] >= 4)
                pelgra_line(s, x0, y, x1, y - 4, &thin, &guide);
            y += widths[i] / 2 + 4;
        }
        labelCentred(s, int(x0 + 17), a.y + a.h - 12, names[c], rgba(kApiInk));
    }
}

void panelStrokeJoins(SDL_Surface *s, const Area &a)
{
    // Each join on a zigzag of widening turns, the last turn past the
    // miter limit (4) so that its miter falls back to a bevel.
    const int joins[] = {PELGRA_JOIN_MITER, PELGRA_JOIN_ROUND, PELGRA_JOIN_BEVEL};
    const char *names[] = {"miter", "round", "bevel"};
    const Uint32 colours[] = {kCyan, kAmber, kPink};
    for (int j = 0; j < 3; ++j) {
        const double y = a.y + 22 + j * 38;
        const double xy[] = {a.x + 10.0, y + 12, a.x + 34.0, y - 10, a.x + 58.0, y + 12, a.x + 86.0, y - 10,
                             a.x + 102.0, y + 12, a.x + 136.0, y - 3, a.x + 104.0, y + 3};
        const pelgra_paint p = paintOf(rgba(colours[j]));
        const pelgra_stroke st = strokeOf(9, PELGRA_CAP_BUTT, joins[j]);
        pelgra_polyline(s, xy, 7, &st, &p);
        const pelgra_paint path = paintOf(rgba(kCanvas));
        const pelgra_stroke thin = strokeOf(0.75);
        pelgra_polyline(s, xy, 7, &thin, &path);
        labelCentred(s, a.x + 164, int(y) - 3, names[j], rgba(kApiInk));
    }
}

void panelDashesArcs(SDL_Surface *s, const Area &a)
{
    // Concentric open arcs dashed four ways (dots are dashes of no length
    // with round caps), and an ellipse's arc of round-capped dashes.
    const double cx = a.x + 66.5, cy = a.y + 68.5;
    const double patterns[][4] = {{12, 5, 0, 0}, {0, 7, 0, 0}, {16, 4, 3, 4}, {2, 2, 0, 0}};
    const int counts[] = {2, 2, 4, 2};
    const int caps[] = {PELGRA_CAP_BUTT, PELGRA_CAP_ROUND, PELGRA_CAP_SQUARE, PELGRA_CAP_BUTT};
    for (int i = 0; i < 4; ++i) {
        pelgra_stroke st = strokeOf(i == 1 ? 5 : 4, caps[i]);
        st.dashes = patterns[i];
        st.dash_count = counts[i];
        const pelgra_paint p = paintOf(hue(20 + i * 70));
        pelgra_arc(s, cx, cy, 56 - i * 13, 56 - i * 13, 150, 390 - i * 20, &st, &p);
    }
    const double ovalDashes[] = {9, 6};
    pelgra_stroke oval = strokeOf(3, PELGRA_CAP_ROUND);
    oval.dashes = ovalDashes;
    oval.dash_count = 2;
    oval.dash_offset = 4;
    const pelgra_paint p = paintOf(rgba(kGreen));
    pelgra_arc(s, a.x + 156.5, cy, 22, 52, -80, 260, &oval, &p);
    const pelgra_paint dot = paintOf(rgba(kWhite));
    pelgra_fill_circle(s, cx, cy, 3, &dot);
}

void panelStrokedShapes(SDL_Surface *s, const Area &a)
{
    // Rounded boxes filled and outlined, a stroked pie and polygon, and a
    // translucent self-crossing star over checks: one blend wherever the
    // stroke overlaps itself.
    checkerboard(s, a, 8);
    const pelgra_paint fill = paintOf(rgba(0x263238));
    const pelgra_stroke outline = strokeOf(3, PELGRA_CAP_BUTT, PELGRA_JOIN_ROUND);
    for (int i = 0; i < 3; ++i) {
        const pelgra_paint p = paintOf(hue(160 + i * 40));
        pelgra_fill_rounded_box(s, a.x + 8 + i * 30.5, a.y + 8 + i * 6, 26, 30, 3 + i * 4, &fill);
        pelgra_stroke_rounded_box(s, a.x + 8 + i * 30.5, a.y + 8 + i * 6, 26, 30, 3 + i * 4, &outline, &p);
    }
    const pelgra_paint pie = paintOf(rgba(kOrange));
    const pelgra_stroke pieLine = strokeOf(2.5, PELGRA_CAP_BUTT, PELGRA_JOIN_MITER);
    pelgra_stroke_pie(s, a.x + 150, a.y + 30, 22, -120, 150, &pieLine, &pie);
    double star[10];
    for (int i = 0; i < 5; ++i) {
        const double t = (-90 + 144.0 * i) * kRadiansPerDegree;
        star[2 * i] = a.x + 94 + 44 * std::cos(t);
        star[2 * i + 1] = a.y + 96 + 40 * std::sin(t);
    }
    const pelgra_paint translucent = paintOf(hue(300, 150));
    const pelgra_stroke starLine = strokeOf(9, PELGRA_CAP_ROUND, PELGRA_JOIN_ROUND);
    pelgra_polyline(s, star, 5, &starLine, &translucent);
}

// ---- Panel table ----------------------------------------------------------

struct Panel {
    const char *title;
    const char *api;
    void (*draw)(SDL_Surface *, const Area &);
    int columns; // how many grid cells wide
};

const Panel kPanels[] = {
    {"Pixels", "pixelColor pixelRGBA", panelPixels, 1},
    {"Spans", "hlineColor vlineColor", panelSpans, 1},
    {"Boxes", "boxColor rectangleRGBA", panelBoxes, 1},
    {"Translucent boxes", "boxRGBA, alpha < 255", panelTranslucentBoxes, 1},
    {"Lines, clipped", "lineColor", panelLines, 1},

    {"Anti-aliased lines", "aalineColor", panelAaLines, 1},
    {"Circles", "circleColor", panelCircles, 1},
    {"Ellipses", "ellipseColor", panelEllipses, 1},
    {"Filled ellipses", "filledEllipseColor", panelFilledEllipses, 1},
    {"Anti-aliased ellipses", "aaellipse aacircle", panelAaEllipses, 1},

    {"Pies", "filledPieColor pieColor", panelPies, 1},
    {"Polygons", "polygonColor trigon", panelPolygons, 1},
    {"Anti-aliased polygons", "aapolygonColor", panelAaPolygons, 1},
    {"Filled polygons", "filledPolygonColor", panelFilledPolygons, 1},
    {"Textured polygons", "texturedPolygon", panelTexturedPolygons, 1},

    {"Bezier curves", "bezierColor", panelBezier, 1},
    {"Byte filters", "SDL_imageFilter...", panelFilters, 1},
    {"Text: the built-in 8x8 font", "characterColor stringColor", panelText, 2},
    {"Shrink: box average", "shrinkSurface", panelShrink, 1},

    {"The sprite", "filledCircle aacircle", panelSprite, 1},
    {"Zoom 3x, nearest", "zoomSurface, smooth 0", panelZoomNearest, 1},
    {"Zoom 3x, bilinear", "zoomSurface, smooth 1", panelZoomSmooth, 1},
    {"Mirrored zoom", "zoomSurface(-x, -y)", panelMirror, 1},
    {"Rotated and zoomed", "rotozoomSurface", panelRotate, 1},

    {"Scalers, 6x", "pelgra_scale", panelScalers, 2},
    {"Quarter turns, flips", "pelgra_rotate90 _flip", panelTurns, 1},
    {"Convolution, edges", "pelgra_convolve _sobel", panelConvolution, 1},
    {"Text: UTF-8 in boxes", "pelgra_text_box", panelUtf8Text, 1},

    {"Turned about a pivot", "pelgra_transform", panelTransform, 1},

    {"Anti-aliased fills", "pelgra_fill_polygon", panelAaFills, 1},
    {"Turned ellipses", "pelgra_fill_ellipse", panelTurnedEllipses, 1},
    {"Rounded boxes", "pelgra_fill_rounded_box", panelRoundedBoxes, 1},
    {"Blend modes", "pelgra_paint .blend", panelBlendModes, 1},
    {"Blit, target alpha", "pelgra_blit", panelAlphaBlit, 1},

    {"Stroke widths and caps", "pelgra_line .cap", panelStrokeWidths, 1},
    {"Joins, miter limit", "pelgra_polyline .join", panelStrokeJoins, 1},
    {"Dashes on arcs", "pelgra_arc .dashes", panelDashesArcs, 1},
    {"Outlines, in one pass", "pelgra_stroke_*", panelStrokedShapes, 1},
};

void drawPanel(SDL_Surface *s, const Panel &p, int column, int row)
{
    const int x = kMargin + column * (kPanelW + kGap);
    const int y = kGridTop + row * (kPanelH + kGap);
    const int w = p.columns * kPanelW + (p.columns - 1) * kGap;
    SDL_SetClipRect(s, nullptr);
    boxColor(s, Sint16(x), Sint16(y), Sint16(x + w - 1), Sint16(y + kPanelH - 1), rgba(kPanel));
    rectangleColor(s, Sint16(x), Sint16(y), Sint16(x + w - 1), Sint16(y + kPanelH - 1), rgba(kPanelEdge));
    boxColor(s, Sint16(x + 1), Sint16(y + 1), Sint16(x + w - 2), Sint16(y + kHeaderH - 1), rgba(kHeader));
    stringColor(s, Sint16(x + 6), Sint16(y + 4), p.title, rgba(kTitleInk));
    stringColor(s, Sint16(x + 6), Sint16(y + kPanelH - 11), p.api, rgba(kApiInk));

    const Area content{x + 1, y + kHeaderH, w - 2, kPanelH - kHeaderH - kFooterH};
    clipTo(s, content);
    p.draw(s, content);
    SDL_SetClipRect(s, nullptr);
}

void drawTitle(SDL_Surface *s)
{
    // The name, eight pixels a glyph, made four times as large by the zoom.
    SDL_Surface *word = newSurface32(6 * 8, 8);
    if (word != nullptr) {
        boxColor(word, 0, 0, 6 * 8 - 1, 7, rgba(kCanvas));
        const char *name = "Pelgra";
        for (int i = 0; name[i] != 0; ++i)
            characterColor(word, Sint16(i * 8), 0, name[i], hue(190 + i * 28, 255, 140));
        SDL_Surface *big = zoomSurface(word, 4.0, 4.0, 0);
        put(s, big, kMargin, kMargin + 6);
        if (big != nullptr)
            SDL_FreeSurface(big);
        SDL_FreeSurface(word);
    }
    const int x = kMargin + 6 * 32 + 18;
    stringColor(s, Sint16(x), Sint16(kMargin + 10), "2D graphics routines for SDL 1.2 surfaces, behind a C ABI",
                rgba(kTitleInk));
    stringColor(s, Sint16(x), Sint16(kMargin + 24),
                "Every pixel of this picture, labels included, is drawn by the library.",
                rgba(kApiInk));
    stringColor(s, Sint16(x), Sint16(kMargin + 38), "Regenerate with `make gallery`; see it move with `make demo`.",
                rgba(kApiInk));
}

} // namespace

SDL_Surface *makeSprite(int size)
{
    SDL_Surface *p = SDL_CreateRGBSurface(SDL_SWSURFACE, size, size, 32, 0x000000FF, 0x0000FF00,
                                          0x00FF0000, 0xFF000000);
    if (p == nullptr)
        return nullptr;
    // Coordinates are given on a 40-pixel grid and scaled.
    const auto at = [size](int v) { return Sint16(v * size / 40); };
    // Transparent, in the colour of the rim, so that interpolated edges fade
    // to the rim's colour rather than to black.
    SDL_FillRect(p, nullptr, SDL_MapRGBA(p->format, 255, 236, 179, 0));
    const int rings = 9 * size / 40;
    for (int i = 0; i < rings; ++i) {
        const int r = (18 - 16 * i / rings) * size / 40;
        filledCircleColor(p, at(20), at(20), Sint16(r), hue(10 + i * 27 / rings * 2, 255, 246 - i * 70 / rings));
    }
    aacircleColor(p, at(20), at(20), Sint16(18 * size / 40 + 1), rgba(0xFFECB3));
    // An arrow pointing up and to the right, so that turns and mirrors show.
    // One outline, head and shaft, filled and then traced anti-aliased so
    // that turned copies keep smooth edges.
    Sint16 vx[] = {at(30), at(28), at(24), at(13), at(9), at(20), at(16)};
    Sint16 vy[] = {at(10), at(24), at(20), at(31), at(27), at(16), at(12)};
    filledPolygonColor(p, vx, vy, 7, rgba(0x1A237E));
    aapolygonColor(p, vx, vy, 7, rgba(0x1A237E));
    return p;
}

SDL_Surface *renderGallery()
{
    SDL_Surface *s = newSurface32(kWidth, kHeight);
    if (s == nullptr)
        return nullptr;
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, kCanvas >> 16, (kCanvas >> 8) & 0xFF, kCanvas & 0xFF));
    drawTitle(s);
    int cell = 0;
    for (const Panel &p : kPanels) {
        drawPanel(s, p, cell % kColumns, cell / kColumns);
        cell += p.columns;
    }
    drawStrip(s);
    return s;
}

std::vector<std::uint8_t> surfaceRgb(SDL_Surface *surface)
{
    std::vector<std::uint8_t> out;
    out.reserve(std::size_t(surface->w) * std::size_t(surface->h) * 3);
    SDL_LockSurface(surface);
    const int bpp = surface->format->BytesPerPixel;
    for (int y = 0; y < surface->h; ++y) {
        const Uint8 *row = static_cast<const Uint8 *>(surface->pixels) + std::ptrdiff_t(y) * surface->pitch;
        for (int x = 0; x < surface->w; ++x) {
            const Uint8 *p = row + x * bpp;
            Uint32 v = 0;
            switch (bpp) {
            case 1: v = *p; break;
            case 2: v = *reinterpret_cast<const Uint16 *>(p); break;
            case 3:
#if SDL_BYTEORDER == SDL_BIG_ENDIAN
                v = Uint32(p[0]) << 16 | Uint32(p[1]) << 8 | Uint32(p[2]);
#else
                v = Uint32(p[0]) | Uint32(p[1]) << 8 | Uint32(p[2]) << 16;
#endif
                break;
            default: v = *reinterpret_cast<const Uint32 *>(p); break;
            }
            Uint8 r, g, b;
            SDL_GetRGB(v, surface->format, &r, &g, &b);
            out.push_back(r);
            out.push_back(g);
            out.push_back(b);
        }
    }
    SDL_UnlockSurface(surface);
    return out;
}

std::uint64_t fnv1a64(const std::vector<std::uint8_t> &bytes)
{
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (std::uint8_t b : bytes) {
        h ^= b;
        h *= 0x100000001B3ull;
    }
    return h;
}

} // namespace demo
