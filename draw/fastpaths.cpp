// SPDX-License-Identifier: Zlib
// Choice of the fast-path level and the format classes the fast paths are
// written for.
#include "draw/fastpaths_p.h"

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

bool wholeByte(Uint32 mask, Uint8 shift)
{
    return shift % 8 == 0 && shift < 32 && mask == Uint32(0xFF) << shift;
}

// A 16-bit channel fits the 16-bit lanes of the blend when its value, once
// shifted down, has at most 8 bits (so d * (256 - A) + s * A < 2^16).
bool smallChannel(Uint32 mask, Uint8 shift)
{
    return mask <= 0xFFFF && shift < 16 && (mask >> shift) <= 0xFF;
}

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

FormatClass classifyFormat(const SDL_PixelFormat *fmt)
{
    const bool alpha = fmt->Amask != 0;
    switch (pixelWidth(fmt)) {
    case 1:
        return FormatClass::Palette8;
    case 2:
        if (smallChannel(fmt->Rmask, fmt->Rshift) && smallChannel(fmt->Gmask, fmt->Gshift) &&
            smallChannel(fmt->Bmask, fmt->Bshift) && (!alpha || smallChannel(fmt->Amask, fmt->Ashift)))
            return FormatClass::Packed16;
        return FormatClass::Other;
    case 4:
        if (wholeByte(fmt->Rmask, fmt->Rshift) && wholeByte(fmt->Gmask, fmt->Gshift) &&
            wholeByte(fmt->Bmask, fmt->Bshift) && (!alpha || wholeByte(fmt->Amask, fmt->Ashift)))
            return FormatClass::Bytes32;
        return FormatClass::Other;
    default:
        return FormatClass::Other;
    }
}

} // namespace pelgra
