// SPDX-License-Identifier: Zlib
// Sines computed by a fixed polynomial, so that weights and matrices built
// from them have the same bits on every system (the C library's sin may
// differ in its last bit from one system to another).
#ifndef PELGRA_TRANSFORM_TRIG_P_H
#define PELGRA_TRANSFORM_TRIG_P_H

namespace pelgra {

// sin(pi x) for |x| below 2^52, within 1e-13 of the true value, exactly 0
// at whole x.
double sinPi(double x);

} // namespace pelgra

#endif
