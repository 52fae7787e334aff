// SPDX-License-Identifier: Zlib
// Surfaces whose pixels sit between two inaccessible pages: a read or write
// before the first row or past the last one faults at once, whatever the
// sanitizer. Rows carry slack after their last pixel, which the checks of
// TestSurface-style guards cover separately. A surface that must be locked
// (lockcheck.h) has as many bytes again before its rows, where every write
// made without the lock lands.
#ifndef PELGRA_TESTS_FENCED_H
#define PELGRA_TESTS_FENCED_H

#include <cstddef>
#include <vector>

#include "SDL.h"
#include "surfaces.h"

namespace pgtest {

class FencedSurface {
public:
    // The last row ends exactly at the upper fence.
    FencedSurface(const Format &fmt, int w, int h, int slack, uint64_t seed, bool mustLock = false);
    ~FencedSurface();
    FencedSurface(const FencedSurface &) = delete;
    FencedSurface &operator=(const FencedSurface &) = delete;

    SDL_Surface *get() const { return surface_; }
    operator SDL_Surface *() const { return surface_; }

    // The first inaccessible byte before the pixels' pages.
    unsigned char *lowerFence() const { return body_ - 1; }

    // Locks held on a surface that must be locked, -1 on the others.
    int lockDepth() const;

    // The rows' bytes, slack included, and those before them where writes
    // without the lock land: to compare two draws, or to start one again.
    std::vector<unsigned char> bytes() const;
    void restore(const std::vector<unsigned char> &bytes);

    void snapshot();
    // No byte outside the pixels of the clip rectangle differs from the
    // snapshot (slack bytes included); on a packed format (fewer than 8
    // bits per pixel), on which nothing is drawn, no byte at all.
    ::testing::AssertionResult unchangedOutsideClip() const;

private:
    SDL_Surface *surface_ = nullptr;
    unsigned char *map_ = nullptr;
    std::size_t mapSize_ = 0;
    unsigned char *body_ = nullptr;  // the accessible pages
    std::size_t bodySize_ = 0;
    unsigned char *pixels_ = nullptr;
    std::size_t bytes_ = 0, trapBytes_ = 0;
    int w_, h_, bpp_, pitch_;
    bool packed_;
    std::vector<unsigned char> snap_;
};

} // namespace pgtest

#endif
