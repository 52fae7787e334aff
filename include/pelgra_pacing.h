/* Pelgra Frame-rate manager: holds a render loop to a fixed frame rate. */
#ifndef PELGRA_PACING_H
#define PELGRA_PACING_H

#include "SDL.h"
#include "pelgra_api.h"

PELGRA_BEGIN_DECLS

PELGRA_END_DECLS

#endif
