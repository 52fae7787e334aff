// SPDX-License-Identifier: Zlib
// Textured polygons: the spans' extent without their right end, the pieces
// per pattern period, the pattern anchored to target coordinates for any
// offsets, the pattern's own alpha and colour key, rejects and bad input,
// the shared buffer's failure, locking, and a randomised guard.
#include <climits>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "draw/blit_p.h"
#include "draw/polygons_p.h"
#include "interpose.h"
#include "pelgra_draw.h"
#include "surfaces.h"

using namespace pgtest;

namespace {

// A pattern surface of random pixels, owned by the test.
struct Pattern {
    SDL_Surface *s;
    Pattern(const Format &fmt, int w, int h, uint64_t seed)
        : s(SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, fmt.bits, fmt.rmask, fmt.gmask, fmt.bmask, fmt.amask))
    {
        Rng rng(seed);
        Uint8 *p = static_cast<Uint8 *>(s->pixels);
        for (int i = 0; i < s->pitch * h; ++i)
            p[i] = rng.u8();
        // SDL turns per-pixel alpha on for any format with an alpha mask;
        // tests that want it say so.
        SDL_SetAlpha(s, 0, 255);
    }
    ~Pattern() { SDL_FreeSurface(s); }
    Pattern(const Pattern &) = delete;
    Pattern &operator=(const Pattern &) = delete;
    operator SDL_Surface *() const { return s; }
    Uint32 at(int x, int y) const
    {
        const Uint8 *p = static_cast<const Uint8 *>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
        Uint32 v = 0;
        for (int i = 0; i < s->format->BytesPerPixel; ++i)
            v |= Uint32(p[i]) << (8 * i);
        return v;
    }
};

int wrapMod(int64_t v, int size)
{
    const int64_t r = v % size;
    return int(r < 0 ? r + size : r);
}

// The pattern pixel that target pixel (x, y) shows.
Uint32 patternAt(const Pattern &p, int x, int y, int offsetX, int offsetY)
{
    return p.at(wrapMod(int64_t(x) - offsetX, p.s->w), wrapMod(int64_t(y) + offsetY, p.s->h));
}

// Pixels (x, y) for x in x1..x2 - 1 of each listed row: what a textured
// span from x1 to x2 covers.
using Pixels = std::vector<std::pair<int, int>>;
Pixels rowsOf(int x1, int x2, int y1, int y2)
{
    Pixels v;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x < x2; ++x)
            v.emplace_back(x, y);
    return v;
}

const Format &kPlain = formatNamed("xrgb8888");

} // namespace

// The square's fill gives spans 0..9; each copy leaves out its right end,
// so columns 0..8 of rows 0..9 are written, pixel by pixel from the tiled
// pattern. A triangle's apex row, a span of one pixel, stays empty.
TEST(TexturedPolygon, SpansLeaveOutTheirRightEnd)
{
    const Pattern pat(kPlain, 4, 3, 80);
    TestSurface s(kPlain, 16, 14, 81);
    const Sint16 vx[] = {0, 9, 9, 0}, vy[] = {0, 0, 9, 9};
    EXPECT_EQ(0, texturedPolygon(s, vx, vy, 4, pat, 0, 0));
    EXPECT_EQ(rowsOf(0, 9, 0, 9), s.changedPixels());
    for (const auto &p : rowsOf(0, 9, 0, 9))
        ASSERT_EQ(patternAt(pat, p.first, p.second, 0, 0), s.pixel(p.first, p.second));

    TestSurface t(kPlain, 16, 14, 82);
    const Sint16 tx[] = {6, 12, 0}, ty[] = {0, 6, 6};
    EXPECT_EQ(0, texturedPolygon(t, tx, ty, 3, pat, 0, 0));
    for (const auto &p : t.changedPixels())
        EXPECT_NE(0, p.second) << "apex row written at column " << p.first;
    EXPECT_FALSE(t.changedPixels().empty());
}

