// SPDX-License-Identifier: Zlib
// Clip integrity on fenced surfaces: random calls of every drawing family,
// half of their coordinates at the ends of Sint16, at 0 and 1, or next to
// the clip edges, on surfaces that sit between inaccessible pages and have
// slack after each row. After every call nothing outside the clip
// rectangle (slack included) may have changed; a touch of a fence faults.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include <gtest/gtest.h>

#include "core/pathlevel_p.h"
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

// 112500 calls a family, of which a few (very costly pies and curves) are
// left out: at least 10^5 are made.
constexpr int kSurfaces = 250, kCallsPerSurface = 450;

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

// Draws kCallsPerSurface random calls on each of kSurfaces fenced surfaces
// of every format (packed ones too), random sizes, slack and clip
// rectangles, at every level of the fast paths in turn.
template <class Call>
void hammer(const char *family, uint64_t seed, Call call)
{
    if (!sanitized()) {
        signal(SIGSEGV, reportFault);
        signal(SIGBUS, reportFault);
    }
    struct LevelReset {
        ~LevelReset() { pelgra::limitPathLevel(pelgra::PathLevel::Avx2); }
    } levelReset;
    Rng rng(seed);
    for (int n = 0; n < kSurfaces; ++n) {
        const Format &fmt = hostileFormats()[std::size_t(n) % hostileFormats().size()];
        const int w = rng.range(1, 40), h = rng.range(1, 30), slack = rng.range(0, 7);
        FencedSurface s(fmt, w, h, slack, rng.next());
        pelgra::limitPathLevel(pelgra::PathLevel(n / 9 % 4));
        if (rng.range(0, 3) != 0) {
            SDL_Rect r{rng.hostile16(0, w - 1), rng.hostile16(0, h - 1), Uint16(rng.range(0, w + 2)),
                       Uint16(rng.range(0, h + 2))};
            SDL_SetClipRect(s, &r);
        }
        RngArgs args(rng, s.get()->clip_rect);
        for (int i = 0; i < kCallsPerSurface; ++i) {
            std::snprintf(inProgress, sizeof inProgress, "\n%s: fault in call %d on surface %d (%s %dx%d)\n",
                          family, i, n, fmt.name, w, h);
            ASSERT_TRUE(call(s.get(), args))
                << family << ": result the function cannot give, call " << i << " on surface " << n;
            ASSERT_TRUE(s.unchangedOutsideClip()) << family << ": call " << i << " on surface " << n << " ("
                                                  << fmt.name << " " << w << "x" << h << ")";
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
    hammer("curves", 4, [](SDL_Surface *s, RngArgs &a) { return pgcalls::callCurve(s, a); });
}

TEST(ClipGuard, PolygonsTrigonsAndTexturedPolygons)
{
    Rng rng(5);
    RngArgs patternArgs(rng, SDL_Rect{0, 0, 8, 8});
    const pgcalls::Patterns patterns(patternArgs);
    hammer("polygons", 6, [&](SDL_Surface *s, RngArgs &a) { return pgcalls::callPolygon(s, a, patterns); });
}
