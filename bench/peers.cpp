// SPDX-License-Identifier: Zlib
#include "peers.h"

namespace pbench {

// Wraps the pixels of target() without copying them, as targetCairo() does, so pixman, cairo and
// Pelgra draw on the same memory. The image is made on the first call and kept, so the target's
// pixels must stay where they are.
pixman_image_t *targetPixman()
{
    static pixman_image_t *img = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight,
                                                          static_cast<uint32_t *>(target()->pixels), target()->pitch);
    return img;
}

cairo_t *targetCairo()
{
    // One context serves every cairo workload, so whatever a workload sets on it stays until
    // resetCairo() runs.
    static cairo_t *cr = [] {
        cairo_surface_t *s = cairo_image_surface_create_for_data(static_cast<unsigned char *>(target()->pixels),
                                                                 CAIRO_FORMAT_RGB24, kWidth, kHeight, target()->pitch);
        return cairo_create(s);
    }();
    return cr;
}

// Call this before a workload's own settings, since it overwrites them. It touches neither the
// transform nor the clip.
void resetCairo(cairo_antialias_t aa, double alpha)
{
    cairo_t *cr = targetCairo();
    cairo_new_path(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_source_rgba(cr, kR / 255.0, kG / 255.0, kB / 255.0, alpha);
    cairo_set_antialias(cr, aa);
    cairo_set_line_width(cr, 1.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(cr, 10);
    // No dashes left over from a dashed workload run before this one.
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    // Cairo caches nothing of the pixels between calls, but the surface is
    // told that others wrote them.
    cairo_surface_mark_dirty(cairo_get_target(cr));
}

// Finishes any drawing cairo still holds back, so the pixels are in memory before others read
// them.
void flushCairo() { cairo_surface_flush(cairo_get_target(targetCairo())); }

void cairoLines()
{
    cairo_t *cr = targetCairo();
    for (const Line &l : lines()) {
        // Whole numbers are pixel corners in cairo, so pixel 3 has its centre at 3.5.
        cairo_move_to(cr, l.x1 + 0.5, l.y1 + 0.5);
        cairo_line_to(cr, l.x2 + 0.5, l.y2 + 0.5);
        cairo_stroke(cr);
    }
    flushCairo();
}

void canvasCase(const std::string &key, const std::string &impl, Kind kind, const std::string &unit, double units,
                double goal, Tolerance tol, std::function<void()> setup, std::function<void()> run)
{
    Case c;
    c.key = key;
    c.impl = impl;
    c.kind = kind;
    c.unit = unit;
    c.units = units;
    c.goal = goal;
    c.tol = tol;
    // The closure keeps its own copy of setup, which may be null. Setup runs after the clear.
    c.prepare = [setup] {
        clearSurface(target());
        if (setup)
            setup();
    };
    c.run = std::move(run);
    addCase(std::move(c));
}

void pelgraCanvas(const std::string &key, const std::string &unit, double units, std::function<void()> run)
{
    canvasCase(key, "Pelgra", Kind::Pelgra, unit, units, 0, {}, nullptr, run);
    canvasCase(key, "Pelgra ref", Kind::Reference, unit, units, 0, {}, nullptr, run);
}

} // namespace pbench
