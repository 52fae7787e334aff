// SPDX-License-Identifier: Zlib
// The separable scalers' row kernels written over a vector type V, for the
// kernel files of each instruction set, each of which defines its V in an
// unnamed namespace (so every instantiation belongs to that file, compiled
// for its instruction set). scale_simd_p.h says why each step is exact.
//
// V provides, for kPixels pixels (4 bytes each) a step:
//   I load(p)                      kPixels pixels from p
//   void gather(acc, a, b, w)      acc[0..3] += the 32-bit products of the
//                                  bytes of a and b with the weight pair w,
//                                  pixel by pixel, channel by channel
//   void storeT(t, acc, box)       the sums (reduced unless box) as 16-bit t,
//                                  in pixel order
//   int32_t across(a, x)           outputs of the horizontal pass from x on,
//                                  returns the next x
#ifndef PELGRA_TRANSFORM_SCALE_KERNELS_P_H
#define PELGRA_TRANSFORM_SCALE_KERNELS_P_H

#include "transform/scale_simd_p.h"

namespace pelgra {
namespace scaling {

inline int32_t weightPair(int32_t a, int32_t b) { return int32_t(uint32_t(uint16_t(a)) | uint32_t(uint16_t(b)) << 16); }

template <class V>
int32_t scaleDown(const ScaleDown &d)
{
    using I = typename V::I;
    int32_t x = 0;
    for (; x + V::kPixels <= d.n; x += V::kPixels) {
        I acc[4] = {V::zero(), V::zero(), V::zero(), V::zero()};
        for (int32_t k = 0; k < d.taps; k += 2) {
            const bool pair = k + 1 < d.taps;
            const I a = V::load(d.rows[k] + std::ptrdiff_t(x) * 4);
            const I b = pair ? V::load(d.rows[k + 1] + std::ptrdiff_t(x) * 4) : a;
            V::gather(acc, a, b, weightPair(d.weights[k], pair ? d.weights[k + 1] : 0));
        }
        V::storeT(d.t + std::ptrdiff_t(x) * 4, acc, d.box);
    }
    return x;
}

template <class V>
int32_t scaleAcross(const ScaleAcross &a)
{
    return V::across(a, 0);
}

} // namespace scaling
} // namespace pelgra

#endif
