/* Pelgra Rotation and zoom: zoomed, rotated and shrunk copies of SDL surfaces. */
#ifndef PELGRA_TRANSFORM_H
#define PELGRA_TRANSFORM_H

#include "SDL.h"
#include "pelgra_api.h"

PELGRA_BEGIN_DECLS

PELGRA_END_DECLS

#endif
