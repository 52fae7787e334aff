// SPDX-License-Identifier: Zlib
// Vector workloads W12 to W14 and W17: anti-aliased filled circles,
// 10-gons and rounded boxes, and blits of a sprite with per-pixel alpha;
// Pelgra against AGG's scanline rasterizer, cairo, pixman and SDL's blit.
#include <cmath>
#include <cstring>

#include <agg_ellipse.h>
#include <agg_path_storage.h>
#include <agg_rounded_rect.h>

#include "agg_fill.h"
#include "pelgra_vector.h"
#include "peers.h"

namespace pbench {
namespace {

// The boxes() positions keep 64x64 boxes inside the target, so boxes of 64x48 fit there too.
constexpr int kBoxW = 64, kBoxH = 48;
constexpr double kCorner = 8;

// Goes clockwise from the top right corner. Cairo's angles grow from +x towards +y, which points
// down, and each arc is joined to the one before by a straight line. For a 64x48 box at 0,0 with r
// = 8, the first arc runs from (56,0) to (64,8), and the next adds the right edge down to (64,40).
void cairoRoundedBox(cairo_t *cr, double x, double y, double w, double h, double r)
{
    // Drops the current point, so that no line leads into the first arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    // Adds the last straight edge, the top one.
    cairo_close_path(cr);
}

// Cairo with its default anti-aliasing and the winding rule.
void cairoWinding(double alpha)
{
    // The reset selects the even-odd rule, so the winding rule must be set after it.
    resetCairo(CAIRO_ANTIALIAS_DEFAULT, alpha);
    cairo_set_fill_rule(targetCairo(), CAIRO_FILL_RULE_WINDING);
}

// Anti-aliased edges differ between rasterizers by a level or two and in
// the curves' flattening; the shapes must match.
const Tolerance kShapes{6, 0.02, 0.99, 1.01};

// ---- W12 to W14 ----------------------------------------------------------------

void circleWorkload(const char *key, Uint32 color)
{
    // The closures outlive this call, so they hold the colour by value.
    pelgraCanvas(key, "circle", kCircles, [color] {
        SDL_Surface *t = target();
        const pelgra_paint paint = pelgra_paint_color(color);
        for (const Circle &c : circles())
            pelgra_fill_circle(t, c.x + 0.5, c.y + 0.5, c.r, &paint);
    });
    canvasCase(key, "AGG", Kind::Peer, "circle", kCircles, 1.0, kShapes, nullptr, [color] {
        for (const Circle &c : circles()) {
            // Equal radii make the ellipse a circle, and the half pixel puts its centre on the
            // pixel's centre, as in the other two.
            agg::ellipse e(c.x + 0.5, c.y + 0.5, c.r, c.r);
            aggFill(e, aggColor(color));
        }
    });
    // Cairo gets only the alpha from the colour, its low byte: 0x80 gives 128/255, about 0.502.
    // The red, green and blue come from resetCairo(), so a colour with other channels would make
    // cairo's output differ.
    const double alpha = (color & 0xFF) / 255.0;
    canvasCase(
        key, "cairo", Kind::Peer, "circle", kCircles, 1.5, kShapes,
        [alpha] { cairoWinding(alpha); },
        [] {
            cairo_t *cr = targetCairo();
            for (const Circle &c : circles()) {
                // The fill below empties the path, so each arc starts without a line from the
                // circle before.
                cairo_arc(cr, c.x + 0.5, c.y + 0.5, c.r, 0, 2 * M_PI);
                cairo_fill(cr);
            }
            flushCairo();
        });
}

void polygonWorkload()
{
    const char *key = "W13.aa-polygon10";
    pelgraCanvas(key, "polygon", kPolygons, [] {
        SDL_Surface *t = target();
        const pelgra_paint paint = pelgra_paint_color(kOpaque);
        // Reused for each polygon: vertex i goes to entries 2i and 2i + 1, so vertex 3 fills xy[6]
        // and xy[7].
        double xy[20];
        for (const Polygon &p : polygons(10)) {
            for (int i = 0; i < 10; ++i) {
                xy[2 * i] = p.vx[i] + 0.5;
                xy[2 * i + 1] = p.vy[i] + 0.5;
            }
            // The rule matches cairoWinding(). Even-odd would leave holes where a polygon overlaps
            // itself.
            pelgra_fill_polygon(t, xy, 10, PELGRA_FILL_NONZERO, &paint);
        }
    });
    canvasCase(key, "AGG", Kind::Peer, "polygon", kPolygons, 1.0, kShapes, nullptr, [] {
        agg::path_storage path;
        for (const Polygon &p : polygons(10)) {
            // Empties the path but keeps the object for the next polygon, so each fill sees ten
            // vertices only.
            path.remove_all();
            path.move_to(p.vx[0] + 0.5, p.vy[0] + 0.5);
            for (int i = 1; i < 10; ++i)
                path.line_to(p.vx[i] + 0.5, p.vy[i] + 0.5);
            path.close_polygon();
            aggFill(path, aggColor(kOpaque));
        }
    });
    canvasCase(
        key, "cairo", Kind::Peer, "polygon", kPolygons, 1.5, kShapes,
        [] { cairoWinding(1.0); },
        [] {
            cairo_t *cr = targetCairo();
            for (const Polygon &p : polygons(10)) {
                cairo_move_to(cr, p.vx[0] + 0.5, p.vy[0] + 0.5);
                for (int i = 1; i < 10; ++i)
                    cairo_line_to(cr, p.vx[i] + 0.5, p.vy[i] + 0.5);
                cairo_close_path(cr);
                cairo_fill(cr);
            }
            flushCairo();
        });
}

// Unlike circles and polygons, the boxes get no half-pixel offset: their edges lie on pixel
// borders, so the straight sides are sharp and only the corners need partial coverage.
void roundedBoxWorkload()
{
    const char *key = "W14.rounded-box";
    pelgraCanvas(key, "box", kBoxes, [] {
        SDL_Surface *t = target();
        const pelgra_paint paint = pelgra_paint_color(kOpaque);
        for (const Box &b : boxes())
            pelgra_fill_rounded_box(t, b.x, b.y, kBoxW, kBoxH, kCorner, &paint);
    });
    canvasCase(key, "AGG", Kind::Peer, "box", kBoxes, 1.0, kShapes, nullptr, [] {
        for (const Box &b : boxes()) {
            // AGG takes two opposite corners where the others take a size: a box at 10,20 ends at
            // 74,68.
            agg::rounded_rect r(b.x, b.y, b.x + kBoxW, b.y + kBoxH, kCorner);
            // Shrinks radii that do not fit the box. Here two corners take 16 of 64 and of 48, so
            // nothing changes.
            r.normalize_radius();
            aggFill(r, aggColor(kOpaque));
        }
    });
    canvasCase(
        key, "cairo", Kind::Peer, "box", kBoxes, 1.5, kShapes,
        [] { cairoWinding(1.0); },
        [] {
            cairo_t *cr = targetCairo();
            for (const Box &b : boxes()) {
                cairoRoundedBox(cr, b.x, b.y, kBoxW, kBoxH, kCorner);
                cairo_fill(cr);
            }
            flushCairo();
        });
}

// ---- W17 ----------------------------------------------------------------------

constexpr int kSprite = 64;

// The sprite: random straight colours and alpha, as SDL applications hold
// them (per-pixel alpha on).
SDL_Surface *sprite()
{
    static SDL_Surface *s = [] {
        SDL_Surface *t = SDL_CreateRGBSurface(SDL_SWSURFACE, kSprite, kSprite, 32, 0x00FF0000, 0x0000FF00, 0x000000FF,
                                              0xFF000000);
        SplitMix64 rng(17);
        for (int y = 0; y < kSprite; ++y)
            for (int x = 0; x < kSprite; ++x) {
                // All 32 bits are random, so alpha can be anything from 0 to 255 and a colour
                // channel may exceed it, which straight colours allow.
                const Uint32 v = Uint32(rng.next());
                std::memcpy(static_cast<Uint8 *>(t->pixels) + std::ptrdiff_t(y) * t->pitch + 4 * x, &v, 4);
            }
        return t;
    }();
    return s;
}

// The same sprite premultiplied, as pixman takes it.
pixman_image_t *premultipliedSprite()
{
    // The image made below uses this memory directly, so the vector must live as long and must not
    // be resized again.
    static std::vector<Uint32> px;
    static pixman_image_t *img = [] {
        SDL_Surface *s = sprite();
        px.resize(std::size_t(kSprite) * kSprite);
        for (int y = 0; y < kSprite; ++y)
            for (int x = 0; x < kSprite; ++x) {
                Uint32 v;
                std::memcpy(&v, static_cast<const Uint8 *>(s->pixels) + std::ptrdiff_t(y) * s->pitch + 4 * x, 4);
                const Uint32 a = v >> 24;
                Uint32 out = a << 24;
                // Goes through blue, green and red, scaling each by alpha and rounding to nearest:
                // 200 at alpha 128 gives (25600 + 127) / 255 = 100. Alpha itself is kept as it is.
                for (int sh = 0; sh < 24; sh += 8)
                    out |= ((((v >> sh) & 0xFF) * a + 127) / 255) << sh;
                px[std::size_t(y) * kSprite + std::size_t(x)] = out;
            }
        return pixman_image_create_bits(PIXMAN_a8r8g8b8, kSprite, kSprite, px.data(), kSprite * 4);
    }();
    return img;
}

// The target with destination alpha: ARGB8888 of the shared target's size.
SDL_Surface *alphaTarget()
{
    // A surface apart from target(), which has no alpha channel. Like that one it is made once and
    // kept.
    static SDL_Surface *s = SDL_CreateRGBSurface(SDL_SWSURFACE, kWidth, kHeight, 32, 0x00FF0000, 0x0000FF00,
                                                 0x000000FF, 0xFF000000);
    return s;
}

pixman_image_t *alphaTargetPixman()
{
    // Shares the surface's pixels, so clearing or capturing alphaTarget() acts on what pixman
    // draws.
    static pixman_image_t *img = pixman_image_create_bits(
        PIXMAN_a8r8g8b8, kWidth, kHeight, static_cast<uint32_t *>(alphaTarget()->pixels), alphaTarget()->pitch);
    return img;
}

// A case on the target with destination alpha, cleared to transparent
// black; its output is taken straight (premultiplied outputs are divided
// back), for the comparison.
void alphaCase(const std::string &impl, Kind kind, double goal, Tolerance tol, bool premultiplied,
               std::function<void()> run)
{
    // Filled in by hand because canvasCase() clears target(), not the surface with alpha used
    // here.
    Case c;
    c.key = "W17.blit-rgba";
    c.impl = impl;
    c.kind = kind;
    c.unit = "blit";
    c.units = kBoxes;
    c.goal = goal;
    c.tol = tol;
    c.prepare = [] { clearSurface(alphaTarget()); };
    c.run = run;
    // Clears and draws by itself, so it does not depend on prepare. The division is done here and
    // not in run, which keeps it out of the blits' own work.
    c.produce = [run, premultiplied] {
        clearSurface(alphaTarget());
        run();
        Image img = capture(alphaTarget());
        if (premultiplied)
            for (Uint32 &v : img.px) {
                // Each pixel is changed in place in the captured copy; the surface keeps its
                // premultiplied values.
                const Uint32 a = v >> 24;
                Uint32 out = a << 24;
                // The test on alpha avoids a division by zero and leaves such pixels 0.
                // Premultiplied 100 at alpha 128 gives (25500 + 64) / 128 = 199, where the
                // straight value may have been 200. The cap at 255 matters if a channel exceeds
                // alpha: 129 at alpha 128 would give 257 and spill into the next channel.
                for (int sh = 0; sh < 24 && a != 0; sh += 8)
                    out |= std::min<Uint32>(255, (((v >> sh) & 0xFF) * 255 + a / 2) / a) << sh;
                v = out;
            }
        return img;
    };
    addCase(std::move(c));
}

void blitWorkloads()
{
    // Takes the surface as an argument, so the same blits serve the target with alpha and the one
    // without.
    auto pelgraBlits = [](SDL_Surface *t) {
        for (const Box &b : boxes()) {
            SDL_Rect r{b.x, b.y, 0, 0};
            pelgra_blit(sprite(), nullptr, t, &r, PELGRA_BLEND_OVER, 255);
        }
    };
    // Pixman's OVER expects premultiplied colours, hence the converted sprite.
    auto pixmanBlits = [](pixman_image_t *t) {
        for (const Box &b : boxes())
            pixman_image_composite32(PIXMAN_OP_OVER, premultipliedSprite(), nullptr, t, 0, 0, 0, 0, b.x, b.y, kSprite,
                                     kSprite);
    };
    // Colours divided back out of low alphas stray far; the shapes of
    // alpha must agree.
    const Tolerance alphaTol{3, 0.08, 0.98, 1.02};
    alphaCase("Pelgra", Kind::Pelgra, 0, {}, false, [pelgraBlits] { pelgraBlits(alphaTarget()); });
    alphaCase("Pelgra ref", Kind::Reference, 0, {}, false, [pelgraBlits] { pelgraBlits(alphaTarget()); });
    // Pixman leaves premultiplied pixels, so this row asks for the division; Pelgra's two rows are
    // compared as they stand.
    alphaCase("pixman OVER", Kind::Peer, 1.0, alphaTol, true, [pixmanBlits] { pixmanBlits(alphaTargetPixman()); });

    const char *key = "W17.blit-onto-xrgb";
    // This target stores no alpha, so the plain canvas cases will do and no output is divided
    // back.
    pelgraCanvas(key, "blit", kBoxes, [pelgraBlits] { pelgraBlits(target()); });
    // SDL's blit divides by 256, not 255.
    canvasCase(key, "pixman OVER", Kind::Peer, "blit", kBoxes, 1.0, Tolerance{2, 0.01, 0.99, 1.01}, nullptr,
               [pixmanBlits] { pixmanBlits(targetPixman()); });
    canvasCase(key, "SDL_BlitSurface", Kind::Peer, "blit", kBoxes, 0, Tolerance{3, 0.05, 0.98, 1.01}, nullptr, [] {
        for (const Box &b : boxes()) {
            // SDL takes the size from the source and ignores the zeros. It writes the clipped
            // rectangle back, so each blit needs a fresh one.
            SDL_Rect r{b.x, b.y, 0, 0};
            SDL_BlitSurface(sprite(), nullptr, target(), &r);
        }
    });
}

} // namespace

// The two circle cases differ in colour only, and the key has to change with it, as it names the
// workload. Nothing is drawn yet: the sprite and its converted copy are made when first asked for.
void registerVectorWorkloads()
{
    circleWorkload("W12.aa-circle-filled", kOpaque);
    circleWorkload("W12.aa-circle-filled-a128", kHalf);
    polygonWorkload();
    roundedBoxWorkload();
    blitWorkloads();
}

} // namespace pbench
