// SPDX-License-Identifier: Zlib
// Internal loops shared by the byte-buffer filters.
//
// Each filter is one plain indexed pass over its buffers, here, with the
// filter's byte rule inlined into it: that loop is the filter's reference
// path. Byte i of dest is computed from byte i of each source only (from
// the source word holding byte i, for the word forms), and every byte or
// word is read before it is stored, so dest may be the same buffer as a
// source. The loops carry no restrict, early exit or call, so that the
// compiler can vectorise them, guarded by its own run-time overlap check.
#ifndef PELGRA_FILTERS_FILTERS_P_H
#define PELGRA_FILTERS_FILTERS_P_H

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "core/dispatch_p.h"
#include "filters/simd_p.h"
#include "pelgra_filters.h"

namespace pelgra {

// The acceleration preference set by SDL_imageFilterMMXon/off: 1 at start,
// written and never read. Atomic only so that writes from several threads
// are no data race.
extern std::atomic<int> accelerationPreference;

inline int capAt255(int v) { return v > 255 ? 255 : v; }
inline int raiseTo0(int v) { return v < 0 ? 0 : v; }

// dest[i] = rule(srcA[i], srcB[i]) for i below length.
template <class Rule>
inline int filterBytes(const unsigned char *srcA, const unsigned char *srcB, unsigned char *dest,
                       unsigned int length, Rule rule)
{
    for (std::size_t i = 0; i < length; ++i)
        dest[i] = static_cast<unsigned char>(rule(int(srcA[i]), int(srcB[i])));
    return 0;
}

// dest[i] = rule(srcA[i]) for i below length.
template <class Rule>
inline int filterBytes(const unsigned char *srcA, unsigned char *dest, unsigned int length, Rule rule)
{
    for (std::size_t i = 0; i < length; ++i)
        dest[i] = static_cast<unsigned char>(rule(int(srcA[i])));
    return 0;
}

// dest[i] = rule(srcA[i], byte i % 4 of value): byte j of the constant goes
// with byte j of each four-byte group, the least significant first on any
// host; a last partial group takes the constant's low bytes only.
template <class Rule>
inline int filterGroups(const unsigned char *srcA, unsigned char *dest, unsigned int length,
                        Uint32 value, Rule rule)
{
    const int k[4] = {int(value & 0xFF), int(value >> 8 & 0xFF), int(value >> 16 & 0xFF),
                      int(value >> 24)};
    // Whole groups with the four constants spelt out (the form the
    // vectoriser takes), then the partial group.
    const std::size_t whole = length & ~3u;
    for (std::size_t i = 0; i < whole; i += 4) {
        const int s0 = srcA[i], s1 = srcA[i + 1], s2 = srcA[i + 2], s3 = srcA[i + 3];
        dest[i] = static_cast<unsigned char>(rule(s0, k[0]));
        dest[i + 1] = static_cast<unsigned char>(rule(s1, k[1]));
        dest[i + 2] = static_cast<unsigned char>(rule(s2, k[2]));
        dest[i + 3] = static_cast<unsigned char>(rule(s3, k[3]));
    }
    for (std::size_t i = whole; i < length; ++i)
        dest[i] = static_cast<unsigned char>(rule(int(srcA[i]), k[i - whole]));
    return 0;
}

// Each whole four-byte word, read least significant byte first, becomes
// rule(word), written back the same way. The 1 to 3 bytes after the last
// whole word are left alone. Byte by byte, so neither alignment nor the
// host's byte order matters.
template <class Rule>
inline int filterWords(const unsigned char *srcA, unsigned char *dest, unsigned int length, Rule rule)
{
    const std::size_t words = length / 4;
    for (std::size_t n = 0; n < words; ++n) {
        const unsigned char *s = srcA + 4 * n;
        const Uint32 w = Uint32(s[0]) | Uint32(s[1]) << 8 | Uint32(s[2]) << 16 | Uint32(s[3]) << 24;
        const Uint32 r = rule(w);
        unsigned char *d = dest + 4 * n;
        d[0] = static_cast<unsigned char>(r);
        d[1] = static_cast<unsigned char>(r >> 8);
        d[2] = static_cast<unsigned char>(r >> 16);
        d[3] = static_cast<unsigned char>(r >> 24);
    }
    return 0;
}

// ---- Fast paths (fast_filters.cpp) ------------------------------------------------

// Buffers of at least this many bytes are stored past the caches when dest
// overlaps no source; tests lower it to reach that path with small buffers.
extern std::size_t filterStreamBytes;

// Runs the filter's fast path over a first part of the buffers and returns
// its length, a multiple of 4; the reference loop does the rest from there.
// 0 when no fast path serves the call (reference level, or buffers that
// overlap in a way that steps would not reproduce).
unsigned fastTwoSource(TwoSourceFilter f, const unsigned char *a, const unsigned char *b, unsigned char *dest,
                       unsigned length);
unsigned fastOneSource(OneSourceFilter f, const unsigned char *a, unsigned char *dest, unsigned length,
                       const FilterConstants &k);

// The reference of the fast paths: no step at all.
std::size_t filter_two(TwoSourceFilter f, const uint8_t *a, const uint8_t *b, uint8_t *dest, std::size_t length,
                       bool stream);
std::size_t filter_one(OneSourceFilter f, const uint8_t *a, uint8_t *dest, std::size_t length,
                       const FilterConstants &k, bool stream);

// Steps of `step` bytes give the reference loop's bytes unless dest starts
// less than one step after a source (fast_filters.cpp has why).
bool stepsAgree(const void *src, const void *dest, std::size_t step);
template <std::size_t Step>
bool twoSourceStepsAgree(TwoSourceFilter, const uint8_t *a, const uint8_t *b, uint8_t *dest, std::size_t, bool)
{
    return stepsAgree(a, dest, Step) && stepsAgree(b, dest, Step);
}
template <std::size_t Step>
bool oneSourceStepsAgree(OneSourceFilter, const uint8_t *a, uint8_t *dest, std::size_t, const FilterConstants &, bool)
{
    return stepsAgree(a, dest, Step);
}

inline constexpr PathRow<TwoSourceFn> kTwoSourcePaths[] = {
#if PELGRA_X86_SIMD
    {Formats::Any, PathLevel::Avx2, filter_two_avx2, twoSourceStepsAgree<32>},
    {Formats::Any, PathLevel::Sse2, filter_two_sse2, twoSourceStepsAgree<16>},
#endif
    {Formats::Any, PathLevel::Reference, filter_two},
};
static_assert(endsWithReference(kTwoSourcePaths));

inline constexpr PathRow<OneSourceFn> kOneSourcePaths[] = {
#if PELGRA_X86_SIMD
    {Formats::Any, PathLevel::Avx2, filter_one_avx2, oneSourceStepsAgree<32>},
    {Formats::Any, PathLevel::Sse2, filter_one_sse2, oneSourceStepsAgree<16>},
#endif
    {Formats::Any, PathLevel::Reference, filter_one},
};
static_assert(endsWithReference(kOneSourcePaths));

} // namespace pelgra

#endif
