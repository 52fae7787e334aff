// SPDX-License-Identifier: Zlib
// The fast path of the separable scalers: sources whose four bytes are
// whole channels, filtered in memory order by the row kernels of
// scale_simd_p.h (or their plain per-pixel forms), then stored as they
// are into a target of the same layout, or through the target's channel
// rules otherwise. The weight tables are the reference's.
#include <cstdlib>
#include <cstring>

#include "core/dispatch_p.h"
#include "pelgra_image.h"
#include "transform/image_p.h"
#include "transform/scale_p.h"
#include "transform/scale_simd_p.h"
#include "transform/transform_p.h"

namespace pelgra {

// Resizes a region in two passes per target row: the source rows are first weighted together down
// each column into the 16-bit row t, then t is weighted across into output bytes. Each pass calls
// a chosen kernel, which returns how many pixels it did, and the per-pixel form finishes from
// there. scaleSeparableFast checks that the weights suit the kernels, builds the tables they
// share, runs the passes in that order and stores the result, either as raw bytes or through
// Store. All working memory belongs to one FastRows and is freed on every way out.
void scaleDownPixels(const ScaleDown &d, int32_t from)
{
    for (int32_t i = 4 * from; i < 4 * d.n; ++i) {
        int32_t a = 0;
        for (int32_t k = 0; k < d.taps; ++k)
            a += d.weights[k] * d.rows[k][i];
        // The box keeps its plain sum, to be divided once in the pass across. Other filters drop 8
        // bits here and 20 there, 28 in all.
        d.t[i] = int16_t(d.box ? a : (a + 128) >> 8);
    }
}

void scaleAcrossPixels(const ScaleAcross &a, int32_t from)
{
    for (int32_t x = from; x < a.n; ++x) {
        const int16_t *t = a.t + std::ptrdiff_t(a.first[x]) * 4;
        // Each entry holds two weights, the low half for column 2q and the high half for 2q + 1
        // counted from first[x]. The int16_t casts below bring back their signs.
        const int32_t *pw = a.pairs + std::ptrdiff_t(x) * a.pairCount;
        for (int c = 0; c < 4; ++c) {
            int32_t o = 0;
            for (int32_t q = 0; q < a.pairCount; ++q)
                o += int32_t(int16_t(pw[q])) * t[8 * q + c] + int32_t(int16_t(pw[q] >> 16)) * t[8 * q + 4 + c];
            // The box's o + N / 2 is never negative.
            const int32_t v = a.box ? int32_t((o + a.half) / int32_t(a.total)) : (o + (1 << 19)) >> 20;
            // Negative weights can push a sum below 0 or above 255, so it is clamped before the
            // cast, which would wrap.
            a.out[std::ptrdiff_t(x) * 4 + c] = Uint8(v < 0 ? 0 : v > 255 ? 255 : v);
        }
    }
}

int32_t scale_down_scalar(const ScaleDown &d)
{
    // The count returned is the whole row, which leaves the caller's follow-up call with nothing
    // to do.
    scaleDownPixels(d, 0);
    return d.n;
}

int32_t scale_across_scalar(const ScaleAcross &a)
{
    scaleAcrossPixels(a, 0);
    return a.n;
}

namespace {

// These do no pixels and serve as markers: scaleRowPaths compares against them to learn that no
// kernel fits.
int32_t scale_down_none(const ScaleDown &) { return 0; }
int32_t scale_across_none(const ScaleAcross &) { return 0; }

inline constexpr PathRow<ScaleDownFn> kDownPaths[] = {
#if PELGRA_X86_SIMD
    {Formats::Bytes32, PathLevel::Avx2, scale_down_avx2},
    {Formats::Bytes32, PathLevel::Sse2, scale_down_sse2},
#endif
    {Formats::Bytes32, PathLevel::Scalar, scale_down_scalar},
    {Formats::Any, PathLevel::Reference, scale_down_none},
};
static_assert(endsWithReference(kDownPaths));

inline constexpr PathRow<ScaleAcrossFn> kAcrossPaths[] = {
#if PELGRA_X86_SIMD
    {Formats::Bytes32, PathLevel::Avx2, scale_across_avx2},
    {Formats::Bytes32, PathLevel::Sse2, scale_across_sse2},
#endif
    {Formats::Bytes32, PathLevel::Scalar, scale_across_scalar},
    {Formats::Any, PathLevel::Reference, scale_across_none},
};
static_assert(endsWithReference(kAcrossPaths));

// Whether every weight of a table lies within 16 bits, as the kernels'
// multiply-adds take them.
bool narrowWeights(const AxisWeights &w, int32_t outputs)
{
    for (int32_t o = 0; o < outputs; ++o)
        for (int32_t k = 0; k < w.taps(); ++k)
            if (w.weights(o)[k] < INT16_MIN || w.weights(o)[k] > INT16_MAX)
                return false;
    return true;
}

// The byte of a 4-byte pixel that holds a whole-byte mask.
int byteOf(Uint32 mask)
{
    // The search stops at 3 without testing it, so 0xFF000000 and any mask that matches nothing, 0
    // included, both give 3. On a little-endian host 0x00FF0000 gives byte 2, on a big-endian one
    // byte 1.
    int k = 0;
    while (k < 3 && mask != Uint32(0xFF) << (8 * k))
        ++k;
    return SDL_BYTEORDER == SDL_LIL_ENDIAN ? k : 3 - k;
}

// The working memory of one call, freed with it.
struct FastRows {
    // The null defaults let the destructor run after an allocation that failed halfway, since free
    // accepts null.
    const uint8_t **rows = nullptr;
    int16_t *t = nullptr;
    int32_t *first = nullptr, *pairs = nullptr;
    uint8_t *out = nullptr;
    Uint32 *colors = nullptr;

