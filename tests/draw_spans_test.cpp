// SPDX-License-Identifier: Zlib
// Blended rectangles and spans: extents, clipping as a whole, the
// translucent path's single blend per pixel.
#include <algorithm>

#include <gtest/gtest.h>

#include "interpose.h"
#include "pelgra_draw.h"
#include "surfaces.h"

using namespace pgtest;

namespace {

// Lists the pixels of an inclusive run in ascending x, and none at all when x1 > x2. The order
// matters where the result is compared with changedPixels() as a whole, since vectors are equal
// only element by element.
std::vector<std::pair<int, int>> rowRun(int x1, int x2, int y)
{
    std::vector<std::pair<int, int>> v;
    for (int x = x1; x <= x2; ++x)
        v.emplace_back(x, y);
    return v;
}

// The same for a column, from top to bottom.
std::vector<std::pair<int, int>> colRun(int x, int y1, int y2)
{
    std::vector<std::pair<int, int>> v;
    for (int y = y1; y <= y2; ++y)
        v.emplace_back(x, y);
    return v;
}

} // namespace

TEST(Spans, ExtentsAndClipping)
{
    struct Case {
        const char *what;
        bool vertical;
        int a, b, at;           // ends and the fixed coordinate
        SDL_Rect clip;
        int from, to;           // expected run along the span, from > to: nothing
    };
    const SDL_Rect full{0, 0, 100, 40};
    // Ends may come in either order and may lie far outside the surface; the expected run is
    // ordered and already cut by the clip. For "inner clip", columns 20 to 20 + 30 - 1 = 49
    // remain, and row 12 lies within rows 10..14. A row or column just past the edge, such as row
    // 40 of 40, expects nothing.
    const Case cases[] = {
        {"forward", false, 10, 20, 5, full, 10, 20},
        {"reversed", false, 20, 10, 5, full, 10, 20},
        {"one pixel", false, 7, 7, 5, full, 7, 7},
        {"left clip", false, -5, 5, 3, full, 0, 5},
        {"right clip", false, 150, 10, 3, full, 10, 99},
        {"row outside", false, 0, 99, 40, full, 1, 0},
        {"beyond the right", false, 100, 200, 3, full, 1, 0},
        {"inner clip", false, -32768, 32767, 12, SDL_Rect{20, 10, 30, 5}, 20, 49},
        {"column forward", true, 3, 30, 50, full, 3, 30},
        {"column reversed", true, 30, 3, 50, full, 3, 30},
        {"column clipped", true, -100, 100, 99, full, 0, 39},
        {"column outside", true, 0, 10, -1, full, 1, 0},
        {"column below", true, 40, 32767, 5, full, 1, 0},
    };
    for (const Format &fmt : allFormats()) {
        for (const Case &c : cases) {
            // The same red, green and blue with alpha 0xFF and 0x80, so that both the opaque and
            // the translucent path run every case.
            for (Uint32 color : {0x336699FFu, 0x33669980u}) {
                SCOPED_TRACE(std::string(fmt.name) + " " + c.what + " alpha " + std::to_string(color & 0xFF));
                TestSurface s(fmt, 100, 40, 20);
                s.setClip(c.clip.x, c.clip.y, c.clip.w, c.clip.h);
                // The fixed coordinate comes first for a column and last for a row. The table's
                // values all fit in Sint16, so the casts lose nothing.
                int r = c.vertical ? vlineColor(s, Sint16(c.at), Sint16(c.a), Sint16(c.b), color)
                                   : hlineColor(s, Sint16(c.a), Sint16(c.b), Sint16(c.at), color);
                // A span that is clipped away entirely still counts as success.
                EXPECT_EQ(0, r);
                const auto expected = c.from > c.to  ? std::vector<std::pair<int, int>>{}
                                      : c.vertical ? colRun(c.at, c.from, c.to)
                                                   : rowRun(c.from, c.to, c.at);
                // A translucent blend can leave a pixel's bytes unchanged
                // (palette index mapping to itself); opaque stores cannot
                // be told apart either when the bytes already match, so
                // compare against pixels that really differ.
                auto changed = s.changedPixels();
                // One direction only: no pixel outside the expected run may change. A pixel
                // missing from the run is not noticed here.
                for (const auto &p : changed)
                    EXPECT_NE(expected.end(), std::find(expected.begin(), expected.end(), p))
                        << "(" << p.first << "," << p.second << ")";
                // The opaque colour has a known result, so this finds gaps in the run. Gaps in a
                // translucent span are left to the comparison with pixelColor in the next test.
                if (color == 0x336699FFu) {
                    for (const auto &p : expected)
                        EXPECT_EQ(mapRGBA(s, 0x33, 0x66, 0x99, 0xFF), s.pixel(p.first, p.second));
                }
                EXPECT_TRUE(s.unchangedOutsideClip());
            }
        }
    }
}

TEST(Spans, TranslucentSpansBlendEachPixelOnceLikePixelColor)
{
    for (const Format &fmt : allFormats()) {
        SCOPED_TRACE(fmt.name);
        // Both surfaces are built from the same arguments; the comparison below relies on their
        // starting with equal pixels.
        TestSurface a(fmt, 30, 12, 21), b(fmt, 30, 12, 21);
        const Uint32 color = 0xC0306090;
        // The ends are reversed on purpose. Row 4 and column 7 cross at (7,4), which is therefore
        // blended twice on both surfaces, once by each span; every other covered pixel is blended
        // once.
        hlineColor(a, 25, 3, 4, color);
        vlineColor(a, 7, 11, 0, color);
        for (int x = 3; x <= 25; ++x)
            pixelColor(b, Sint16(x), 4, color);
        for (int y = 0; y <= 11; ++y)
            pixelColor(b, 7, Sint16(y), color);
        // Compares the whole surface, so a stray write beside the spans fails as well.
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 30; ++x)
                ASSERT_EQ(b.pixel(x, y), a.pixel(x, y)) << x << "," << y;
    }
}

