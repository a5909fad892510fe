#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "game/obj/GameDBAnimation.hpp"
#include "game/obj/Kit.hpp"

namespace game {

// A skeletal prop that loops "default" and answers a tap by playing "move" once (with its "sound"),
// then "default" again; taps while "move" plays do nothing. It sends no "triggered" of its own and is
// never a hint target. Create it with std::make_shared.
class GameSimpleInteractive : public eng::display::DisplayObjectContainer,
                              public kit::ArmatureColored,
                              public kit::SelfPlaying {
  public:
    explicit GameSimpleInteractive(const nlohmann::json& params, eng::assets::AssetManager* assets = nullptr);

    std::uint32_t color() const override { return _animation ? _animation->color() : 0; }
    void setColor(std::uint32_t rgb) override;
    GameDBAnimation* animation() const { return _animation.get(); }
    // Destroys and releases the inner animation. Idempotent.
    void destroy() override;

    const eng::display::PropertyTable& propertyTable() const override;

  private:
    void onTap();
    std::shared_ptr<GameDBAnimation> _animation;
    std::optional<std::string> _sound;
    eng::core::ListenerId _tap = 0;
};

}  // namespace game
