// SPDX-License-Identifier: Zlib
#include "lockcheck.h"

#include <cstdint>

namespace pgtest {
namespace {

// A fixed table, so that registering allocates nothing the tests count.
struct Entry {
    // Null marks a free slot, which is why find() refuses to match a null surface.
    SDL_Surface *surface;
    void *rows, *trap;
    int depth;
};

Entry registry[kMaxLockChecked];

Entry *find(const SDL_Surface *s)
{
    for (Entry &e : registry)
        if (e.surface == s && s != nullptr)
            return &e;
    return nullptr;
}

} // namespace

// Registering a surface again reuses its slot and sets its depth back to 0.
bool requireLock(SDL_Surface *s, void *rows, void *trap)
{
    Entry *e = find(s);
    if (e == nullptr) {
        for (Entry &free : registry)
            if (free.surface == nullptr) {
                e = &free;
                break;
            }
    }
    if (e == nullptr)
        return false;
    *e = Entry{s, rows, trap, 0};
    // With rows 64 bytes after the trap, offset becomes 64; any non-zero distance makes
    // SDL_MUSTLOCK hold.
    s->offset = int(static_cast<unsigned char *>(rows) - static_cast<unsigned char *>(trap));
    s->pixels = trap;
    return true;
}

// Writes to the surface, so call it before SDL_FreeSurface. An unregistered surface is left as it
// is.
void forgetLock(SDL_Surface *s)
{
    if (Entry *e = find(s)) {
        s->pixels = e->rows;
        s->offset = 0;
        *e = Entry{nullptr, nullptr, nullptr, 0};
    }
}

int lockDepth(const SDL_Surface *s)
{
    const Entry *e = find(s);
    return e == nullptr ? -1 : e->depth;
}

bool lockHook(SDL_Surface *s, int *result)
{
    Entry *e = find(s);
    if (e == nullptr)
        return false;
    // Only the outermost lock exposes the rows; nested ones just raise the depth.
    if (e->depth++ == 0)
        s->pixels = e->rows;
    *result = 0;
    return true;
}

bool unlockHook(SDL_Surface *s)
{
    Entry *e = find(s);
    if (e == nullptr)
        return false;
    // The trap comes back when the last lock is released. An unlock without a lock leaves the
    // depth at 0.
    if (e->depth > 0 && --e->depth == 0)
        s->pixels = e->trap;
    return true;
}

} // namespace pgtest
