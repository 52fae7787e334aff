// SPDX-License-Identifier: Zlib
// The convolution and Sobel row kernels written over a vector type V, for
// the kernel files of each instruction set. Each file defines its V in an
// unnamed namespace, so every instantiation belongs to that file, compiled
// for its instruction set. convolve_simd_p.h says why each step is exact.
//
// V provides, for kOut output bytes a step:
//   I widen(p)           kOut bytes from p as 16-bit lanes, in order
//   I pairLo(a, b), pairHi(a, b)  16-bit lanes of a and b interleaved, the
//                        first and the second half of the outputs
//   I madd(a, b), add32, sub16, add16, sll16, sra16, mul16 (the low 16
//                        bits of each product), max16, zero, splat16, splat32
//   I quotient(n, d)     floor(n / d) per 32-bit lane, d in double
//   I sra32, min32, max32
//   I narrow32(lo, hi)   32-bit lanes of both halves as saturated bytes
//   I narrow16(v)        16-bit lanes as saturated bytes
//   void store(p, v, keep, masked)  kOut bytes, only the keep bytes when
//                        masked
#ifndef PELGRA_FILTERS_CONVOLVE_KERNELS_P_H
#define PELGRA_FILTERS_CONVOLVE_KERNELS_P_H

#include "filters/convolve_simd_p.h"

namespace pelgra {
namespace convolution {

template <class V>
typename V::I finishConvolution(typename V::I sum, const ConvolveRow &r)
{
    const typename V::I n = V::add32(sum, V::splat32(r.half));
    const typename V::I q = r.shift >= 0 ? V::sra32(n, r.shift) : V::quotient(n, r.divisor);
    return V::add32(V::min32(V::max32(q, V::splat32(r.low)), V::splat32(r.high)), V::splat32(r.bias));
}

// A kernel small enough for 16-bit sums: one product a tap, then the sums
// widened (with their signs, when signed) in the order the pairs of the
// wide form take. KW and KH, when not 0, fix the kernel's size for the
// compiler, which then keeps every broadcast coefficient in a register.
template <class V, int KW, int KH>
int32_t convolveRowNarrow(const ConvolveRow &r)
{
    const bool signedSums = r.lanes == ConvolveRow::Lanes::Signed16;
    using I = typename V::I;
    const int kw = KW != 0 ? KW : r.kw, kh = KH != 0 ? KH : r.kh;
    const std::ptrdiff_t step = r.step;
    const int32_t total = r.count * r.step, whole = total - total % V::kOut;
    const I keep = V::splat32(int32_t(r.keep));
    const bool masked = r.keep != ~0u;
    I taps[kMaxKernelSide * kMaxKernelSide];
    for (int i = 0; i < kw * kh; ++i)
        taps[i] = V::splat16(r.taps[i]);
    const uint8_t *rows[kMaxKernelSide];
    for (int j = 0; j < kh; ++j)
        rows[j] = r.rows[j] + (std::ptrdiff_t(r.from) - r.left) * step;
    for (int32_t b = 0; b < whole; b += V::kOut) {
        I sum = V::zero();
        for (int j = 0; j < kh; ++j)
            for (int i = 0; i < kw; ++i)
                sum = V::add16(sum, V::mul16(V::widen(rows[j] + b + i * step), taps[j * kw + i]));
        const I sign = signedSums ? V::sra16(sum, 15) : V::zero();
        V::store(r.out + b,
                 V::narrow32(finishConvolution<V>(V::pairLo(sum, sign), r), finishConvolution<V>(V::pairHi(sum, sign), r)),
                 keep, masked);
    }
    return whole / r.step;
}

template <class V>
int32_t convolveRow(const ConvolveRow &r)
{
    if (r.lanes != ConvolveRow::Lanes::Wide)
        return r.kw == 3 && r.kh == 3 ? convolveRowNarrow<V, 3, 3>(r)
               : r.kw == 5 && r.kh == 5 ? convolveRowNarrow<V, 5, 5>(r)
                                        : convolveRowNarrow<V, 0, 0>(r);
    using I = typename V::I;
    const std::ptrdiff_t step = r.step;
    const int32_t total = r.count * r.step, whole = total - total % V::kOut;
    const I keep = V::splat32(int32_t(r.keep));
    const bool masked = r.keep != ~0u;
    const int full = r.kw / 2;
    for (int32_t b = 0; b < whole; b += V::kOut) {
        I lo = V::zero(), hi = V::zero();
        for (int j = 0; j < r.kh; ++j) {
            // The window's first column: `left` elements before the output.
            const uint8_t *p = r.rows[j] + (std::ptrdiff_t(r.from) - r.left) * step + b;
            for (int q = 0; q < full; ++q) {
                const I a = V::widen(p + 2 * q * step), c = V::widen(p + (2 * q + 1) * step);
                const I coefficients = V::splat32(r.pairs[j][q]);
                lo = V::add32(lo, V::madd(V::pairLo(a, c), coefficients));
                hi = V::add32(hi, V::madd(V::pairHi(a, c), coefficients));
            }
            if (r.kw % 2 != 0) {
                const I a = V::widen(p + (r.kw - 1) * step);
                const I coefficients = V::splat32(r.pairs[j][full]);
                lo = V::add32(lo, V::madd(V::pairLo(a, V::zero()), coefficients));
                hi = V::add32(hi, V::madd(V::pairHi(a, V::zero()), coefficients));
            }
        }
        V::store(r.out + b, V::narrow32(finishConvolution<V>(lo, r), finishConvolution<V>(hi, r)), keep, masked);
    }
    return whole / r.step;
}

template <class V>
int32_t sobelRow(const SobelRow &r)
{
    using I = typename V::I;
    const std::ptrdiff_t step = r.step;
    const int32_t total = r.count * r.step, whole = total - total % V::kOut;
    const I keep = V::splat32(int32_t(r.keep));
    const bool masked = r.keep != ~0u;
    for (int32_t b = 0; b < whole; b += V::kOut) {
        I left[3], middle[3], right[3];
        for (int j = 0; j < 3; ++j) {
            const uint8_t *p = r.rows[j] + std::ptrdiff_t(r.from) * step + b;
            left[j] = V::widen(p - step);
            middle[j] = V::widen(p);
            right[j] = V::widen(p + step);
        }
        const I gx = V::sub16(V::add16(V::add16(right[0], V::sll16(right[1], 1)), right[2]),
                              V::add16(V::add16(left[0], V::sll16(left[1], 1)), left[2]));
        const I gy = V::sub16(V::add16(V::add16(left[2], V::sll16(middle[2], 1)), right[2]),
                              V::add16(V::add16(left[0], V::sll16(middle[0], 1)), right[0]));
        const I g = V::add16(V::max16(gx, V::sub16(V::zero(), gx)), V::max16(gy, V::sub16(V::zero(), gy)));
        V::store(r.out + b, V::narrow16(g), keep, masked);
    }
    return whole / r.step;
}

} // namespace convolution
} // namespace pelgra

#endif
