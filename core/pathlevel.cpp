// SPDX-License-Identifier: Zlib
// The CPU's path level, found once, and the limit tests put on it.
#include "core/pathlevel_p.h"

namespace pelgra {
namespace {

PathLevel detectLevel()
{
#if defined(__x86_64__) || defined(__i386__)
    // The feature bits are read here, not in a constructor: a constructor
    // could run before the compiler's own CPU probe.
    __builtin_cpu_init();
    // The runtime's AVX2 test also requires the OS to save the YMM state.
    if (__builtin_cpu_supports("avx2"))
        return PathLevel::Avx2;
    if (__builtin_cpu_supports("sse2"))
        return PathLevel::Sse2;
#endif
    return PathLevel::Scalar;
}

constinit std::atomic<int> levelLimit{int(PathLevel::Avx2)};

} // namespace

namespace detail {
constinit std::atomic<int> activeLevel{-1};

PathLevel findActiveLevel()
{
    const int cpu = int(cpuPathLevel()), limit = levelLimit.load(std::memory_order_relaxed);
    const int level = limit < cpu ? limit : cpu;
    activeLevel.store(level, std::memory_order_relaxed);
    return PathLevel(level);
}
} // namespace detail

PathLevel cpuPathLevel()
{
    static const PathLevel level = detectLevel();
    return level;
}

void limitPathLevel(PathLevel level)
{
    levelLimit.store(int(level), std::memory_order_relaxed);
    detail::findActiveLevel();
}

} // namespace pelgra
