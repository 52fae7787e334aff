// SPDX-License-Identifier: Zlib
// The format classes of the paths' keys.
#include "core/dispatch_p.h"

#include "core/memory_p.h"

namespace pelgra {
namespace {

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

Formats formatsOf(const SDL_PixelFormat *fmt)
{
    const bool alpha = fmt->Amask != 0;
    // Packed surfaces (width 0) belong to no class.
    switch (pixelWidth(fmt)) {
    case 1:
        return Formats::Pixels8;
    case 2:
        if (smallChannel(fmt->Rmask, fmt->Rshift) && smallChannel(fmt->Gmask, fmt->Gshift) &&
            smallChannel(fmt->Bmask, fmt->Bshift) && (!alpha || smallChannel(fmt->Amask, fmt->Ashift)))
            return Formats::Pixels16 | Formats::Packed16;
        return Formats::Pixels16;
    case 3:
        return Formats::Pixels24;
    case 4:
        if (wholeByte(fmt->Rmask, fmt->Rshift) && wholeByte(fmt->Gmask, fmt->Gshift) &&
            wholeByte(fmt->Bmask, fmt->Bshift) && (!alpha || wholeByte(fmt->Amask, fmt->Ashift)))
            return Formats::Pixels32 | Formats::Bytes32;
        return Formats::Pixels32;
    default:
        return Formats::None;
    }
}

} // namespace pelgra