// One blit per pattern period the span touches, the first from the
// pattern column of its (clipped) left end; the right end is left out.
TEST(TexturedHLine, OnePiecePerPatternPeriod)
{
    struct Case {
        const char *what;
        Sint16 x1, x2, y;
        SDL_Rect clip;
        long pieces;
        int from, to;  // written columns from .. to - 1
    };
    const SDL_Rect full{0, 0, 20, 6};
    const Case cases[] = {
        {"2 to 9", 2, 9, 1, full, 3, 2, 9},
        {"reversed", 9, 2, 1, full, 3, 2, 9},
        {"within one period", 0, 3, 2, full, 1, 0, 3},
        {"exactly one period", 4, 8, 2, full, 1, 4, 8},
        {"ends coincide", 5, 5, 3, full, 0, 5, 5},  // an empty piece locks nothing
        // A span cut by the clip's right edge fills the clip's last column.
        {"clipped both sides", -300, 300, 4, SDL_Rect{5, 0, 10, 6}, 3, 5, 15},
        {"clipped on the right", 2, 300, 5, full, 5, 2, 20},
        {"ends on the last column", 2, 19, 5, full, 5, 2, 19},
        {"row outside the clip", 0, 10, 4, SDL_Rect{0, 0, 20, 4}, 0, 0, 0},
        {"left of the clip", -9, -1, 0, full, 0, 0, 0},
        {"right of the clip", 20, 32767, 0, full, 0, 0, 0},
    };
    const Pattern pat(kPlain, 4, 4, 83);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each piece that copies a pixel locks the target once.
        TestSurface s(kPlain, 20, 6, 84, mustLock());
        s.setClip(c.clip.x, c.clip.y, c.clip.w, c.clip.h);
        InterposeScope scope;
        EXPECT_EQ(0, _texturedHLine(s, c.x1, c.x2, c.y, pat, 0, 0));
        EXPECT_EQ(c.pieces, interpose.lockCalls);
        EXPECT_EQ(rowsOf(c.from, c.to, c.y, c.y), s.changedPixels());
        for (int x = c.from; x < c.to; ++x)
            ASSERT_EQ(patternAt(pat, x, c.y, 0, 0), s.pixel(x, c.y)) << "column " << x;
    }
}

// Target pixel (X, Y) shows pattern pixel ((X - offsetX) mod w, (Y +
// offsetY) mod h): offsetX moves the pattern right, offsetY up, for any int
// and for polygons in negative coordinates.
TEST(TexturedPolygon, PatternIsAnchoredByTheOffsets)
{
    const Pattern pat(kPlain, 5, 3, 85);
    TestSurface shifted(kPlain, 12, 8, 86), plain(kPlain, 12, 8, 86);
    const Sint16 vx[] = {-40, 12, 12, -40}, vy[] = {-30, -30, 8, 8};
    texturedPolygon(plain, vx, vy, 4, pat, 0, 0);
    texturedPolygon(shifted, vx, vy, 4, pat, 1, 1);
    for (int y = 0; y < 7; ++y)
        for (int x = 1; x < 11; ++x)
            ASSERT_EQ(plain.pixel(x - 1, y + 1), shifted.pixel(x, y)) << x << "," << y;

    const std::pair<int, int> offsets[] = {{0, 0},       {-7, -4},          {123456, -98765},
                                           {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN + 1, INT_MAX - 2}};
    for (const auto &o : offsets) {
        SCOPED_TRACE(::testing::Message() << "offsets " << o.first << ", " << o.second);
        TestSurface s(kPlain, 12, 8, 87);
        s.setClip(1, 1, 10, 6);
        EXPECT_EQ(0, texturedPolygon(s, vx, vy, 4, pat, o.first, o.second));
        // The polygon covers the clip rectangle, columns 1..10, whole.
        EXPECT_EQ(rowsOf(1, 11, 1, 6), s.changedPixels());
        for (const auto &p : rowsOf(1, 11, 1, 6))
            ASSERT_EQ(patternAt(pat, p.first, p.second, o.first, o.second), s.pixel(p.first, p.second))
                << p.first << "," << p.second;
    }
}

