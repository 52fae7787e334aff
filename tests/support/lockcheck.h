// SPDX-License-Identifier: Zlib
// Surfaces that must be locked, checked the same way on every SDL 1.2.
//
// A registered surface has a non-zero `offset`, so SDL_MUSTLOCK holds for
// it, and its `pixels` point at a trap (bytes before its rows that the
// caller's checks watch) except while a lock taken through SDL_LockSurface
// is held, when they point at its rows. The lock and unlock calls the
// library makes reach lockHook and unlockHook through the link-time
// wrappers of the test binaries and fuzz targets; SDL itself is not asked,
// since SDL 1.2 implementations differ in what they do with `offset` (one
// adds it to `pixels`, another ignores it) and with `locked`. A write made
// without the lock lands at the trap; a lock left held shows in
// lockDepth(). SDL functions that lock internally (its blits, fills and
// conversions) bypass the wrappers: do not hand them registered surfaces.
#ifndef PELGRA_TESTS_LOCKCHECK_H
#define PELGRA_TESTS_LOCKCHECK_H

#include "SDL.h"

namespace pgtest {

// Registers s (at most kMaxLockChecked at once) and hides its rows: pixels
// becomes trap, offset the distance to rows (which must follow trap).
// Returns false when the registry is full.
bool requireLock(SDL_Surface *s, void *rows, void *trap);
// Unregisters s and points its pixels at its rows again.
void forgetLock(SDL_Surface *s);
// Locks held on a registered surface, -1 for any other.
int lockDepth(const SDL_Surface *s);

// For the wrappers: true when s is registered, with *result set (0) for
// a lock.
bool lockHook(SDL_Surface *s, int *result);
bool unlockHook(SDL_Surface *s);

constexpr int kMaxLockChecked = 64;

} // namespace pgtest

#endif
