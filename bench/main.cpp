// SPDX-License-Identifier: Zlib
// The benchmark program: runs every workload on Pelgra (fast and reference
// paths) and on its peers in one run, checks each output once, and prints
// one table of medians with the ratio Pelgra/peer, then the growth table.
//
// Own options (the rest goes to Google Benchmark):
//   --reps=N      repetitions per case, medians are reported (default 5)
//   --min-time=S  minimum time per repetition in seconds (default 0.2)
//   --verbose     also print each check's measured mismatch and ink ratio
//   --markdown    print the table as Markdown (the README's form)
// Repetitions run in a random interleaving unless
// --benchmark_enable_random_interleaving=false is given.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench.h"

namespace pbench {
namespace {

// The option values are set in main before any benchmark is registered, because registration hands
// the repetition count and the minimum time to the library.
int repetitions = 5;
double minTime = 0.2;
bool verbose = false;
bool markdown = false;

// ---- Checks -------------------------------------------------------------

double ink(const Image &img)
{
    // Sums red, green and blue and leaves out the top byte, so an opaque black pixel adds nothing
    // and a white one adds 765. A double holds such whole-number sums exactly for images of this
    // size.
    double sum = 0;
    for (Uint32 p : img.px)
        sum += double((p >> 16) & 0xFF) + double((p >> 8) & 0xFF) + double(p & 0xFF);
    return sum;
}

// Empty when got stays within tol of base; else what is wrong.
std::string compare(const Image &got, const Image &base, const Tolerance &tol, bool exact, const std::string &what)
{
    char msg[256];
    // Sizes must agree first, because the loops below index both pixel arrays with the same i.
    if (got.w != base.w || got.h != base.h) {
        std::snprintf(msg, sizeof msg, "output is %dx%d, expected %dx%d", got.w, got.h, base.w, base.h);
        return msg;
    }
    // The exact path compares all 32 bits, top byte included, and stops at the first difference.
    // The index gives the position: with a width of 1024, i = 1500 is reported as (476, 1).
    if (exact) {
        for (std::size_t i = 0; i < got.px.size(); ++i)
            if (got.px[i] != base.px[i]) {
                std::snprintf(msg, sizeof msg, "differs from the reference path at (%d, %d): %08X, expected %08X",
                              int(i % std::size_t(got.w)), int(i / std::size_t(got.w)), got.px[i], base.px[i]);
                return msg;
            }
        return "";
    }
    std::size_t off = 0;
    for (std::size_t i = 0; i < got.px.size(); ++i) {
        const Uint32 a = got.px[i], b = base.px[i];
        // Shifts 0, 8 and 16 cover the three colour channels and skip the top byte. The break
        // counts a pixel once even when several of its channels are off.
        for (int sh = 0; sh < 24; sh += 8)
            if (std::abs(int((a >> sh) & 0xFF) - int((b >> sh) & 0xFF)) > tol.channel) {
                ++off;
                break;
            }
    }
    const double frac = double(off) / double(got.px.size());
    const double baseInk = ink(base);
    // An inkless base gives ratio 0 instead of a division by zero. Otherwise 980 against a base of
    // 1000 gives 0.98, which passes limits of 0.97 to 1.03.
    const double ratio = baseInk > 0 ? ink(got) / baseInk : 0;
    if (verbose)
        std::fprintf(stderr, "check %-40s mismatch %.5f ink ratio %.4f\n", what.c_str(), frac, ratio);
    // Both tests must hold. With a channel tolerance of 255 no pixel can count as off, so the ink
    // ratio alone decides, as it does for the zoom and rotation peers.
    if (frac > tol.mismatch || ratio < tol.inkLo || ratio > tol.inkHi) {
        std::snprintf(msg, sizeof msg, "output off the baseline: %.4f of the pixels differ (at most %.4f), ink ratio %.3f (%.3f..%.3f)",
                      frac, tol.mismatch, ratio, tol.inkLo, tol.inkHi);
        return msg;
    }
    return "";
}

// Makes one output image of a case outside any timing, for use as a baseline or to be compared
// with one.
Image produce(Case &c)
{
    // The path choice outlasts this call, so it is made before any work of the case and set back
    // to fast at the end. Otherwise a reference case would leave the next one on the slow path.
    usePelgraFastPaths(c.kind != Kind::Reference);
    Image img;
    // A case with its own produce knows where its output lies. The others draw into the shared
    // target, which is captured after finish so that whatever finish completes is in the image.
    if (c.produce) {
        img = c.produce();
    } else {
        if (c.prepare)
            c.prepare();
        c.run();
        if (c.finish)
            c.finish();
        img = capture(target());
    }
    usePelgraFastPaths(true);
    return img;
}

// The cached comparison image of one workload key. A non-empty error stands for the whole workload
// and fails every case checked against it.
struct Baseline {
    bool made = false;
    bool fromReference = false;
    std::string error;
    Image img;
};

// The baseline of a workload: the output of Pelgra's reference path, or of
// its first peer while Pelgra has no implementation of it. It must show ink.
Baseline &baselineOf(const std::string &key)
{
    // References into a std::map stay valid when other keys are added, so the returned reference
    // can be kept while further baselines are made.
    static std::map<std::string, Baseline> baselines;
    Baseline &b = baselines[key];
    if (b.made)
        return b;
    // Set before the work, so a baseline that fails is not tried again; later cases get the stored
    // error.
    b.made = true;
    Case *src = nullptr;
    for (Case &c : cases())
        if (c.key == key && c.kind == Kind::Reference) {
            src = &c;
            b.fromReference = true;
            break;
        }
    // Cases with figureOf borrow the figure of another case and are never run themselves, so they
    // cannot supply an image. Pelgra is left out so that it is not compared with itself.
    if (src == nullptr)
        for (Case &c : cases())
            if (c.key == key && c.kind != Kind::Pelgra && c.figureOf.empty()) {
                src = &c;
                break;
            }
    if (src == nullptr) {
        b.error = "no baseline";
        return b;
    }
    b.img = produce(*src);
    // A blank baseline would let a case that draws nothing pass, so it is treated as an error.
    if (ink(b.img) == 0)
        b.error = "the baseline (" + src->impl + ") drew nothing";
    return b;
}

// Returns an empty string when the case may be timed, else the reason it is skipped.
std::string check(Case &c)
{
    Baseline &b = baselineOf(c.key);
    if (!b.error.empty())
        return b.error;
    const Image got = produce(c);
    // The baseline already comes from a reference path, so there is nothing further to compare.
    if (c.kind == Kind::Reference)
        return "";
    // Pelgra must match its reference path bit for bit. If the baseline came from a peer, the
    // default tolerance applies instead; peers use the tolerance of their own case.
    if (c.kind == Kind::Pelgra)
        return compare(got, b.img, Tolerance{}, b.fromReference, c.key + "/" + c.impl);
    return compare(got, b.img, c.tol, false, c.key + "/" + c.impl);
}

// ---- Running --------------------------------------------------------------

struct Outcome {
    bool ran = false;
    double rate = 0;  // units per second, median
    std::string error;
};

// Filled by Collector during the run and read by the tables afterwards. The keys are the
// registered benchmark names, "key/impl" for cases and "G.family/label" for growth cases.
std::map<std::string, Outcome> outcomes;

void runCase(benchmark::State &st, Case *c)
{
    // The library enters this function several times per case, for trial runs and for each
    // repetition. The map keeps the verdict, so the check runs once and stays outside the timed
    // loop.
    static std::map<Case *, std::string> checked;
    auto it = checked.find(c);
    if (it == checked.end())
        it = checked.emplace(c, check(*c)).first;
    if (!it->second.empty()) {
        st.SkipWithError(it->second.c_str());
        return;
    }
    // Must follow the check, which leaves the fast paths on; set earlier, a reference case would
    // be timed on the fast path.
    usePelgraFastPaths(c->kind != Kind::Reference);
    // prepare and finish run once around the whole loop and are not timed, so run has to bear
    // being repeated without a new prepare.
    if (c->prepare)
        c->prepare();
    for (auto _ : st)
        c->run();
    if (c->finish)
        c->finish();
    usePelgraFastPaths(true);
    // The library multiplies the value by the iteration count and divides by the time: 3145728
    // bytes, 1000 iterations and 0.2 s give about 15.7 G per second.
    st.counters["rate"] = benchmark::Counter(c->units, benchmark::Counter::kIsIterationInvariantRate);
}

// Growth cases have no output check and do not choose a path; they run on the fast paths, which
// runCase and produce both restore.
void runGrowth(benchmark::State &st, GrowthCase *g)
{
    if (g->prepare)
        g->prepare();
    for (auto _ : st)
        g->run();
    st.counters["rate"] = benchmark::Counter(g->calls, benchmark::Counter::kIsIterationInvariantRate);
}

// Takes the place of the library's console output: it stores one rate per benchmark in outcomes
// and prints progress to stderr, which keeps stdout for the tables.
class Collector : public benchmark::BenchmarkReporter {
public:
    // Returning false here would stop the run before the first benchmark.
    bool ReportContext(const Context &) override { return true; }
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs) {
            const std::string name = r.run_name.function_name;
            Outcome &o = outcomes[name];
            // An error is kept beside any rate, and the tables let the error win.
            if (r.error_occurred) {
                o.error = r.error_message;
                continue;
            }
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            // With --reps=1 the library makes no aggregates, so the single run itself is taken.
            // The other aggregates, such as mean and deviation, are passed over.
            const bool single = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
            if (!median && !single)
                continue;
            auto it = r.counters.find("rate");
            if (it == r.counters.end())
                continue;
            o.ran = true;
            o.rate = it->second.value;
            std::fprintf(stderr, "  %-44s %s\n", name.c_str(), std::to_string(o.rate).c_str());
        }
    }
};

