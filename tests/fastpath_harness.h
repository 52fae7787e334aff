// SPDX-License-Identifier: Zlib
// Random cases for the drawing fast paths: the same case is run at the
// reference level and at every level this CPU has, and the whole buffer
// (pixels, row slack and guard bytes) and the result must be equal. Case n
// is seeded with n alone; a failure names it, and setting
// PELGRA_FASTPATH_CASE=n runs just that case.
#ifndef PELGRA_TESTS_FASTPATH_HARNESS_H
#define PELGRA_TESTS_FASTPATH_HARNESS_H

#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#endif

#include "core/pathlevel_p.h"
#include "surfaces.h"

namespace pgtest {

constexpr long kCases = 100000;

// Under valgrind, which runs this code some fifty times slower, the
// randomised suites run the first 1 / kValgrindShare of their cases: the
// same cases every run, and the full count in the normal and sanitizer
// builds.
constexpr long kValgrindShare = 8;

inline bool underValgrind()
{
#if defined(RUNNING_ON_VALGRIND)
    return RUNNING_ON_VALGRIND != 0;
#else
    return false;
#endif
}

// The number of cases to run of a suite of `cases`; a suite whose cases
// cost more under valgrind than most may ask for a smaller share.
inline long casesHere(long cases, long valgrindShare = kValgrindShare)
{
    return underValgrind() ? (cases + valgrindShare - 1) / valgrindShare : cases;
}

using pelgra::PathLevel;

inline std::vector<PathLevel> fastLevels()
{
    std::vector<PathLevel> v;
    for (PathLevel l : {PathLevel::Scalar, PathLevel::Sse2, PathLevel::Avx2})
        if (l <= pelgra::cpuPathLevel())
            v.push_back(l);
    return v;
}

struct LevelScope {
    explicit LevelScope(PathLevel l) { pelgra::limitPathLevel(l); }
    ~LevelScope() { pelgra::limitPathLevel(PathLevel::Avx2); }
};

// The cases to run, first to last - 1: all of them (casesHere), or only
// the one PELGRA_FASTPATH_CASE names.
struct CaseRange {
    long first, last;
};
inline CaseRange casesToRun(long cases = kCases)
{
    const char *only = std::getenv("PELGRA_FASTPATH_CASE");
    const long first = only ? std::atol(only) : 0;
    return {first, only ? first + 1 : casesHere(cases)};
}

// Runs body(n, rng) for each case to run, case n's generator seeded from
// the salt and n alone, until a body returns false.
template <class Body>
void forEachCase(const char *salt, long cases, Body body)
{
    const CaseRange run = casesToRun(cases);
    const uint64_t base = std::hash<std::string>{}(salt);
    for (long n = run.first; n < run.last; ++n) {
        Rng rng(base ^ uint64_t(n) * pelgra::SplitMix64::kGamma);
        if (!body(n, rng))
            return;
    }
}

// A surface over a buffer with guard bytes on both sides, row slack and a
// start at any byte alignment, so that unaligned rows and stores past a row
// show as changed bytes.
class Canvas {
public:
    Canvas(const Format &fmt, int w, int h, int slack, int misalign, Rng &rng)
        : bpp_((fmt.bits + 7) / 8), pitch_(w * bpp_ + slack)
    {
        bytes_.resize(std::size_t(kGuard + misalign + pitch_ * h + kGuard));
        origin_ = kGuard + misalign;
        surface_ = SDL_CreateRGBSurfaceFrom(bytes_.data() + origin_, w, h, fmt.bits, pitch_, fmt.rmask, fmt.gmask,
                                            fmt.bmask, fmt.amask);
        if (fmt.bits == 8) {
            SDL_Color colors[256];
            for (SDL_Color &c : colors)
                c = SDL_Color{rng.u8(), rng.u8(), rng.u8(), 0};
            SDL_SetColors(surface_, colors, 0, 256);
        }
        pristine_.resize(bytes_.size() + 8);
        for (std::size_t i = 0; i < bytes_.size(); i += 8) {
            const uint64_t v = rng.next();
            std::memcpy(&pristine_[i], &v, 8);
        }
    }
    ~Canvas() { SDL_FreeSurface(surface_); }
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;