// Every pixel is copied by the blit rules, so the pattern's per-pixel alpha
// and its colour key decide how it lands: the result equals copying each
// covered pixel's pattern pixel alone, on every target format. (That the
// rules are SDL's is shown by draw_blit_rules_test.)
TEST(TexturedPolygon, PatternAlphaAndColourKeyApply)
{
    const Sint16 vx[] = {2, 13, 13, 2}, vy[] = {1, 1, 9, 9};  // covers columns 2..12, rows 1..9
    Pattern alpha(formatNamed("argb8888"), 3, 4, 88);
    SDL_SetAlpha(alpha, SDL_SRCALPHA, 255);
    Pattern keyed(formatNamed("rgb565"), 4, 3, 89);
    const Uint32 key = keyed.at(1, 1);
    SDL_SetColorKey(keyed, SDL_SRCCOLORKEY, key);
    for (const Format &fmt : allFormats()) {
        for (const Pattern *pat : {&alpha, &keyed}) {
            SCOPED_TRACE(std::string(fmt.name) + (pat == &alpha ? " per-pixel alpha" : " colour key"));
            TestSurface a(fmt, 16, 12, 90), b(fmt, 16, 12, 90);
            EXPECT_EQ(0, texturedPolygon(a, vx, vy, 4, *pat, 3, -2));
            bool keySeen = false;
            for (const auto &p : rowsOf(2, 13, 1, 9)) {
                const int px = wrapMod(int64_t(p.first) - 3, pat->s->w), py = wrapMod(int64_t(p.second) - 2, pat->s->h);
                keySeen |= pat == &keyed && pat->at(px, py) == key;
                const SDL_Rect src{Sint16(px), Sint16(py), 1, 1};
                EXPECT_EQ(0, pelgra::SurfaceCopier(b).copy(*pat, src, Sint16(p.first), Sint16(p.second)));
            }
            EXPECT_TRUE(pat == &alpha || keySeen);
            for (int y = 0; y < 12; ++y)
                for (int x = 0; x < 16; ++x)
                    ASSERT_EQ(b.pixel(x, y), a.pixel(x, y)) << x << "," << y;
            EXPECT_TRUE(a.unchangedOutside(SDL_Rect{2, 1, 11, 9}));
        }
    }
}

