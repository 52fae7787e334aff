// SPDX-License-Identifier: Zlib
// pelgra_blit against a per-pixel reference: every pair of formats, the
// source's alpha settings and colour key, every mode, with and without a
// destination alpha channel; its rectangles against SDL_BlitSurface's;
// overlapping blits within one surface; locks and bad input.
#include <vector>

#include <gtest/gtest.h>

#include "interpose.h"
#include "pelgra_vector.h"
#include "surfaces.h"
#include "vector_testing.h"

using namespace pgtest;

namespace {

// A channel value widened to 8 bits by bit replication.
Uint32 widen(Uint32 pixel, Uint32 mask)
{
    if (mask == 0)
        return 0;
    int shift = 0, bits = 0;
    while (((mask >> shift) & 1) == 0)
        ++shift;
    while (shift + bits < 32 && ((mask >> (shift + bits)) & 1) != 0)
        ++bits;
    const Uint32 v = (pixel & mask) >> shift;
    Uint32 out = 0;
    for (int at = 8 - bits; at > -bits; at -= bits)
        out |= at >= 0 ? v << at : v >> -at;
    return out & 0xFF;
}

// The straight colour a source pixel stands for, by the rules of the header.
Uint32 sourceColor(SDL_Surface *src, const Format &fmt, Uint32 pixel)
{
    const SDL_PixelFormat *f = src->format;
    if (src->flags & SDL_SRCCOLORKEY) {
        const Uint32 keyMask = fmt.bits == 8 ? 0xFF : fmt.rmask | fmt.gmask | fmt.bmask;
        if ((pixel & keyMask) == (f->colorkey & keyMask))
            return 0;
    }
    Uint32 rgb;
    if (fmt.bits == 8) {
        const SDL_Color c = f->palette->colors[pixel];
        rgb = Uint32(c.r) << 24 | Uint32(c.g) << 16 | Uint32(c.b) << 8;
    } else {
        rgb = widen(pixel, fmt.rmask) << 24 | widen(pixel, fmt.gmask) << 16 | widen(pixel, fmt.bmask) << 8;
    }
    const bool srcAlpha = (src->flags & SDL_SRCALPHA) != 0;
    const Uint32 a = srcAlpha && fmt.amask != 0 ? widen(pixel, fmt.amask) : srcAlpha ? f->alpha : 255;
    return rgb | a;
}

const int kModes[] = {PELGRA_BLEND_OVER, PELGRA_BLEND_SOURCE, PELGRA_BLEND_ADD, PELGRA_BLEND_MULTIPLY,
                      PELGRA_BLEND_SCREEN};

} // namespace

TEST(Blit, EveryFormatPairAgainstThePerPixelRule)
{
    Rng rng(17);
    const auto &formats = allFormats();
    for (const Format &sf : formats)
        for (const Format &df : formats)
            for (int i = 0; i < int(casesHere(12, 4)); ++i) {
                SCOPED_TRACE(testing::Message() << sf.name << " onto " << df.name << " case " << i);
                TestSurface src(sf, 13, 9, rng.next()), dst(df, 17, 11, rng.next());
                // Alpha settings: per-pixel or per-surface, or none; a key sometimes.
                switch (rng.range(0, 2)) {
                case 0: SDL_SetAlpha(src, SDL_SRCALPHA, rng.u8()); break;
                case 1: SDL_SetAlpha(src, 0, 0); break;
                default: break;
                }
                if (rng.range(0, 2) == 0)
                    SDL_SetColorKey(src, SDL_SRCCOLORKEY, src.pixel(rng.range(0, 12), rng.range(0, 8)));
                if (rng.range(0, 1) == 0)
                    dst.setClip(rng.range(0, 8), rng.range(0, 5), rng.range(4, 17), rng.range(3, 11));
                const int mode = kModes[rng.range(0, 4)];
                const Uint8 alpha = rng.range(0, 3) == 0 ? 255 : rng.u8();
                SDL_Rect sr{Sint16(rng.range(-3, 6)), Sint16(rng.range(-3, 5)), Uint16(rng.range(0, 16)),
                            Uint16(rng.range(0, 12))};
                SDL_Rect dr{Sint16(rng.range(-6, 14)), Sint16(rng.range(-6, 9)), 0, 0};
                const SDL_Rect srIn = sr, drIn = dr;
                const std::vector<Uint32> before = pixelsOf(dst);
                dst.snapshot();
                ASSERT_EQ(0, pelgra_blit(src, &sr, dst, &dr, mode, alpha));
                EXPECT_TRUE(dst.unchangedOutside(dr));
                // dstrect is the drawn area; its pixels come from the clipped source rectangle.
                const int sx = srIn.x < 0 ? 0 : srIn.x, sy = srIn.y < 0 ? 0 : srIn.y;
                const int ox = drIn.x - (srIn.x < 0 ? srIn.x : 0), oy = drIn.y - (srIn.y < 0 ? srIn.y : 0);
                for (int y = 0; y < dr.h; ++y)
                    for (int x = 0; x < dr.w; ++x) {
                        const int px = dr.x + x, py = dr.y + y;
                        const Uint32 color = sourceColor(src, sf, src.pixel(sx + px - ox, sy + py - oy));
                        ASSERT_TRUE(composedAs(df, dst, Blend(mode), color, alpha,
                                               before[std::size_t(py * 17 + px)], dst.pixel(px, py)))
                            << "pixel (" << px << ", " << py << ")";
                    }
            }
}

