// SPDX-License-Identifier: Zlib
// Quarter turns and flips: the pixel mapping on every format, turns and
// flips undoing each other byte for byte, the settings carried over, and
// the refusals (sizes no surface can hold refused before allocating).
#include <cstdio>
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "interpose.h"
#include "probes.h"
#include "pelgra_image.h"
#include "surfaces.h"
#include "transform_testing.h"

using namespace pgtest;

namespace {

// Where result pixel (x, y) of a w x h source comes from.
struct Mapping {
    const char *name;
    bool swaps;  // the result is h x w
    // Takes result coordinates but the source's size, so the turns that swap sides need no size
    // conversion. Turn 1 of a 5x3 source gives a 3x5 result: its (0, 0) comes from source (4, 0)
    // and its (2, 4) from (0, 2).
    std::pair<int, int> (*from)(int x, int y, int w, int h);
    // The surface returned belongs to the caller.
    std::function<SDL_Surface *(SDL_Surface *)> make;
};

// Turn counts outside 0 to 3 are used on purpose: 4 must act as 0, -2 as 2 and -1 as 3. Likewise
// the 7 in "flip v" checks that any nonzero value switches a flip on.
const Mapping kMappings[] = {
    {"turn 0", false, [](int x, int y, int, int) { return std::make_pair(x, y); },
     [](SDL_Surface *s) { return pelgra_rotate90(s, 4); }},
    // Counter-clockwise: the right column becomes the top row.
    {"turn 1", true, [](int x, int y, int w, int) { return std::make_pair(w - 1 - y, x); },
     [](SDL_Surface *s) { return pelgra_rotate90(s, 1); }},
    {"turn 2", false, [](int x, int y, int w, int h) { return std::make_pair(w - 1 - x, h - 1 - y); },
     [](SDL_Surface *s) { return pelgra_rotate90(s, -2); }},
    {"turn 3", true, [](int x, int y, int, int h) { return std::make_pair(y, h - 1 - x); },
     [](SDL_Surface *s) { return pelgra_rotate90(s, -1); }},
    {"flip h", false, [](int x, int y, int w, int) { return std::make_pair(w - 1 - x, y); },
     [](SDL_Surface *s) { return pelgra_flip(s, 1, 0); }},
    {"flip v", false, [](int x, int y, int, int h) { return std::make_pair(x, h - 1 - y); },
     [](SDL_Surface *s) { return pelgra_flip(s, 0, 7); }},
    {"flip both", false, [](int x, int y, int w, int h) { return std::make_pair(w - 1 - x, h - 1 - y); },
     [](SDL_Surface *s) { return pelgra_flip(s, 1, 1); }},
    {"copy", false, [](int x, int y, int, int) { return std::make_pair(x, y); },
     [](SDL_Surface *s) { return pelgra_flip(s, 0, 0); }},
};

// SDL_RLEACCELOK records that RLE was requested. SDL_RLEACCEL in a surface's flags would say that
// it is encoded already, which happens later, so it is not compared.
const Uint32 kSettings = SDL_SRCCOLORKEY | SDL_SRCALPHA | SDL_RLEACCELOK;

} // namespace