// ---- The tables --------------------------------------------------------------

std::string si(double v)
{
    static const char *prefix[] = {"", "k", "M", "G", "T"};
    int i = 0;
    // Stops at T, the last prefix, so larger values just grow in digits. 123456 becomes 123.456
    // with prefix k and prints as "123 k/s"; 1500000 prints as "1.50 M/s".
    while (v >= 1000 && i < 4) {
        v /= 1000;
        ++i;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, v >= 100 ? "%.0f %s/s" : v >= 10 ? "%.1f %s/s" : "%.2f %s/s", v, prefix[i]);
    return buf;
}

std::string duration(double seconds)
{
    char buf[32];
    // 2.5e-7 s prints as "250 ns" and 1.5e-4 s as "150.00 us". Everything from a millisecond up
    // stays in ms, so 2 s is "2000.00 ms".
    if (seconds < 1e-6)
        std::snprintf(buf, sizeof buf, "%.0f ns", seconds * 1e9);
    else if (seconds < 1e-3)
        std::snprintf(buf, sizeof buf, "%.2f us", seconds * 1e6);
    else
        std::snprintf(buf, sizeof buf, "%.2f ms", seconds * 1e3);
    return buf;
}

// A dash means no measurement, for instance because a filter on the command line left the case
// out; FAILED means that it was tried and reported an error.
std::string figure(const Outcome *o)
{
    if (o == nullptr)
        return "-";
    if (!o->error.empty())
        return "FAILED";
    return o->ran ? si(o->rate) : "-";
}

