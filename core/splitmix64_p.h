// SPDX-License-Identifier: Zlib
// splitmix64, the generator of the tests, benchmarks and fuzzers: the same
// sequence on every compiler and standard library. Not used by the library.
#ifndef PELGRA_CORE_SPLITMIX64_P_H
#define PELGRA_CORE_SPLITMIX64_P_H

#include <cstdint>

namespace pelgra {

class SplitMix64 {
public:
    explicit constexpr SplitMix64(uint64_t seed) : state_(seed) {}
    constexpr uint64_t next()
    {
        uint64_t z = (state_ += kGamma);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // The increment of the state, an odd constant near 2^64 / phi; also a
    // good multiplier for spreading seeds.
    static constexpr uint64_t kGamma = 0x9E3779B97F4A7C15ull;

private:
    uint64_t state_;
};

} // namespace pelgra

#endif
