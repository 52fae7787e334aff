// SPDX-License-Identifier: Zlib
// The weight tables of the separable scalers (scale_p.h has the rules).
#include <cmath>
#include <cstdlib>

#include "pelgra_image.h"
#include "transform/scale_p.h"
#include "transform/trig_p.h"

namespace pelgra {

namespace {

struct Kernel {
    double radius;
    double (*at)(double t);
};

double tent(double t)
{
    const double a = std::fabs(t);
    return a < 1.0 ? 1.0 - a : 0.0;
}

// Catmull-Rom: the cubic through the neighbours with tangents from the
// neighbours' neighbours (B = 0, C = 1/2).
double catmullRom(double t)
{
    const double a = std::fabs(t);
    if (a < 1.0)
        return (1.5 * a - 2.5) * a * a + 1.0;
    if (a < 2.0)
        return ((-0.5 * a + 2.5) * a - 4.0) * a + 2.0;
    return 0.0;
}

double lanczos3(double t)
{
    if (t == 0.0)
        return 1.0;
    if (std::fabs(t) >= 3.0)
        return 0.0;
    const double pt = 3.14159265358979323846 * t;
    return 3.0 * sinPi(t) * sinPi(t / 3.0) / (pt * pt);
}

Kernel kernelOf(int filter)
{
    switch (filter) {
    case PELGRA_FILTER_BICUBIC: return Kernel{2.0, catmullRom};
    case PELGRA_FILTER_LANCZOS3: return Kernel{3.0, lanczos3};
    default: return Kernel{1.0, tent};
    }
}

inline int32_t clampIndex(int64_t i, int32_t size) { return int32_t(i < 0 ? 0 : i >= size ? size - 1 : i); }

int64_t gcd(int64_t a, int64_t b)
{
    while (b != 0) {
        const int64_t r = a % b;
        a = b;
        b = r;
    }
    return a;
}

// The candidate source indices of output o and their weights before
// folding and normalising: index lo + k has weight w[k], k < count.
struct Candidates {
    int64_t lo;
    int32_t count;
};

// For a kernel filter: u and the stretch s give the indices within the
// stretched radius. For sharp bilinear with a whole factor f >= 2, the
// two neighbours of u in the enlarged axis of f S pixels, each the source
// pixel it repeats.
class KernelSampler {
public:
    KernelSampler(int filter, int32_t srcSize, int32_t outSize)
        : kernel_(kernelOf(filter)), src_(srcSize), out_(outSize)
    {
        factor_ = filter == PELGRA_FILTER_SHARP_BILINEAR && outSize / srcSize >= 2 ? outSize / srcSize : 1;
        const double size = double(srcSize) * factor_;
        stretch_ = size > outSize ? size / outSize : 1.0;
        span_ = factor_ > 1 ? 2 : int32_t(std::floor(2.0 * kernel_.radius * stretch_)) + 2;
    }

    // The most candidates of any output.
    int32_t span() const { return span_; }

