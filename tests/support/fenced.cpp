// SPDX-License-Identifier: Zlib
#include "fenced.h"

#include "lockcheck.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace pgtest {

// Puts the rows at the very end of a writable block between two inaccessible pages. A write past
// the last row's pitch faults at once, while one shortly before the first row lands in random
// filling, where unchangedOutsideClip() finds it against the snapshot.
FencedSurface::FencedSurface(const Format &fmt, int w, int h, int slack, uint64_t seed, bool mustLock)
    : w_(w), h_(h), bpp_((fmt.bits + 7) / 8), packed_(fmt.bits < 8)
{
    // Packed rows take as few bytes as SDL gives them.
    pitch_ = (w * fmt.bits + 7) / 8 + slack;
    bytes_ = std::size_t(pitch_) * std::size_t(h);
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    // A must-lock surface gets a second block of the same size directly in front of its rows,
    // starting at pixels_ - bytes_.
    const std::size_t needed = mustLock ? 2 * bytes_ : bytes_;
    // Protection works on whole pages, so the size is rounded up: with 4096-byte pages, 10 rows of
    // 46 bytes need 460, giving a body of 4096, a mapping of 12288 and pixels_ 3636 bytes into the
    // body.
    const std::size_t body = (needed + page - 1) / page * page;
    mapSize_ = body + 2 * page;
    void *m = mmap(nullptr, mapSize_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED)
        throw std::runtime_error("mmap failed");
    map_ = static_cast<unsigned char *>(m);
    if (mprotect(map_ + page, body, PROT_READ | PROT_WRITE) != 0)
        throw std::runtime_error("mprotect failed");
    body_ = map_ + page;
    bodySize_ = body;
    pixels_ = body_ + body - bytes_;
    Rng rng(seed);
    // The palette below continues this random stream, so its colours depend on the body size as
    // well as the seed.
    for (std::size_t i = 0; i < bodySize_; ++i)
        body_[i] = rng.u8();
    surface_ = SDL_CreateRGBSurfaceFrom(pixels_, w, h, fmt.bits, pitch_, fmt.rmask, fmt.gmask,
                                        fmt.bmask, fmt.amask);
    if (surface_ == nullptr)
        throw std::runtime_error(std::string("SDL_CreateRGBSurfaceFrom: ") + SDL_GetError());
    if (fmt.bits <= 8) {
        SDL_Color colors[256];
        for (SDL_Color &c : colors)
            c = SDL_Color{rng.u8(), rng.u8(), rng.u8(), 0};
        SDL_SetColors(surface_, colors, 0, 256);
    }
    trapBytes_ = mustLock ? bytes_ : 0;
    if (mustLock && !requireLock(surface_, pixels_, pixels_ - bytes_))
        throw std::runtime_error("too many must-lock surfaces at once");
    // Comes last, so that the baseline holds whatever the set-up left in the body.
    snapshot();
}

FencedSurface::~FencedSurface()
{
    // SDL does not own pixels handed to SDL_CreateRGBSurfaceFrom, so the mapping is released
    // separately, after the surface that points into it.
    if (surface_ != nullptr) {
        forgetLock(surface_);
        SDL_FreeSurface(surface_);
    }
    if (map_ != nullptr)
        munmap(map_, mapSize_);
}

int FencedSurface::lockDepth() const { return pgtest::lockDepth(surface_); }

std::vector<unsigned char> FencedSurface::bytes() const
{
    return std::vector<unsigned char>(pixels_ - trapBytes_, pixels_ + bytes_);
}

// Takes what bytes() returned, the must-lock block included; a vector of another size is ignored.
// The snapshot stays as it was.
void FencedSurface::restore(const std::vector<unsigned char> &bytes)
{
    if (bytes.size() == trapBytes_ + bytes_)
        std::memcpy(pixels_ - trapBytes_, bytes.data(), bytes.size());
}

void FencedSurface::snapshot() { snap_.assign(body_, body_ + bodySize_); }

::testing::AssertionResult FencedSurface::unchangedOutsideClip() const
{
    const SDL_Rect &r = surface_->clip_rect;
    const std::size_t lead = std::size_t(pixels_ - body_);
    // Whole ranges first: the bytes before the rows, and per row what lies
    // outside the clip rectangle. Only a difference is looked at bytewise.
    auto same = [&](std::size_t from, std::size_t to) {
        return from >= to || std::memcmp(body_ + from, snap_.data() + from, to - from) == 0;
    };
    bool clean = same(0, lead);
    const bool empty = r.w == 0 || r.h == 0 || packed_;
    // Byte range of the clip within a row: at 4 bytes a pixel, x = 2 and w = 3 give 8 to 20, so
    // bytes 8 to 19 may differ.
    const std::size_t left = std::size_t(r.x) * std::size_t(bpp_);
    const std::size_t right = (std::size_t(r.x) + r.w) * std::size_t(bpp_);
    for (int y = 0; clean && y < h_; ++y) {
        const std::size_t row = lead + std::size_t(y) * std::size_t(pitch_);
        if (!empty && r.x >= 0 && right <= std::size_t(pitch_) && y >= r.y && y < r.y + r.h)
            clean = same(row, row + left) && same(row + right, row + std::size_t(pitch_));
        else
            clean = same(row, row + std::size_t(pitch_));
    }
    if (clean)
        return ::testing::AssertionSuccess();
    for (std::size_t j = 0; j < bodySize_; ++j) {
        if (body_[j] == snap_[j])
            continue;
        // Must precede the subtraction below, which would wrap for an unsigned j smaller than
        // lead.
        if (j < lead)
            return ::testing::AssertionFailure() << "byte " << lead - j << " before the first row changed";
        const std::size_t i = j - lead;
        const long y = long(i / std::size_t(pitch_)), col = long(i % std::size_t(pitch_));
        // Tested before the column becomes a pixel: with 10 pixels of 4 bytes and a pitch of 46,
        // columns 40 to 45 are slack.
        if (col >= long(w_) * bpp_)
            return ::testing::AssertionFailure() << "slack byte " << col << " of row " << y << " changed";
        const long x = col / bpp_;
        if (x < r.x || x >= long(r.x) + r.w || y < r.y || y >= long(r.y) + r.h)
            return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") outside the clip changed";
    }
    return ::testing::AssertionSuccess();
}

} // namespace pgtest