TEST(Spans, StoreFormsWriteTheValueUnmapped)
{
    for (const char *name : {"argb8888", "rgba8888", "xrgb8888"}) {
        SCOPED_TRACE(name);
        TestSurface s(formatNamed(name), 10, 3, 22);
        // The four bytes are packed in argument order to 0x11223344 whatever the format's masks;
        // xrgb8888 keeps even the top byte, which belongs to no channel.
        EXPECT_EQ(0, hlineRGBAStore(s, 8, 1, 1, 0x11, 0x22, 0x33, 0x44));
        for (int x = 1; x <= 8; ++x)
            EXPECT_EQ(0x11223344u, s.pixel(x, 1));
        EXPECT_EQ(rowRun(1, 8, 1), s.changedPixels());
    }
    TestSurface p(formatNamed("rgb565"), 10, 3, 23);
    hlineColorStore(p, 0, 9, 2, 0xABCD1234);  // low 16 bits, any alpha byte
    EXPECT_EQ(0x1234u, p.pixel(9, 2));
    TestSurface q(formatNamed("bgr888"), 4, 1, 24);
    hlineColorStore(q, 0, 3, 0, 0x00112233);
    EXPECT_EQ(0x112233u, q.pixel(3, 0));
}

TEST(Spans, NoLockIsTakenForAnInvisibleSpan)
{
    // The surface has to need locking, or a lock count of 0 would prove nothing. Each span below
    // misses it: rows 10 and -1, column 10, and a run starting at column 10.
    TestSurface s(formatNamed("argb8888"), 10, 10, 25, mustLock());
    InterposeScope scope;
    EXPECT_EQ(0, hlineColor(s, 0, 9, 10, 0xFFFFFFFF));
    EXPECT_EQ(0, hlineColor(s, 0, 9, -1, 0xFFFFFF80));
    EXPECT_EQ(0, vlineColor(s, 10, 0, 9, 0xFFFFFFFF));
    EXPECT_EQ(0, hlineColorStore(s, 10, 20, 0, 0));
    EXPECT_EQ(0, interpose.lockCalls);
    EXPECT_TRUE(s.unchanged());
}

TEST(BlendedRect, CoversExactlyTheRectangleAndMatchesPixelColor)
{
    for (const Format &fmt : allFormats()) {
        SCOPED_TRACE(fmt.name);
        TestSurface a(fmt, 12, 9, 26), b(fmt, 12, 9, 26);
        EXPECT_EQ(0, filledRectAlpha(a, 2, 3, 9, 7, 0x8040C0A0));
        for (int y = 3; y <= 7; ++y)
            for (int x = 2; x <= 9; ++x)
                pixelColor(b, Sint16(x), Sint16(y), 0x8040C0A0);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 12; ++x)
                ASSERT_EQ(b.pixel(x, y), a.pixel(x, y)) << x << "," << y;
        // Both corners are inclusive: 9 - 2 + 1 = 8 columns and 7 - 3 + 1 = 5 rows.
        EXPECT_TRUE(a.unchangedOutside(SDL_Rect{2, 3, 8, 5}));

        TestSurface c(fmt, 4, 4, 27);
        // Unlike the spans, a rectangle with reversed corners is not put in order: it draws
        // nothing and returns 0.
        EXPECT_EQ(0, filledRectAlpha(c, 3, 0, 1, 3, 0xFFFFFF80));  // x1 > x2
        EXPECT_EQ(0, _filledRectAlpha(c, 0, 3, 3, 1, 0, 128));     // y1 > y2
        EXPECT_TRUE(c.unchanged());
    }
}

TEST(BlendedRect, LineFormsCoverTheirRowOrColumn)
{
    TestSurface s(formatNamed("argb8888"), 30, 30, 28);
    HLineAlpha(s, 10, 20, 5, 0xFF000080);
    EXPECT_EQ(rowRun(10, 20, 5), s.changedPixels());
    // Takes a new baseline; otherwise the row just drawn would be listed among the column's
    // changes.
    s.snapshot();
    VLineAlpha(s, 5, 10, 20, 0xFF000080);
    EXPECT_EQ(colRun(5, 10, 20), s.changedPixels());
}

TEST(BlendedRect, AlphaExtremesKeepTheirExactRule)
{
    // Alpha 255 over black with white gives 254: there is no opaque shortcut.
    TestSurface s(formatNamed("xrgb8888"), 3, 1, 29);
    s.fillPixels(0xFF000000);
    // The expected values agree with old + ((new - old) * alpha >> 8): 255 * 255 = 65025, which
    // shifts down to 254. Going down from 255 to 0, -65025 shifts to -255 when rounded towards
    // minus infinity, which reaches 0 exactly.
    filledRectAlpha(s, 0, 0, 2, 0, 0xFFFFFFFF);
    EXPECT_EQ(0x00FEFEFEu, s.pixel(1, 0));
    // Alpha 0 keeps the channels but clears the bits no mask covers.
    s.fillPixels(0xAB123456);
    _filledRectAlpha(s, 0, 0, 2, 0, 0, 0);
    EXPECT_EQ(0x00123456u, s.pixel(2, 0));
    // Downward at 255 lands on the colour itself.
    s.fillPixels(0x00FFFFFF);
    filledRectAlpha(s, 0, 0, 0, 0, 0x000000FF);
    EXPECT_EQ(0u, s.pixel(0, 0));
}
