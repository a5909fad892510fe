// Masks that change over time.
#pragma once

#include <memory>

#include "engine/display/display.hpp"
#include "engine/tween/tween.hpp"

namespace game::idioms {

// Tweens the alpha threshold of masked's mask (0 to 1) linearly to `to` over seconds, so the object drains
// away along the mask image's alpha. The tween holds the object weakly and ends with the scheduler's purge.
std::shared_ptr<eng::tween::Tween> tweenMaskThreshold(
    const std::shared_ptr<eng::display::DisplayObject>& masked, double to, double seconds);

}  // namespace game::idioms
