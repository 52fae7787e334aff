// SPDX-License-Identifier: Zlib
// Link-time interposers for the calls the library makes into SDL and the C
// runtime. Every test binary is linked with --wrap for these symbols, so the
// library objects linked into it call the __wrap_ functions, which count the
// calls, fail them on demand, and otherwise forward to the real ones.
#ifndef PELGRA_TESTS_INTERPOSE_H
#define PELGRA_TESTS_INTERPOSE_H

#include <cstddef>
#include <deque>
#include <vector>

#include "SDL.h"

namespace pgtest {

struct Interpose {
    // Calls seen since the last reset().
    long lockCalls = 0, unlockCalls = 0;
    long createSurfaceCalls = 0, freeSurfaceCalls = 0, blitCalls = 0;
    long createdSurfaces = 0;  // the SDL_CreateRGBSurface calls that returned a surface
    long allocCalls = 0, freeCalls = 0;  // malloc + realloc + calloc, free (non-null)
    // Blocks that malloc or realloc(NULL, n) made and free has not yet
    // released (it goes below 0 when blocks older than the reset are
    // freed); the largest size malloc or realloc was asked for; and the
    // largest w x h x depth / 8 SDL_CreateRGBSurface was asked for.
    long liveBlocks = 0;
    std::size_t largestAlloc = 0;
    long long largestSurface = 0;

    // Failure injection. failLocks: that many coming lock calls fail (-1 for
    // all). fail*At: the call with that ordinal since reset() fails (1 is the
    // next call); 0 fails none. failAllocsFrom fails every allocation from
    // that ordinal on.
    int failLocks = 0;
    long failCreateSurfaceAt = 0;
    long failAllocAt = 0;
    long failAllocsFrom = 0;

    // Fake clock: when on, SDL_GetTicks pops `ticks` (or returns `now` when
    // it is empty) and SDL_Delay records its argument and, with
    // advanceOnDelay, moves `now` on by it.
    bool fakeClock = false;
    bool advanceOnDelay = false;
    Uint32 now = 0;
    std::deque<Uint32> ticks;
    std::vector<Uint32> delays;
    long getTicksCalls = 0;
};

extern Interpose interpose;

// Clears counters and switches every failure and the fake clock off.
void resetInterpose();

// RAII: resets on entry and on exit, so no test leaks its settings.
struct InterposeScope {
    InterposeScope() { resetInterpose(); }
    ~InterposeScope() { resetInterpose(); }
};

} // namespace pgtest

#endif
