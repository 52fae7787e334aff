// SPDX-License-Identifier: Zlib
// pelgra_release_caches: the intersection buffer and every glyph surface
// are freed, the font stays, and later fills and text allocate again and
// draw the same pixels.
#include <gtest/gtest.h>

#include "draw/polygons_p.h"
#include "interpose.h"
#include "pelgra.h"
#include "surfaces.h"

using namespace pgtest;

namespace {

// A fill of 40 vertices and a line of text of three distinct glyphs.
void drawScene(SDL_Surface *s)
{
    Sint16 vx[40], vy[40];
    for (int i = 0; i < 40; ++i) {
        vx[i] = Sint16(5 + (i * 37) % 50);
        vy[i] = Sint16(3 + (i * 11) % 40);
    }
    EXPECT_EQ(filledPolygonColor(s, vx, vy, 40, 0xC08040A0u), 0);
    EXPECT_EQ(stringColor(s, 2, 2, "ab ab", 0xFFFFFFFFu), 0);
}

} // namespace

TEST(ReleaseCaches, FreesTheBufferAndTheGlyphsAndLaterCallsMakeThemAgain)
{
    TestSurface before(formatNamed("argb8888"), 60, 48, 9);
    TestSurface after(formatNamed("argb8888"), 60, 48, 9);
    drawScene(before);
    ASSERT_GE(pelgra::intersectionCapacity(), 40);
    {
        InterposeScope scope;
        pelgra_release_caches();
        EXPECT_EQ(interpose.freeCalls, 1) << "the intersection buffer";
        EXPECT_EQ(interpose.freeSurfaceCalls, 3) << "the glyphs of 'a', 'b' and ' '";
    }
    EXPECT_EQ(pelgra::intersectionCapacity(), 0);
    EXPECT_EQ(pelgra::intersectionBuffer(), nullptr);
    {
        InterposeScope scope;
        drawScene(after);
        EXPECT_EQ(interpose.createdSurfaces, 3);
        EXPECT_GE(interpose.allocCalls, 1);
    }
    EXPECT_TRUE(samePixels(before, after));

    // Nothing cached: nothing to free, however often.
    pelgra_release_caches();
    InterposeScope scope;
    pelgra_release_caches();
    pelgra_release_caches();
    EXPECT_EQ(interpose.freeCalls + interpose.freeSurfaceCalls, 0);
}

TEST(ReleaseCaches, KeepsTheFont)
{
    // A 3 x 2 font whose every glyph is a full block.
    static unsigned char font[256 * 2];
    for (unsigned char &row : font)
        row = 0xE0;
    pelgraPrimitivesSetFont(font, 3, 2);
    SurfaceOptions zeroed;
    zeroed.randomFill = false;
    TestSurface a(formatNamed("xrgb8888"), 8, 8, 1, zeroed);
    TestSurface b(formatNamed("xrgb8888"), 8, 8, 1, zeroed);
    EXPECT_EQ(characterColor(a, 1, 1, 'x', 0xFF0000FFu), 0);
    pelgra_release_caches();
    EXPECT_EQ(characterColor(b, 1, 1, 'x', 0xFF0000FFu), 0);
    EXPECT_TRUE(samePixels(a, b));
    EXPECT_EQ(a.pixel(3, 2) & 0xFFFFFF, 0xFF0000u) << "drawn with the 3 x 2 font";
    EXPECT_EQ(a.pixel(4, 1) & 0xFFFFFF, 0u);
    pelgraPrimitivesSetFont(nullptr, 0, 0);
    pelgra_release_caches();
}
