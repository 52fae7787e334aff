// SPDX-License-Identifier: Zlib
#include "surfaces.h"

#include "lockcheck.h"

#include <cstring>
#include <sstream>
#include <stdexcept>

namespace pgtest {

// Supplies the drawing tests with reproducible input and with surfaces whose every byte can be
// compared. A TestSurface lays its rows between two guard areas in one buffer, hands the rows to
// SDL, and keeps a second copy of the whole buffer as the snapshot. Pixel access and the checks
// work on that buffer directly, so they need no lock even when SDL's view of the rows is hidden.
// The usual order is to set up pixels and clip, take a snapshot, draw, then ask what changed.
int16_t Rng::hostile16(int32_t edgeA, int32_t edgeB)
{
    if (next() & 1)
        return int16_t(uint16_t(u32()));
    const int32_t picks[] = {-32768, -32767, -1, 0, 1, edgeA - 1, edgeA, edgeA + 1,
                             edgeB - 1, edgeB, edgeB + 1, 32766, 32767};
    // The cast wraps edges beyond the Sint16 range: an edge of 40000 becomes -25536.
    return int16_t(picks[next() % (sizeof picks / sizeof picks[0])]);
}

const std::vector<Format> &allFormats()
{
    static const std::vector<Format> formats = {
        {"pal8", 8, 0, 0, 0, 0},
        {"rgb565", 16, 0xF800, 0x07E0, 0x001F, 0},
        {"argb1555", 16, 0x7C00, 0x03E0, 0x001F, 0x8000},
        {"rgba4444", 16, 0xF000, 0x0F00, 0x00F0, 0x000F},
        {"rgb888", 24, 0xFF0000, 0x00FF00, 0x0000FF, 0},
        {"bgr888", 24, 0x0000FF, 0x00FF00, 0xFF0000, 0},
        {"argb8888", 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
        {"rgba8888", 32, 0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF},
        {"xrgb8888", 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0},
    };
    return formats;
}

const std::vector<Format> &packedFormats()
{
    // Those the SDL at hand makes packed (sdl12-compat has no 2-bit ones).
    static const std::vector<Format> formats = [] {
        const Format all[] = {{"pal1", 1, 0, 0, 0, 0}, {"pal2", 2, 0, 0, 0, 0}, {"pal4", 4, 0, 0, 0, 0}};
        std::vector<Format> made;
        unsigned char row[4] = {};
        for (const Format &f : all) {
            // Eight pixels of n bits fill exactly n bytes, so the depth also serves as the pitch,
            // and 4 bytes of storage cover the deepest of the three.
            SDL_Surface *s = SDL_CreateRGBSurfaceFrom(row, 8, 1, f.bits, f.bits, 0, 0, 0, 0);
            // The depth is compared too, so a surface made with another depth doesn't count as
            // support.
            if (s != nullptr && s->format->BitsPerPixel == f.bits)
                made.push_back(f);
            if (s != nullptr)
                SDL_FreeSurface(s);
        }
        return made;
    }();
    return formats;
}

// The reference points into a static list and stays valid for the rest of the program. An unknown
// name throws.
const Format &formatNamed(const std::string &name)
{
    for (const Format &f : allFormats())
        if (name == f.name)
            return f;
    for (const Format &f : packedFormats())
        if (name == f.name)
            return f;
    throw std::invalid_argument("unknown format " + name);
}

// Bits are rounded up to whole bytes: 16 gives 2, and a 1-bit format still gets 1.
TestSurface::TestSurface(const Format &fmt, int w, int h, uint64_t seed, SurfaceOptions opt)
    : w_(w), h_(h), bpp_((fmt.bits + 7) / 8)
{
    // Ten 24-bit pixels with slack 3 make a pitch of 33; with four rows the buffer is 64 + 132 +
    // 64 = 260 bytes.
    pitch_ = w * bpp_ + opt.slack;
    buffer_.assign(std::size_t(kGuard) + std::size_t(pitch_) * h + kGuard, 0);
    Rng rng(seed);
    if (opt.randomFill)
        for (Uint8 &b : buffer_)
            b = rng.u8();
    // SDL borrows this memory and doesn't free it, so buffer_ must keep its size and place for as
    // long as the surface lives.
    rows_ = buffer_.data() + kGuard;
    surface_ = SDL_CreateRGBSurfaceFrom(rows_, w, h, fmt.bits, pitch_, fmt.rmask, fmt.gmask,
                                        fmt.bmask, fmt.amask);
    if (surface_ == nullptr)
        throw std::runtime_error(std::string("SDL_CreateRGBSurfaceFrom: ") + SDL_GetError());
    // The palette continues the same random sequence, so a given seed and options always give the
    // same colours.
    if (fmt.bits == 8) {
        SDL_Color colors[256];
        for (SDL_Color &c : colors) {
            c.r = rng.u8();
            c.g = rng.u8();
            c.b = rng.u8();
            c.unused = 0;
        }
        SDL_SetColors(surface_, colors, 0, 256);
    }
    // The trap is the start of the buffer, which puts unlocked writes in the leading guard, 64
    // bytes before the rows.
    if (opt.mustLock && !requireLock(surface_, rows_, buffer_.data()))
        throw std::runtime_error("too many must-lock surfaces at once");
    snapshot();
}

TestSurface::~TestSurface()
{
    if (surface_ != nullptr) {
        // Must come before the free, since it writes to the surface.
        forgetLock(surface_);
        SDL_FreeSurface(surface_);
    }
}

int TestSurface::lockDepth() const { return pgtest::lockDepth(surface_); }

void TestSurface::setClip(int x, int y, int w, int h)
{
    SDL_Rect r;
    r.x = Sint16(x);
    r.y = Sint16(y);
    r.w = Uint16(w);
    r.h = Uint16(h);
    SDL_SetClipRect(surface_, &r);
}

// Writes the fields directly, so the clip may reach past the surface or lie wholly outside it,
// which SDL_SetClipRect would cut down.
void TestSurface::setClipRaw(Sint16 x, Sint16 y, Uint16 w, Uint16 h)
{
    surface_->clip_rect.x = x;
    surface_->clip_rect.y = y;
    surface_->clip_rect.w = w;
    surface_->clip_rect.h = h;
}

// Bytes 0x34, 0x12 of a 16-bit pixel give 0x1234. Coordinates are not checked, so they must lie
// inside the surface.
Uint32 TestSurface::pixel(int x, int y) const
{
    const Uint8 *p = row(y) + std::ptrdiff_t(x) * bpp_;
    Uint32 v = 0;
    for (int i = 0; i < bpp_; ++i)
        v |= Uint32(p[i]) << (8 * i);
    return v;
}

void TestSurface::setPixel(int x, int y, Uint32 v)
{
    Uint8 *p = row(y) + std::ptrdiff_t(x) * bpp_;
    // Bits of v above the pixel's size are dropped.
    for (int i = 0; i < bpp_; ++i)
        p[i] = Uint8(v >> (8 * i));
}

void TestSurface::fillPixels(Uint32 v)
{
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            setPixel(x, y, v);
}

void TestSurface::snapshot() { snap_ = buffer_; }

// Looks at pixel bytes only; changes in guards or slack don't appear here.
std::vector<std::pair<int, int>> TestSurface::changedPixels() const
{
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const std::size_t off = std::size_t(kGuard) + std::size_t(y) * pitch_ + std::size_t(x) * bpp_;
            if (std::memcmp(&buffer_[off], &snap_[off], bpp_) != 0)
                out.emplace_back(x, y);
        }
    return out;
}

::testing::AssertionResult TestSurface::unchangedOutside(const SDL_Rect &r) const
{
    const long x0 = r.x, y0 = r.y, x1 = long(r.x) + r.w, y1 = long(r.y) + r.h;
    for (std::size_t i = 0; i < buffer_.size(); ++i) {
        if (buffer_[i] == snap_[i])
            continue;
        // Offsets are counted from the first row, so the leading guard is negative. With 10 pixels
        // of 3 bytes and a pitch of 33, offset 40 is row 1, byte 7, pixel 2, while offset 64 is
        // row 1, byte 31, which is slack because pixels end at byte 30.
        const long rel = long(i) - kGuard;
        if (rel < 0 || rel >= long(pitch_) * h_)
            return ::testing::AssertionFailure() << "guard byte " << rel << " changed";
        const long y = rel / pitch_, col = rel % pitch_;
        if (col >= long(w_) * bpp_)
            return ::testing::AssertionFailure() << "slack byte " << col << " of row " << y << " changed";
        const long x = col / bpp_;
        if (x < x0 || x >= x1 || y < y0 || y >= y1)
            return ::testing::AssertionFailure()
                   << "pixel (" << x << ", " << y << ") outside the rectangle (" << r.x << ", " << r.y
                   << ", " << r.w << ", " << r.h << ") changed";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult TestSurface::unchanged() const
{
    if (buffer_ == snap_)
        return ::testing::AssertionSuccess();
    // An empty list in this message means that only guard or slack bytes changed.
    return ::testing::AssertionFailure() << "changed pixels: " << describe(changedPixels());
}

Uint32 mapRGBA(SDL_Surface *s, Uint8 r, Uint8 g, Uint8 b, Uint8 a)
{
    return SDL_MapRGBA(s->format, r, g, b, a);
}

// The value of pixel (x, y) ends up at index y * w + x.
std::vector<Uint32> pixelsOf(const TestSurface &s)
{
    std::vector<Uint32> v;
    for (int y = 0; y < s.h(); ++y)
        for (int x = 0; x < s.w(); ++x)
            v.push_back(s.pixel(x, y));
    return v;
}

std::string describe(const std::vector<std::pair<int, int>> &pixels)
{
    std::ostringstream os;
    for (const auto &p : pixels)
        os << "(" << p.first << "," << p.second << ") ";
    return os.str();
}

::testing::AssertionResult samePixels(const TestSurface &a, const TestSurface &b)
{
    // Runs over the size of a, so b must be at least as large. Raw values are compared, not
    // colours, so both need the same format.
    for (int y = 0; y < a.h(); ++y)
        for (int x = 0; x < a.w(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") differs: " << std::hex
                                                     << a.pixel(x, y) << " vs " << b.pixel(x, y);
    return ::testing::AssertionSuccess();
}

void randomVertices(Rng &rng, const SDL_Rect &clip, int w, int h, int n, bool wild, std::vector<Sint16> &vx,
                    std::vector<Sint16> &vy)
{
    vx.clear();
    vy.clear();
    for (int k = 0; k < n; ++k) {
        // One decision covers both coordinates of a vertex. When wild is set, the range() draw is
        // skipped, so the same seed gives a different sequence than without it.
        const bool hostile = wild || rng.range(0, 2) == 0;
        // The second edge is one past the clip's last column. Ordinary vertices may lie up to 10
        // pixels outside the surface, so they cross its borders too.
        vx.push_back(hostile ? rng.hostile16(clip.x, clip.x + clip.w) : int16_t(rng.range(-10, w + 10)));
        vy.push_back(hostile ? rng.hostile16(clip.y, clip.y + clip.h) : int16_t(rng.range(-10, h + 10)));
    }
}

} // namespace pgtest
