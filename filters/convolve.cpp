// SPDX-License-Identifier: Zlib
// Convolution and Sobel edges of byte images and of the byte channels of
// surfaces: the window pass (the reference path) and the entry points.
#include <cstdlib>
#include <cstring>

#include "filters/convolve_simd_p.h"
#include "pelgra_image.h"

namespace pelgra {
namespace {

inline int32_t clampIndex(int32_t i, int32_t size) { return i < 0 ? 0 : i >= size ? size - 1 : i; }

// The source rows under a window, and where element (x, c) of them is.
struct WindowRows {
    const Uint8 *row[kMaxKernelSide];
    int step;

    int32_t at(int j, int32_t x, int offset) const { return row[j][std::ptrdiff_t(x) * step + offset]; }
};

// The fast path's run of `count` interior columns from x on, written from
// out on; how many it did.
template <class Fast>
int32_t runFast(Fast &fast, const WindowRows &r, int rows, Uint8 *out, int32_t x, int32_t count)
{
    if (fast.fn == nullptr)
        return 0;
    for (int j = 0; j < rows; ++j)
        fast.row.rows[j] = r.row[j];
    fast.row.out = out;
    fast.row.from = x;
    fast.row.count = count;
    return fast.fn(fast.row);
}

struct ConvolutionRule {
    const Convolution &k;
    ConvolveFast fast;

    int left() const { return (k.kw - 1) / 2; }
    int right() const { return k.kw - 1 - left(); }
    int top() const { return (k.kh - 1) / 2; }
    int rows() const { return k.kh; }

    int32_t fastRun(const WindowRows &r, Uint8 *out, int32_t x, int32_t count)
    {
        return runFast(fast, r, k.kh, out, x, count);
    }

    Uint8 operator()(const WindowRows &r, int32_t x, int32_t w, int offset) const
    {
        // At most 81 products of 255 and 32768 in magnitude: far inside 32 bits.
        int32_t sum = 0;
        const int32_t x0 = x - left();
        if (x0 >= 0 && x0 + k.kw <= w) {
            for (int j = 0; j < k.kh; ++j)
                for (int i = 0; i < k.kw; ++i)
                    sum += int32_t(k.kernel[j * k.kw + i]) * r.at(j, x0 + i, offset);
        } else {
            for (int j = 0; j < k.kh; ++j)
                for (int i = 0; i < k.kw; ++i)
                    sum += int32_t(k.kernel[j * k.kw + i]) * r.at(j, clampIndex(x0 + i, w), offset);
        }
        return saturate(roundedQuotient(sum, k.divisor) + k.bias);
    }
};

struct SobelRule {
    SobelFast fast;

    int left() const { return 1; }
    int right() const { return 1; }
    int top() const { return 1; }
    int rows() const { return 3; }

    int32_t fastRun(const WindowRows &r, Uint8 *out, int32_t x, int32_t count)
    {
        return runFast(fast, r, 3, out, x, count);
    }

    Uint8 operator()(const WindowRows &r, int32_t x, int32_t w, int offset) const
    {
        const int32_t l = clampIndex(x - 1, w), m = x, rt = clampIndex(x + 1, w);
        const int32_t gx = (r.at(0, rt, offset) + 2 * r.at(1, rt, offset) + r.at(2, rt, offset)) -
                           (r.at(0, l, offset) + 2 * r.at(1, l, offset) + r.at(2, l, offset));
        const int32_t gy = (r.at(2, l, offset) + 2 * r.at(2, m, offset) + r.at(2, rt, offset)) -
                           (r.at(0, l, offset) + 2 * r.at(0, m, offset) + r.at(0, rt, offset));
        const int32_t g = (gx < 0 ? -gx : gx) + (gy < 0 ? -gy : gy);
        return Uint8(g > 255 ? 255 : g);
    }
};

// Scratch of an in-place pass: copies of the `saved` source rows above the
// current one that its window still reads (the ring keeps row r in slot
// r % saved), and the output row being assembled.
class InPlaceRows {
public:
    InPlaceRows() = default;
    InPlaceRows(const InPlaceRows &) = delete;
    InPlaceRows &operator=(const InPlaceRows &) = delete;
    ~InPlaceRows() { std::free(block_); }