    FastRows() = default;
    // A copy would free the same blocks twice.
    FastRows(const FastRows &) = delete;
    FastRows &operator=(const FastRows &) = delete;
    ~FastRows()
    {
        std::free(rows);
        std::free(t);
        std::free(first);
        std::free(pairs);
        std::free(out);
        std::free(colors);
    }
    // To be called once per object, as a second call would lose the first blocks. On false,
    // whatever was obtained stays owned and goes with the destructor.
    bool allocate(int32_t taps, int32_t columns, int32_t outputs, int32_t pairCount, bool convert)
    {
        rows = static_cast<const uint8_t **>(std::malloc(std::size_t(taps) * sizeof(uint8_t *)));
        // One column more than the filter covers, for the second half of the last pair when the
        // number of taps is odd.
        t = static_cast<int16_t *>(std::malloc((std::size_t(columns) + 1) * 4 * sizeof(int16_t)));
        first = static_cast<int32_t *>(std::malloc(std::size_t(outputs) * sizeof(int32_t)));
        pairs = static_cast<int32_t *>(std::malloc(std::size_t(outputs) * std::size_t(pairCount) * sizeof(int32_t)));
        out = static_cast<uint8_t *>(std::malloc(std::size_t(outputs) * 4));
        if (convert)
            colors = static_cast<Uint32 *>(std::malloc(std::size_t(outputs) * sizeof(Uint32)));
        return rows != nullptr && t != nullptr && first != nullptr && pairs != nullptr && out != nullptr &&
               (colors != nullptr || !convert);
    }
};

} // namespace

bool scaleRowPaths(const SDL_PixelFormat *src, ScaleDownFn &down, ScaleAcrossFn &across)
{
    const Formats formats = formatsOf(src);
    const PathLevel level = activePathLevel();
    down = choosePath(kDownPaths, formats, level);
    across = choosePath(kAcrossPaths, formats, level);
    // Both passes need a kernel; down and across are set even when the answer is false.
    return down != scale_down_none && across != scale_across_none;
}

// False means the job was not taken: nothing is written and result is untouched, so the caller can
// use another path. True means it was taken, with result 0 when done or -1 when memory ran out.
// The region must not be empty, since its last column is looked up at x1 - 1.
bool scaleSeparableFast(const SDL_Surface *src, SDL_Surface *dst, Store &to, int filter, const AxisWeights &wx,
                        const AxisWeights &wy, const Region &r, int &result)
{
    ScaleDownFn down;
    ScaleAcrossFn across;
    if (!scaleRowPaths(src->format, down, across))
        return false;
    const bool box = filter == PELGRA_FILTER_BOX;
    const int64_t total = int64_t(wx.total()) * wy.total();
    // A box column sum reaches 255 times the vertical total and has to fit t's 16 bits: a total of
    // 128 gives 32640 and passes, 129 gives 32895 and does not. The sum across has to fit 32 bits
    // in the same way.
    if (!narrowWeights(wx, dst->w) || !narrowWeights(wy, dst->h) ||
        (box && (int64_t(wy.total()) * 255 > INT16_MAX || total * 255 > INT32_MAX)))
        return false;

    const SDL_PixelFormat *sf = src->format, *df = dst->format;
    const bool raw = df->BytesPerPixel == 4 && df->Rmask == sf->Rmask && df->Gmask == sf->Gmask &&
                     df->Bmask == sf->Bmask && df->Amask == sf->Amask;
    // The source columns from the first tap of the first output to the last tap of the last one.
    // With firsts of 10 and 40 and 4 taps, that is 40 + 4 - 10 = 34 columns.
    const int32_t c0 = wx.first(r.x0), columns = wx.first(r.x1 - 1) + wx.taps() - c0;
    const int32_t outputs = r.x1 - r.x0, pairCount = (wx.taps() + 1) / 2;
    FastRows rows;
    // Set ahead of the allocation, so that the early return reports failure.
    result = -1;
    if (!rows.allocate(wy.taps(), columns, outputs, pairCount, !raw))
        return true;
    // With 3 taps the second pair also reads a fourth column, which for the last output can be
    // this spare one. Its weight is 0, but the memory must still hold a defined value.
    for (int c = 0; c < 4; ++c)
        rows.t[4 * columns + c] = 0;
    for (int32_t x = 0; x < outputs; ++x) {
        // Counted from c0, because t starts at that source column.
        rows.first[x] = wx.first(r.x0 + x) - c0;
        const int32_t *w = wx.weights(r.x0 + x);
        // The step through uint16_t keeps a negative low weight from filling the high half:
        // weights 3 and -1 pack to 0xFFFF0003. An odd last weight is paired with 0.
        for (int32_t q = 0; q < pairCount; ++q)
            rows.pairs[x * pairCount + q] = int32_t(uint32_t(uint16_t(w[2 * q])) |
                                                    uint32_t(uint16_t(2 * q + 1 < wx.taps() ? w[2 * q + 1] : 0)) << 16);
    }
    const Uint32 covered = df->Rmask | df->Gmask | df->Bmask | df->Amask;
    // Without an alpha mask the entry is -1, as byteOf would give a real byte for 0.
    const int at[4] = {byteOf(sf->Rmask), byteOf(sf->Gmask), byteOf(sf->Bmask), sf->Amask != 0 ? byteOf(sf->Amask) : -1};

    // The weights stay null until the row loop sets them. Both structs point at the same t, which
    // the first pass fills and the second reads.
    ScaleDown d{rows.rows, nullptr, wy.taps(), rows.t, columns, box};
    const ScaleAcross a{rows.t, rows.first, rows.pairs, pairCount, rows.out, outputs, box, int32_t(total / 2),
                        double(total)};
    for (int32_t y = r.y0; y < r.y1; ++y) {
        for (int32_t k = 0; k < wy.taps(); ++k)
            rows.rows[k] = rowAddress(src, wy.first(y) + k) + std::ptrdiff_t(c0) * 4;
        d.weights = wy.weights(y);
        // The argument is evaluated first, so the kernel runs and then the per-pixel form does the
        // rest. t has to be complete before the pass across starts.
        scaleDownPixels(d, down(d));
        scaleAcrossPixels(a, across(a));
        Uint8 *row = rowAddress(dst, y) + std::ptrdiff_t(r.x0) * 4;
        if (raw) {
            // The bits no channel covers keep their values, as the
            // compositor keeps them.
            for (int32_t x = 0; x < outputs; ++x) {
                Uint32 v, old;
                std::memcpy(&v, rows.out + std::ptrdiff_t(x) * 4, 4);
                std::memcpy(&old, row + std::ptrdiff_t(x) * 4, 4);
                // With no alpha mask and colours in the low three bytes, covered is 0x00FFFFFF and
                // the target's top byte stays as it was.
                v = (v & covered) | (old & ~covered);
                std::memcpy(row + std::ptrdiff_t(x) * 4, &v, 4);
            }
            continue;
        }
        for (int32_t x = 0; x < outputs; ++x) {
            const uint8_t *p = rows.out + std::ptrdiff_t(x) * 4;
            // The bytes are picked by the source's layout; a source without alpha counts as
            // opaque.
            rows.colors[x] = colorOf(p[at[0]], p[at[1]], p[at[2]], at[3] >= 0 ? p[at[3]] : 255);
        }
        to.write(dst, y, r.x0, outputs, rows.colors);
    }
    result = 0;
    return true;
}

} // namespace pelgra
