// SPDX-License-Identifier: Zlib
// The vector calls on two fenced surfaces of any format (a target and a
// blit source, each with slack, guard bytes, a lock offset and a clip
// rectangle): fills and strokes of paths built from every command and of
// the one-call shapes, with coordinates near the clip rectangle, far away,
// huge, NaN or infinite, any paint (modes out of range too) and any stroke
// style (dashed in a few heavy calls); and blits from the source and
// within the target. Every result must be the documented one: -1 for
// bad input with not a byte changed, 0 otherwise. After each call the
// source must be untouched and the target unchanged outside its clip
// rectangle.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "calls.h"
#include "canvas.h"
#include "pelgra_vector.h"

namespace {

[[noreturn]] void fail(int call, const char *what)
{
    std::fprintf(stderr, "vector, call %d: %s\n", call, what);
    std::abort();
}

// What the arguments of one call hold, for its expected result.
struct Args {
    bool bad = false;  // a non-finite number or a negative size: -1
    double number(double v)
    {
        bad = bad || !std::isfinite(v);
        return v;
    }
    double size(double v)
    {
        bad = bad || !std::isfinite(v) || v < 0;
        return v;
    }
};

// A coordinate on the 1/256 px grid near the clip rectangle, most of the
// time; else any number at all.
double coordinate(pgfuzz::Input &in, bool vertical)
{
    const Uint8 sel = in.u8();
    const double near = double(vertical ? in.y() : in.x()) + in.u8() / 256.0;
    if (sel < 0xB0)
        return near;
    if (sel < 0xD0)
        return near + in.real();
    return in.real();
}

double radius(pgfuzz::Input &in)
{
    const Uint8 sel = in.u8();
    if (sel < 0xC0)
        return in.size16() / 4.0 + in.u8() / 256.0;
    return in.real();
}

double angle(pgfuzz::Input &in)
{
    const Uint8 sel = in.u8();
    if (sel < 0xC0)
        return double(Sint16(in.u16())) / 8.0;
    return in.real();
}

pelgra_paint paint(pgfuzz::Input &in, bool &badMode)
{
    pelgra_paint p = pelgra_paint_color(in.color());
    const Uint8 sel = in.u8();
    p.blend = sel < 0xF0 ? sel % 5 : int(in.u32());
    p.antialias = in.u8() & 1;
    badMode = p.blend < 0 || p.blend > 4;
    return p;
}

// Builds a path of up to 40 commands; every appending result is checked.
void buildPath(int call, pgfuzz::Input &in, pelgra_path *path)
{
    for (int k = 0, n = in.below(41); k < n; ++k) {
        Args a;
        int r = 0;
        switch (in.below(12)) {
        case 0: r = pelgra_path_move_to(path, a.number(coordinate(in, false)), a.number(coordinate(in, true))); break;
        case 1:
        case 2: r = pelgra_path_line_to(path, a.number(coordinate(in, false)), a.number(coordinate(in, true))); break;
        case 3:
            r = pelgra_path_quad_to(path, a.number(coordinate(in, false)), a.number(coordinate(in, true)),
                                    a.number(coordinate(in, false)), a.number(coordinate(in, true)));
            break;
        case 4:
            r = pelgra_path_cubic_to(path, a.number(coordinate(in, false)), a.number(coordinate(in, true)),
                                     a.number(coordinate(in, false)), a.number(coordinate(in, true)),
                                     a.number(coordinate(in, false)), a.number(coordinate(in, true)));
            break;
        case 5:
            r = pelgra_path_arc(path, a.number(coordinate(in, false)), a.number(coordinate(in, true)),
                                a.size(radius(in)), a.size(radius(in)), a.number(angle(in)), a.number(angle(in)));
            break;
        case 6: r = pelgra_path_close(path); break;
        case 7:
            r = pelgra_path_add_rect(path, a.number(coordinate(in, false)), a.number(coordinate(in, true)),
                                     a.size(radius(in)), a.size(radius(in)));
            break;
        case 8:
            if (in.below(2) == 0)
                r = pelgra_path_add_rounded_rect(path, a.number(coordinate(in, false)), a.number(coordinate(in, true)),
                                                 a.size(radius(in)), a.size(radius(in)), a.size(radius(in)));
            else
                r = pelgra_path_add_rounded_rect4(path, a.number(coordinate(in, false)),
                                                  a.number(coordinate(in, true)), a.size(radius(in)),
                                                  a.size(radius(in)), a.size(radius(in)), a.size(radius(in)),
                                                  a.size(radius(in)), a.size(radius(in)));
            break;
        case 9:
            r = pelgra_path_add_ellipse(path, a.number(coordinate(in, false)), a.number(coordinate(in, true)),
                                        a.size(radius(in)), a.size(radius(in)), a.number(angle(in)));
            break;
        case 10:
            r = pelgra_path_add_pie(path, a.number(coordinate(in, false)), a.number(coordinate(in, true)),
                                    a.size(radius(in)), a.number(angle(in)), a.number(angle(in)));
            break;
        default: {
            std::vector<double> xy(2 * std::size_t(in.below(17)));
            for (std::size_t i = 0; i < xy.size(); ++i)
                xy[i] = a.number(coordinate(in, i % 2 != 0));
            r = pelgra_path_add_polygon(path, xy.data(), int(xy.size() / 2));
        }
        }
        if (r != (a.bad ? -1 : 0))
            fail(call, "path appending result");
    }
}

// Surfaces of packed pixels (fewer than 8 bits a pixel) are refused.
bool packed(const SDL_Surface *s) { return s->format->BitsPerPixel < 8; }

// One fill; returns false when it refused (and so must have drawn nothing).
bool fill(int call, pgfuzz::Input &in, SDL_Surface *dst, pelgra_path *path)
{
    bool badMode;
    const pelgra_paint p = paint(in, badMode);
    Args a;
    int r;
    const int rule = in.below(16) == 0 ? int(in.u32()) : in.below(2);
    switch (in.below(7)) {
    case 0:
        r = pelgra_fill_circle(dst, a.number(coordinate(in, false)), a.number(coordinate(in, true)),
                               a.size(radius(in)), &p);
        break;
    case 1:
        r = pelgra_fill_ellipse(dst, a.number(coordinate(in, false)), a.number(coordinate(in, true)),
                                a.size(radius(in)), a.size(radius(in)), a.number(angle(in)), &p);
        break;
    case 2:
        r = pelgra_fill_pie(dst, a.number(coordinate(in, false)), a.number(coordinate(in, true)), a.size(radius(in)),
                            a.number(angle(in)), a.number(angle(in)), &p);
        break;
    case 3:
        r = pelgra_fill_rounded_box(dst, a.number(coordinate(in, false)), a.number(coordinate(in, true)),
                                    a.size(radius(in)), a.size(radius(in)), a.size(radius(in)), &p);
        break;
    case 4: {
        std::vector<double> xy(2 * std::size_t(in.below(25)));
        for (std::size_t i = 0; i < xy.size(); ++i)
            xy[i] = a.number(coordinate(in, i % 2 != 0));
        r = pelgra_fill_polygon(dst, xy.data(), int(xy.size() / 2), rule, &p);
        a.bad = a.bad || rule < 0 || rule > 1;
        break;
    }
    default:
        pelgra_path_clear(path);
        buildPath(call, in, path);
        r = pelgra_fill_path(dst, path, rule, &p);
        a.bad = rule < 0 || rule > 1;
        break;
    }
    if (r != (a.bad || badMode || packed(dst) ? -1 : 0))
        fail(call, "fill result");
    return r == 0;
}

// A stroke style: sound numbers most of the time, else any; bad tells
// whether the calls must refuse it. Dashes only in a heavy call: a fine
// pattern on a wide stroke may spend the dashes' whole budget.
pelgra_stroke strokeStyle(pgfuzz::Input &in, std::vector<double> &dashes, bool &bad)
{
    pelgra_stroke st = pelgra_stroke_style(in.u8() < 0xE0 ? in.u8() / 8.0 : in.real());
    st.cap = in.below(16) == 0 ? int(in.u32()) : in.below(3);
    st.join = in.below(16) == 0 ? int(in.u32()) : in.below(3);
    st.miter_limit = in.below(8) == 0 ? in.real() : 1 + in.u8() / 16.0;
    bad = !std::isfinite(st.width) || st.width < 0 || st.cap < 0 || st.cap > 2 || st.join < 0 || st.join > 2 ||
          !std::isfinite(st.miter_limit) || st.miter_limit < 1;
    dashes.clear();
    if (in.below(3) == 0 && in.heavy()) {
        const int n = in.below(7);
        for (int i = 0; i < n; ++i)
            dashes.push_back(in.below(8) == 0 ? in.real() : in.u8() / 8.0);
        st.dashes = n > 0 || in.below(2) == 0 ? dashes.data() : nullptr;
        st.dash_count = in.below(16) == 0 ? -int(in.below(3)) : n;
        st.dash_offset = in.below(8) == 0 ? in.real() : double(Sint16(in.u16())) / 16.0;
        bool any = false;
        for (int i = 0; i < st.dash_count; ++i) {
            bad = bad || !std::isfinite(dashes[std::size_t(i)]) || dashes[std::size_t(i)] < 0;
            any = any || dashes[std::size_t(i)] != 0;
        }
        bad = bad || st.dash_count < 0 || (st.dash_count > 0 && !any);
    }
    bad = bad || !std::isfinite(st.dash_offset);
    return st;
}

// One stroke; returns false when it refused (and so must have drawn
// nothing). A sound dashed stroke may refuse a pattern too fine for it.
bool stroke(int call, pgfuzz::Input &in, SDL_Surface *dst, pelgra_path *path)
{
    bool badMode, badStyle;
    const pelgra_paint p = paint(in, badMode);
    std::vector<double> dashes;
    const pelgra_stroke st = strokeStyle(in, dashes, badStyle);
    Args a;
    int r;
    switch (in.below(10)) {
    case 0:
        r = pelgra_line(dst, a.number(coordinate(in, false)), a.number(coordinate(in, true)),
                        a.number(coordinate(in, false)), a.number(coordinate(in, true)), &st, &p);
        break;
    case 1:
    case 2: {
        std::vector<double> xy(2 * std::size_t(in.below(25)));
        for (std::size_t i = 0; i < xy.size(); ++i)
            xy[i] = a.number(coordinate(in, i % 2 != 0));
        const int n = int(xy.size() / 2);
        r = in.below(2) == 0 ? pelgra_polyline(dst, xy.data(), n, &st, &p) : pelgra_stroke_polygon(dst, xy.data(), n, &st, &p);
        break;
    }
    case 3:
        r = pelgra_arc(dst, a.number(coordinate(in, false)), a.number(coordinate(in, true)), a.size(radius(in)),
                       a.size(radius(in)), a.number(angle(in)), a.number(angle(in)), &st, &p);
        break;
    case 4:
        r = pelgra_stroke_circle(dst, a.number(coordinate(in, false)), a.number(coordinate(in, true)),
                                 a.size(radius(in)), &st, &p);
        break;
    case 5:
        r = pelgra_stroke_ellipse(dst, a.number(coordinate(in, false)), a.number(coordinate(in, true)),
                                  a.size(radius(in)), a.size(radius(in)), a.number(angle(in)), &st, &p);
        break;
    case 6:
        r = pelgra_stroke_rounded_box(dst, a.number(coordinate(in, false)), a.number(coordinate(in, true)),
                                      a.size(radius(in)), a.size(radius(in)), a.size(radius(in)), &st, &p);
        break;
    case 7:
        r = pelgra_stroke_pie(dst, a.number(coordinate(in, false)), a.number(coordinate(in, true)),
                              a.size(radius(in)), a.number(angle(in)), a.number(angle(in)), &st, &p);
        break;
    default:
        pelgra_path_clear(path);
        buildPath(call, in, path);
        r = pelgra_stroke_path(dst, path, &st, &p);
        break;
    }
    const bool refuse = a.bad || badMode || badStyle || packed(dst);
    if (r != (refuse ? -1 : 0) && !(r == -1 && st.dash_count > 0))
        fail(call, "stroke result");
    return r == 0;
}

// A blit from src (possibly the target itself) into dst.
void blit(int call, pgfuzz::Input &in, SDL_Surface *src, SDL_Surface *dst)
{
    SDL_Rect sr{in.x(), in.y(), in.u8() < 0xE0 ? Uint16(in.below(80)) : in.u16(),
                in.u8() < 0xE0 ? Uint16(in.below(80)) : in.u16()};
    SDL_Rect dr{in.x(), in.y(), in.u16(), in.u16()};
    const bool whole = in.below(4) == 0;
    const Uint8 sel = in.u8();
    const int mode = sel < 0xF0 ? sel % 5 : int(in.u32());
    const Uint8 alpha = in.alpha();
    const int r = pelgra_blit(src, whole ? nullptr : &sr, dst, &dr, mode, alpha);
    if (r != (mode >= 0 && mode <= 4 && !packed(src) && !packed(dst) ? 0 : -1))
        fail(call, "blit result");
    if (r != 0)
        return;
    // The drawn area lies in the clip rectangle.
    const SDL_Rect &c = dst->clip_rect;
    if (dr.w != 0 && dr.h != 0 &&
        (dr.x < c.x || dr.y < c.y || dr.x + dr.w > c.x + c.w || dr.y + dr.h > c.y + c.h))
        fail(call, "blit area outside the clip rectangle");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    pgfuzz::Input in(data, size);
    pgfuzz::choosePathLevel(in);
    pgfuzz::Canvas target(in);
    pgfuzz::Canvas source(in);
    if (target.surface() == nullptr || source.surface() == nullptr)
        return 0;
    SDL_Surface *dst = target.surface(), *src = source.surface();
    // The source's alpha settings and key, as a blit reads them.
    switch (in.below(4)) {
    case 0: SDL_SetAlpha(src, SDL_SRCALPHA, in.u8()); break;
    case 1: SDL_SetAlpha(src, 0, 0); break;
    default: break;
    }
    if (in.below(3) == 0)
        SDL_SetColorKey(src, SDL_SRCCOLORKEY, in.u32());
    pelgra_path *path = pelgra_path_create();
    if (path == nullptr)
        return 0;
    const int budget = target.area() <= 64 * 64 ? 24 : 8;
    for (int n = 0; n < budget && !in.empty(); ++n) {
        const int kind = in.below(10);
        switch (kind) {
        case 6: blit(n, in, src, dst); break;
        case 7: blit(n, in, dst, dst); break;
        default: {
            // A packed target is left whole in any case (target.check),
            // and its rows are shorter than one byte a pixel.
            const std::vector<Uint8> before = packed(dst) ? std::vector<Uint8>() : pgcalls::pixelBytes(dst);
            const bool drawn = kind < 6 ? fill(n, in, dst, path) : stroke(n, in, dst, path);
            if (!drawn && !packed(dst) && pgcalls::pixelBytes(dst) != before)
                fail(n, "refused call drew");
        }
        }
        source.checkUntouched("vector", n);
        target.check("vector", n);
    }
    pelgra_path_destroy(path);
    return 0;
}
