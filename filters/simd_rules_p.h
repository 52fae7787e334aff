// The byte rules of the filters written over a vector type V, for the
// SIMD kernel files. Each file defines its V (SSE2's or AVX2's registers and
// operations) in an unnamed namespace, so every instantiation of these
// templates belongs to that one file, compiled for its instruction set.
//
// How each rule stays exact, in bytes of 0..255:
// - Saturating sums and differences are the processor's own saturating byte
//   operations; the halving forms shift 16-bit lanes right by 1 and clear
//   the bit that came over from the neighbouring byte.
// - Products are formed in 16-bit lanes (255 * 255 < 2^16) and capped at
//   255 there (SSE2 has no unsigned 16-bit minimum: adding 0xFF00 with
//   unsigned saturation and subtracting it again caps them).
// - Byte shifts shift 16-bit lanes and clear the bits that crossed over; a
//   saturating left shift overflows exactly when s > 255 >> bits.
// - Division goes through single precision: a quotient of two bytes that is
//   not whole lies at least 1/255 from the next whole number, far beyond the
//   rounding of one division, so truncation gives the integer quotient. Zero
//   divisors are divided as 1 and their bytes set to 255 afterwards, so no
//   division by zero is ever executed.
// - NormalizeLinear computes in 32-bit lanes with the same wrapping
//   multiply and add as the reference (see there).
#ifndef PELGRA_FILTERS_SIMD_RULES_P_H
#define PELGRA_FILTERS_SIMD_RULES_P_H

#include "filters/simd_p.h"

