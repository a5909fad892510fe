#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets/assets.hpp"
#include "engine/display/display.hpp"

namespace game {

// One car model placed by a layout: texture names of body ("bodyTexture") and shadow ("shadowTexture")
// and the transforms {a, b, c, d, tx, ty} of the body, the two light glows and the shadow
// ("transformMatrix0" to "transformMatrix3"), relative to the car's origin. Data only, never shown.
class GameCarTemplate : public eng::display::DisplayObjectContainer {
  public:
    explicit GameCarTemplate(const nlohmann::json& params = {});

    std::string bodyTextureName;
    std::string shadowTextureName;
    eng::core::Matrix transformMatrix0;  // body
    eng::core::Matrix transformMatrix1;  // first light glow
    eng::core::Matrix transformMatrix2;  // second light glow
    eng::core::Matrix transformMatrix3;  // shadow
};

// A car built from a template: two "light_of_street_light0000" glows (blend "overlay"), the shadow and
// the body, bottom to top. update() moves it down by `speed` (design units per frame).
class GameCar : public eng::display::DisplayObjectContainer {
  public:
    GameCar(const GameCarTemplate& model, double speed, eng::assets::AssetManager* assets = nullptr);

    double speed;

    void update() { setY(y() + speed); }
    // The body's bounds in the parent's space, 10 units narrower on each side.
    eng::core::Rect collisionArea() const;
    eng::display::Image& body() const { return *_body; }

  private:
    std::shared_ptr<eng::display::Image> _body;
};

}  // namespace game
