// SPDX-License-Identifier: Zlib
#include "interpose.h"

#include <cstdint>
#include <cstdlib>

#include "lockcheck.h"

extern "C" {
// Stands between the library and SDL or the C heap: each wrapper updates the counters in the
// shared `interpose` object, applies an injected failure or the fake clock, and otherwise forwards
// to its __real_ counterpart. Lock and unlock calls are offered to the hooks of the lock registry
// first, and SDL sees them only when the surface is not registered. Counters and settings live in
// one global, so a test resets it before counting and again afterwards.
int __real_SDL_LockSurface(SDL_Surface *);
void __real_SDL_UnlockSurface(SDL_Surface *);
SDL_Surface *__real_SDL_CreateRGBSurface(Uint32, int, int, int, Uint32, Uint32, Uint32, Uint32);
void __real_SDL_FreeSurface(SDL_Surface *);
int __real_SDL_UpperBlit(SDL_Surface *, SDL_Rect *, SDL_Surface *, SDL_Rect *);
Uint32 __real_SDL_GetTicks(void);
void __real_SDL_Delay(Uint32);
void *__real_malloc(std::size_t);
void *__real_realloc(void *, std::size_t);
void *__real_calloc(std::size_t, std::size_t);
void __real_free(void *);
}

namespace pgtest {

Interpose interpose;

// Assigning a fresh object also empties the tick queue and the recorded delays, not just the
// counters.
void resetInterpose() { interpose = Interpose(); }

namespace {

// Counts the call before comparing, so ordinal 1 is the next allocation and a failAllocAt of 0
// can't match. failAllocsFrom needs its own zero test, because every n is >= 0.
bool allocFails()
{
    const long n = ++interpose.allocCalls;
    return n == interpose.failAllocAt || (interpose.failAllocsFrom != 0 && n >= interpose.failAllocsFrom);
}

} // namespace
} // namespace pgtest

using pgtest::interpose;

extern "C" {

int __wrap_SDL_LockSurface(SDL_Surface *s)
{
    ++interpose.lockCalls;
    // An injected failure returns before the registry is asked, so a registered surface keeps its
    // depth and its pixels stay on the trap. A positive count runs down to 0; a negative one is
    // never changed and fails every lock.
    if (interpose.failLocks != 0) {
        if (interpose.failLocks > 0)
            --interpose.failLocks;
        return -1;
    }
    int result = 0;
    if (pgtest::lockHook(s, &result))
        return result;
    return __real_SDL_LockSurface(s);
}

void __wrap_SDL_UnlockSurface(SDL_Surface *s)
{
    ++interpose.unlockCalls;
    if (!pgtest::unlockHook(s))
        __real_SDL_UnlockSurface(s);
}

SDL_Surface *__wrap_SDL_CreateRGBSurface(Uint32 flags, int w, int h, int depth, Uint32 r, Uint32 g,
                                         Uint32 b, Uint32 a)
{
    // Widened before multiplying, so that large sizes don't overflow int. It is recorded even for
    // a call that then fails: 100 x 50 at depth 32 gives 20000.
    const long long bytes = (long long)w * h * (depth / 8);
    if (bytes > interpose.largestSurface)
        interpose.largestSurface = bytes;
    if (++interpose.createSurfaceCalls == interpose.failCreateSurfaceAt)
        return nullptr;
    SDL_Surface *s = __real_SDL_CreateRGBSurface(flags, w, h, depth, r, g, b, a);
    if (s != nullptr)
        ++interpose.createdSurfaces;
    return s;
}

void __wrap_SDL_FreeSurface(SDL_Surface *s)
{
    ++interpose.freeSurfaceCalls;
    __real_SDL_FreeSurface(s);
}

int __wrap_SDL_UpperBlit(SDL_Surface *src, SDL_Rect *sr, SDL_Surface *dst, SDL_Rect *dr)
{
    ++interpose.blitCalls;
    return __real_SDL_UpperBlit(src, sr, dst, dr);
}

Uint32 __wrap_SDL_GetTicks(void)
{
    if (!interpose.fakeClock)
        return __real_SDL_GetTicks();
    ++interpose.getTicksCalls;
    // A popped tick becomes `now`, so the last one repeats once the queue is empty: ticks {100,
    // 116} give 100, 116, 116.
    if (!interpose.ticks.empty()) {
        interpose.now = interpose.ticks.front();
        interpose.ticks.pop_front();
    }
    return interpose.now;
}

void __wrap_SDL_Delay(Uint32 ms)
{
    if (!interpose.fakeClock) {
        __real_SDL_Delay(ms);
        return;
    }
    interpose.delays.push_back(ms);
    if (interpose.advanceOnDelay)
        interpose.now += ms;
}

void *__wrap_malloc(std::size_t n)
{
    // Noted before the failure check, so a refused request still shows its size.
    if (n > interpose.largestAlloc)
        interpose.largestAlloc = n;
    if (pgtest::allocFails())
        return nullptr;
    void *q = __real_malloc(n);
    if (q != nullptr)
        ++interpose.liveBlocks;
    return q;
}

void *__wrap_realloc(void *p, std::size_t n)
{
    if (n > interpose.largestAlloc)
        interpose.largestAlloc = n;
    // A refused realloc never reaches the real one, so p stays valid and still counts as live.
    if (pgtest::allocFails())
        return nullptr;
    void *q = __real_realloc(p, n);
    // Resizing an existing block leaves the live count alone; only a null p adds a block.
    if (q != nullptr && p == nullptr)
        ++interpose.liveBlocks;
    else if (q == nullptr && p != nullptr && n == 0)
        --interpose.liveBlocks;  // realloc(p, 0) freed p
    return q;
}

// The compiler turns a malloc followed by clearing into calloc, so calloc
// is one more allocation like the others.
void *__wrap_calloc(std::size_t n, std::size_t size)
{
    // A product that would wrap is recorded as SIZE_MAX instead of a misleadingly small number.
    const std::size_t bytes = size != 0 && n > SIZE_MAX / size ? SIZE_MAX : n * size;
    if (bytes > interpose.largestAlloc)
        interpose.largestAlloc = bytes;
    if (pgtest::allocFails())
        return nullptr;
    void *q = __real_calloc(n, size);
    if (q != nullptr)
        ++interpose.liveBlocks;
    return q;
}

void __wrap_free(void *p)
{
    if (p != nullptr) {
        ++interpose.freeCalls;
        --interpose.liveBlocks;
    }
    __real_free(p);
}

} // extern "C"
