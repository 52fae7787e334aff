// SPDX-License-Identifier: Zlib
// Convolution and Sobel edges: random kernels, divisors and biases against
// a direct per-pixel reference (exact rounding, edges repeated), in place
// and beside, the worked values, the byte channels of surfaces, and every
// refusal writing nothing.
#include <climits>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "interpose.h"
#include "pelgra_image.h"
#include "surfaces.h"

using namespace pgtest;

namespace {

using Bytes = std::vector<Uint8>;

// One plane of bytes stored row by row without padding, so px must hold w * h of them.
struct Image {
    int w, h;
    Bytes px;
    // Reads with the edges repeated: a coordinate outside the image is moved to the nearest row or
    // column. With w = 9, x = -2 reads column 0 and x = 9 reads column 8. The image must not be
    // empty.
    int at(int x, int y) const
    {
        x = x < 0 ? 0 : x >= w ? w - 1 : x;
        y = y < 0 ? 0 : y >= h ? h - 1 : y;
        return px[std::size_t(y) * std::size_t(w) + std::size_t(x)];
    }
};

Image randomImage(Rng &rng, int w, int h)
{
    Image img{w, h, Bytes(std::size_t(w) * std::size_t(h))};
    // Runs of equal bytes as well as noise, so that flat areas occur.
    for (Uint8 &b : img.px)
        b = rng.range(0, 3) == 0 ? img.px[0] : rng.u8();
    return img;
}

// Weights the neighbourhood of x, y without mirroring the kernel, so k[0] belongs to the upper
// left neighbour. The offset (kw - 1) / 2 is 1 for a width of 3 and 0 for a width of 2, where the
// window covers x and x + 1.
int64_t kernelSum(const Image &img, int x, int y, const Sint16 *k, int kw, int kh)
{
    int64_t sum = 0;
    for (int j = 0; j < kh; ++j)
        for (int i = 0; i < kw; ++i)
            sum += int64_t(k[j * kw + i]) * img.at(x + i - (kw - 1) / 2, y + j - (kh - 1) / 2);
    return sum;
}

// Rounds towards minus infinity, where the built-in division truncates towards zero: -3 / 2 gives
// -((3 + 1) / 2) = -2. It holds for b > 0 only, so callers have to make the divisor positive
// first.
int64_t floorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Takes 64 bits because a bias near INT_MAX has already been added by the time the value is
// clamped.
Uint8 clampByte(int64_t v) { return Uint8(v < 0 ? 0 : v > 255 ? 255 : v); }

// sum / d rounded half up is floor((2 sum + d) / 2d) for d > 0.
Bytes convolveRef(const Image &img, const Sint16 *k, int kw, int kh, int d, int bias)
{
    Bytes out;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            // Both are 64 bits wide: negating a divisor of INT_MIN does not fit in an int, and
            // neither does twice a large sum plus a divisor near INT_MAX.
            int64_t s = kernelSum(img, x, y, k, kw, kh), n = d;
            // Moving the sign to the sum keeps the quotient and gives floorDiv the positive
            // divisor it needs. A sum of -1 over -2 becomes 1 over 2 and rounds to 1.
            if (n < 0) {
                s = -s;
                n = -n;
            }
            // A sum of 5 over 2 gives floor(12 / 4) = 3, and -1 over 2 gives floor(0 / 4) = 0, so
            // halves go up on both sides of zero. The bias is added after rounding and the clamp
            // comes last.
            out.push_back(clampByte(floorDiv(2 * s + n, 2 * n) + bias));
        }
    return out;
}

// The right column minus the left one, with the middle row counted twice.
const Sint16 kSobelX[9] = {-1, 0, 1, -2, 0, 2, -1, 0, 1};
// The same weights turned on their side: the lower row minus the upper one.
const Sint16 kSobelY[9] = {-1, -2, -1, 0, 0, 0, 1, 2, 1};

