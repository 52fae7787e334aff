// SPDX-License-Identifier: Zlib
// pelgra_demo: writes the gallery as a PNG file and, when there is a display,
// opens a window with the live scene, paced at 60 frames per second by
// pelgra_pacer, whose statistics it shows.
//
//   pelgra_demo [--gallery FILE] [--no-gallery] [--no-window]
//               [--frames N --snapshot FILE] [--write-hash FILE]
//
// --frames N stops the animation after N frames and holds the last one on
// screen until the window is closed (or a minute has passed); --snapshot
// FILE then writes the demo's own render of that frame, drawn again off
// screen, once the frame is on screen. A window capture compared with that
// file shows what the display really received.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gallery.h"
#include "pelgra.h"
#include "png_io.h"
#include "scene.h"

namespace {

// Turns the command line into an Options value, which then drives two steps in order: a still
// picture rendered to PNG, then an animated window. A failure in the first step ends the program
// before any window opens. The window loop draws, flips and waits once per frame. With a frame
// limit it then redraws the last frame into a second surface, saves that and keeps the window up.
// Exit status is 0 for success, 1 for a failed step and 2 for bad arguments.
constexpr int kRate = 60;

struct Options {
    std::string gallery = "gallery.png";
    bool writeGallery = true;
    bool window = true;
    // Negative means no limit, so the loop runs until the user quits.
    int frames = -1;
    std::string snapshot;
    // Used by galleryStep alone, so --no-gallery leaves it unwritten.
    std::string hashFile;
};

void usage(std::FILE *out)
{
    std::fputs("usage: pelgra_demo [--gallery FILE] [--no-gallery] [--no-window]\n"
               "                   [--frames N [--snapshot FILE]] [--write-hash FILE]\n",
               out);
}

bool parse(int argc, char **argv, Options &o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that needs a value but comes last matches no branch and ends in the final
        // else, so it is rejected as unknown.
        const bool hasValue = i + 1 < argc;
        if (a == "--gallery" && hasValue) {
            o.gallery = argv[++i];
        } else if (a == "--no-gallery") {
            o.writeGallery = false;
        } else if (a == "--no-window") {
            o.window = false;
        } else if (a == "--frames" && hasValue) {
            char *end = nullptr;
            const long n = std::strtol(argv[++i], &end, 10);
            // Trailing characters such as "10x" leave end short of the terminator. An empty value
            // parses as 0 and fails the lower bound. The upper bound also makes the narrowing to
            // int exact.
            if (*end != 0 || n < 1 || n > 1000000)
                return false;
            o.frames = int(n);
        } else if (a == "--snapshot" && hasValue) {
            o.snapshot = argv[++i];
        } else if (a == "--write-hash" && hasValue) {
            o.hashFile = argv[++i];
        } else {
            return false;
        }
    }
    // A snapshot needs a last frame, so it is refused without a limit. The test follows the loop
    // so that the two options may come in either order.
    return o.snapshot.empty() || o.frames > 0;
}

// For messages only. realpath resolves only existing paths, so callers use this after the file is
// written; on failure the path is shown as given.
std::string absolute(const std::string &path)
{
    char *full = realpath(path.c_str(), nullptr);
    if (full == nullptr)
        return path;
    std::string s = full;
    // realpath allocated this buffer because it was passed null, so it is released once copied.
    std::free(full);
    return s;
}

bool writeSurface(const std::string &path, SDL_Surface *s)
{
    demo::RgbImage image;
    image.width = s->w;
    image.height = s->h;
    image.rgb = demo::surfaceRgb(s);
    std::string error;
    if (!demo::writePng(path, image, error)) {
        std::fprintf(stderr, "pelgra_demo: %s\n", error.c_str());
        return false;
    }
    return true;
}

bool galleryStep(const Options &o)
{
    SDL_Surface *g = demo::renderGallery();
    if (g == nullptr) {
        std::fprintf(stderr, "pelgra_demo: cannot make the gallery surface: %s\n", SDL_GetError());
        return false;
    }
    bool ok = writeSurface(o.gallery, g);
    if (ok)
        std::printf("Gallery written to %s (%d x %d)\n", absolute(o.gallery).c_str(), g->w, g->h);
    if (ok && !o.hashFile.empty()) {
        std::FILE *f = std::fopen(o.hashFile.c_str(), "w");
        ok = f != nullptr;
        if (ok) {
            // The hash covers the RGB bytes of the surface, not the PNG file, so compression
            // settings cannot change it.
            std::fprintf(f, "%016" PRIx64 "\n", demo::fnv1a64(demo::surfaceRgb(g)));
            // Buffered output may fail only when flushed, so the close decides whether the write
            // succeeded.
            ok = std::fclose(f) == 0;
        }
        if (!ok)
            std::fprintf(stderr, "pelgra_demo: cannot write %s\n", o.hashFile.c_str());
    }
    SDL_FreeSurface(g);
    return ok;
}