// The drawn rectangle and the pixels moved are those of SDL's blit: a plain
// copy through both, from any rectangles into any clip rectangle.
TEST(Blit, RectanglesAsSdlBlitSurface)
{
    Rng rng(18);
    const Format &fmt = formatNamed("xrgb8888");
    for (int i = 0; i < int(casesHere(2000, 10)); ++i) {
        TestSurface src(fmt, rng.range(1, 20), rng.range(1, 20), rng.next());
        TestSurface ours(fmt, 24, 20, 5), sdls(fmt, 24, 20, 5);
        for (TestSurface *s : {&src, &ours, &sdls})
            for (int y = 0; y < s->h(); ++y)
                for (int x = 0; x < s->w(); ++x)
                    s->setPixel(x, y, s->pixel(x, y) & 0x00FFFFFF);
        SDL_SetAlpha(src, 0, 0);
        const SDL_Rect clip{Sint16(rng.range(-4, 20)), Sint16(rng.range(-4, 16)), Uint16(rng.range(0, 30)),
                            Uint16(rng.range(0, 26))};
        SDL_SetClipRect(ours, &clip);
        SDL_SetClipRect(sdls, &clip);
        SDL_Rect sr{Sint16(rng.range(-25, 25)), Sint16(rng.range(-25, 25)), Uint16(rng.range(0, 40)),
                    Uint16(rng.range(0, 40))};
        SDL_Rect a{Sint16(rng.range(-30, 30)), Sint16(rng.range(-30, 30)), 7, 7}, b = a;
        SDL_Rect sra = sr, srb = sr;
        const bool whole = rng.range(0, 4) == 0;
        ASSERT_EQ(0, pelgra_blit(src, whole ? nullptr : &sra, ours, &a, PELGRA_BLEND_SOURCE, 255));
        ASSERT_EQ(0, SDL_BlitSurface(src, whole ? nullptr : &srb, sdls, &b));
        ASSERT_EQ(b.w == 0 || b.h == 0, a.w == 0 || a.h == 0) << "case " << i;
        if (b.w != 0 && b.h != 0) {
            EXPECT_EQ(b.x, a.x) << "case " << i;
            EXPECT_EQ(b.y, a.y) << "case " << i;
            EXPECT_EQ(b.w, a.w) << "case " << i;
            EXPECT_EQ(b.h, a.h) << "case " << i;
        }
        ASSERT_TRUE(samePixels(ours, sdls)) << "case " << i;
    }
}

// One surface, overlapping areas: the result of copying the source first.
TEST(Blit, OverlappingAreasOfOneSurface)
{
    Rng rng(19);
    for (const char *name : {"argb8888", "rgb565", "pal8", "bgr888"}) {
        const Format &fmt = formatNamed(name);
        for (int i = 0; i < int(casesHere(300, 8)); ++i) {
            TestSurface s(fmt, 24, 18, rng.next()), copy(fmt, 24, 18, 1), expected(fmt, 24, 18, 1);
            for (TestSurface *t : {&copy, &expected})
                for (int y = 0; y < 18; ++y)
                    for (int x = 0; x < 24; ++x)
                        t->setPixel(x, y, s.pixel(x, y));
            if (fmt.bits == 8) {
                SDL_SetColors(copy, s.get()->format->palette->colors, 0, 256);
                SDL_SetColors(expected, s.get()->format->palette->colors, 0, 256);
            }
            const SDL_Rect from{Sint16(rng.range(0, 12)), Sint16(rng.range(0, 9)), Uint16(rng.range(1, 12)),
                                Uint16(rng.range(1, 9))};
            SDL_Rect to{Sint16(from.x + rng.range(-4, 4)), Sint16(from.y + rng.range(-4, 4)), 0, 0}, to2 = to;
            SDL_Rect f1 = from, f2 = from;
            const int mode = kModes[i % 5];
            const Uint8 alpha = Uint8(i % 3 == 0 ? 255 : rng.u8());
            ASSERT_EQ(0, pelgra_blit(copy, &f2, expected, &to2, mode, alpha));
            ASSERT_EQ(0, pelgra_blit(s, &f1, s, &to, mode, alpha));
            ASSERT_TRUE(samePixels(s, expected)) << name << " case " << i;
        }
    }
}

