// SPDX-License-Identifier: Zlib
// Shared by the vector and compositing suites: the real-number formulas of
// the blend modes, written here from their definitions (the W3C form for
// the blend modes), not from the library's integer rule.
#ifndef PELGRA_TESTS_VECTOR_TESTING_H
#define PELGRA_TESTS_VECTOR_TESTING_H

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "SDL.h"
#include "composite/composite_p.h"
#include "fastpath_harness.h"
#include "interpose.h"
#include "surfaces.h"

namespace pgtest {

using pelgra::composite::Blend;

inline int bitWidth(Uint32 v)
{
    int n = 0;
    for (; v != 0; v >>= 1)
        ++n;
    return n;
}

// A channel as the test reads it: its value in the top 16 bits at most.
struct Ch {
    Uint32 mask;
    int shift, drop;
    double max;
    explicit Ch(Uint32 m) : mask(m), shift(0), drop(0), max(0)
    {
        if (m == 0)
            return;
        while (((m >> shift) & 1) == 0)
            ++shift;
        const int width = bitWidth(m >> shift);
        drop = width > 16 ? width - 16 : 0;
        max = double((m >> shift) >> drop);
    }
    double get(Uint32 pixel) const { return double(((pixel & mask) >> shift) >> drop); }
};

// The real-number result of a mode on one channel, all values as fractions.
inline double blendOpaque(Blend b, double d, double s, double alpha)
{
    switch (b) {
    case Blend::Over: return d + (s - d) * alpha;
    case Blend::Add: return std::min(1.0, d + s * alpha);
    case Blend::Multiply: return d + (d * s - d) * alpha;
    case Blend::Screen: return d + (d + s - d * s - d) * alpha;
    default: return 0;
    }
}

inline double blendFunction(Blend b, double d, double s)
{
    return b == Blend::Multiply ? d * s : b == Blend::Screen ? d + s - d * s : s;
}

struct Expected {
    double c[3];
    double a;  // alpha as a fraction
};

// Composite of source colour src (straight, fractions) with coverage cov
// over destination colour d and alpha ad (hasAlpha).
inline Expected compose(Blend b, const double *d, double ad, bool hasAlpha, const double *s, double sa, double cov)
{
    Expected e{};
    if (b == Blend::Source) {
        for (int n = 0; n < 3; ++n)
            e.c[n] = d[n] + (s[n] - d[n]) * cov;
        e.a = ad + (sa - ad) * cov;
        return e;
    }
    const double alpha = sa * cov;
    if (!hasAlpha) {
        for (int n = 0; n < 3; ++n)
            e.c[n] = blendOpaque(b, d[n], s[n], alpha);
        return e;
    }
    e.a = alpha + ad * (1 - alpha);
    for (int n = 0; n < 3; ++n) {
        double co;
        if (b == Blend::Add) {
            co = alpha * (1 - ad) * s[n] + ad * std::min(1.0, d[n] + s[n] * alpha);
        } else {
            // W3C: the source mixed with B(d, s) where the backdrop is, then source-over.
            const double mixed = (1 - ad) * s[n] + ad * blendFunction(b, d[n], s[n]);
            co = alpha * mixed + ad * d[n] * (1 - alpha);
        }
        e.c[n] = e.a > 0 ? co / e.a : d[n];
    }
    return e;
}

// Checks that a pixel went from `before` to `after` as compose() says for
// colour rgba drawn with coverage cov (0..255) by the mode, in the
// target's own channel precision (to the nearest value; palettes: the
// entry SDL_MapRGB picks for the rounded colour).
inline ::testing::AssertionResult composedAs(const Format &fmt, SDL_Surface *surface, Blend blend, Uint32 rgba,
                                             int cov, Uint32 before, Uint32 after)
{
    const double s[3] = {(rgba >> 24) / 255.0, ((rgba >> 16) & 0xFF) / 255.0, ((rgba >> 8) & 0xFF) / 255.0};
    const double sa = (rgba & 0xFF) / 255.0, c = cov / 255.0;
    auto fail = [&]() {
        return ::testing::AssertionFailure() << fmt.name << " mode " << int(blend) << " colour " << std::hex << rgba
                                             << " cov " << std::dec << cov << " pixel " << std::hex << before
                                             << " -> " << after << ": ";
    };
    if (cov == 0 || (blend != Blend::Source && (rgba & 0xFF) == 0)) {
        if (after != before)
            return fail() << "changed";
        return ::testing::AssertionSuccess();
    }
    if (fmt.bits == 8) {
        const SDL_Color old = surface->format->palette->colors[before];
        const double d[3] = {old.r / 255.0, old.g / 255.0, old.b / 255.0};
        const Expected e = compose(blend, d, 1, false, s, sa, c);
        const Uint8 want = Uint8(SDL_MapRGB(surface->format, Uint8(std::lround(e.c[0] * 255)),
                                            Uint8(std::lround(e.c[1] * 255)), Uint8(std::lround(e.c[2] * 255))));
        if (after != want)
            return fail() << "index " << std::dec << after << ", nearest is " << int(want);
        return ::testing::AssertionSuccess();
    }
    const Ch ch[4] = {Ch(fmt.rmask), Ch(fmt.gmask), Ch(fmt.bmask), Ch(fmt.amask)};
    const bool hasAlpha = fmt.amask != 0;
    double d[3];
    for (int n = 0; n < 3; ++n)
        d[n] = ch[n].get(before) / ch[n].max;
    const double ad = hasAlpha ? ch[3].get(before) / ch[3].max : 1;
    const Expected e = compose(blend, d, ad, hasAlpha, s, sa, c);
    for (int n = 0; n < 4; ++n) {
        if (n == 3 && !hasAlpha)
            break;
        const double want = (n < 3 ? e.c[n] : e.a) * ch[n].max;
        const double got = ch[n].get(after);
        if (std::fabs(got - want) > 0.5 + 1e-9)
            return fail() << "channel " << n << " is " << got << ", real result " << want;
    }
    // Bits outside the channels, and the low bits of a wide channel, keep their values.
    Uint32 kept = ~(fmt.rmask | fmt.gmask | fmt.bmask | fmt.amask);
    for (const Ch &k : ch)
        if (k.drop > 0)
            kept |= k.mask & (((1u << k.drop) - 1) << k.shift);
    if (fmt.bits < 32)
        kept &= (1u << fmt.bits) - 1;
    if ((after & kept) != (before & kept))
        return fail() << "bits outside the channels changed";
    return ::testing::AssertionSuccess();
}

// The part of a clip rectangle within a w x h surface.
inline SDL_Rect clipWithin(const SDL_Rect &c, int w, int h)
{
    return SDL_Rect{std::max<Sint16>(c.x, 0), std::max<Sint16>(c.y, 0),
                    Uint16(std::max(0, std::min(c.x + c.w, w) - std::max<int>(c.x, 0))),
                    Uint16(std::max(0, std::min(c.y + c.h, h) - std::max<int>(c.y, 0)))};
}

// Every allocation each call makes fails in turn (the call having made at
// least minSites when none fails): -1, nothing drawn, nothing leaked, and
// whatever after() checks.
using DrawCall = std::pair<const char *, std::function<int(SDL_Surface *)>>;
inline void expectEveryAllocationFailureRefused(const std::vector<DrawCall> &calls, long minSites,
                                                const std::function<void()> &after = {})
{
    for (const auto &call : calls) {
        SCOPED_TRACE(call.first);
        long sites = 0;
        {
            InterposeScope scope;
            TestSurface s(formatNamed("rgb565"), 40, 40, 1);
            ASSERT_EQ(0, call.second(s));
            sites = interpose.allocCalls;
            EXPECT_EQ(0, interpose.liveBlocks);
        }
        ASSERT_GE(sites, minSites);
        for (long k = 1; k <= sites; ++k) {
            InterposeScope scope;
            TestSurface s(formatNamed("rgb565"), 40, 40, 1);
            interpose.failAllocAt = k;
            EXPECT_EQ(-1, call.second(s)) << "allocation " << k;
            EXPECT_TRUE(s.unchanged()) << "allocation " << k;
            EXPECT_EQ(0, interpose.liveBlocks) << "allocation " << k;
            if (after)
                after();
        }
    }
}

} // namespace pgtest

#endif
