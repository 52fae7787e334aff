// SPDX-License-Identifier: Zlib
// The sampling fast path of pelgra_transform (affine_simd_p.h), and the
// choice of its kernel.
#include <cmath>
#include <cstring>

#include "core/dispatch_p.h"
#include "transform/affine_simd_p.h"

namespace pelgra {
namespace {

// Samples a run of target pixels one by one in plain C++ and picks the kernel for a source format.
// A kernel returns how many pixels it did from the start, and affinePixels can go on from that
// index, so its positions, clamping and rounding have to stay equal to those of the AVX2 kernel.
// loadAt holds each neighbour within the part, which repeats the edge pixels. The kernel that does
// nothing is only a marker, which affineRowPath turns into null.
inline uint32_t loadAt(const AffineRow &r, int32_t i, int32_t j)
{
    i = i < r.x0 ? r.x0 : i >= r.x1 ? r.x1 - 1 : i;
    j = j < r.y0 ? r.y0 : j >= r.y1 ? r.y1 - 1 : j;
    uint32_t v;
    std::memcpy(&v, r.src + std::ptrdiff_t(j) * r.pitch + std::ptrdiff_t(i) * 4, 4);
    return v;
}

} // namespace

void affinePixels(const AffineRow &r, int32_t from)
{
    for (int32_t k = from; k < r.n; ++k) {
        const double px = double(r.first + k) + 0.5;
        const double su = std::floor((r.du * px + r.ru) * 256.0), sv = std::floor((r.dv * px + r.rv) * 256.0);
        // Tested on the doubles, before the casts below: NaN fails here, and a value too large for
        // int32_t would be undefined to convert.
        const bool inside = su >= r.U0 && su < r.U1 && sv >= r.V0 && sv < r.V1;
        r.cover[k] = inside ? 255 : 0;
        if (!inside) {
            r.pixels[k] = 0;
            continue;
        }
        const int32_t U = int32_t(su), V = int32_t(sv);
        if (!r.bilinear) {
            r.pixels[k] = loadAt(r, r.ox + (U >> 8), r.oy + (V >> 8));
            continue;
        }
        // Pixel centres lie at 128, so half a pixel comes off. U = 100 gives s = -28, hence i = ox
        // - 1 and fx = 228: the left pixel weighs 28, the right one 228.
        const int32_t s = U - 128, t = V - 128;
        const int32_t i = r.ox + (s >> 8), j = r.oy + (t >> 8);
        const uint32_t fx = uint32_t(s & 255), fy = uint32_t(t & 255);
        const uint32_t c00 = loadAt(r, i, j), c01 = loadAt(r, i + 1, j), c10 = loadAt(r, i, j + 1),
                       c11 = loadAt(r, i + 1, j + 1);
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const uint32_t t0 = (c00 >> shift & 255) * (256 - fx) + (c01 >> shift & 255) * fx;
            const uint32_t t1 = (c10 >> shift & 255) * (256 - fx) + (c11 >> shift & 255) * fx;
            // At most (65280 * 256 + 32768) >> 16 = 255, so no byte spills into the next.
            out |= ((t0 * (256 - fy) + t1 * fy + 32768) >> 16) << shift;
        }
        r.pixels[k] = out;
    }
}

int32_t affine_row_scalar(const AffineRow &r)
{
    affinePixels(r, 0);
    return r.n;
}

namespace {

int32_t affine_row_none(const AffineRow &) { return 0; }

inline constexpr PathRow<AffineRowFn> kAffinePaths[] = {
#if PELGRA_X86_SIMD
    {Formats::Bytes32, PathLevel::Avx2, affine_row_avx2},
#endif
    {Formats::Bytes32, PathLevel::Scalar, affine_row_scalar},
    {Formats::Any, PathLevel::Reference, affine_row_none},
};
static_assert(endsWithReference(kAffinePaths));

} // namespace

AffineRowFn affineRowPath(const SDL_PixelFormat *src)
{
    const AffineRowFn fn = choosePath(kAffinePaths, formatsOf(src), activePathLevel());
    return fn == affine_row_none ? nullptr : fn;
}

} // namespace pelgra
