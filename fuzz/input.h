// SPDX-License-Identifier: Zlib
// The fuzzer's bytes as a source of call arguments (see calls.h). Values
// are read from the front; past the end every read gives 0, so any input
// decodes. Coordinates and numbers are picked by a leading byte: raw bits,
// a value near the clip rectangle, or one of the values where faults hide.
#ifndef PELGRA_FUZZ_INPUT_H
#define PELGRA_FUZZ_INPUT_H

#include <cstddef>
#include <cstdint>

#include "SDL.h"

namespace pgfuzz {

class Input {
public:
    Input(const uint8_t *data, std::size_t size) : p_(data), end_(data + size) {}

    bool empty() const { return p_ == end_; }

    Uint8 u8() { return p_ < end_ ? *p_++ : 0; }
    Uint16 u16()
    {
        const Uint16 lo = u8();
        return Uint16(lo | u8() << 8);
    }
    Uint32 u32()
    {
        const Uint32 lo = u16();
        return lo | Uint32(u16()) << 16;
    }
    uint64_t u64()
    {
        const uint64_t lo = u32();
        return lo | uint64_t(u32()) << 32;
    }
    // 0 .. n - 1 from as few bytes as n needs; 0 when n < 2.
    int below(int n)
    {
        if (n < 2)
            return 0;
        if (n <= 256)
            return u8() % n;
        if (n <= 65536)
            return u16() % n;
        return int(u32() % Uint32(n));
    }

    // Columns picked by x() hug left..right, rows picked by y() top..bottom.
    void setEdges(int left, int right, int top, int bottom)
    {
        left_ = left;
        right_ = right;
        top_ = top;
        bottom_ = bottom;
    }
    Sint16 x() { return pick16(left_, right_); }
    Sint16 y() { return pick16(top_, bottom_); }
    // Radii, angles and the like hug 0 .. the clip rectangle's larger side.
    Sint16 size16() { return pick16(0, right_ - left_ > bottom_ - top_ ? right_ - left_ + 1 : bottom_ - top_ + 1); }

    Uint8 alpha()
    {
        const Uint8 sel = u8();
        return sel < 0x40 ? 255 : sel < 0x60 ? 0 : u8();
    }
    Uint32 color()
    {
        const Uint32 rgb = u32() & 0xFFFFFF00u;
        return rgb | alpha();
    }
    int side();
    double real();
    // A few heavy calls an input, to keep it quick (see calls.h).
    bool heavy() { return heavyLeft_ > 0 && heavyLeft_--; }
    void allowHeavy(int calls) { heavyLeft_ = calls; }

private:
    Sint16 pick16(int lo, int hi);

    const uint8_t *p_, *end_;
    int left_ = 0, right_ = 0, top_ = 0, bottom_ = 0;
    int heavyLeft_ = 2;
};

} // namespace pgfuzz

#endif
