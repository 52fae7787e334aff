/* SPDX-License-Identifier: Zlib */
/* A tiny application built against the installed library. */
#include <stdio.h>

#include "pelgra.h"

int main(void)
{
    const Uint32 *row3;
    const Uint32 *row7;
    int ok;
    SDL_Surface *s = SDL_CreateRGBSurface(SDL_SWSURFACE, 16, 16, 32, 0x00FF0000, 0x0000FF00,
                                          0x000000FF, 0);
    if (s == NULL)
        return 2;
    SDL_FillRect(s, NULL, 0);
    /* Both ends are drawn, x from 2 to 5, which is why the check below wants pixel 5 set and pixel
       6 still black. */
    hlineRGBA(s, 2, 5, 3, 255, 128, 0, 255);
    pixelColor(s, 7, 7, 0x00FF00FF);
    /* A translucent fill reaches the shared polygon buffer. */
    filledTrigonColor(s, 8, 8, 15, 8, 8, 15, 0x0000FF80);
    /* The pitch counts bytes, so the row offset is added to a byte pointer before the cast to
       pixels. */
    row3 = (const Uint32 *)((const Uint8 *)s->pixels + 3 * s->pitch);
    row7 = (const Uint32 *)((const Uint8 *)s->pixels + 7 * s->pitch);
    /* Colours are passed as RGBA but stored as 0xRRGGBB. Blue at alpha 0x80 over black leaves
       0x7F. */
    ok = row3[2] == 0xFF8000 && row3[5] == 0xFF8000 && row3[6] == 0 && row7[7] == 0x00FF00 &&
         ((const Uint32 *)((const Uint8 *)s->pixels + 9 * s->pitch))[9] == 0x7F;
    SDL_FreeSurface(s);
    if (pelgra_version() != PELGRA_VERSION) {
        printf("pelgra consumer: headers %d, library %d\n", PELGRA_VERSION, pelgra_version());
        return 1;
    }
    puts(ok ? "pelgra consumer: ok" : "pelgra consumer: wrong pixels");
    return ok ? 0 : 1;
}
