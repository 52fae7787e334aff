// SPDX-License-Identifier: Zlib
// The fast paths of the 32-bit zoom and rotation against their reference
// loops: random sources and targets of any small size (one pixel wide or
// high included, so any steps up and down on each axis), every 32-bit mask
// layout, rows with slack and at any byte alignment, mirrored or not,
// nearest and smooth, at the reference level and at every level this CPU
// has. The whole target buffer (pixels, row slack and guard bytes) must be
// equal, and the source unchanged; sources end where their memory ends. Case n is seeded with n;
// PELGRA_FASTPATH_CASE=n runs just that case.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fastpath_harness.h"
#include "transform/rotate_p.h"
#include "transform/zoom_p.h"
#include "pelgra_transform.h"

using namespace pgtest;
using pelgra::PathLevel;

namespace {

const Format &wideFormat(long n)
{
    static const char *const names[] = {"argb8888", "rgba8888", "xrgb8888"};
    return formatNamed(names[n % 3]);
}

struct TransformCase {
    int sw = 1, sh = 1, dw = 1, dh = 1;
    std::function<int(SDL_Surface *, SDL_Surface *)> call;
    std::string what;
};

// Random sizes up to the limits given; each side is 1 one time in eight.
TransformCase sized(Rng &rng, int sw, int sh, int dw, int dh)
{
    const auto side = [&rng](int max) { return rng.range(0, 7) == 0 ? 1 : rng.range(1, max); };
    TransformCase s;
    s.sw = side(sw);
    s.sh = side(sh);
    s.dw = side(dw);
    s.dh = side(dh);
    return s;
}

// A source whose last pixel is the last byte of its allocation, so that
// the sanitizer sees any read past the source, with random bytes, slack
// between rows and a start at any byte alignment.
class TightSource {
public:
    TightSource(const Format &fmt, int w, int h, int slack, int misalign, Rng &rng)
        : bytes_(std::size_t(misalign) + std::size_t(w * 4 + slack) * std::size_t(h - 1) + std::size_t(w) * 4)
    {
        for (std::size_t i = 0; i < bytes_.size(); i += 8) {
            const uint64_t v = rng.next();
            std::memcpy(&bytes_[i], &v, bytes_.size() - i < 8 ? bytes_.size() - i : 8);
        }
        pristine_ = bytes_;
        surface_ = SDL_CreateRGBSurfaceFrom(bytes_.data() + misalign, w, h, 32, w * 4 + slack, fmt.rmask, fmt.gmask,
                                            fmt.bmask, fmt.amask);
    }
    ~TightSource() { SDL_FreeSurface(surface_); }
    TightSource(const TightSource &) = delete;
    TightSource &operator=(const TightSource &) = delete;

    SDL_Surface *get() const { return surface_; }
    bool unchanged() const { return bytes_ == pristine_; }

private:
    std::vector<Uint8> bytes_, pristine_;
    SDL_Surface *surface_ = nullptr;
};

// Runs `cases` cases, each made by make from its generator.
void runCases(const char *salt, const std::function<TransformCase(Rng &)> &make, long cases = kCases)
{
    const std::vector<PathLevel> levels = fastLevels();
    forEachCase(salt, cases, [&](long n, Rng &rng) {
        const TransformCase s = make(rng);
        const Format &fmt = wideFormat(n);
        TightSource src(fmt, s.sw, s.sh, rng.range(0, 2) == 0 ? 0 : rng.range(1, 9), rng.range(0, 7), rng);
        Canvas dst(fmt, s.dw, s.dh, rng.range(0, 2) == 0 ? 0 : rng.range(1, 9), rng.range(0, 7), rng);
        dst.reset();
        int expected;
        {
            LevelScope scope(PathLevel::Reference);
            expected = s.call(src.get(), dst.get());
        }
        const std::vector<Uint8> reference = dst.bytes();
        for (PathLevel level : levels) {
            dst.reset();
            int got;
            {
                LevelScope scope(level);
                got = s.call(src.get(), dst.get());
            }
            std::string diff = dst.whereDiffers(reference);
            if (diff.empty() && got != expected)
                diff = "result differs";
            if (diff.empty() && !src.unchanged())
                diff = "the source changed";
            if (!diff.empty()) {
                ADD_FAILURE() << salt << " case " << n << " at level " << int(level) << ": " << fmt.name << " "
                              << s.sw << "x" << s.sh << " to " << s.dw << "x" << s.dh << ", " << s.what << ": "
                              << diff;
                return false;
            }
        }
        return true;
    });
}

TransformCase zoomCase(Rng &rng, int smooth)
{
    TransformCase s = sized(rng, 40, 12, 48, 12);
    const int flipX = rng.range(0, 1), flipY = rng.range(0, 1);
    s.call = [=](SDL_Surface *src, SDL_Surface *dst) { return zoomSurfaceRGBA(src, dst, flipX, flipY, smooth); };
    s.what = "flip " + std::to_string(flipX) + std::to_string(flipY);
    return s;
}

// Steps of a turn by any angle at a zoom of 0.3 to 3, now and then exact
// quarter turns, or (one time in sixteen) any 32-bit values, whose
// positions wrap; centres on the target's centre or anywhere near it.
TransformCase rotateCase(Rng &rng, int smooth)
{
    TransformCase s = sized(rng, 40, 40, 48, 10);
    int32_t sinStep, cosStep;
    if (rng.range(0, 15) == 0) {
        sinStep = int32_t(rng.u32());
        cosStep = int32_t(rng.u32());
    } else {
        const double angle = rng.range(0, 7) == 0 ? 90.0 * rng.range(0, 3) : rng.range(0, 359999) / 1000.0;
        const double zoom = rng.range(300, 3000) / 1000.0;
        const double rad = angle * 3.14159265358979323846 / 180;
        sinStep = int32_t(65536 * std::sin(rad) / zoom);
        cosStep = int32_t(65536 * std::cos(rad) / zoom);
    }
    const bool centred = rng.range(0, 1) == 0;
    const int cx = centred ? s.dw / 2 : rng.range(-s.dw, 2 * s.dw);
    const int cy = centred ? s.dh / 2 : rng.range(-s.dh, 2 * s.dh);
    const int flipX = rng.range(0, 1), flipY = rng.range(0, 1);
    s.call = [=](SDL_Surface *src, SDL_Surface *dst) {
        transformSurfaceRGBA(src, dst, cx, cy, sinStep, cosStep, flipX, flipY, smooth);
        return 0;
    };
    std::ostringstream os;
    os << "centre (" << cx << ", " << cy << "), sin " << sinStep << " cos " << cosStep << ", flip " << flipX << flipY;
    s.what = os.str();
    return s;
}

} // namespace