const Case *caseNamed(const std::string &name)
{
    for (const Case &c : cases())
        if (c.key + "/" + c.impl == name)
            return &c;
    return nullptr;
}

// A row that shows another case's figure shows it in its own units: a fill
// of 3 MiB is the limit's byte rate over 3 MiB.
const Outcome *outcomeOf(const Case &c)
{
    // Uses find and not the index operator, which would add an empty outcome and make a case that
    // did not run look present.
    auto it = outcomes.find(c.figureOf.empty() ? c.key + "/" + c.impl : c.figureOf);
    if (it == outcomes.end())
        return nullptr;
    const Case *other = c.figureOf.empty() ? nullptr : caseNamed(c.figureOf);
    if (other == nullptr || other->units == c.units)
        return &it->second;
    // The scaled copy needs storage that outlives the call, since callers keep the pointer. It is
    // worked out anew on each call, so it follows the current outcome.
    static std::map<const Case *, Outcome> scaled;
    Outcome &o = scaled[&c];
    o = it->second;
    // A limit of 12 GiB per second measured on 3 MiB, shown for a case whose units are 1, becomes
    // 12 * 1024 / 3 = 4096 per second.
    o.rate = o.rate * c.units / other->units;
    return &o;
}

// One line of the table, as columns or as a Markdown row.
void printLine(const std::vector<std::string> &cols)
{
    // One width for each of the nine columns of printTable. The last is 0 because nothing follows
    // it; text longer than its column is not cut and pushes the rest to the right.
    static const int widths[] = {24, 9, 11, 11, 18, 11, 8, 16, 0};
    if (markdown) {
        std::string line = "|";
        for (const std::string &c : cols)
            line += " " + c + " |";
        std::printf("%s\n", line.c_str());
        return;
    }
    std::string line;
    for (std::size_t i = 0; i < cols.size(); ++i) {
        std::string c = cols[i];
        if (i + 1 < cols.size() && widths[i] > 0 && int(c.size()) < widths[i])
            c.resize(std::size_t(widths[i]), ' ');
        line += c;
        if (i + 1 < cols.size())
            line += ' ';
    }
    // Empty cells at the end of a row were padded above; this drops the blanks they leave.
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    std::printf("%s\n", line.c_str());
}

