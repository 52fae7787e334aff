// SPDX-License-Identifier: Zlib
#include "canvas.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "calls.h"
#include "core/pathlevel_p.h"
#include "lockcheck.h"

#if defined(__SANITIZE_ADDRESS__)
#define PGFUZZ_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PGFUZZ_ASAN 1
#endif
#endif
#ifndef PGFUZZ_ASAN
// At 0 nothing watches the end of the heap block, so the canvas adds its own guard there.
#define PGFUZZ_ASAN 0
#endif

namespace pgfuzz {
namespace {

// Size in bytes of the guard before the rows and, without AddressSanitizer, of the one after them.
constexpr std::size_t kGuard = 64;

struct Masks {
    Uint32 r, g, b, a;
};

// A contiguous channel of 1 to 8 bits anywhere in the pixel.
Uint32 channel(Input &in, int bits)
{
    // At 16 bits, width 5 allows shifts 0 to 11, and shift 11 gives 0xF800. Callers pass at least
    // 16 bits, so a channel of 8 still fits.
    const int width = 1 + in.below(8);
    const int shift = in.below(bits - width + 1);
    return ((1u << width) - 1) << shift;
}

// Modes 0 and 1 pick a common layout, 2 random contiguous channels, 3 arbitrary bits. bpp must be
// 2 to 4, as one-byte canvases use a palette and skip this.
Masks decodeMasks(Input &in, int bpp, int mode)
{
    const int bits = 8 * bpp;
    if (mode < 2) {
        static const Masks two[] = {{0xF800, 0x07E0, 0x001F, 0}, {0x7C00, 0x03E0, 0x001F, 0x8000},
                                    {0xF000, 0x0F00, 0x00F0, 0x000F}, {0x7C00, 0x03E0, 0x001F, 0}};
        static const Masks three[] = {{0xFF0000, 0x00FF00, 0x0000FF, 0}, {0x0000FF, 0x00FF00, 0xFF0000, 0}};
        static const Masks four[] = {{0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
                                     {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF},
                                     {0x00FF0000, 0x0000FF00, 0x000000FF, 0},
                                     {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}};
        switch (bpp) {
        case 2: return two[in.below(4)];
        case 3: return three[in.below(2)];
        default: return four[in.below(4)];
        }
    }
    if (mode == 2) {
        // Braces evaluate left to right, so one input always gives the same masks; function
        // arguments would not promise that order. The channels may overlap.
        Masks m{channel(in, bits), channel(in, bits), channel(in, bits), 0};
        if (in.u8() & 1)
            m.a = channel(in, bits);
        return m;
    }
    // Any bits of the pixel, overlapping or not.
    const Uint32 all = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    // At 16 bits all is 0xFFFF. 32 bits is a case apart because shifting a 32-bit value by 32 is
    // undefined.
    return Masks{in.u32() & all, in.u32() & all, in.u32() & all, in.u32() & all};
}

// PGFUZZ_PACKED=1 makes every canvas packed (1, 2 or 4 bits per pixel, as
// the input picks), for a run on those depths alone.
bool onlyPacked()
{
    // Read once per process, so the same bytes decode alike throughout a run.
    static const bool only = [] {
        const char *v = std::getenv("PGFUZZ_PACKED");
        return v != nullptr && std::strcmp(v, "1") == 0;
    }();
    return only;
}

} // namespace

void choosePathLevel(Input &in) { pelgra::limitPathLevel(pelgra::PathLevel(in.below(4))); }

Canvas::Canvas(Input &in)
{
    // One byte decides several things: bits 0-1 the pixel size, bit 2 the lock check, bits 3-4 the
    // mask mode or packed depth. 0xE4 gives a 1-bit packed canvas with the lock check.
    const Uint8 f = in.u8();
    bpp_ = 1 + (f & 3);
    depth_ = 8 * bpp_;
    // One 8-bit canvas in eight is packed instead, 1, 2 or 4 bits a pixel.
    if (onlyPacked())
        bpp_ = 1;
    if (bpp_ == 1 && (f >= 0xE0 || onlyPacked())) {
        static const int packed[] = {1, 2, 4, 1};
        // bpp_ stays 1 here, so packed canvases also take the palette path; only depth_ tells them
        // from 8-bit ones.
        depth_ = packed[(f >> 3) & 3];
    }
    const bool mustLock = (f & 4) != 0;
    const Masks m = bpp_ == 1 ? Masks{0, 0, 0, 0} : decodeMasks(in, bpp_, (f >> 3) & 3);
    const bool large = in.u8() >= 0xF0;
    w_ = 1 + in.below(large ? 512 : 48);
    h_ = 1 + in.below(large ? 512 : 48);
    // Row bits are rounded up to whole bytes, then 0 to 7 bytes of slack added: 10 pixels at 1 bit
    // need 2 bytes, so the pitch is 2 to 9.
    pitch_ = (w_ * depth_ + 7) / 8 + in.below(8);
    const uint64_t seed = in.u64();

    // The lock check needs a guard in front even under AddressSanitizer. Otherwise the rows start
    // the heap block there, and a write before them is caught at once.
    lead_ = mustLock || !PGFUZZ_ASAN ? kGuard : 0;
    blockSize_ = lead_ + std::size_t(pitch_) * std::size_t(h_) + (PGFUZZ_ASAN ? 0 : kGuard);
    block_ = static_cast<unsigned char *>(std::malloc(blockSize_));
    if (block_ == nullptr)
        return;
    pgcalls::fill(block_, blockSize_, seed);
    // SDL neither copies nor frees these pixels, so block_ must outlive the surface.
    surface_ = SDL_CreateRGBSurfaceFrom(block_ + lead_, w_, h_, depth_, pitch_, m.r, m.g, m.b, m.a);
    if (surface_ == nullptr)
        return;
    if (bpp_ == 1) {
        SDL_Color colors[256];
        pgcalls::fill(reinterpret_cast<unsigned char *>(colors), sizeof colors, seed ^ 0xC0105);
        SDL_SetColors(surface_, colors, 0, 256);
        const SDL_Palette *pal = surface_->format->palette;
        // Copied from the surface, not from colors, because a packed palette holds fewer than 256
        // entries: 2 at 1 bit.
        palette_.assign(pal->colors, pal->colors + pal->ncolors);
    }
    // Under the lock check the rows are reachable only while the library
    // holds a lock; a write made without it lands in the guard before them.
    if (mustLock && !pgtest::requireLock(surface_, block_ + lead_, block_)) {
        // A null surface_ tells callers to skip this input; block_ is still freed by the
        // destructor.
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
        return;
    }
    // Taken after the lock check is set up, as this is the pointer an unlocked surface must show
    // after every call.
    pixelsAtRest_ = surface_->pixels;

    in.setEdges(0, w_ - 1, 0, h_ - 1);
    if (in.u8() & 1) {
        const Sint16 x = in.x(), y = in.y();
        // Half the sizes run from 0 to w_ + 1, so empty, full and one-too-wide clips all occur;
        // the rest are any 16 bits.
        const Uint16 cw = in.u8() < 0x80 ? Uint16(in.below(w_ + 2)) : in.u16();
        const Uint16 ch = in.u8() < 0x80 ? Uint16(in.below(h_ + 2)) : in.u16();
        SDL_Rect r{x, y, cw, ch};
        SDL_SetClipRect(surface_, &r);
    }
    // Read back because SDL cuts the requested rectangle to the surface.
    clip_ = surface_->clip_rect;
    // Edges are inclusive: x 5 and width 10 give 5 to 14. From here coordinates hug the clip, no
    // longer the surface.
    in.setEdges(clip_.x, clip_.x + clip_.w - 1, clip_.y, clip_.y + clip_.h - 1);
    // Must stay last, since any later write to the block would be reported as a change.
    snap_.assign(block_, block_ + blockSize_);
}

Canvas::~Canvas()
{
    if (surface_ != nullptr) {
        pgtest::forgetLock(surface_);
        SDL_FreeSurface(surface_);
    }
    std::free(block_);
}

void Canvas::fail(const char *target, int call, const char *what, long at) const
{
    std::fprintf(stderr, "%s, call %d: %s (byte %ld; %dx%d, %d bits per pixel, pitch %d, clip %d,%d %dx%d)\n",
                 target, call, what, at, w_, h_, depth_, pitch_, clip_.x, clip_.y, clip_.w, clip_.h);
    std::abort();
}

// Nothing is drawn on a packed canvas: no byte of it may change.
void Canvas::check(const char *target, int call) const { compare(target, call, depth_ < 8); }

void Canvas::checkUntouched(const char *target, int call) const { compare(target, call, true); }

void Canvas::compare(const char *target, int call, bool wholeSurface) const
{
    if (pgtest::lockDepth(surface_) > 0 || surface_->pixels != pixelsAtRest_)
        fail(target, call, "surface left locked", 0);
    const SDL_Rect &c = surface_->clip_rect;
    if (c.x != clip_.x || c.y != clip_.y || c.w != clip_.w || c.h != clip_.h)
        fail(target, call, "clip rectangle changed", 0);
    if (bpp_ == 1 && std::memcmp(surface_->format->palette->colors, palette_.data(),
                                 palette_.size() * sizeof(SDL_Color)) != 0)
        fail(target, call, "palette changed", 0);

    // Every byte but the pixels of the clip rectangle, as ranges of the block.
    auto same = [&](std::size_t from, std::size_t to) {
        if (from < to && std::memcmp(block_ + from, snap_.data() + from, to - from) != 0) {
            // The memcmp found a difference, so this search stops before reaching to.
            std::size_t i = from;
            while (block_[i] == snap_[i])
                ++i;
            // The offset counts from the first pixel, so a negative one lies in the leading guard.
            fail(target, call,
                 depth_ < 8     ? "byte of a packed surface changed"
                 : wholeSurface ? "byte of a surface only read changed"
                                : "byte outside the clip rectangle changed",
                 long(i) - long(lead_));
        }
    };
    const std::size_t rows = lead_ + std::size_t(pitch_) * std::size_t(h_);
    same(0, lead_);
    same(rows, blockSize_);
    // Byte offsets within a row: x 5 and width 10 at 3 bytes give 15 and 45. Packed canvases never
    // use them, as they are compared whole.
    const std::size_t left = std::size_t(clip_.x) * bpp_, right = (std::size_t(clip_.x) + clip_.w) * bpp_;
    for (int y = 0; y < h_; ++y) {
        const std::size_t row = lead_ + std::size_t(y) * std::size_t(pitch_);
        // An empty clip rectangle may lie anywhere, even past the surface.
        if (!wholeSurface && clip_.w != 0 && clip_.h != 0 && y >= clip_.y && y < clip_.y + clip_.h) {
            same(row, row + left);
            same(row + right, row + std::size_t(pitch_));
        } else {
            same(row, row + std::size_t(pitch_));
        }
    }
}

} // namespace pgfuzz
