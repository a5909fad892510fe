#include "game/utils/BlurTween.hpp"

#include <algorithm>

namespace game {

bool BlurTween::getProperty(std::string_view name, double& value) const {
    if (name == "blurX")
        value = blurX;
    else if (name == "blurY")
        value = blurY;
    else
        return false;
    return true;
}

bool BlurTween::setProperty(std::string_view name, double value) {
    // An easing that overshoots must not ask the renderer for a negative blur.
    if (name == "blurX")
        blurX = std::max(0.0, value);
    else if (name == "blurY")
        blurY = std::max(0.0, value);
    else
        return false;
    return true;
}

}  // namespace game
