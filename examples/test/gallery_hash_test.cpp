// SPDX-License-Identifier: Zlib
// The gallery is a regression picture for the whole drawing library: it is
// rendered here exactly as the demo renders it, and the hash of its pixels
// must equal the committed one. When drawing changes on purpose, run
// `make gallery` to regenerate both the picture and the hash, look at the
// picture, and commit them together.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "gallery.h"

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: gallery_hash_test HASH-FILE\n");
        return 2;
    }
    std::FILE *f = std::fopen(argv[1], "r");
    std::uint64_t expected = 0;
    const bool haveExpected = f != nullptr && std::fscanf(f, "%" SCNx64, &expected) == 1;
    if (f != nullptr)
        std::fclose(f);
    if (!haveExpected) {
        std::fprintf(stderr, "cannot read a hash from %s\n", argv[1]);
        return 1;
    }

    SDL_Surface *g = demo::renderGallery();
    if (g == nullptr) {
        std::fprintf(stderr, "cannot make the gallery surface: %s\n", SDL_GetError());
        return 1;
    }
    const std::uint64_t actual = demo::fnv1a64(demo::surfaceRgb(g));
    // Rendering twice in one process must give the same picture too: the
    // glyph cache and the polygon buffer carry state from call to call.
    SDL_Surface *again = demo::renderGallery();
    const std::uint64_t second = again != nullptr ? demo::fnv1a64(demo::surfaceRgb(again)) : 0;
    if (again != nullptr)
        SDL_FreeSurface(again);

    int status = 0;
    if (second != actual) {
        std::fprintf(stderr, "a second render differs: %016" PRIx64 " then %016" PRIx64 "\n", actual,
                     second);
        status = 1;
    }
    if (actual != expected) {
        const char *out = "gallery-actual.bmp";
        SDL_SaveBMP(g, out);
        std::fprintf(stderr,
                     "gallery hash %016" PRIx64 ", expected %016" PRIx64 "\n"
                     "the render is saved as %s; if the change is intended, run `make gallery`\n",
                     actual, expected, out);
        status = 1;
    } else {
        std::printf("gallery hash %016" PRIx64 ": as committed\n", actual);
    }
    SDL_FreeSurface(g);
    return status;
}
