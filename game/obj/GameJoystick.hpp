#pragma once

#include <memory>
#include <nlohmann/json.hpp>

#include "engine/assets/assets.hpp"
#include "engine/display/display.hpp"
#include "game/obj/Kit.hpp"

namespace game {

// An on-screen stick: "joystick_bg0000" centred on the origin and the handle "joystick_handle0000" above
// it. Only the handle takes touches: "startTouch" when one begins on it, "change" {angle} at every move
// (radians from +x towards +y, -pi..pi; the handle follows the finger, held within a third of the
// background's width), "endTouch" when it ends, and the handle eases back to the origin over 0.25 s.
// Its params are ignored. Create it with std::make_shared.
class GameJoystick : public eng::display::DisplayObjectContainer, public kit::Destroyable {
  public:
    explicit GameJoystick(const nlohmann::json& params = {}, eng::assets::AssetManager* assets = nullptr);

    double radius() const { return _radius; }
    eng::display::Image& handle() const { return *_handle; }
    void destroy() override;

  private:
    void onTouch(eng::display::TouchEvent& e);
    std::shared_ptr<eng::display::Image> _bg, _handle;
    double _radius = 0;
    eng::core::ListenerId _touch = 0;
};

}  // namespace game
