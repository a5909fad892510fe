#pragma once

#include "game/scenes/Scene.hpp"

namespace game {

// The photo gallery: ready when its photo wall has laid itself out. This stand-in has no wall yet
// and reports ready on the next frame of the shared tween scheduler.
class Gallery : public Scene {
  public:
    void init(double width, double height, const nlohmann::json& data = nullptr) override;

  protected:
    void dispatchStartScene() override {}
};

}  // namespace game