    bool allocate(int saved, std::size_t rowBytes, std::size_t outBytes)
    {
        saved_ = saved;
        rowBytes_ = rowBytes;
        block_ = static_cast<Uint8 *>(std::malloc(std::size_t(saved) * rowBytes + outBytes + 1));
        return block_ != nullptr;
    }
    Uint8 *slot(int32_t row) const { return block_ + std::size_t(row % saved_) * rowBytes_; }
    Uint8 *out() const { return block_ + std::size_t(saved_) * rowBytes_; }

private:
    Uint8 *block_ = nullptr;
    int saved_ = 0;
    std::size_t rowBytes_ = 0;
};

template <class Rule>
int runWindows(const BytePlane &src, const BytePlane &dst, const Window &win, Rule &rule, bool inPlace)
{
    if (win.x0 >= win.x1 || win.y0 >= win.y1)
        return 0;
    const int top = rule.top();
    const std::size_t rowBytes = std::size_t(win.w) * std::size_t(src.step);
    const std::size_t outBytes = std::size_t(win.x1 - win.x0) * std::size_t(dst.step);
    InPlaceRows scratch;
    // A row above the current one is needed only by a window reaching up.
    if (inPlace && !scratch.allocate(top > 0 ? top : 1, rowBytes, outBytes))
        return -1;

    WindowRows rows;
    rows.step = src.step;
    for (int32_t y = win.y0; y < win.y1; ++y) {
        for (int j = 0; j < rule.rows(); ++j) {
            const int32_t r = clampIndex(y - top + j, win.h);
            rows.row[j] = inPlace && r >= win.y0 && r < y ? scratch.slot(r) : src.base + std::ptrdiff_t(r) * src.pitch;
        }
        Uint8 *target = dst.base + std::ptrdiff_t(y) * dst.pitch + std::ptrdiff_t(win.x0) * dst.step;
        // In place the row is assembled aside, over a copy of the bytes no
        // channel covers, and stored once its source row is saved.
        Uint8 *out = inPlace ? scratch.out() : target;
        if (inPlace)
            std::memcpy(out, target, outBytes);
        // Columns whose windows need no clamping may go to the fast path.
        const int32_t a = win.x0 > rule.left() ? win.x0 : rule.left();
        const int32_t b = win.x1 < win.w - rule.right() ? win.x1 : win.w - rule.right();
        const int32_t done = a < b ? rule.fastRun(rows, out + std::ptrdiff_t(a - win.x0) * dst.step, a, b - a) : 0;
        for (int32_t x = win.x0; x < win.x1; ++x) {
            if (x == a && done > 0)
                x += done;
            if (x >= win.x1)
                break;
            for (int c = 0; c < dst.channels; ++c)
                out[std::ptrdiff_t(x - win.x0) * dst.step + dst.offset[c]] = rule(rows, x, win.w, src.offset[c]);
        }
        if (inPlace) {
            if (top > 0)
                std::memcpy(scratch.slot(y), src.base + std::ptrdiff_t(y) * src.pitch, rowBytes);
            std::memcpy(target, out, outBytes);
        }
    }
    return 0;
}

// ---- Argument checks -------------------------------------------------------

bool kernelValid(const Sint16 *kernel, int kw, int kh, int divisor)
{
    return kernel != nullptr && kw >= 1 && kw <= kMaxKernelSide && kh >= 1 && kh <= kMaxKernelSide && divisor != 0;
}

bool rangesOverlap(const void *a, const void *b, std::size_t bytesA, std::size_t bytesB)
{
    const uintptr_t pa = reinterpret_cast<uintptr_t>(a), pb = reinterpret_cast<uintptr_t>(b);
    return pa < pb + bytesB && pb < pa + bytesA;
}

// A packed width x height byte image, or nothing (-1) / nothing to do (0).
int bufferPlanes(const unsigned char *src, unsigned char *dst, int width, int height, BytePlane &in, BytePlane &out,
                 Window &win, bool &inPlace)
{
    if (src == nullptr || dst == nullptr || width < 0 || height < 0 ||
        uint64_t(width) * uint64_t(height) > SIZE_MAX)
        return -1;
    const std::size_t bytes = std::size_t(width) * std::size_t(height);
    inPlace = src == dst;
    if (!inPlace && rangesOverlap(src, dst, bytes, bytes))
        return -1;
    in = BytePlane{const_cast<Uint8 *>(src), width, 1, 1, {0, 0, 0, 0}};
    out = BytePlane{dst, width, 1, 1, {0, 0, 0, 0}};
    win = Window{width, height, 0, 0, width, height};
    return 0;
}

// The byte of the pixel that holds a mask of 8 bits on a byte boundary, or
// -1 for any other mask.
int maskByte(Uint32 mask, int bytes)
{
    for (int k = 0; k < bytes; ++k)
        if (mask == Uint32(0xFF) << (8 * k))
            return SDL_BYTEORDER == SDL_LIL_ENDIAN ? k : bytes - 1 - k;
    return -1;
}

// The byte channels of a 24- or 32-bit format; false for any other format.
bool byteChannels(const SDL_PixelFormat *f, BytePlane &plane)
{
    const int bytes = f->BytesPerPixel;
    if ((bytes != 3 && bytes != 4) || f->BitsPerPixel != 8 * bytes)
        return false;
    plane.step = bytes;
    plane.channels = 0;
    const Uint32 masks[4] = {f->Rmask, f->Gmask, f->Bmask, f->Amask};
    for (const Uint32 mask : masks) {
        if (mask == 0)
            continue;
        const int at = maskByte(mask, bytes);
        if (at < 0)
            return false;
        bool seen = false;
        for (int c = 0; c < plane.channels; ++c)
            seen = seen || plane.offset[c] == at;
        if (!seen)
            plane.offset[plane.channels++] = at;
    }
    return plane.channels > 0;
}

bool sameFormat(const SDL_PixelFormat *a, const SDL_PixelFormat *b)
{
    return a->BitsPerPixel == b->BitsPerPixel && a->BytesPerPixel == b->BytesPerPixel && a->Rmask == b->Rmask &&
           a->Gmask == b->Gmask && a->Bmask == b->Bmask && a->Amask == b->Amask;
}

// Holds the locks of a surface call: each surface once, and only when
// SDL_MUSTLOCK says so.
class SurfaceLocks {
public:
    SurfaceLocks() = default;
    SurfaceLocks(const SurfaceLocks &) = delete;
    SurfaceLocks &operator=(const SurfaceLocks &) = delete;
    ~SurfaceLocks()
    {
        for (int i = 0; i < count_; ++i)
            SDL_UnlockSurface(held_[i]);
    }
    bool lock(SDL_Surface *s)
    {
        for (int i = 0; i < count_; ++i)
            if (held_[i] == s)
                return true;
        if (!SDL_MUSTLOCK(s))
            return true;
        if (SDL_LockSurface(s) < 0)
            return false;
        held_[count_++] = s;
        return true;
    }

private:
    SDL_Surface *held_[2] = {nullptr, nullptr};
    int count_ = 0;
};

// Runs a window filter over the byte channels of two surfaces.
template <class Run>
int surfacePass(SDL_Surface *src, SDL_Surface *dst, Run run)
{
    if (src == nullptr || dst == nullptr || src->w != dst->w || src->h != dst->h || src->w < 0 || src->h < 0 ||
        !sameFormat(src->format, dst->format))
        return -1;
    BytePlane in{}, out{};
    if (!byteChannels(src->format, in))
        return -1;
    out = in;
    // The clip rectangle may have been set by hand, past the surface.
    const SDL_Rect &c = dst->clip_rect;
    Window win{src->w, src->h, clampIndex(c.x, src->w + 1), clampIndex(c.y, src->h + 1), 0, 0};
    win.x1 = clampIndex(int32_t(c.x) + c.w, src->w + 1);
    win.y1 = clampIndex(int32_t(c.y) + c.h, src->h + 1);
    if (win.x0 >= win.x1 || win.y0 >= win.y1)
        return 0;
    SurfaceLocks locks;
    if (!locks.lock(src) || !locks.lock(dst))
        return -1;
    in.base = static_cast<Uint8 *>(src->pixels);
    in.pitch = src->pitch;
    out.base = static_cast<Uint8 *>(dst->pixels);
    out.pitch = dst->pitch;
    if (in.base == nullptr || out.base == nullptr)
        return -1;
    const std::size_t bytes = std::size_t(src->w) * std::size_t(in.step);
    const std::size_t rows = std::size_t(src->h - 1) * src->pitch + bytes;
    const std::size_t rowsOut = std::size_t(dst->h - 1) * dst->pitch + bytes;
    const bool inPlace = in.base == out.base && in.pitch == out.pitch;
    if (!inPlace && rangesOverlap(in.base, out.base, rows, rowsOut))
        return -1;
    return run(in, out, win, inPlace);
}

} // namespace

int convolvePlane(const BytePlane &src, const BytePlane &dst, const Window &win, const Convolution &k, bool inPlace)
{
    ConvolutionRule rule{k, {}};
    prepareConvolveFast(dst, k, rule.fast);
    return runWindows(src, dst, win, rule, inPlace);
}

int sobelPlane(const BytePlane &src, const BytePlane &dst, const Window &win, bool inPlace)
{
    SobelRule rule{};
    prepareSobelFast(dst, rule.fast);
    return runWindows(src, dst, win, rule, inPlace);
}

} // namespace pelgra