    // Without w, only where they lie.
    Candidates candidates(int32_t o, double *w) const
    {
        const double size = double(src_) * factor_;
        const double u = (2.0 * o + 1.0) * size / (2.0 * out_) - 0.5;
        if (factor_ > 1) {
            // Enlarged pixels p and p + 1, repeating source pixels p / f and
            // (p + 1) / f, clamped to the enlarged axis.
            const double p = std::floor(u), f = u - p;
            const int64_t a = clampIndex(int64_t(p), int32_t(size)), b = clampIndex(int64_t(p) + 1, int32_t(size));
            const int64_t ia = a / factor_, ib = b / factor_;
            if (w != nullptr) {
                w[0] = ib == ia ? 1.0 : 1.0 - f;
                w[1] = f;
            }
            return Candidates{ia, ib == ia ? 1 : 2};
        }
        const double reach = kernel_.radius * stretch_;
        const int64_t lo = int64_t(std::ceil(u - reach)), hi = int64_t(std::floor(u + reach));
        const int32_t count = int32_t(hi - lo + 1 < span_ ? hi - lo + 1 : span_);
        for (int32_t k = 0; k < count && w != nullptr; ++k)
            w[k] = kernel_.at((double(lo + k) - u) / stretch_);
        return Candidates{lo, count};
    }

private:
    Kernel kernel_;
    int32_t src_, out_;
    int32_t factor_;
    double stretch_;
    int32_t span_;
};

} // namespace

AxisWeights::~AxisWeights()
{
    std::free(first_);
    std::free(weight_);
}

// The builders write every weight.
bool AxisWeights::allocate(int32_t outSize, int32_t taps)
{
    taps_ = taps;
    first_ = static_cast<int32_t *>(std::malloc(std::size_t(outSize) * sizeof(int32_t)));
    const std::size_t n = std::size_t(outSize) * std::size_t(taps);
    weight_ = static_cast<int32_t *>(std::malloc(n * sizeof(int32_t)));
    return first_ != nullptr && weight_ != nullptr;
}

bool AxisWeights::build(int filter, int32_t srcSize, int32_t outSize)
{
    return filter == PELGRA_FILTER_BOX ? buildBox(srcSize, outSize) : buildKernel(filter, srcSize, outSize);
}

bool AxisWeights::buildKernel(int filter, int32_t srcSize, int32_t outSize)
{
    const KernelSampler sampler(filter, srcSize, outSize);
    double *raw = static_cast<double *>(std::malloc(std::size_t(sampler.span()) * 2 * sizeof(double)));
    if (raw == nullptr)
        return false;
    double *folded = raw + sampler.span();
    // Folding keeps the candidates of one output within a span of the
    // source; the taps are the widest such span.
    int32_t taps = 1;
    for (int32_t o = 0; o < outSize; ++o) {
        const Candidates c = sampler.candidates(o, nullptr);
        if (c.count > 0) {
            const int32_t a = clampIndex(c.lo, srcSize), b = clampIndex(c.lo + c.count - 1, srcSize);
            taps = b - a + 1 > taps ? b - a + 1 : taps;
        }
    }
    if (!allocate(outSize, taps)) {
        std::free(raw);
        return false;
    }
    total_ = kWeightOne;
    for (int32_t o = 0; o < outSize; ++o) {
        const Candidates c = sampler.candidates(o, raw);
        const int32_t a = clampIndex(c.lo, srcSize);
        const int32_t first = a + taps > srcSize ? srcSize - taps : a;
        first_[o] = first;
        for (int32_t k = 0; k < taps; ++k)
            folded[k] = 0.0;
        double sum = 0.0;
        for (int32_t k = 0; k < c.count; ++k) {
            folded[clampIndex(c.lo + k, srcSize) - first] += raw[k];
            sum += raw[k];
        }
        int32_t *w = weight_ + std::ptrdiff_t(o) * taps;
        if (!(sum > 0.0)) {
            // No kernel here has a position without positive weight; the
            // nearest pixel is the safe answer should one ever have.
            for (int32_t k = 0; k < taps; ++k)
                w[k] = 0;
            w[clampIndex(c.lo + c.count / 2, srcSize) - first] = kWeightOne;
            continue;
        }
        int32_t quantised = 0, largest = 0;
        for (int32_t k = 0; k < taps; ++k) {
            w[k] = int32_t(std::floor(folded[k] / sum * kWeightOne + 0.5));
            quantised += w[k];
            if (w[k] > w[largest])
                largest = k;
        }
        w[largest] += kWeightOne - quantised;
    }
    std::free(raw);
    return true;
}

bool AxisWeights::buildBox(int32_t srcSize, int32_t outSize)
{
    const int64_t g = gcd(srcSize, outSize);
    const int64_t s = srcSize / g, d = outSize / g;
    // Output o covers [o s, (o + 1) s) and source pixel i [i d, (i + 1) d).
    const int32_t taps = int32_t((s + d - 1) / d + 1 < srcSize ? (s + d - 1) / d + 1 : srcSize);
    if (!allocate(outSize, taps))
        return false;
    total_ = int32_t(s);
    for (int32_t o = 0; o < outSize; ++o) {
        const int64_t from = o * s, to = from + s;
        const int64_t lo = from / d;
        const int32_t first = int32_t(lo + taps > srcSize ? srcSize - taps : lo);
        first_[o] = first;
        int32_t *w = weight_ + std::ptrdiff_t(o) * taps;
        for (int32_t k = 0; k < taps; ++k) {
            const int64_t i = first + k;
            const int64_t a = i * d > from ? i * d : from, b = (i + 1) * d < to ? (i + 1) * d : to;
            w[k] = b > a ? int32_t(b - a) : 0;
        }
    }
    return true;
}

} // namespace pelgra
