// SPDX-License-Identifier: Zlib
// The pacing benchmark, on the real clock: a render loop with a light load
// (a 640x480 surface cleared and crossed by 200 lines each frame) held to a
// rate by pelgra_pacer and, on the same load, by SDL_framerateDelay. For
// each it prints the median and 99th percentile of |frame time - 1/fps|
// and the rate of the whole run. Frame times are read on CLOCK_MONOTONIC
// between the returns of the waits. Run it on an idle machine: other work
// shows in the figures.
//
//   pelgra_pacing_bench [--frames=N] [--fps=F]   (default 600 frames at 60)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "SDL.h"
#include "pelgra_draw.h"
#include "pelgra_pacing.h"

namespace {

double nowSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

class Load {
public:
    Load() : s_(SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 32, 0xFF0000, 0xFF00, 0xFF, 0)) {}
    ~Load() { SDL_FreeSurface(s_); }
    Load(const Load &) = delete;
    Load &operator=(const Load &) = delete;
    bool ready() const { return s_ != nullptr; }

    void frame(int n)
    {
        boxColor(s_, 0, 0, 639, 479, 0x000000FF);
        for (int i = 0; i < 200; ++i) {
            const int k = (n * 7 + i * 13) % 480;
            lineColor(s_, 0, Sint16(k), 639, Sint16(479 - k), 0x3399CCFFu);
        }
    }

private:
    SDL_Surface *s_;
};

struct Result {
    double median = 0, p99 = 0, worst = 0, rate = 0, load = 0;
};

// Runs `frames` frames of the load, calling wait() at the end of each;
// start() is called once just before the first frame.
template <class Start, class Wait>
Result run(int frames, double fps, Load &load, Start start, Wait wait)
{
    std::vector<double> dev;
    dev.reserve(std::size_t(frames));
    double loadTime = 0;
    start();
    const double t0 = nowSeconds();
    double last = t0;
    for (int n = 0; n < frames; ++n) {
        const double a = nowSeconds();
        load.frame(n);
        loadTime += nowSeconds() - a;
        wait();
        const double t = nowSeconds();
        dev.push_back(std::fabs(t - last - 1.0 / fps));
        last = t;
    }
    Result r;
    r.rate = frames / (last - t0);
    r.load = loadTime / frames;
    std::sort(dev.begin(), dev.end());
    r.median = dev[dev.size() / 2];
    r.p99 = dev[std::min(dev.size() - 1, std::size_t(std::ceil(0.99 * double(dev.size()))) - 1)];
    r.worst = dev.back();
    return r;
}

void print(const char *name, const Result &r, double fps)
{
    std::printf("%-20s %9.3f ms %9.3f ms %9.3f ms %10.4f %+9.4f%%\n", name, r.median * 1e3, r.p99 * 1e3,
                r.worst * 1e3, r.rate, (r.rate / fps - 1.0) * 100.0);
}

bool option(const char *arg, const char *name, double &value)
{
    const std::size_t n = std::strlen(name);
    if (std::strncmp(arg, name, n) != 0 || arg[n] != '=')
        return false;
    char *end = nullptr;
    value = std::strtod(arg + n + 1, &end);
    return *end == '\0';
}

} // namespace

int main(int argc, char **argv)
{
    double frames = 600, fps = 60;
    for (int i = 1; i < argc; ++i) {
        if (!option(argv[i], "--frames", frames) && !option(argv[i], "--fps", fps)) {
            std::fprintf(stderr, "usage: pelgra_pacing_bench [--frames=N] [--fps=F]\n");
            return 2;
        }
    }
    if (!(frames >= 10 && frames <= 1e6) || !(fps >= 1 && fps <= 200)) {
        std::fprintf(stderr, "pelgra_pacing_bench: frames 10..1e6, fps 1..200 (the limits of SDL_setFramerate)\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_TIMER) < 0) {
        std::fprintf(stderr, "pelgra_pacing_bench: SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    Load load;
    if (!load.ready()) {
        std::fprintf(stderr, "pelgra_pacing_bench: cannot make the load surface\n");
        return 1;
    }
    const int n = int(frames);

    pelgra_pacer pacer;
    const Result precise = run(
        n, fps, load, [&] { pelgra_pacer_init(&pacer, fps); }, [&] { pelgra_pacer_wait(&pacer); });
    pelgra_frame_stats stats;
    pelgra_pacer_stats(&pacer, &stats);

    FramerateManager manager;
    const Result coarse = run(
        n, fps, load,
        [&] {
            SDL_initFramerate(&manager);
            SDL_setFramerate(&manager, int(std::lround(fps)));
        },
        [&] { SDL_framerateDelay(&manager); });

    std::printf("Pacing: %d frames at %g fps, load %.2f ms a frame; |frame time - %.3f ms|\n", n, fps,
                precise.load * 1e3, 1e3 / fps);
    std::printf("%-20s %12s %12s %12s %10s %10s\n", "", "median", "p99", "max", "rate", "rate err");
    print("pelgra_pacer", precise, fps);
    print("SDL_framerateDelay", coarse, fps);
    std::printf("pelgra_pacer missed %u frames. Goal: median <= 0.1 ms, p99 <= 1 ms, rate within 0.1%%.\n",
                stats.missed);
    SDL_Quit();
    return 0;
}
