/* SPDX-License-Identifier: Zlib */
/* A tiny application built against the installed library. */
#include <stdio.h>

#include "pelgra.h"

int main(void)
{
    SDL_Surface *s = SDL_CreateRGBSurface(SDL_SWSURFACE, 16, 16, 32, 0x00FF0000, 0x0000FF00,
                                          0x000000FF, 0);
    if (s == NULL)
        return 2;
    SDL_FillRect(s, NULL, 0);
    hlineRGBA(s, 2, 5, 3, 255, 128, 0, 255);
    pixelColor(s, 7, 7, 0x00FF00FF);
    const Uint32 *row3 = (const Uint32 *)((const Uint8 *)s->pixels + 3 * s->pitch);
    const Uint32 *row7 = (const Uint32 *)((const Uint8 *)s->pixels + 7 * s->pitch);
    int ok = row3[2] == 0xFF8000 && row3[5] == 0xFF8000 && row3[6] == 0 && row7[7] == 0x00FF00;
    SDL_FreeSurface(s);
    puts(ok ? "pelgra consumer: ok" : "pelgra consumer: wrong pixels");
    return ok ? 0 : 1;
}