bool ranWell(const Outcome *o) { return o != nullptr && o->ran && o->error.empty(); }

std::string ratioText(double r)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", r);
    return buf;
}

// The table: per workload Pelgra, its reference paths and every other row
// with the ratio Pelgra/row; the first line also names the best peer (the
// fastest of the peers, limits and Pelgra's own parts aside) with Pelgra's
// ratio to it.
void printTable()
{
    const std::vector<std::string> head = {"workload", "unit", "Pelgra", "Pelgra ref", "peer", "peer",
                                           "ratio", "goal", "best peer"};
    std::printf("\n");
    printLine(head);
    if (markdown)
        printLine(std::vector<std::string>(head.size(), "---"));
    std::vector<std::string> failures;
    // Collects the keys in order of first registration, so the rows of a workload stay together
    // even if its cases were registered apart.
    std::vector<std::string> keys;
    for (const Case &c : cases())
        if (std::find(keys.begin(), keys.end(), c.key) == keys.end())
            keys.push_back(c.key);
    for (const std::string &key : keys) {
        const Case *pel = nullptr, *ref = nullptr;
        std::vector<const Case *> others;
        bool any = false;
        for (const Case &c : cases()) {
            if (c.key != key)
                continue;
            // Borrowed figures do not count: a shared memcpy limit that ran would otherwise bring
            // up every workload that refers to it, even those filtered out.
            any = any || (c.figureOf.empty() && outcomeOf(c) != nullptr);
            if (c.kind == Kind::Pelgra)
                pel = &c;
            else if (c.kind == Kind::Reference)
                ref = &c;
            else
                others.push_back(&c);
        }
        if (!any)
            continue;
        const Outcome *po = pel ? outcomeOf(*pel) : nullptr;
        const std::string pf = pel ? figure(po) : "";
        const std::string rf = ref ? figure(outcomeOf(*ref)) : "";
        const std::string unit = pel ? pel->unit : others.empty() ? "" : others.front()->unit;
        const Case *best = nullptr;
        for (const Case *c : others)
            if (c->kind == Kind::Peer && c->figureOf.empty() && ranWell(outcomeOf(*c)) &&
                (best == nullptr || outcomeOf(*c)->rate > outcomeOf(*best)->rate))
                best = c;
        std::string bestText;
        if (best != nullptr && ranWell(po))
            bestText = ratioText(po->rate / outcomeOf(*best)->rate) + " " + best->impl;
        // Without this, a workload that has just Pelgra rows would not appear, as the loop below
        // prints one line per other case.
        if (others.empty())
            printLine({key, unit, pf, rf, "", "", "", "", ""});
        bool first = true;
        for (const Case *other : others) {
            const Outcome *qo = outcomeOf(*other);
            std::string ratio, goal;
            if (ranWell(po) && ranWell(qo)) {
                // Both are rates, so a ratio above 1 means that Pelgra is faster. The goal is
                // tested on the unrounded value: 0.85 against a goal of 0.8 reads ">= 0.8 met".
                const double r = po->rate / qo->rate;
                ratio = ratioText(r);
                if (other->goal > 0) {
                    char buf[32];
                    std::snprintf(buf, sizeof buf, ">= %.1f %s", other->goal, r >= other->goal ? "met" : "NOT MET");
                    goal = buf;
                }
            } else if (other->goal > 0) {
                char buf[32];
                std::snprintf(buf, sizeof buf, ">= %.1f", other->goal);
                goal = buf;
            }
            printLine({first ? key : "", first ? unit : "", first ? pf : "", first ? rf : "", other->impl,
                       figure(qo), ratio, goal, first ? bestText : ""});
            first = false;
        }
        for (const Case &c : cases())
            if (c.key == key) {
                const Outcome *o = outcomeOf(c);
                // Borrowed figures are skipped, as their error is listed once under the case that
                // was run.
                if (o && !o->error.empty() && c.figureOf.empty())
                    failures.push_back(c.key + "/" + c.impl + ": " + o->error);
            }
    }
    if (!failures.empty()) {
        std::printf("\nFailed checks:\n");
        for (const std::string &f : failures)
            std::printf("  %s\n", f.c_str());
    }
}