// Fewer than 3 vertices, or a pattern with no pixels in a direction (the
// tile period would be empty), give -1 without a blit or an allocation. A
// polygon wholly beside the surface gives 0 without a blit, as does one
// starting at column w or row h, whose rows are visited.
TEST(TexturedPolygon, RejectsAndBadInput)
{
    TestSurface s(kPlain, 12, 10, 91);
    const Pattern pat(kPlain, 4, 4, 92);
    SDL_Surface *noWidth = SDL_CreateRGBSurface(SDL_SWSURFACE, 0, 4, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_Surface *noHeight = SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    ASSERT_NE(nullptr, noWidth);
    ASSERT_NE(nullptr, noHeight);
    const Sint16 vx[] = {1, 9, 5}, vy[] = {1, 2, 8};
    const int capacity = pelgra::intersectionCapacity();
    {
        InterposeScope scope;
        for (int n : {2, 0, INT_MIN})
            EXPECT_EQ(-1, texturedPolygon(s, vx, vy, n, pat, 0, 0));
        for (SDL_Surface *empty : {noWidth, noHeight}) {
            EXPECT_EQ(-1, texturedPolygon(s, vx, vy, 3, empty, 0, 0));
            EXPECT_EQ(-1, _texturedHLine(s, 0, 11, 3, empty, 0, 0));
        }
        EXPECT_EQ(0, interpose.allocCalls);
        EXPECT_EQ(capacity, pelgra::intersectionCapacity());
        EXPECT_TRUE(s.unchanged());
    }
    SDL_FreeSurface(noWidth);
    SDL_FreeSurface(noHeight);

    struct Case {
        const char *what;
        Sint16 vx[3], vy[3];
    };
    const Case beside[] = {
        {"left of column 0", {-9, -1, -5}, {1, 2, 8}},
        {"right of column w", {13, 20, 15}, {1, 2, 8}},
        {"above row 0", {1, 9, 5}, {-9, -1, -5}},
        {"below row h", {1, 9, 5}, {11, 12, 18}},
        {"starting at column w", {12, 20, 15}, {1, 2, 8}},
        {"starting at row h", {1, 9, 5}, {10, 12, 18}},
    };
    for (const Case &c : beside) {
        SCOPED_TRACE(c.what);
        InterposeScope scope;
        EXPECT_EQ(0, texturedPolygon(s, c.vx, c.vy, 3, pat, 0, 0));
        EXPECT_TRUE(s.unchanged());
    }
}

// When the shared buffer cannot grow, -1 without a blit, the previous
// buffer kept; a polygon that fits the kept buffer is drawn again.
TEST(TexturedPolygon, FailedBufferGrowthDrawsNothing)
{
    TestSurface s(kPlain, 12, 10, 93);
    const Pattern pat(kPlain, 4, 4, 94);
    const Sint16 vx[] = {1, 9, 5}, vy[] = {1, 2, 8};
    texturedPolygon(s, vx, vy, 3, pat, 0, 0);
    s.snapshot();
    const int capacity = pelgra::intersectionCapacity();
    const Sint32 *kept = pelgra::intersectionBuffer();
    std::vector<Sint16> bx(std::size_t(capacity) + 1, 3), by(std::size_t(capacity) + 1, 3);
    bx[0] = 0;
    by[1] = 8;
    InterposeScope scope;
    interpose.failAllocsFrom = 1;
    EXPECT_EQ(-1, texturedPolygon(s, bx.data(), by.data(), capacity + 1, pat, 0, 0));
    EXPECT_TRUE(s.unchanged());
    EXPECT_EQ(capacity, pelgra::intersectionCapacity());
    EXPECT_EQ(kept, pelgra::intersectionBuffer());
    EXPECT_EQ(0, texturedPolygon(s, vx, vy, 3, pat, 1, 0));
    EXPECT_FALSE(s.changedPixels().empty());
}

// Each piece locks the target for its copy, as SDL's blit did, and SDL's
// blit itself is never called.
TEST(TexturedPolygon, LocksTheTargetForEachPiece)
{
    TestSurface s(kPlain, 12, 10, 95, mustLock());
    const Pattern pat(kPlain, 3, 3, 96);
    const Sint16 vx[] = {0, 11, 6}, vy[] = {0, 1, 9};
    InterposeScope scope;
    EXPECT_EQ(0, texturedPolygon(s, vx, vy, 3, pat, 0, 0));
    EXPECT_GT(interpose.lockCalls, 0);
    EXPECT_EQ(interpose.lockCalls, interpose.unlockCalls);
    EXPECT_EQ(0, interpose.blitCalls);
    EXPECT_FALSE(s.changedPixels().empty());
    EXPECT_TRUE(s.unchangedOutsideClip());
}

// Random polygons with hostile coordinates and offsets, random patterns of
// every format and size, every target format and random clip rectangles:
// nothing lands outside the clip rectangle.
TEST(TexturedGuard, HostilePolygonsStayInsideTheClip)
{
    Rng rng(97);
    const auto &formats = allFormats();
    const int w = 27, h = 17;
    guardEveryFormat(rng, w, h, false, 120, [&](TestSurface &s, int i) {
        const Format &pf = formats[std::size_t(rng.range(0, int(formats.size()) - 1))];
        Pattern pat(pf, rng.range(1, 9), rng.range(1, 6), rng.next());
        if (rng.next() & 1)
            SDL_SetAlpha(pat, SDL_SRCALPHA, rng.u8());
        s.setClip(rng.range(-4, w), rng.range(-4, h), rng.range(0, w + 4), rng.range(0, h + 4));
        const SDL_Rect &c = s.get()->clip_rect;
        const int n = rng.range(3, 6);
        const bool wild = rng.range(0, 3) == 0;
        std::vector<Sint16> vx, vy;
        randomVertices(rng, c, w, h, n, wild, vx, vy);
        const int ox = rng.next() & 1 ? int(rng.u32()) : rng.range(-20, 20);
        const int oy = rng.next() & 1 ? int(rng.u32()) : rng.range(-20, 20);
        if (rng.range(0, 3) == 0)
            _texturedHLine(s, vx[0], vx[1], vy[0], pat, ox, oy);
        else
            texturedPolygon(s, vx.data(), vy.data(), n, pat, ox, oy);
        ASSERT_TRUE(s.unchangedOutsideClip()) << "case " << i;
    });
}
