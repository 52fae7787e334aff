// SPDX-License-Identifier: Zlib
// Choice and preparation of the convolution and Sobel fast paths: a row
// kernel per instruction set, for planes of bytes (step 1) and of 32-bit
// pixels (step 4); other planes, and coefficients that cannot be negated
// for a negative divisor, take the reference alone.
#include "core/dispatch_p.h"
#include "filters/convolve_simd_p.h"

namespace pelgra {
namespace {

int32_t convolve_row_none(const ConvolveRow &) { return 0; }
int32_t sobel_row_none(const SobelRow &) { return 0; }

inline constexpr PathRow<ConvolveRowFn> kConvolvePaths[] = {
#if PELGRA_X86_SIMD
    {Formats::Any, PathLevel::Avx2, convolve_row_avx2},
    {Formats::Any, PathLevel::Sse2, convolve_row_sse2},
#endif
    {Formats::Any, PathLevel::Reference, convolve_row_none},
};
static_assert(endsWithReference(kConvolvePaths));

inline constexpr PathRow<SobelRowFn> kSobelPaths[] = {
#if PELGRA_X86_SIMD
    {Formats::Any, PathLevel::Avx2, sobel_row_avx2},
    {Formats::Any, PathLevel::Sse2, sobel_row_sse2},
#endif
    {Formats::Any, PathLevel::Reference, sobel_row_none},
};
static_assert(endsWithReference(kSobelPaths));

// The bytes of a pixel that are channels, as a mask of a 32-bit word in
// memory order; false for planes the kernels do not take.
bool keepMask(const BytePlane &p, uint32_t &keep)
{
    if (p.step == 1) {
        keep = ~0u;
        return true;
    }
    if (p.step != 4)
        return false;
    uint8_t bytes[4] = {0, 0, 0, 0};
    for (int c = 0; c < p.channels; ++c)
        bytes[p.offset[c]] = 0xFF;
    keep = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    return true;
}

int32_t clamp32(int64_t v) { return int32_t(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v); }

} // namespace

void prepareConvolveFast(const BytePlane &dst, const Convolution &k, ConvolveFast &fast)
{
    fast.fn = nullptr;
    ConvolveRow &r = fast.row;
    if (!keepMask(dst, r.keep))
        return;
    const bool negate = k.divisor < 0;
    for (int i = 0; i < k.kw * k.kh; ++i)
        if (negate && k.kernel[i] == INT16_MIN)
            return;
    r.step = dst.step;
    r.kw = k.kw;
    r.kh = k.kh;
    r.left = (k.kw - 1) / 2;
    for (int j = 0; j < k.kh; ++j)
        for (int q = 0; 2 * q < k.kw; ++q) {
            const int c0 = k.kernel[j * k.kw + 2 * q], c1 = 2 * q + 1 < k.kw ? k.kernel[j * k.kw + 2 * q + 1] : 0;
            const int n0 = negate ? -c0 : c0, n1 = negate ? -c1 : c1;
            r.pairs[j][q] = int32_t(uint32_t(uint16_t(n0)) | uint32_t(uint16_t(n1)) << 16);
        }
    int32_t magnitude = 0;
    bool negative = false;
    for (int i = 0; i < k.kw * k.kh; ++i) {
        const int c = negate ? -k.kernel[i] : k.kernel[i];
        r.taps[i] = int16_t(c);
        magnitude += c < 0 ? -c : c;
        negative = negative || c < 0;
    }
    r.lanes = magnitude <= 128                ? ConvolveRow::Lanes::Signed16
              : !negative && magnitude <= 257 ? ConvolveRow::Lanes::Unsigned16
                                              : ConvolveRow::Lanes::Wide;
    const int64_t d = negate ? -int64_t(k.divisor) : k.divisor;
    r.half = int32_t(d / 2);
    r.shift = -1;
    for (int s = 0; s < 32; ++s)
        if (d == int64_t(1) << s)
            r.shift = s;
    r.divisor = double(d);
    r.low = clamp32(-int64_t(k.bias));
    r.high = clamp32(255 - int64_t(k.bias));
    r.bias = k.bias;
    fast.fn = choosePath(kConvolvePaths, Formats::Any, activePathLevel());
    if (fast.fn == convolve_row_none)
        fast.fn = nullptr;
}

void prepareSobelFast(const BytePlane &dst, SobelFast &fast)
{
    fast.fn = nullptr;
    if (!keepMask(dst, fast.row.keep))
        return;
    fast.row.step = dst.step;
    fast.fn = choosePath(kSobelPaths, Formats::Any, activePathLevel());
    if (fast.fn == sobel_row_none)
        fast.fn = nullptr;
}

} // namespace pelgra