void printGrowth()
{
    std::string family;
    double firstPerUnit = 0;
    bool header = false;
    for (const GrowthCase &g : growthCases()) {
        auto it = outcomes.find("G." + g.family + "/" + g.label);
        if (it == outcomes.end())
            continue;
        if (!header) {
            std::printf("\n%-28s %-12s %-12s %-14s %s\n", "growth", "size", "per call", "per unit", "vs smallest");
            header = true;
        }
        const Outcome &o = it->second;
        // Remembers just the previous name, so the cases of a family have to be registered next to
        // each other for its name to be printed once.
        const bool newFamily = g.family != family;
        family = g.family;
        if (!o.ran) {
            std::printf("%-28s %-12s FAILED\n", newFamily ? g.family.c_str() : "", g.label.c_str());
            continue;
        }
        // A rate of 2000 calls per second at size 1000 is 0.5 ms per call and 500 ns per unit. A
        // per-unit time that stays level as the size grows means linear cost.
        const double perCall = 1.0 / o.rate, perUnit = perCall / g.size;
        if (newFamily)
            firstPerUnit = perUnit;
        char unit[48];
        std::snprintf(unit, sizeof unit, "%.3g ns/%s", perUnit * 1e9, g.unit.c_str());
        std::printf("%-28s %-12s %-12s %-14s %.2f\n", newFamily ? g.family.c_str() : "", g.label.c_str(),
                    duration(perCall).c_str(), unit, perUnit / firstPerUnit);
    }
}

} // namespace
} // namespace pbench

int main(int argc, char **argv)
{
    using namespace pbench;
    std::vector<char *> args;
    // Repetitions of all cases are interleaved, so that a slow spell of a
    // shared machine spreads over every row instead of landing on a few.
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    bool ordered = false;
    // Compares the first 38 characters, the option name without its value, so either setting given
    // by the user keeps the default from being added.
    for (int i = 1; i < argc; ++i)
        ordered = ordered || std::strncmp(argv[i], "--benchmark_enable_random_interleaving", 38) == 0;
    // Starts at 0 to keep the program name, which the library expects as the first argument. Own
    // options are taken out here and are not passed on.
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--reps=", 7) == 0)
            repetitions = std::atoi(argv[i] + 7);
        else if (std::strncmp(argv[i], "--min-time=", 11) == 0)
            minTime = std::atof(argv[i] + 11);
        else if (std::strcmp(argv[i], "--verbose") == 0)
            verbose = true;
        else if (std::strcmp(argv[i], "--markdown") == 0)
            markdown = true;
        else
            args.push_back(argv[i]);
    }
    // Goes in right after the program name, which is at index 0 whatever the options were.
    if (!ordered)
        args.insert(args.begin() + 1, interleave);
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());

    // All workloads are registered before the loops below, which walk the complete lists and give
    // the benchmarks pointers to their elements.
    registerMemoryWorkloads();
    registerDrawWorkloads();
    registerVectorWorkloads();
    registerStrokeWorkloads();
    registerImageWorkloads();
    registerImageFamilyWorkloads();
    registerTextWorkloads();
    registerGrowth();

    for (Case &c : cases()) {
        if (!c.figureOf.empty())
            continue;
        // The name must be built just as outcomeOf and caseNamed build it, or the table will not
        // find the result.
        auto *b = benchmark::RegisterBenchmark((c.key + "/" + c.impl).c_str(), runCase, &c);
        b->Repetitions(repetitions)->ReportAggregatesOnly(true)->MinTime(minTime);
    }
    for (GrowthCase &g : growthCases()) {
        auto *b = benchmark::RegisterBenchmark(("G." + g.family + "/" + g.label).c_str(), runGrowth, &g);
        // Growth cases get half the time per repetition of the other cases, 0.1 s by default.
        b->Repetitions(repetitions)->ReportAggregatesOnly(true)->MinTime(minTime / 2);
    }
    Collector collector;
    // Fills outcomes through the collector, so it has to come before both tables.
    benchmark::RunSpecifiedBenchmarks(&collector);
    printTable();
    printGrowth();
    benchmark::Shutdown();
    return 0;
}
