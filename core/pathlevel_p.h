// SPDX-License-Identifier: Zlib
// The instruction-set levels of the fast paths, shared by every family that
// has them.
//
// The level in use is the best one this CPU runs (SSE2 is the x86-64
// baseline, AVX2 is taken when the CPU and the OS support it), found once.
// Nothing in the library lowers it; tests and benchmarks, which link the
// objects, may, to compare every level with the reference paths.
#ifndef PELGRA_CORE_PATHLEVEL_P_H
#define PELGRA_CORE_PATHLEVEL_P_H

// Set where the SSE2 and AVX2 kernels are built: x86-64, or 32-bit x86
// compiled with SSE2.
#if defined(__x86_64__) || (defined(__i386__) && defined(__SSE2__))
#define PELGRA_X86_SIMD 1
#endif

#include <atomic>

namespace pelgra {

// Ordered: a path of a level runs at every higher level.
enum class PathLevel : int {
    Reference = 0,  // no fast path at all
    Scalar = 1,     // format-specialised loops in plain C++
    Sse2 = 2,
    Avx2 = 3,
};

// The best level of this CPU.
PathLevel cpuPathLevel();
// Uses at most `level` (never more than the CPU runs); for tests and
// benchmarks only.
void limitPathLevel(PathLevel level);

namespace detail {
// The level in use once known, -1 before; atomic, as any thread may be the
// first to ask.
extern std::atomic<int> activeLevel;
PathLevel findActiveLevel();
} // namespace detail

// The level in use: cpuPathLevel() unless lowered. Asked on every call that
// has fast paths, so it reads one word.
inline PathLevel activePathLevel()
{
    const int level = detail::activeLevel.load(std::memory_order_relaxed);
    return level >= 0 ? PathLevel(level) : detail::findActiveLevel();
}

} // namespace pelgra

#endif