TEST(Blit, LocksBothOnceAndRefusesBadInput)
{
    InterposeScope scope;
    TestSurface src(formatNamed("argb8888"), 8, 8, 1, mustLock()), dst(formatNamed("rgb565"), 8, 8, 2, mustLock());
    ASSERT_EQ(0, pelgra_blit(src, nullptr, dst, nullptr, PELGRA_BLEND_OVER, 200));
    EXPECT_EQ(2, interpose.lockCalls);
    EXPECT_EQ(2, interpose.unlockCalls);
    EXPECT_TRUE(src.unchanged());
    dst.snapshot();
    // The source's lock fails, then (with a source that needs none) the target's.
    TestSurface plain(formatNamed("argb8888"), 8, 8, 1);
    for (TestSurface *from : {&src, &plain}) {
        resetInterpose();
        interpose.failLocks = 1;
        EXPECT_EQ(-1, pelgra_blit(*from, nullptr, dst, nullptr, PELGRA_BLEND_OVER, 200));
        EXPECT_EQ(1, interpose.lockCalls);
        EXPECT_EQ(0, interpose.unlockCalls);
        EXPECT_TRUE(dst.unchanged());
    }
    // A blit allocates nothing.
    resetInterpose();
    EXPECT_EQ(0, pelgra_blit(src, nullptr, dst, nullptr, PELGRA_BLEND_SOURCE, 77));
    EXPECT_EQ(0, interpose.allocCalls);
    resetInterpose();
    dst.snapshot();
    SDL_Rect r{0, 0, 9, 9};
    EXPECT_EQ(-1, pelgra_blit(nullptr, nullptr, dst, &r, PELGRA_BLEND_OVER, 255));
    EXPECT_EQ(-1, pelgra_blit(src, nullptr, nullptr, &r, PELGRA_BLEND_OVER, 255));
    EXPECT_EQ(-1, pelgra_blit(src, nullptr, dst, &r, 5, 255));
    EXPECT_EQ(-1, pelgra_blit(src, nullptr, dst, &r, -1, 255));
    EXPECT_EQ(9, r.w);
    // Over bytes of the test's own: some SDL 1.2s make an 8-bit surface
    // when SDL_CreateRGBSurface is asked for 1 bit.
    Uint8 bytes[8] = {};
    SDL_Surface *packed = SDL_CreateRGBSurfaceFrom(bytes, 8, 8, 1, 1, 0, 0, 0, 0);
    ASSERT_NE(nullptr, packed);
    EXPECT_EQ(-1, pelgra_blit(packed, nullptr, dst, nullptr, PELGRA_BLEND_OVER, 255));
    EXPECT_EQ(-1, pelgra_blit(src, nullptr, packed, nullptr, PELGRA_BLEND_OVER, 255));
    SDL_FreeSurface(packed);
    EXPECT_TRUE(dst.unchanged());
    // Nothing to draw: 0, and an empty dstrect.
    SDL_Rect off{100, 100, 0, 0};
    EXPECT_EQ(0, pelgra_blit(src, nullptr, dst, &off, PELGRA_BLEND_OVER, 255));
    EXPECT_EQ(0, off.w);
    EXPECT_EQ(0, off.h);
}

// SDL's blit leaves the target's alpha as it was; pelgra_blit composites
// it: half-transparent red over a transparent target stays red at half
// alpha, and over an opaque white target turns pink and stays opaque.
TEST(Blit, DestinationAlphaTakesPart)
{
    TestSurface src(formatNamed("argb8888"), 2, 1, 1), dst(formatNamed("argb8888"), 2, 1, 1);
    src.setPixel(0, 0, 0x80FF0000);
    src.setPixel(1, 0, 0x80FF0000);
    dst.setPixel(0, 0, 0x00000000);
    dst.setPixel(1, 0, 0xFFFFFFFF);
    ASSERT_EQ(0, pelgra_blit(src, nullptr, dst, nullptr, PELGRA_BLEND_OVER, 255));
    EXPECT_EQ(0x80FF0000u, dst.pixel(0, 0));
    EXPECT_EQ(0xFFFF7F7Fu, dst.pixel(1, 0));
}

// Rows wider than the blit's buffer: pieces of a row overlapping on one
// surface, shifted either way along the row and across rows.
TEST(Blit, WideOverlapsOfOneSurface)
{
    const Format &fmt = formatNamed("xrgb8888");
    const int shifts[][2] = {{7, 0}, {-7, 0}, {300, 0}, {-300, 0}, {257, 1}, {-1, -1}, {1, 0}};
    for (const auto &sh : shifts) {
        TestSurface s(fmt, 700, 3, 8), copy(fmt, 700, 3, 1), expected(fmt, 700, 3, 1);
        for (TestSurface *t : {&copy, &expected})
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 700; ++x)
                    t->setPixel(x, y, s.pixel(x, y));
        SDL_Rect f1{20, 1, 650, 2}, f2 = f1;
        SDL_Rect t1{Sint16(20 + sh[0]), Sint16(1 + sh[1]), 0, 0}, t2 = t1;
        ASSERT_EQ(0, pelgra_blit(copy, &f2, expected, &t2, PELGRA_BLEND_SOURCE, 255));
        ASSERT_EQ(0, pelgra_blit(s, &f1, s, &t1, PELGRA_BLEND_SOURCE, 255));
        EXPECT_TRUE(samePixels(s, expected)) << "shift " << sh[0] << ", " << sh[1];
    }
}