// The edge strength is the sum of the two absolute gradients, not the root of their squares.
// Either gradient can reach 4 * 255 = 1020, so the sum is kept wide until it is clamped.
Bytes sobelRef(const Image &img)
{
    Bytes out;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const int64_t gx = kernelSum(img, x, y, kSobelX, 3, 3), gy = kernelSum(img, x, y, kSobelY, 3, 3);
            out.push_back(clampByte((gx < 0 ? -gx : gx) + (gy < 0 ? -gy : gy)));
        }
    return out;
}

// A destination with guard bytes on both sides.
struct Fenced {
    // The guard size is used by the constructor, data(), inner() and guardsIntact(), which have to
    // agree on where the payload starts and ends.
    static constexpr std::size_t kGuard = 32;
    Bytes buf;
    // The payload is filled with 0x5A like the guards, until the test copies an image in or the
    // call under test writes it.
    explicit Fenced(std::size_t n) : buf(n + 2 * kGuard, 0x5A) {}
    Uint8 *data() { return buf.data() + kGuard; }
    // Returns a copy of the payload without the guards, ready to compare with a reference buffer.
    Bytes inner() const { return Bytes(buf.begin() + kGuard, buf.end() - kGuard); }
    bool guardsIntact() const
    {
        // Checks the front and the back guard in one pass, the back one counted from the last byte
        // inwards.
        for (std::size_t i = 0; i < kGuard; ++i)
            if (buf[i] != 0x5A || buf[buf.size() - 1 - i] != 0x5A)
                return false;
        return true;
    }
};

// Mixes the two ends of Sint16 and zero with moderate weights. The ends make the sums large, and
// -32768 has no positive counterpart in 16 bits.
Sint16 coefficient(Rng &rng)
{
    switch (rng.range(0, 9)) {
    case 0: return -32768;
    case 1: return 32767;
    case 2: return 0;
    default: return Sint16(rng.range(-300, 300));
    }
}

} // namespace

// Compares pelgra_convolve with convolveRef for the separate and the shared buffer. In place, a
// pixel already written must not feed its neighbours, which still need the source value.
TEST(Convolve, RandomKernelsMatchTheDirectSumBesideAndInPlace)
{
    Rng rng(2024);
    for (int n = 0; n < 400; ++n) {
        // Kernel sides cover 1 to 9, the sizes the function accepts. The image can be smaller than
        // the kernel, so one window may run over opposite edges at once.
        const int w = rng.range(1, 37), h = rng.range(1, 23), kw = rng.range(1, 9), kh = rng.range(1, 9);
        std::vector<Sint16> k(std::size_t(kw * kh));
        for (Sint16 &c : k)
            c = coefficient(rng);
        // One draw steers both divisor and bias, so an extreme divisor comes with a moderate bias
        // and an extreme bias with an ordinary divisor. The divisor never becomes 0, which is
        // refused.
        const int pick = rng.range(0, 7);
        const int d = pick == 0 ? INT_MIN : pick == 1 ? INT_MAX : pick == 2 ? rng.range(-9, -1) : rng.range(1, 2000);
        const int bias = pick == 3 ? INT_MIN : pick == 4 ? INT_MAX : rng.range(-300, 300);
        SCOPED_TRACE("case " + std::to_string(n) + ": " + std::to_string(w) + "x" + std::to_string(h) + " kernel " +
                     std::to_string(kw) + "x" + std::to_string(kh) + " / " + std::to_string(d) + " + " +
                     std::to_string(bias));
        const Image img = randomImage(rng, w, h);
        const Bytes expected = convolveRef(img, k.data(), kw, kh, d, bias);
        Fenced out(img.px.size());
        ASSERT_EQ(0, pelgra_convolve(img.px.data(), out.data(), w, h, k.data(), kw, kh, d, bias));
        ASSERT_EQ(expected, out.inner());
        ASSERT_TRUE(out.guardsIntact());
        Fenced same(img.px.size());
        // The image goes into the payload between the guards, so the call in place is also checked
        // for writes beyond either end.
        std::memcpy(same.data(), img.px.data(), img.px.size());
        ASSERT_EQ(0, pelgra_convolve(same.data(), same.data(), w, h, k.data(), kw, kh, d, bias));
        ASSERT_EQ(expected, same.inner());
        ASSERT_TRUE(same.guardsIntact());
    }
}

