// SPDX-License-Identifier: Zlib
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
// - Division multiplies by the processor's approximate reciprocal, whose
//   relative error is documented as at most 1.5 * 2^-12, and truncates.
//   In 32-bit lanes the dividend is 65536 (a + 1/2) and the divisor
//   65536 b + 1, both exact in single precision, so the product estimates
//   (a + 1/2) / (b + 2^-16). For b >= 1 that lies more than 0.49 / b above
//   q = a / b (truncated) and more than 1/(2b) below q + 1, and it is below
//   256 / b: a relative error up to 0.49 / 256, five times the reciprocal's
//   bound with room left for the rounded product, still truncates to q. A
//   zero divisor gives at least 32768, which packing caps at 255, its
//   stored byte. Nothing is divided by zero, no conversion overflows, and
//   no lane meets an infinity or a NaN.
// - NormalizeLinear, where its line stays within 32 bits (see
//   fast_filters.cpp), works on bytes: the stored byte is 255 on one side
//   of a threshold and the low 8 bits of s * factor + constant elsewhere,
//   which depend on the low 8 bits of factor and constant only. Otherwise
//   it computes in 32-bit lanes with the same wrapping multiply and add as
//   the reference (see there).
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
        const R<V> z = V::zero(), halves = V::splat16(0x8000), ones = V::splat16(1);
        const R<V> a16[2] = {V::unpackLo8(a, z), V::unpackHi8(a, z)};
        const R<V> b16[2] = {V::unpackLo8(b, z), V::unpackHi8(b, z)};
        // The dividend's 32768 and the divisor's 1 are the low halves of the
        // 32-bit lanes; a and b their high halves.
        auto quotients = [](R<V> n, R<V> d) {
            return V::cvttI32(V::mulF(V::cvtF32(n), V::rcpF(V::cvtF32(d))));
        };
        R<V> q16[2];
        for (int h = 0; h < 2; ++h)
            q16[h] = V::packS32(quotients(V::unpackLo16(halves, a16[h]), V::unpackLo16(ones, b16[h])),
                                quotients(V::unpackHi16(halves, a16[h]), V::unpackHi16(ones, b16[h])));
        return V::packUs16(q16[0], q16[1]);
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
// NormalizeLinear has two rules; its kernel (below) takes the one the
// constants allow.
template <class V> struct NormalizeLinear;

// (s - base) * factor + offset = s * factor + (offset - base * factor)
// modulo 2^32. Capping at 255 with a signed minimum leaves negative values
// alone, so the low byte is then the stored byte in every case.
template <class V> struct NormalizeLinearWrapping
{
    R<V> factor, constant;
    explicit NormalizeLinearWrapping(const FilterConstants &k)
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

// The same over a line that does not wrap: 255 where (s >= threshold)
// differs from flip, the low byte of s * factor + constant elsewhere. The
// even bytes' products are the low bytes of 16-bit products of whole lanes;
// the odd ones', the high bytes of products of the lanes' high bytes.
template <class V> struct NormalizeLinearStraight
{
    R<V> factor, constant, threshold, flip;
    explicit NormalizeLinearStraight(const FilterConstants &k)
        : factor(V::splat16(uint16_t(k.factor & 0xFF))), constant(V::splat8(uint8_t(k.offset - k.base * k.factor))),
          threshold(V::splat8(k.threshold)), flip(V::splat8(k.flip))
    {
    }
    R<V> operator()(R<V> s) const
    {
        const R<V> even = evenBytes<V>(V::mullo16(s, factor));
        const R<V> odd = V::mullo16(V::andnot(V::splat16(0x00FF), s), factor);
        const R<V> capped = V::xor_(V::eq8(V::maxU8(s, threshold), s), flip);
        return V::or_(V::add8(V::or_(even, odd), constant), capped);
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
struct OneSourcePass {
    static std::size_t run(const uint8_t *a, uint8_t *dest, std::size_t length, const FilterConstants &k, bool stream)
    {
        const Rule rule(k);
        return steps<V>(dest, length, stream, [&](std::size_t i) { return rule(V::load(a + i)); });
    }
};

template <class V>
struct OneSourcePass<V, NormalizeLinear<V>> {
    static std::size_t run(const uint8_t *a, uint8_t *dest, std::size_t length, const FilterConstants &k, bool stream)
    {
        return k.straight ? OneSourcePass<V, NormalizeLinearStraight<V>>::run(a, dest, length, k, stream)
                          : OneSourcePass<V, NormalizeLinearWrapping<V>>::run(a, dest, length, k, stream);
    }
};

using TwoSourceKernel = std::size_t (*)(const uint8_t *a, const uint8_t *b, uint8_t *dest, std::size_t length,
                                        bool stream);
using OneSourceKernel = std::size_t (*)(const uint8_t *a, uint8_t *dest, std::size_t length,
                                        const FilterConstants &k, bool stream);

// One kernel per filter, in the order of the lists, so indexed by the
// enums. Constant: the tables are initialised without running code of
// their file.
#define PELGRA_TWO_SOURCE_KERNEL(name) twoSource<V, name<V>>,
#define PELGRA_ONE_SOURCE_KERNEL(name) OneSourcePass<V, name<V>>::run,
template <class V>
constexpr TwoSourceKernel kTwoSourceKernels[] = {PELGRA_TWO_SOURCE_FILTERS(PELGRA_TWO_SOURCE_KERNEL)};
template <class V>
constexpr OneSourceKernel kOneSourceKernels[] = {PELGRA_ONE_SOURCE_FILTERS(PELGRA_ONE_SOURCE_KERNEL)};
#undef PELGRA_TWO_SOURCE_KERNEL
#undef PELGRA_ONE_SOURCE_KERNEL

} // namespace rules
} // namespace pelgra

#endif