bool quitRequested(const SDL_Event &e)
{
    return e.type == SDL_QUIT || (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE);
}

int windowStep(const Options &o)
{
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        std::fprintf(stderr, "pelgra_demo: cannot open a window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Surface *screen = SDL_SetVideoMode(demo::kSceneWidth, demo::kSceneHeight, 32, SDL_SWSURFACE);
    if (screen == nullptr) {
        std::fprintf(stderr, "pelgra_demo: cannot open a window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_WM_SetCaption("Pelgra demo", "Pelgra");
    int status = 0;
    {
        demo::Scene scene;
        if (!scene.ready()) {
            std::fprintf(stderr, "pelgra_demo: cannot make the sprite: %s\n", SDL_GetError());
            SDL_Quit();
            return 1;
        }
        std::printf("Window open: Esc or closing it quits.\n");
        std::fflush(stdout);

        pelgra_pacer pacer;
        pelgra_pacer_init(&pacer, kRate);
        // Zeroed, so the first half second shows zeros until the first statistics are fetched.
        pelgra_frame_stats shown{};
        Uint32 shownAt = SDL_GetTicks();
        bool quit = false;
        int frame = 0;
        while (!quit && (o.frames < 0 || frame < o.frames)) {
            SDL_Event e;
            // Drains the whole queue before drawing. Once quit is true, later events cannot reset
            // it.
            while (SDL_PollEvent(&e))
                quit = quit || quitRequested(e);
            // The panel's figures change twice a second, so they can be read.
            if (SDL_GetTicks() - shownAt >= 500) {
                pelgra_pacer_stats(&pacer, &shown);
                shownAt = SDL_GetTicks();
            }
            scene.draw(screen, frame, shown, kRate);
            SDL_Flip(screen);
            pelgra_pacer_wait(&pacer);
            // Counts finished frames: with a limit of 3, frames 0, 1 and 2 are drawn and the loop
            // leaves with frame at 3, hence the frame - 1 below.
            ++frame;
        }
        if (!quit && o.frames > 0) {
            // Hold the last frame; first write the same frame drawn off screen.
            if (!o.snapshot.empty()) {
                const SDL_PixelFormat *f = screen->format;
                // Takes the screen's size and channel masks, so both renders use the same pixel
                // layout.
                SDL_Surface *copy = SDL_CreateRGBSurface(SDL_SWSURFACE, screen->w, screen->h, 32,
                                                         f->Rmask, f->Gmask, f->Bmask, f->Amask);
                bool ok = copy != nullptr;
                if (ok) {
                    // Passes the same statistics as the last on-screen draw; fetching new ones
                    // here could change the panel's figures and break the comparison.
                    scene.draw(copy, frame - 1, shown, kRate);
                    ok = writeSurface(o.snapshot, copy);
                    SDL_FreeSurface(copy);
                }
                if (ok)
                    std::printf("Frame %d written to %s\n", frame - 1, absolute(o.snapshot).c_str());
                else
                    status = 1;
                // The hold below can last a minute, and a reader on a pipe needs the message
                // before then.
                std::fflush(stdout);
            }
            const Uint32 until = SDL_GetTicks() + 60000;
            // A failed snapshot sets status to 1, which skips the hold and exits at once.
            while (status == 0 && !quit && SDL_GetTicks() < until) {
                SDL_Event e;
                while (SDL_PollEvent(&e)) {
                    quit = quit || quitRequested(e);
                    // Nothing redraws during the hold, so an uncovered window is refreshed from
                    // the pixels still in the screen surface.
                    if (e.type == SDL_VIDEOEXPOSE)
                        SDL_Flip(screen);
                }
                SDL_Delay(20);
            }
        }
    }
    SDL_Quit();
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    Options o;
    // Help is recognised only as the sole argument; beside others it reaches parse and is an
    // error.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        usage(stdout);
        return 0;
    }
    if (!parse(argc, argv, o)) {
        usage(stderr);
        return 2;
    }
    if (o.writeGallery && !galleryStep(o))
        return 1;
    if (!o.window)
        return 0;
    const char *display = std::getenv("DISPLAY");
    const char *driver = std::getenv("SDL_VIDEODRIVER");
    // An empty variable counts as unset. Naming an SDL driver is enough without DISPLAY, and
    // having neither is a normal end with status 0.
    if ((display == nullptr || *display == 0) && (driver == nullptr || *driver == 0)) {
        std::printf("No display (DISPLAY is not set), so no live window: the gallery is all there is.\n");
        return 0;
    }
    return windowStep(o);
}
