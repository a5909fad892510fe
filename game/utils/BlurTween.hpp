#pragma once

#include "engine/core/core.hpp"
#include "engine/render/render.hpp"

namespace game {

// A blur filter the tween scheduler moves by name ("blurX", "blurY", in design units). Create it with
// std::make_shared and hand the same object to setFilter and to tweens.
struct BlurTween final : eng::render::BlurFilter, eng::core::PropertyTarget {
    BlurTween(double x = 0, double y = 0) {
        blurX = x;
        blurY = y;
    }
    bool getProperty(std::string_view name, double& value) const override;
    bool setProperty(std::string_view name, double value) override;
};

}  // namespace game