using namespace pelgra;

extern "C" {

int pelgra_convolve(const unsigned char *src, unsigned char *dst, int width, int height, const Sint16 *kernel, int kw,
                    int kh, int divisor, int bias) noexcept
{
    BytePlane in, out;
    Window win;
    bool inPlace;
    if (!kernelValid(kernel, kw, kh, divisor) || bufferPlanes(src, dst, width, height, in, out, win, inPlace) != 0)
        return -1;
    return convolvePlane(in, out, win, Convolution{kernel, kw, kh, divisor, bias}, inPlace);
}

int pelgra_sobel(const unsigned char *src, unsigned char *dst, int width, int height) noexcept
{
    BytePlane in, out;
    Window win;
    bool inPlace;
    if (bufferPlanes(src, dst, width, height, in, out, win, inPlace) != 0)
        return -1;
    return sobelPlane(in, out, win, inPlace);
}

int pelgra_convolve_surface(SDL_Surface *src, SDL_Surface *dst, const Sint16 *kernel, int kw, int kh, int divisor,
                            int bias) noexcept
{
    if (!kernelValid(kernel, kw, kh, divisor))
        return -1;
    const Convolution k{kernel, kw, kh, divisor, bias};
    return surfacePass(src, dst, [&k](const BytePlane &in, const BytePlane &out, const Window &win, bool inPlace) {
        return convolvePlane(in, out, win, k, inPlace);
    });
}

int pelgra_sobel_surface(SDL_Surface *src, SDL_Surface *dst) noexcept
{
    return surfacePass(src, dst, [](const BytePlane &in, const BytePlane &out, const Window &win, bool inPlace) {
        return sobelPlane(in, out, win, inPlace);
    });
}

} // extern "C"