    SDL_Surface *get() const { return surface_; }
    void reset() { std::memcpy(bytes_.data(), pristine_.data(), bytes_.size()); }
    const std::vector<Uint8> &bytes() const { return bytes_; }

    // Where the first difference lies, for the failure message.
    std::string whereDiffers(const std::vector<Uint8> &other) const
    {
        if (std::memcmp(bytes_.data(), other.data(), bytes_.size()) == 0)
            return "";
        for (std::size_t i = 0; i < bytes_.size(); ++i)
            if (bytes_[i] != other[i]) {
                const long rel = long(i) - long(origin_);
                std::ostringstream os;
                if (rel < 0 || rel >= long(pitch_) * surface_->h)
                    os << "guard byte " << rel;
                else
                    os << "byte " << rel % pitch_ << " of row " << rel / pitch_ << " (pixel "
                       << rel % pitch_ / bpp_ << ")";
                os << ": " << int(bytes_[i]) << ", reference " << int(other[i]);
                return os.str();
            }
        return "";
    }

private:
    static constexpr int kGuard = 40;
    int bpp_, pitch_;
    std::size_t origin_ = 0;
    std::vector<Uint8> bytes_, pristine_;
    SDL_Surface *surface_ = nullptr;
};

struct Shape {
    int maxW, maxH;  // surface size limits
};

// One random draw on a canvas; returns its result and describes itself.
using Draw = std::function<int(SDL_Surface *, std::ostream &)>;
using MakeDraw = std::function<Draw(Rng &, SDL_Surface *)>;

// Runs kCases cases of one fast path and reports the first mismatch.
inline void runCases(const char *salt, Shape shape, const MakeDraw &make)
{
    const std::vector<PathLevel> levels = fastLevels();
    forEachCase(salt, kCases, [&](long n, Rng &rng) {
        const Format &fmt = allFormats()[std::size_t(n) % allFormats().size()];
        const int w = rng.range(1, shape.maxW), h = rng.range(1, shape.maxH);
        // Some canvases have no slack, so whole rows follow each other.
        Canvas canvas(fmt, w, h, rng.range(0, 3) == 0 ? 0 : rng.range(1, 5), rng.range(0, 31), rng);
        SDL_Rect clip{Sint16(rng.range(-3, w)), Sint16(rng.range(-3, h)), Uint16(rng.range(0, w + 3)),
                      Uint16(rng.range(0, h + 3))};
        if (rng.range(0, 3) == 0)
            SDL_SetClipRect(canvas.get(), nullptr);
        else
            SDL_SetClipRect(canvas.get(), &clip);
        const Draw draw = make(rng, canvas.get());
        std::ostringstream what;
        canvas.reset();
        int expected;
        {
            LevelScope scope(PathLevel::Reference);
            expected = draw(canvas.get(), what);
        }
        const std::vector<Uint8> reference = canvas.bytes();
        for (PathLevel level : levels) {
            canvas.reset();
            std::ostringstream ignored;
            int got;
            {
                LevelScope scope(level);
                got = draw(canvas.get(), ignored);
            }
            const std::string diff = canvas.whereDiffers(reference);
            if (!diff.empty() || got != expected) {
                const SDL_Rect &c = canvas.get()->clip_rect;
                ADD_FAILURE() << salt << " case " << n << " at level " << int(level) << ": " << fmt.name << " " << w
                              << "x" << h << " clip (" << c.x << ", " << c.y << ", " << c.w << ", " << c.h << "), "
                              << what.str() << ": " << (diff.empty() ? "result differs" : diff);
                return false;
            }
        }
        return true;
    });
}

inline Sint16 coordinate(Rng &rng, int size)
{
    return rng.range(0, 15) == 0 ? rng.hostile16(0, size) : Sint16(rng.range(-8, size + 8));
}

// Alpha cycles through every value as the cases go by.
inline Uint32 randomColor(Rng &rng, Uint32 alpha) { return (rng.u32() & 0xFFFFFF00u) | alpha; }

} // namespace pgtest

#endif