TEST(QuarterTurns, EveryFormatMapsEveryPixelAndKeepsItsSettings)
{
    struct Size {
        int w, h;
    };
    for (const Format &fmt : allFormats())
        for (const Size size : {Size{1, 1}, Size{1, 6}, Size{7, 1}, Size{5, 3}, Size{4, 9}})
            for (const Mapping &m : kMappings) {
                SCOPED_TRACE(std::string(fmt.name) + " " + std::to_string(size.w) + "x" + std::to_string(size.h) +
                             " " + m.name);
                // An even sum picks 1x1, 7x1 and 5x3, so both kinds of source occur, and the
                // colour-keyed 5x3 below is one that must be locked.
                const bool lock = (size.w + size.h) % 2 == 0;
                TestSurface src(fmt, size.w, size.h, uint64_t(size.w * 31 + size.h), lock ? mustLock() : SurfaceOptions{});
                // Only 5x3 gets a colour key and only 4x9 gets alpha; the other sizes check that
                // no setting appears from nowhere. The key 0x21 fits even an 8-bit pixel.
                if (size.w == 5)
                    SDL_SetColorKey(src, SDL_SRCCOLORKEY | SDL_RLEACCEL, 0x21);
                if (size.h == 9)
                    SDL_SetAlpha(src, SDL_SRCALPHA, 99);
                Owned r(m.make(src));
                ASSERT_TRUE(r);
                EXPECT_EQ(m.swaps ? size.h : size.w, r->w);
                EXPECT_EQ(m.swaps ? size.w : size.h, r->h);
                const SDL_PixelFormat *a = r->format, *b = src.get()->format;
                EXPECT_EQ(b->BitsPerPixel, a->BitsPerPixel);
                EXPECT_TRUE(a->Rmask == b->Rmask && a->Gmask == b->Gmask && a->Bmask == b->Bmask &&
                            a->Amask == b->Amask);
                EXPECT_EQ(src.get()->flags & kSettings, r->flags & kSettings);
                // The key and alpha values are compared only where the source has the flag that
                // gives them meaning.
                if (src.get()->flags & SDL_SRCCOLORKEY) {
                    EXPECT_EQ(b->colorkey, a->colorkey);
                }
                if (src.get()->flags & SDL_SRCALPHA) {
                    EXPECT_EQ(b->alpha, a->alpha);
                }
                if (fmt.bits == 8) {
                    // Must stop the test on a mismatch, because memcmp reads this many entries
                    // from both palettes.
                    ASSERT_EQ(b->palette->ncolors, a->palette->ncolors);
                    EXPECT_EQ(0, std::memcmp(a->palette->colors, b->palette->colors,
                                             sizeof(SDL_Color) * std::size_t(b->palette->ncolors)));
                }
                // Each lock taken on the source has to be released again by the time the call
                // returns.
                EXPECT_EQ(0, src.get()->locked);
                EXPECT_TRUE(src.unchanged());
                std::vector<Uint32> expected;
                // Walks the result's own size in row order, so the list lines up with the result's
                // pixels even when the sides are swapped.
                for (int y = 0; y < r->h; ++y)
                    for (int x = 0; x < r->w; ++x) {
                        const auto p = m.from(x, y, size.w, size.h);
                        expected.push_back(src.pixel(p.first, p.second));
                    }
                EXPECT_TRUE(samePixels(expected, pixelsOf(r.get()), r->w));
            }
}

TEST(QuarterTurns, TurnsAndFlipsUndoEachOther)
{
    for (const Format &fmt : allFormats()) {
        SCOPED_TRACE(fmt.name);
        // Unequal sides make a missed swap visible: the four turns go through 11x6, 6x11, 11x6 and
        // back to 6x11.
        TestSurface src(fmt, 6, 11, 77);
        const std::vector<Uint32> original = pixelsOf(src);
        // Four quarter turns, one at a time.
        Owned t(pelgra_rotate90(src, 1));
        // The argument is evaluated before reset runs, so the old surface is still there to be
        // turned. If one turn fails, the next ones get null and return null, and the assertion
        // after the loop catches it.
        for (int i = 0; i < 3; ++i)
            t.reset(pelgra_rotate90(t.get(), 1));
        ASSERT_TRUE(t);
        EXPECT_TRUE(samePixels(original, pixelsOf(t.get()), 6));
        // A turn and its opposite; a flip twice; a half turn is both flips.
        Owned there(pelgra_rotate90(src, 5)), back(pelgra_rotate90(there.get(), -5));
        // 5 acts as one turn and -5 as three, together a full circle.
        EXPECT_TRUE(samePixels(original, pixelsOf(back.get()), 6));
        Owned f(pelgra_flip(src, 1, 0)), ff(pelgra_flip(f.get(), 1, 0));
        EXPECT_TRUE(samePixels(original, pixelsOf(ff.get()), 6));
        Owned half(pelgra_rotate90(src, 2)), both(pelgra_flip(src, 1, 1));
        EXPECT_TRUE(samePixels(pixelsOf(both.get()), pixelsOf(half.get()), 6));
        // A quarter turn is a transpose followed by a vertical flip.
        Owned quarter(pelgra_rotate90(src, 1));
        Owned undone(pelgra_flip(quarter.get(), 0, 1));
        for (int y = 0; y < undone->h; ++y)
            for (int x = 0; x < undone->w; ++x)
                ASSERT_EQ(src.pixel(y, x), rawAt(undone.get(), x, y)) << x << "," << y;
    }
}

