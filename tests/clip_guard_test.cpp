// SPDX-License-Identifier: Zlib
// Clip integrity on fenced surfaces: random calls of every drawing family,
// half of their coordinates at the ends of Sint16, at 0 and 1, or next to
// the clip edges, on surfaces that sit between inaccessible pages and have
// slack after each row. After every call nothing outside the clip
// rectangle (slack included) may have changed; a touch of a fence faults.
// Each call is made at the reference level and again, on the same bytes,
// at every fast level the CPU has, and must leave the same bytes and give
// an equally valid result: every call table gets fast-path coverage.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "core/pathlevel_p.h"
#include "fastpath_harness.h"
#include "fenced.h"
#include "fuzz/calls.h"
#include "surfaces.h"

using namespace pgtest;

namespace {

// Arguments for the family calls (fuzz/calls.h) from a seeded generator.
class RngArgs {
public:
    RngArgs(Rng &rng, const SDL_Rect &clip)
        : rng_(rng), left_(clip.x), right_(clip.x + clip.w - 1), top_(clip.y), bottom_(clip.y + clip.h - 1)
    {
    }
    Sint16 x() { return rng_.hostile16(left_, right_); }
    Sint16 y() { return rng_.hostile16(top_, bottom_); }
    Sint16 size16() { return rng_.hostile16(0, right_ - left_ > bottom_ - top_ ? right_ - left_ + 1 : bottom_ - top_ + 1); }
    Uint8 u8() { return rng_.u8(); }
    Uint32 u32() { return rng_.u32(); }
    int below(int n) { return n < 2 ? 0 : int(rng_.next() % uint64_t(n)); }
    Uint8 alpha()
    {
        const int pick = below(8);
        return pick < 3 ? 255 : pick == 3 ? 0 : u8();
    }
    Uint32 color() { return (u32() & 0xFFFFFF00u) | alpha(); }
    bool heavy() { return below(16) == 0; }
    int side()
    {
        if (below(8) != 0)
            return 1 + below(40);
        const int picks[] = {INT32_MIN, -1, 0, 16383, 16384, INT32_MAX, 1000};
        return picks[below(7)];
    }

private:
    Rng &rng_;
    int left_, right_, top_, bottom_;
};

// Names the call in progress when a fence faults (a sanitizer, when
// present, reports the fault itself).
char inProgress[160];

extern "C" void reportFault(int sig)
{
    const ssize_t ignored = write(2, inProgress, std::strlen(inProgress));
    (void)ignored;
    signal(sig, SIG_DFL);
    raise(sig);
}

bool sanitized()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

// How many calls a family gets: by default 112500, of which a few (very
// costly pies and curves) are left out, so that at least 10^5 are made; a
// share of them under valgrind.
struct Budget {
    int surfaces = 250, callsPerSurface = 450;
    long valgrindShare = kValgrindShare;
};

// Every format drawing serves, then the packed ones it must leave alone.
const std::vector<Format> &hostileFormats()
{
    static const std::vector<Format> formats = [] {
        std::vector<Format> all = allFormats();
        all.insert(all.end(), packedFormats().begin(), packedFormats().end());
        return all;
    }();
    return formats;
}

// The clip rectangles of the surfaces: none, rectangles whose corners lie at
// the values where faults hide, rectangles near the surface, empty ones
// anywhere, and one column or one or two rows at an edge.
void setClip(FencedSurface &s, Rng &rng, int w, int h)
{
    SDL_Rect r;
    switch (rng.range(0, 7)) {
    case 0: SDL_SetClipRect(s, nullptr); return;
    case 1:
    case 2:
    case 3:
        r = SDL_Rect{rng.hostile16(0, w - 1), rng.hostile16(0, h - 1), Uint16(rng.range(0, w + 2)),
                     Uint16(rng.range(0, h + 2))};
        break;
    case 4:
        r = SDL_Rect{Sint16(rng.range(-5, w)), Sint16(rng.range(-5, h)), Uint16(rng.range(0, w + 3)),
                     Uint16(rng.range(0, h + 3))};
        break;
    case 5: {
        const bool wide = rng.range(0, 1) == 0;
        r = SDL_Rect{Sint16(rng.range(0, w)), Sint16(rng.range(0, h)), Uint16(wide ? rng.range(0, w) : 0),
                     Uint16(wide ? 0 : rng.range(0, h))};
        break;
    }
    case 6: r = SDL_Rect{Sint16(rng.range(0, 1) * (w - 1)), 0, 1, Uint16(h)}; break;
    default: r = SDL_Rect{0, Sint16(rng.range(0, 1) * (h - 1)), Uint16(w), Uint16(rng.range(1, 2))}; break;
    }
    SDL_SetClipRect(s, &r);
}

// Draws the budget's calls on each of its fenced surfaces, of every format
// (packed ones too), that must be locked or not, of random sizes, slack and
// clip rectangles. Each call runs at every level, from the same bytes and
// the same arguments (the generator is replayed), and leaves no lock held.
template <class Call>
void hammer(const char *family, uint64_t seed, Call call, Budget budget = {})
{
    if (!sanitized()) {
        signal(SIGSEGV, reportFault);
        signal(SIGBUS, reportFault);
    }
    LevelScope levelReset(pelgra::PathLevel::Reference);
    const std::vector<pelgra::PathLevel> levels = fastLevels();
    Rng rng(seed);
    const int formats = int(hostileFormats().size());
    for (int n = 0; n < casesHere(budget.surfaces, budget.valgrindShare); ++n) {
        const Format &fmt = hostileFormats()[std::size_t(n % formats)];
        const bool mustLock = n / formats % 2 == 1;
        const int w = rng.range(1, 40), h = rng.range(1, 30), slack = rng.range(0, 7);
        FencedSurface s(fmt, w, h, slack, rng.next(), mustLock);
        setClip(s, rng, w, h);
        const SDL_Rect clip = s.get()->clip_rect;
        const int unlocked = mustLock ? 0 : -1;
        for (int i = 0; i < budget.callsPerSurface; ++i) {
            std::snprintf(inProgress, sizeof inProgress, "\n%s: fault in call %d on surface %d (%s %dx%d)\n",
                          family, i, n, fmt.name, w, h);
            const std::vector<Uint8> before = s.bytes();
            const Rng start = rng;
            pelgra::limitPathLevel(pelgra::PathLevel::Reference);
            RngArgs args(rng, clip);
            const bool valid = call(s.get(), args);
            ASSERT_TRUE(valid) << family << ": result the function cannot give, call " << i << " on surface " << n;
            ASSERT_TRUE(s.unchangedOutsideClip()) << family << ": call " << i << " on surface " << n << " ("
                                                  << fmt.name << " " << w << "x" << h << (mustLock ? ", locked" : "")
                                                  << ")";
            ASSERT_EQ(unlocked, s.lockDepth()) << family << ": call " << i << " on surface " << n
                                               << " left a lock held";
            const std::vector<Uint8> reference = s.bytes();
            for (pelgra::PathLevel level : levels) {
                s.restore(before);
                Rng replay = start;
                pelgra::limitPathLevel(level);
                RngArgs again(replay, clip);
                ASSERT_EQ(valid, call(s.get(), again)) << family << ": call " << i << " on surface " << n
                                                        << " at level " << int(level);
                ASSERT_EQ(unlocked, s.lockDepth()) << family << ": call " << i << " on surface " << n
                                                   << " left a lock held at level " << int(level);
                ASSERT_TRUE(s.bytes() == reference)
                    << family << ": call " << i << " on surface " << n << " (" << fmt.name << " " << w << "x" << h
                    << ") at level " << int(level) << " differs from the reference";
            }
        }
    }
}

} // namespace