TEST(ZoomFastPath, NearestMatchesTheReference)
{
    runCases("zoom nearest", [](Rng &rng) { return zoomCase(rng, 0); });
}

TEST(ZoomFastPath, SmoothMatchesTheReference)
{
    runCases("zoom smooth", [](Rng &rng) { return zoomCase(rng, 1); });
}

TEST(RotateFastPath, NearestMatchesTheReference)
{
    runCases("rotate nearest", [](Rng &rng) { return rotateCase(rng, 0); });
}

TEST(RotateFastPath, SmoothMatchesTheReference)
{
    runCases("rotate smooth", [](Rng &rng) { return rotateCase(rng, 1); });
}

// Targets wider than the band the interpolating zoom keeps its rows in, so
// that bands meet (and, mirrored, meet in reverse order).
TEST(ZoomFastPath, WideTargetsMatchTheReference)
{
    struct Wide {
        int sw, dw;
    };
    const Wide wides[] = {{2, 1025}, {300, 2048}, {3000, 2500}, {1500, 1100}, {40, 3071}};
    long n = 0;
    for (const Wide &w : wides)
        for (int smooth : {0, 1})
            for (int flip : {0, 1, 2, 3}) {
                const long id = n++;
                runCases(("zoom wide " + std::to_string(id)).c_str(), [&](Rng &) {
                    TransformCase s;
                    s.sw = w.sw;
                    s.sh = 3;
                    s.dw = w.dw;
                    s.dh = 4;
                    s.call = [=](SDL_Surface *src, SDL_Surface *dst) {
                        return zoomSurfaceRGBA(src, dst, flip & 1, flip >> 1, smooth);
                    };
                    s.what = "smooth " + std::to_string(smooth) + " flip " + std::to_string(flip);
                    return s;
                }, 3);
            }
}

// A 32-bit surface over its own bytes, with slack after each row.
struct Image {
    Image(int w, int h, int slack, Rng &rng) : pitch(w * 4 + slack), bytes(std::size_t(pitch) * std::size_t(h) + 8)
    {
        for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8) {
            const uint64_t v = rng.next();
            std::memcpy(&bytes[i], &v, 8);
        }
        surface = SDL_CreateRGBSurfaceFrom(bytes.data(), w, h, 32, pitch, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
    }
    ~Image() { SDL_FreeSurface(surface); }
    Image(const Image &) = delete;
    Image &operator=(const Image &) = delete;
    int pitch;
    std::vector<Uint8> bytes;
    SDL_Surface *surface = nullptr;
};

// The results of make at the reference level and at the CPU's best must
// hold the same pixels.
void expectSameResults(const std::function<SDL_Surface *()> &make, const std::string &what)
{
    SDL_Surface *a, *b;
    {
        LevelScope scope(PathLevel::Reference);
        a = make();
    }
    b = make();
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    ASSERT_EQ(a->w, b->w);
    ASSERT_EQ(a->h, b->h);
    for (int y = 0; y < a->h; ++y)
        ASSERT_EQ(0, std::memcmp(static_cast<Uint8 *>(a->pixels) + y * a->pitch,
                                 static_cast<Uint8 *>(b->pixels) + y * b->pitch, std::size_t(a->w) * 4))
            << what << " row " << y;
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
}

