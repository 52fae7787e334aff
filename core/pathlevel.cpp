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

constinit PathLevel levelLimit = PathLevel::Avx2;

} // namespace

PathLevel cpuPathLevel()
{
    static const PathLevel level = detectLevel();
    return level;
}

PathLevel activePathLevel()
{
    const PathLevel cpu = cpuPathLevel();
    return levelLimit < cpu ? levelLimit : cpu;
}

void limitPathLevel(PathLevel level) { levelLimit = level; }

} // namespace pelgra