TEST(QuarterTurns, RefusedInputsAllocateNothing)
{
    InterposeScope scope;
    EXPECT_EQ(nullptr, pelgra_rotate90(nullptr, 1));
    EXPECT_EQ(nullptr, pelgra_flip(nullptr, 1, 1));

    // Empty sources, packed 4-bit pixels, and results no surface can hold:
    // 16384 across, or more than 256 MiB. Their pixels are never read, so
    // the large ones need no memory behind them.
    Uint8 pixel[4] = {};
    struct Case {
        const char *name;
        int w, h, bits, pitch;
        // The limits apply to the result, so a turn and a flip of one source can differ: 1x16384
        // turns into 16384 across but flips to 1 across. A false value means the call is skipped,
        // since it could read past the four bytes in pixel.
        bool turnFails, flipFails;
    };
    // The last case keeps both sides below 16384, so only its size can refuse it: 4097 * 4 * 16383
    // = 268484604 bytes, against 268435456 in 256 MiB.
    const Case cases[] = {
        {"empty", 0, 5, 32, 0, true, true},
        {"4-bit", 8, 8, 4, 4, true, true},
        {"one column of 16384", 1, 16384, 8, 4, true, false},
        {"16384 across", 16384, 1, 8, 16384, false, true},
        {"over 256 MiB", 4097, 16383, 32, 4097 * 4, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Surface *s = SDL_CreateRGBSurfaceFrom(pixel, c.w, c.h, c.bits, c.pitch, 0, 0, 0, 0);
        if (s == nullptr) {
            // Only a wide source on an SDL known not to make one is excused; any other null fails
            // the test.
            if (c.w >= 16384 && !makesWideSurfaces())
                std::printf("skipped: this SDL 1.2 makes no surface %d pixels wide\n", c.w);
            else
                ADD_FAILURE() << "SDL refuses the source";
            continue;
        }
        // Cleared after the source is made, so the counts below cover just the refused calls.
        resetInterpose();
        if (c.turnFails) {
            EXPECT_EQ(nullptr, pelgra_rotate90(s, 1));
        }
        if (c.flipFails) {
            EXPECT_EQ(nullptr, pelgra_flip(s, 1, 0));
        }
        EXPECT_EQ(0, interpose.createSurfaceCalls);
        EXPECT_EQ(0, interpose.lockCalls);
        SDL_FreeSurface(s);
    }
}

TEST(QuarterTurns, FailedLockOrCreationGivesNullAndLeaksNothing)
{
    TestSurface src(formatNamed("rgb565"), 5, 4, 3, mustLock());
    {
        InterposeScope scope;
        interpose.failLocks = 1;
        EXPECT_EQ(nullptr, pelgra_rotate90(src, 1));
        // Holds whether the result was created before the lock failed, and then freed, or not
        // created at all.
        EXPECT_EQ(interpose.createdSurfaces, interpose.freeSurfaceCalls);
    }
    {
        InterposeScope scope;
        interpose.failCreateSurfaceAt = 1;
        EXPECT_EQ(nullptr, pelgra_flip(src, 1, 0));
        // The result is created before the source is locked, so a failed creation leaves no lock
        // to undo.
        EXPECT_EQ(0, interpose.lockCalls);
    }
    EXPECT_EQ(0, src.get()->locked);
    EXPECT_TRUE(src.unchanged());
}