namespace pelgra {
namespace rules {

template <class V> using R = typename V::R;

template <class V> R<V> half(R<V> x) { return V::and_(V::srl16(x, 1), V::splat8(0x7F)); }

// Products of bytes in 16-bit lanes: the even bytes masked in place, the odd
// ones shifted down; the odd results go back up by 8, which also drops
// the high byte of their products.
template <class V> R<V> evenBytes(R<V> x) { return V::and_(x, V::splat16(0x00FF)); }
template <class V> R<V> oddBytes(R<V> x) { return V::srl16(x, 8); }

// min(a * b, 255) for bytes a and b.
template <class V> R<V> mulCapped(R<V> a, R<V> b)
{
    const R<V> even = V::capU16(V::mullo16(evenBytes<V>(a), evenBytes<V>(b)));
    const R<V> odd = V::capU16(V::mullo16(oddBytes<V>(a), oddBytes<V>(b)));
    return V::or_(even, V::sll16(odd, 8));
}

template <class V> R<V> shiftRightBytes(R<V> x, int n) { return V::and_(V::srl16(x, n), V::splat8(uint8_t(0xFF >> n))); }
template <class V> R<V> shiftLeftBytes(R<V> x, int n)
{
    return V::and_(V::sll16(x, n), V::splat8(uint8_t((0xFF << n) & 0xFF)));
}

// m ? x : y, bytewise, for an all-ones or all-zeros mask m.
template <class V> R<V> select(R<V> m, R<V> x, R<V> y) { return V::or_(V::and_(m, x), V::andnot(m, y)); }

// ---- Two sources --------------------------------------------------------------

template <class V> struct Add { R<V> operator()(R<V> a, R<V> b) const { return V::addsU8(a, b); } };
template <class V> struct Mean { R<V> operator()(R<V> a, R<V> b) const { return V::add8(half<V>(a), half<V>(b)); } };
template <class V> struct Sub { R<V> operator()(R<V> a, R<V> b) const { return V::subsU8(a, b); } };
template <class V> struct AbsDiff
{
    R<V> operator()(R<V> a, R<V> b) const { return V::or_(V::subsU8(a, b), V::subsU8(b, a)); }
};
template <class V> struct Mult { R<V> operator()(R<V> a, R<V> b) const { return mulCapped<V>(a, b); } };
template <class V> struct MultNor
{
    R<V> operator()(R<V> a, R<V> b) const
    {
        const R<V> even = evenBytes<V>(V::mullo16(evenBytes<V>(a), evenBytes<V>(b)));
        const R<V> odd = V::mullo16(oddBytes<V>(a), oddBytes<V>(b));
        return V::or_(even, V::sll16(odd, 8));
    }
};
template <class V> struct MultDivby2 { R<V> operator()(R<V> a, R<V> b) const { return mulCapped<V>(half<V>(a), b); } };
template <class V> struct MultDivby4
{
    R<V> operator()(R<V> a, R<V> b) const { return mulCapped<V>(half<V>(a), half<V>(b)); }
};
template <class V> struct BitAnd { R<V> operator()(R<V> a, R<V> b) const { return V::and_(a, b); } };
template <class V> struct BitOr { R<V> operator()(R<V> a, R<V> b) const { return V::or_(a, b); } };

template <class V> struct Div
{
    R<V> operator()(R<V> a, R<V> b) const
    {
        const R<V> z = V::zero();
        const R<V> zeroDivisor = V::eq8(b, z);
        const R<V> d = V::maxU8(b, V::splat8(1));
        const R<V> a16[2] = {V::unpackLo8(a, z), V::unpackHi8(a, z)};
        const R<V> d16[2] = {V::unpackLo8(d, z), V::unpackHi8(d, z)};
        R<V> q16[2];
        for (int h = 0; h < 2; ++h) {
            const R<V> q0 = V::cvttI32(V::divF(V::cvtF32(V::unpackLo16(a16[h], z)), V::cvtF32(V::unpackLo16(d16[h], z))));
            const R<V> q1 = V::cvttI32(V::divF(V::cvtF32(V::unpackHi16(a16[h], z)), V::cvtF32(V::unpackHi16(d16[h], z))));
            q16[h] = V::packS32(q0, q1);
        }
        return V::or_(V::packUs16(q16[0], q16[1]), zeroDivisor);
    }
};

// ---- One source ----------------------------------------------------------------

template <class V> struct BitNegation
{
    explicit BitNegation(const FilterConstants &) {}
    R<V> operator()(R<V> s) const { return V::xor_(s, V::splat8(0xFF)); }
};
template <class V> struct AddByte
{
    R<V> v;
    explicit AddByte(const FilterConstants &k) : v(V::splat8(uint8_t(k.value))) {}
    R<V> operator()(R<V> s) const { return V::addsU8(s, v); }
};
// Byte j of the constant goes with byte j of every four-byte group; steps
// start at multiples of 4, and a 32-bit lane holds its bytes in order.
template <class V> struct AddUint
{
    R<V> v;
    explicit AddUint(const FilterConstants &k) : v(V::splat32(k.value)) {}
    R<V> operator()(R<V> s) const { return V::addsU8(s, v); }
};
template <class V> struct AddByteToHalf
{
    R<V> v;
    explicit AddByteToHalf(const FilterConstants &k) : v(V::splat8(uint8_t(k.value))) {}
    R<V> operator()(R<V> s) const { return V::addsU8(half<V>(s), v); }
};
template <class V> struct SubByte
{
    R<V> v;
    explicit SubByte(const FilterConstants &k) : v(V::splat8(uint8_t(k.value))) {}
    R<V> operator()(R<V> s) const { return V::subsU8(s, v); }
};
template <class V> struct SubUint
{
    R<V> v;
    explicit SubUint(const FilterConstants &k) : v(V::splat32(k.value)) {}
    R<V> operator()(R<V> s) const { return V::subsU8(s, v); }
};
template <class V> struct ShiftRight
{
    int n;
    explicit ShiftRight(const FilterConstants &k) : n(k.bits) {}
    R<V> operator()(R<V> s) const { return shiftRightBytes<V>(s, n); }
};
// A 32-bit lane is a little-endian word; a count of 32 clears it, as the
// reference's two-step shift does.
template <class V> struct ShiftRightUint
{
    int n;
    explicit ShiftRightUint(const FilterConstants &k) : n(k.bits) {}
    R<V> operator()(R<V> s) const { return V::srl32(s, n); }
};
template <class V> struct MultByByte
{
    R<V> v;
    explicit MultByByte(const FilterConstants &k) : v(V::splat8(uint8_t(k.value))) {}
    R<V> operator()(R<V> s) const { return mulCapped<V>(s, v); }
};
template <class V> struct ShiftRightAndMultByByte
{
    int n;
    R<V> v;
    explicit ShiftRightAndMultByByte(const FilterConstants &k) : n(k.bits), v(V::splat8(uint8_t(k.value))) {}
    R<V> operator()(R<V> s) const { return mulCapped<V>(shiftRightBytes<V>(s, n), v); }
};
template <class V> struct ShiftLeftByte
{
    int n;
    explicit ShiftLeftByte(const FilterConstants &k) : n(k.bits) {}
    R<V> operator()(R<V> s) const { return shiftLeftBytes<V>(s, n); }
};
template <class V> struct ShiftLeftUint
{
    int n;
    explicit ShiftLeftUint(const FilterConstants &k) : n(k.bits) {}
    R<V> operator()(R<V> s) const { return V::sll32(s, n); }
};
template <class V> struct ShiftLeft
{
    int n;
    R<V> limit;
    explicit ShiftLeft(const FilterConstants &k) : n(k.bits), limit(V::splat8(uint8_t(0xFF >> k.bits))) {}
    R<V> operator()(R<V> s) const
    {
        const R<V> fits = V::eq8(V::minU8(s, limit), s);
        return V::or_(shiftLeftBytes<V>(s, n), V::andnot(fits, V::splat8(0xFF)));
    }
};
template <class V> struct Binarize
{
    R<V> t;
    explicit Binarize(const FilterConstants &k) : t(V::splat8(uint8_t(k.value))) {}
    R<V> operator()(R<V> s) const { return V::eq8(V::maxU8(s, t), s); }
};
// Below low gives low; otherwise above high gives high (also when the range
// is reversed).
template <class V> struct ClipToRange
{
    R<V> lo, hi;
    explicit ClipToRange(const FilterConstants &k) : lo(V::splat8(k.low)), hi(V::splat8(k.high)) {}
    R<V> operator()(R<V> s) const
    {
        const R<V> atLeastLow = V::eq8(V::maxU8(s, lo), s), atMostHigh = V::eq8(V::minU8(s, hi), s);
        return select<V>(atLeastLow, select<V>(atMostHigh, s, hi), lo);
    }
};
// (s - base) * factor + offset = s * factor + (offset - base * factor)
// modulo 2^32. Capping at 255 with a signed minimum leaves negative values
// alone, so the low byte is then the stored byte in every case.
template <class V> struct NormalizeLinear
{
    R<V> factor, constant;
    explicit NormalizeLinear(const FilterConstants &k)
        : factor(V::splat32(k.factor)), constant(V::splat32(k.offset - k.base * k.factor))
    {
    }
    R<V> word(R<V> s32) const
    {
        const R<V> v = V::add32(V::mullo32(s32, factor), constant);
        return V::and_(V::minS32(v, V::splat32(255)), V::splat32(0xFF));
    }
    R<V> operator()(R<V> s) const
    {
        const R<V> z = V::zero();
        const R<V> lo = V::unpackLo8(s, z), hi = V::unpackHi8(s, z);
        const R<V> l = V::packS32(word(V::unpackLo16(lo, z)), word(V::unpackHi16(lo, z)));
        const R<V> h = V::packS32(word(V::unpackLo16(hi, z)), word(V::unpackHi16(hi, z)));
        return V::packUs16(l, h);
    }
};

// ---- Kernels --------------------------------------------------------------------

// One step per iteration: apply(i) loads step i of the sources and returns
// the step of dest. Steps start at multiples of 4, as the four-byte groups
// and words of the Uint forms do, so streaming needs a dest on a multiple
// of 4 to reach an aligned step.
template <class V, class Apply>
std::size_t steps(uint8_t *dest, std::size_t length, bool stream, Apply apply)
{
    std::size_t i = 0;
    const uintptr_t misalign = reinterpret_cast<uintptr_t>(dest) & (V::kBytes - 1);
    if (stream && misalign % 4 == 0 && length >= 2 * V::kBytes) {
        V::store(dest, apply(0));
        for (i = misalign == 0 ? 0 : V::kBytes - misalign; i + V::kBytes <= length; i += V::kBytes)
            V::stream(dest + i, apply(i));
        V::fence();
        return i;
    }
    for (; i + V::kBytes <= length; i += V::kBytes)
        V::store(dest + i, apply(i));
    return i;
}

template <class V, class Rule>
std::size_t twoSource(const uint8_t *a, const uint8_t *b, uint8_t *dest, std::size_t length, bool stream)
{
    const Rule rule;
    return steps<V>(dest, length, stream, [&](std::size_t i) { return rule(V::load(a + i), V::load(b + i)); });
}

template <class V, class Rule>
std::size_t oneSource(const uint8_t *a, uint8_t *dest, std::size_t length, const FilterConstants &k, bool stream)
{
    const Rule rule(k);
    return steps<V>(dest, length, stream, [&](std::size_t i) { return rule(V::load(a + i)); });
}

// Constant: the tables are initialised without running code of their file.
template <class V>
constexpr FilterKernels kernels()
{
    return FilterKernels{
        V::kBytes,
        {twoSource<V, Add<V>>, twoSource<V, Mean<V>>, twoSource<V, Sub<V>>, twoSource<V, AbsDiff<V>>,
         twoSource<V, Mult<V>>, twoSource<V, MultNor<V>>, twoSource<V, MultDivby2<V>>,
         twoSource<V, MultDivby4<V>>, twoSource<V, BitAnd<V>>, twoSource<V, BitOr<V>>, twoSource<V, Div<V>>},
        {oneSource<V, BitNegation<V>>, oneSource<V, AddByte<V>>, oneSource<V, AddUint<V>>,
         oneSource<V, AddByteToHalf<V>>, oneSource<V, SubByte<V>>, oneSource<V, SubUint<V>>,
         oneSource<V, ShiftRight<V>>, oneSource<V, ShiftRightUint<V>>, oneSource<V, MultByByte<V>>,
         oneSource<V, ShiftRightAndMultByByte<V>>, oneSource<V, ShiftLeftByte<V>>,
         oneSource<V, ShiftLeftUint<V>>, oneSource<V, ShiftLeft<V>>, oneSource<V, Binarize<V>>,
         oneSource<V, ClipToRange<V>>, oneSource<V, NormalizeLinear<V>>},
    };
}

} // namespace rules
} // namespace pelgra

#endif
