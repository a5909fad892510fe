#pragma once

#include <memory>
#include <nlohmann/json.hpp>

#include "engine/assets/assets.hpp"
#include "engine/display/display.hpp"
#include "game/obj/Kit.hpp"

namespace game {

// An endless scroll of "textureName1" and "textureName2" along "direction" ("vertical" or "horizontal",
// toward the positive axis) at "speed": three images (1, 2, 1) at scale 1.02, each cycle moving them by
// twice the first texture's length in 2 x 5 / speed seconds on the shared tween scheduler, then back.
// A new speed takes effect when the next cycle starts.
class GameScrollingBG : public eng::display::DisplayObjectContainer {
  public:
    explicit GameScrollingBG(const nlohmann::json& params, eng::assets::AssetManager* assets = nullptr);
    ~GameScrollingBG() override;

    double speed() const { return _speed; }
    void setSpeed(double s) { _speed = s; }

  private:
    void startCycle();
    std::shared_ptr<eng::display::Image> _images[3];
    double _speed;
    double _step;  // the first texture's length along the axis, before the scaling
    bool _vertical;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// A picture ("pictureTextureName") under a cover push button ("coverTextureName") that does not shrink
// when pressed. A press on the cover sends "triggered", at any cover alpha.
class GameCoveredFrame : public eng::display::DisplayObjectContainer,
                         public kit::Hintable,
                         public kit::Destroyable {
  public:
    explicit GameCoveredFrame(const nlohmann::json& params, eng::assets::AssetManager* assets = nullptr);

    // Fades the cover to alpha 0 over 1 s ("easeIn").
    void hideCover();
    // Fades the cover to its alpha minus value over 1 s ("easeIn"); alpha stays within 0..1.
    void wipeCover(double value);
    double coverAlpha() const { return _cover->alpha(); }
    eng::display::Button& cover() const { return *_cover; }
    void destroy() override;

  private:
    std::shared_ptr<eng::display::Image> _picture;
    std::shared_ptr<eng::display::Button> _cover;
    eng::core::ListenerId _press = 0;
};

}  // namespace game
