// Camera moves: the room zooms, pans or slides its view by moving or scaling itself inside the scene.
#pragma once

#include <memory>
#include <optional>

#include "engine/tween/tween.hpp"
#include "game/levels/room/Room.hpp"

namespace game::idioms {

// Where a camera move takes the room: its own x, y and scale in the scene; what is not given stays.
struct View {
    std::optional<double> x, y, scale;
    // Scale s about the centre of the design box: the room at x = 240 × (1 − s), y = 384 × (1 − s).
    static View zoomedAboutCentre(double s);
};

// Tweens the room to the view over seconds. A move still under way is replaced: the new one starts from
// where that one had got to.
std::shared_ptr<eng::tween::Tween> moveView(Room& room, double seconds, View to,
                                            eng::tween::TweenParams params = {});

}  // namespace game::idioms