// Images go down to a single row or column. In one a pixel wide the left and right neighbours are
// the pixel itself, so the horizontal gradient is 0.
TEST(Convolve, SobelMatchesTheGradientSumBesideAndInPlace)
{
    Rng rng(88);
    for (int n = 0; n < 200; ++n) {
        const Image img = randomImage(rng, rng.range(1, 40), rng.range(1, 20));
        SCOPED_TRACE(std::to_string(img.w) + "x" + std::to_string(img.h));
        const Bytes expected = sobelRef(img);
        Fenced out(img.px.size());
        ASSERT_EQ(0, pelgra_sobel(img.px.data(), out.data(), img.w, img.h));
        ASSERT_EQ(expected, out.inner());
        ASSERT_TRUE(out.guardsIntact());
        Bytes same = img.px;
        ASSERT_EQ(0, pelgra_sobel(same.data(), same.data(), img.w, img.h));
        ASSERT_EQ(expected, same);
    }
}

TEST(Convolve, WorkedValues)
{
    // Rounding to nearest with halves up, for either sign of the divisor.
    const Bytes ramp = {0, 1, 2, 3, 4, 5, 250, 255};
    Bytes out(ramp.size());
    const Sint16 one = 1, minus = -1;
    // A 1 x 1 kernel leaves just the division: 1 / 2 rounds to 1, and 255 / 2 = 127.5 rounds to
    // 128.
    ASSERT_EQ(0, pelgra_convolve(ramp.data(), out.data(), 8, 1, &one, 1, 1, 2, 0));
    EXPECT_EQ((Bytes{0, 1, 1, 2, 2, 3, 125, 128}), out);
    // Minus one over minus two is the same half, so the result must match the call above,
    // including the way halves are rounded.
    ASSERT_EQ(0, pelgra_convolve(ramp.data(), out.data(), 8, 1, &minus, 1, 1, -2, 0));
    EXPECT_EQ((Bytes{0, 1, 1, 2, 2, 3, 125, 128}), out);
    // A negative result saturates at 0, a large one at 255.
    ASSERT_EQ(0, pelgra_convolve(ramp.data(), out.data(), 8, 1, &minus, 1, 1, 1, 3));
    EXPECT_EQ((Bytes{3, 2, 1, 0, 0, 0, 0, 0}), out);
    ASSERT_EQ(0, pelgra_convolve(ramp.data(), out.data(), 8, 1, &one, 1, 1, 1, 100));
    EXPECT_EQ((Bytes{100, 101, 102, 103, 104, 105, 255, 255}), out);

    // A 3 x 3 mean keeps a flat image flat; along a row [1 2 1] / 4 of a
    // step 0 | 100 gives 25 and 75 beside it, the edges repeating.
    Bytes flat(30, 77), blurred(30);
    const Sint16 mean[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    // The nine equal neighbours add up to 9 * 77, and dividing by 9 restores 77, at the borders
    // too because the edges repeat.
    ASSERT_EQ(0, pelgra_convolve(flat.data(), blurred.data(), 6, 5, mean, 3, 3, 9, 0));
    EXPECT_EQ(flat, blurred);
    const Bytes step = {0, 0, 0, 100, 100, 100};
    const Sint16 tent[3] = {1, 2, 1};
    Bytes soft(6);
    // At x = 2 the sum is 0 + 2 * 0 + 100, a quarter of which is 25; at x = 3 it is 0 + 200 + 100,
    // giving 75. At the last x the missing neighbour is another 100.
    ASSERT_EQ(0, pelgra_convolve(step.data(), soft.data(), 6, 1, tent, 3, 1, 4, 0));
    EXPECT_EQ((Bytes{0, 0, 25, 75, 100, 100}), soft);
    // An even kernel is centred at its left (upper) middle: [1 1] / 2 at x
    // averages x and x + 1.
    const Sint16 pair[2] = {1, 1};
    // At x = 2 the window holds 0 and 100, giving 50. A window centred to the right would put the
    // 50 at x = 3.
    ASSERT_EQ(0, pelgra_convolve(step.data(), soft.data(), 6, 1, pair, 2, 1, 2, 0));
    EXPECT_EQ((Bytes{0, 0, 50, 100, 100, 100}), soft);

    // Sobel of a vertical step of 100: 400 beside it, saturated; a
    // diagonal step gives |gx| + |gy| from both kernels.
    Bytes wall(8 * 3), edges(8 * 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 4; x < 8; ++x)
            wall[std::size_t(y * 8 + x)] = 100;
    // Columns 3 and 4 see the step: 100 * (1 + 2 + 1) = 400, stored as 255. Columns further away
    // have equal neighbours and give 0.
    ASSERT_EQ(0, pelgra_sobel(wall.data(), edges.data(), 8, 3));
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ((Bytes{0, 0, 0, 255, 255, 0, 0, 0}), Bytes(edges.begin() + y * 8, edges.begin() + y * 8 + 8));
    const Bytes corner = {0, 0, 0, 0, 0, 0, 0, 0, 20};
    Bytes g(9);
    // The centre sees the 20 once in both kernels, 20 + 20 = 40. Right of it the repeated edge
    // gives gx = 20 and gy = 40 + 20, so 80. In the corner both gradients are 60, which makes 120.
    ASSERT_EQ(0, pelgra_sobel(corner.data(), g.data(), 3, 3));
    EXPECT_EQ((Bytes{0, 0, 0, 0, 40, 80, 0, 80, 120}), g);
}

TEST(Convolve, RefusalsWriteNothing)
{
    Bytes img(64, 9), out(64, 0xEE);
    const Bytes before = out;
    // 81 ones are enough for the largest kernel, 9 x 9, which the empty image below passes.
    std::vector<Sint16> k(81, 1);
    struct Case {
        const char *name;
        const unsigned char *src;
        unsigned char *dst;
        int w, h;
        const Sint16 *kernel;
        int kw, kh, divisor;
    };
    // The rows break one rule each and keep the other arguments valid. The overlapping rows use 8
    // x 7 = 56 bytes, so the shifted image still ends within the 64 bytes of its buffer.
    const Case cases[] = {
        {"null source", nullptr, out.data(), 8, 8, k.data(), 3, 3, 9},
        {"null target", img.data(), nullptr, 8, 8, k.data(), 3, 3, 9},
        {"null kernel", img.data(), out.data(), 8, 8, nullptr, 3, 3, 9},
        {"negative width", img.data(), out.data(), -1, 8, k.data(), 3, 3, 9},
        {"negative height", img.data(), out.data(), 8, INT_MIN, k.data(), 3, 3, 9},
        {"kernel 0 wide", img.data(), out.data(), 8, 8, k.data(), 0, 3, 9},
        {"kernel 10 high", img.data(), out.data(), 8, 8, k.data(), 3, 10, 9},
        {"divisor 0", img.data(), out.data(), 8, 8, k.data(), 3, 3, 0},
        {"target inside the source", img.data(), img.data() + 1, 8, 7, k.data(), 3, 3, 9},
        {"source inside the target", out.data() + 3, out.data(), 8, 7, k.data(), 3, 3, 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(-1, pelgra_convolve(c.src, c.dst, c.w, c.h, c.kernel, c.kw, c.kh, c.divisor, 0));
        // Sobel takes no kernel and no divisor, so rows that are wrong in those alone would be
        // valid calls for it and are left out.
        if (c.kernel != nullptr && c.kw == 3 && c.kh == 3 && c.divisor != 0) {
            EXPECT_EQ(-1, pelgra_sobel(c.src, c.dst, c.w, c.h));
        }
        EXPECT_EQ(before, out);
        EXPECT_EQ(Bytes(64, 9), img);
    }
    // Nothing to do is no error.
    EXPECT_EQ(0, pelgra_convolve(img.data(), out.data(), 0, 8, k.data(), 9, 9, 1, 0));
    EXPECT_EQ(0, pelgra_sobel(img.data(), out.data(), 8, 0));
    EXPECT_EQ(before, out);

    // In place needs scratch rows; without them, nothing is written.
    InterposeScope scope;
    interpose.failAllocAt = 1;
    EXPECT_EQ(-1, pelgra_convolve(img.data(), img.data(), 8, 8, k.data(), 3, 3, 9, 0));
    EXPECT_EQ(Bytes(64, 9), img);
}

TEST(ConvolveSurface, EachByteChannelIsConvolvedOnItsOwn)
{
    // Five wide and three high with no symmetry, so swapped sides or a mirrored kernel would
    // change the result.
    const Sint16 kernel[15] = {1, -2, 3, 0, 1, 4, 4, 9, -1, 2, 0, 1, 3, 3, 1};
    for (const char *name : {"rgb888", "bgr888", "argb8888", "rgba8888", "xrgb8888"}) {
        SCOPED_TRACE(name);
        const Format &fmt = formatNamed(name);
        // same is built with the same format, size and last argument as src, because its result is
        // compared with a reference computed from the pixels of src.
        TestSurface src(fmt, 9, 7, 11, mustLock()), dst(fmt, 9, 7, 12), same(fmt, 9, 7, 11);
        src.get()->format->Amask = fmt.amask;
        ASSERT_EQ(0, pelgra_convolve_surface(src, dst, kernel, 5, 3, 17, -4));
        ASSERT_EQ(0, pelgra_convolve_surface(same, same, kernel, 5, 3, 17, -4));
        // The source is a surface that needs locking, so a count of 0 shows that the lock taken
        // was released again.
        EXPECT_EQ(0, src.get()->locked);
        EXPECT_TRUE(src.unchanged());
        EXPECT_TRUE(dst.unchangedOutside(SDL_Rect{0, 0, 9, 7}));
        const int bpp = src.bpp();
        // Bytes outside these masks, such as the unused one of xrgb8888, carry no channel.
        const Uint32 covered = fmt.rmask | fmt.gmask | fmt.bmask | fmt.amask;
        for (int b = 0; b < bpp; ++b) {
            // Collects byte b of the pixels into a plane of its own, so the reference for single
            // planes can be used on a surface.
            Image plane{9, 7, {}};
            for (int y = 0; y < 7; ++y)
                for (int x = 0; x < 9; ++x)
                    plane.px.push_back(src.row(y)[x * bpp + b]);
            const Bytes expected = convolveRef(plane, kernel, 5, 3, 17, -4);
            // Byte b in memory is matched with bits 8b to 8b + 7 of the masks, the order of a
            // little-endian pixel.
            const bool channel = (covered >> (8 * b) & 0xFF) != 0;
            for (int y = 0; y < 7; ++y)
                for (int x = 0; x < 9; ++x) {
                    // A byte without a channel is not convolved, so in the in-place surface it
                    // must still hold the source value.
                    const Uint8 want = channel ? expected[std::size_t(y * 9 + x)] : src.row(y)[x * bpp + b];
                    ASSERT_EQ(channel ? want : dst.row(y)[x * bpp + b], dst.row(y)[x * bpp + b]) << x << "," << y;
                    ASSERT_EQ(want, same.row(y)[x * bpp + b]) << "in place " << x << "," << y;
                }
        }
    }
}

TEST(ConvolveSurface, ClipRectangleAndSobel)
{
    const Format &fmt = formatNamed("argb8888");
    TestSurface src(fmt, 12, 10, 5), whole(fmt, 12, 10, 6), clipped(fmt, 12, 10, 7);
    // Cut to the 12 x 10 surface, this rectangle covers x from 0 to 5, since -3 + 9 = 6, and y
    // from 4 to 9. That is the 6 x 6 area checked below.
    clipped.setClipRaw(-3, 4, 9, 100);
    ASSERT_EQ(0, pelgra_sobel_surface(src, whole));
    // The clip limits what is written, not what is read: pixels at x = 5 still use column 6 of the
    // source, which is why they must equal those of the unclipped result.
    ASSERT_EQ(0, pelgra_sobel_surface(src, clipped));
    EXPECT_TRUE(clipped.unchangedOutside(SDL_Rect{0, 4, 6, 6}));
    for (int y = 4; y < 10; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(whole.pixel(x, y), clipped.pixel(x, y));
    for (int b = 0; b < 4; ++b) {
        Image plane{12, 10, {}};
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x)
                plane.px.push_back(src.row(y)[x * 4 + b]);
        // The unclipped result is checked against the reference for all four bytes, alpha
        // included, which also settles the clipped one compared with it above.
        const Bytes expected = sobelRef(plane);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x)
                ASSERT_EQ(expected[std::size_t(y * 12 + x)], whole.row(y)[x * 4 + b]);
    }
}

// Covers null surfaces, bad kernel arguments, different layouts or sizes, and formats whose
// channels are not whole bytes. The contents are compared once, after the calls have been made.
TEST(ConvolveSurface, RefusedSurfacesAreLeftAlone)
{
    const Sint16 k[9] = {0, 1, 0, 1, 4, 1, 0, 1, 0};
    TestSurface a(formatNamed("argb8888"), 6, 5, 1), b(formatNamed("argb8888"), 6, 5, 2),
        other(formatNamed("rgba8888"), 6, 5, 3), taller(formatNamed("argb8888"), 6, 6, 4),
        wide(formatNamed("rgb565"), 6, 5, 5), pal(formatNamed("pal8"), 6, 5, 6);
    EXPECT_EQ(-1, pelgra_convolve_surface(nullptr, b, k, 3, 3, 8, 0));
    EXPECT_EQ(-1, pelgra_convolve_surface(a, nullptr, k, 3, 3, 8, 0));
    EXPECT_EQ(-1, pelgra_convolve_surface(a, b, k, 3, 3, 0, 0));
    EXPECT_EQ(-1, pelgra_convolve_surface(a, b, nullptr, 3, 3, 8, 0));
    EXPECT_EQ(-1, pelgra_convolve_surface(a, other, k, 3, 3, 8, 0));
    EXPECT_EQ(-1, pelgra_sobel_surface(a, taller));
    // In rgb565 a channel does not fill a byte of its own, and in pal8 the byte is a palette
    // index, so gradients of raw bytes would mean nothing.
    EXPECT_EQ(-1, pelgra_sobel_surface(wide, wide));
    EXPECT_EQ(-1, pelgra_sobel_surface(pal, pal));
    // Two surfaces over overlapping pixels that are not the same image.
    SDL_Surface *shifted = SDL_CreateRGBSurfaceFrom(a.row(1), 6, 4, 32, a.pitch(), 0x00FF0000, 0x0000FF00, 0x000000FF,
                                                    0xFF000000);
    // head covers rows 0 to 3 of a and shifted rows 1 to 4, so they share three rows. Both borrow
    // the pixels of a, so a must outlive them, and freeing them leaves its pixels in place.
    SDL_Surface *head = SDL_CreateRGBSurfaceFrom(a.row(0), 6, 4, 32, a.pitch(), 0x00FF0000, 0x0000FF00, 0x000000FF,
                                                 0xFF000000);
    ASSERT_TRUE(shifted && head);
    EXPECT_EQ(-1, pelgra_sobel_surface(head, shifted));
    SDL_FreeSurface(shifted);
    SDL_FreeSurface(head);
    for (const TestSurface *s : {&a, &b, &other, &taller, &wide, &pal})
        EXPECT_TRUE(s->unchanged());

    TestSurface locked(formatNamed("rgb888"), 6, 5, 7, mustLock());
    InterposeScope scope;
    interpose.failLocks = 1;
    EXPECT_EQ(-1, pelgra_convolve_surface(a, locked, k, 3, 3, 8, 0));
    EXPECT_TRUE(locked.unchanged());
    EXPECT_EQ(0, locked.get()->locked);
}