TEST(ClipGuard, PixelsSpansBoxesAndLines)
{
    hammer("primitives", 1, [](SDL_Surface *s, RngArgs &a) { return pgcalls::callPrimitive(s, a); });
}

TEST(ClipGuard, AntiAliasedLines)
{
    hammer("aalines", 2, [](SDL_Surface *s, RngArgs &a) { return pgcalls::callAALine(s, a); });
}

TEST(ClipGuard, Text)
{
    pgcalls::FontStore font;
    hammer("text", 3, [&](SDL_Surface *s, RngArgs &a) { return pgcalls::callText(s, a, font); });
}

TEST(ClipGuard, CirclesEllipsesPiesAndCurves)
{
    // Pies cost the most (one of the largest radius is some 65000 vertices,
    // each scanned on every row): under valgrind they take a smaller share.
    hammer("curves", 4, [](SDL_Surface *s, RngArgs &a) { return pgcalls::callCurve(s, a); },
           Budget{250, 450, 2 * kValgrindShare});
}

// Bezier curves of 10 to 40 control points, beyond the cost the curve calls
// allow one call: terms of high powers, samples far outside the surface.
TEST(ClipGuard, BezierCurvesOfManyPoints)
{
    hammer("long curves", 7,
           [](SDL_Surface *s, RngArgs &a) {
               const int n = 10 + a.below(31), steps = 2 + a.below(7);
               const pgcalls::Vertices v(a, n);
               const Uint32 c = a.color();
               return !v.ok() || bezierColor(s, v.x(), v.y(), n, steps, c) == 0;
           },
           Budget{20, 25, kValgrindShare});
}

TEST(ClipGuard, PolygonsTrigonsAndTexturedPolygons)
{
    Rng rng(5);
    RngArgs patternArgs(rng, SDL_Rect{0, 0, 8, 8});
    const pgcalls::Patterns patterns(patternArgs);
    hammer("polygons", 6, [&](SDL_Surface *s, RngArgs &a) { return pgcalls::callPolygon(s, a, patterns); });
}
