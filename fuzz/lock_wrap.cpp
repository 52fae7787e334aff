// SPDX-License-Identifier: Zlib
// The fuzz targets' lock wrappers: the canvas's must-lock surface is
// locked by the tests' lock check (tests/support/lockcheck.h), any other by
// SDL. Linked with --wrap=SDL_LockSurface and --wrap=SDL_UnlockSurface.
#include "SDL.h"
#include "lockcheck.h"

extern "C" {
int __real_SDL_LockSurface(SDL_Surface *);
void __real_SDL_UnlockSurface(SDL_Surface *);

int __wrap_SDL_LockSurface(SDL_Surface *s)
{
    int result = 0;
    if (pgtest::lockHook(s, &result))
        return result;
    return __real_SDL_LockSurface(s);
}

void __wrap_SDL_UnlockSurface(SDL_Surface *s)
{
    if (!pgtest::unlockHook(s))
        __real_SDL_UnlockSurface(s);
}
}
