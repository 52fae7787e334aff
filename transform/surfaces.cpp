// SPDX-License-Identifier: Zlib
// The working source and target of zoom, rotation and shrink: conversion of
// other depths, target creation with its size limit, the palette copy, the
// settings of the result, locking and releasing.
#include "transform/transform_p.h"

namespace pelgra {

namespace {

// SDL_CreateRGBSurface behind the byte limit, and never with a negative
// size (SDL 1.2 accepts a negative width and gives it pitch 0). The pitch
// is SDL's: the row's bytes rounded up to a multiple of 4.
SDL_Surface *createSurface(int width, int height, int depth, Uint32 rmask, Uint32 gmask, Uint32 bmask,
                           Uint32 amask)
{
    if (width < 0 || height < 0)
        return nullptr;
    const int64_t pitch = (int64_t(width) * (depth / 8) + 3) & ~int64_t(3);
    // Their product can exceed 64 bits; divide instead of multiplying.
    if (height != 0 && pitch > kMaxSurfaceBytes / height)
        return nullptr;
    return SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, depth, rmask, gmask, bmask, amask);
}

// Copies the colours themselves rather than going through SDL_SetColors.
// At most as many as the target's palette holds, so a source palette that
// claims more cannot write past it.
void copyPalette(const SDL_Surface *from, SDL_Surface *to)
{
    const SDL_Palette *src = from->format->palette;
    SDL_Palette *dst = to->format->palette;
    if (src == nullptr || src->colors == nullptr || dst == nullptr)
        return;
    int n = src->ncolors < dst->ncolors ? src->ncolors : dst->ncolors;
    if (n < 0)
        n = 0;
    for (int i = 0; i < n; ++i)
        dst->colors[i] = src->colors[i];
    dst->ncolors = n;
}

} // namespace

WorkingSurfaces::~WorkingSurfaces()
{
    release();
    if (target_ != nullptr)
        SDL_FreeSurface(target_);
}

void WorkingSurfaces::release()
{
    if (locked_)
        SDL_UnlockSurface(source_);
    locked_ = false;
    if (temporary_ != nullptr) {
        if (source_ == temporary_)
            source_ = nullptr;
        SDL_FreeSurface(temporary_);
    }
    temporary_ = nullptr;
}

bool WorkingSurfaces::open(SDL_Surface *src)
{
    if (src == nullptr || src->w < 0 || src->h < 0)
        return false;
    const Uint8 bits = src->format->BitsPerPixel;
    if (bits == 32 || bits == 8) {
        source_ = src;
        return true;
    }
    temporary_ = createSurface(src->w, src->h, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000);
    // A failed blit (a locked source, for one) would leave the copy blank.
    if (temporary_ == nullptr || SDL_UpperBlit(src, nullptr, temporary_, nullptr) != 0)
        return false;
    source_ = temporary_;
    return true;
}

bool WorkingSurfaces::start(int width, int height)
{
    const SDL_PixelFormat *f = source_->format;
    target_ = wide() ? createSurface(width, height, 32, f->Rmask, f->Gmask, f->Bmask, f->Amask)
                     : createSurface(width, height, 8, 0, 0, 0, 0);
    if (target_ == nullptr || SDL_LockSurface(source_) < 0)
        return false;
    locked_ = true;
    if (!wide())
        copyPalette(source_, target_);
    return true;
}

SDL_Surface *WorkingSurfaces::finish()
{
    if (wide())
        SDL_SetAlpha(target_, SDL_SRCALPHA, 255);
    else
        SDL_SetColorKey(target_, SDL_SRCCOLORKEY | SDL_RLEACCEL, source_->format->colorkey);
    release();
    SDL_Surface *done = target_;
    target_ = nullptr;
    return done;
}

} // namespace pelgra
