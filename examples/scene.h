// SPDX-License-Identifier: Zlib
// The live scene: moving translucent and anti-aliased shapes over a
// background made with the byte filters, and a sprite turning and zooming.
#ifndef PELGRA_EXAMPLES_SCENE_H
#define PELGRA_EXAMPLES_SCENE_H

#include <cstdint>
#include <vector>

#include "SDL.h"
#include "pelgra_pacing.h"

namespace demo {

constexpr int kSceneWidth = 800;
constexpr int kSceneHeight = 520;

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene &) = delete;
    Scene &operator=(const Scene &) = delete;

    // False when the sprite could not be made.
    bool ready() const { return sprite_ != nullptr; }

    // Draws frame number `frame` over the whole of target, a 32-bit surface of
    // kSceneWidth x kSceneHeight. The picture depends on the frame number and
    // on `pacing` alone (the pacer's statistics shown on screen; with no
    // frames in them they are shown as not yet known), never on the clock,
    // so the same call gives the same pixels on any surface of the same
    // format.
    void draw(SDL_Surface *target, int frame, const pelgra_frame_stats &pacing, int targetFps) const;

private:
    void drawBackground(SDL_Surface *target, int frame) const;

    SDL_Surface *sprite_ = nullptr;
    // Two ring fields, twice the scene in each direction; the background is
    // their moving difference.
    std::vector<std::uint8_t> ringsA_, ringsB_;
};

} // namespace demo

#endif