// Through the whole operation, where the target is made by the zoom: the
// row copies of an enlargement and the mirrored forms.
TEST(ZoomFastPath, WholeZoomsMatchTheReference)
{
    Rng rng(7);
    Image src(37, 23, 1, rng);
    for (double zx : {2.0, -2.0, 0.5, 3.3, -0.7})
        for (double zy : {2.0, 1.0, -3.0, 0.4})
            for (int smooth : {0, 1})
                expectSameResults([&] { return zoomSurface(src.surface, zx, zy, smooth); },
                                  std::to_string(zx) + " " + std::to_string(zy) + " " + std::to_string(smooth));
}

// The same through the rotation: the corners the turn leaves unwritten keep
// what SDL_CreateRGBSurface gave them, on both paths.
TEST(RotateFastPath, WholeRotationsMatchTheReference)
{
    Rng rng(8);
    Image src(61, 35, 3, rng);
    for (double angle : {30.0, -45.0, 90.0, 137.5, 200.0})
        for (double zoom : {1.0, -1.0, 2.5, 0.4})
            for (int smooth : {0, 1})
                expectSameResults([&] { return rotozoomSurface(src.surface, angle, zoom, smooth); },
                                  std::to_string(angle) + " " + std::to_string(zoom) + " " + std::to_string(smooth));
}

// Each zoom and rotation takes its fast path where it serves: the
// interpolating zoom's bands for sources 2 to 16384 pixels wide, the
// rotation's row kernels for sources whose byte offsets fit 32 bits.
TEST(TransformFastPath, PathsServeTheirCalls)
{
#if PELGRA_X86_SIMD
    using namespace pelgra;
    Rng rng(9);
    Image narrow(1, 4, 0, rng), wide(40, 4, 0, rng), target(80, 8, 0, rng);
    // A column table of a 2x enlargement of a source w wide, as
    // zoomSurfaceRGBA lays it out.
    const auto columns = [](int sw, int dw) {
        std::vector<int> t(std::size_t(dw) + 1, 0);
        const int step = int(65536.0 * (sw - 1) / dw);
        for (std::size_t i = 1; i < t.size(); ++i)
            t[i] = (t[i - 1] & 0xFFFF) + step;
        return t;
    };
    std::vector<int> tx = columns(40, 80), ty(9, 0x8000), txNarrow = columns(1, 80);
    const Mapping m(40, 4, 80, 8, 40, 4, 30000, 50000);
    // Rows that overlap (pitch below the row's bytes) cannot be addressed
    // by the kernels' offsets; the choice reads no pixel.
    // Made with a whole row's pitch and narrowed afterwards: some SDL 1.2s
    // refuse to make a surface whose pitch is below its row.
    SDL_Surface *overlapping = SDL_CreateRGBSurfaceFrom(wide.bytes.data(), 40, 4, 32, 160, 0xFF, 0xFF00, 0xFF0000, 0);
    ASSERT_NE(nullptr, overlapping);
    overlapping->pitch = 100;
    for (int level = 0; level <= int(cpuPathLevel()); ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const PathLevel l = PathLevel(level);
        const ZoomFn nearest[] = {zoom_nearest, zoom_nearest_rows, zoom_nearest_rows, zoom_nearest_avx2};
        const ZoomFn smooth[] = {zoom_smooth, zoom_smooth_rows, zoom_smooth_sse2, zoom_smooth_avx2};
        EXPECT_EQ(nearest[level], choosePath(kZoomNearestPaths, Formats::Any, l, wide.surface, target.surface,
                                             tx.data(), ty.data(), false, true));
        EXPECT_EQ(smooth[level], choosePath(kZoomSmoothPaths, Formats::Any, l, wide.surface, target.surface, tx.data(),
                                            ty.data(), true, false));
        EXPECT_EQ(level == 0 ? zoom_smooth : zoom_smooth_rows,
                  choosePath(kZoomSmoothPaths, Formats::Any, l, narrow.surface, target.surface, txNarrow.data(),
                             ty.data(), false, false));
        const RotateNearestFn turnNearest[] = {rotate_nearest, rotate_nearest, rotate_nearest, rotate_nearest_avx2};
        const RotateSmoothFn turnSmooth[] = {rotate_smooth, rotate_smooth, rotate_smooth_sse2, rotate_smooth_avx2};
        EXPECT_EQ(turnNearest[level],
                  choosePath(kRotateNearestPaths, Formats::Any, l, wide.surface, target.surface, m, true, false));
        EXPECT_EQ(turnSmooth[level], choosePath(kRotateSmoothPaths, Formats::Any, l, wide.surface, target.surface, m));
        EXPECT_EQ(rotate_nearest,
                  choosePath(kRotateNearestPaths, Formats::Any, l, overlapping, target.surface, m, false, false));
        EXPECT_EQ(rotate_smooth, choosePath(kRotateSmoothPaths, Formats::Any, l, overlapping, target.surface, m));
    }
    SDL_FreeSurface(overlapping);
#else
    GTEST_SKIP() << "the expectations name the x86 kernels";
#endif
}
