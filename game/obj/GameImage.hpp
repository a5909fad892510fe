#pragma once

#include <nlohmann/json.hpp>

#include "engine/assets/assets.hpp"
#include "engine/display/display.hpp"
#include "game/obj/Kit.hpp"

namespace game {

// An image of "textureName" from the scene assets (or the given set); sends "triggered" when a touch
// that began on it ends, wherever. Create it with std::make_shared.
class GameImage : public eng::display::Image, public kit::HintPlaced, public kit::Destroyable {
  public:
    explicit GameImage(const nlohmann::json& params, eng::assets::AssetManager* assets = nullptr);

    // false detaches the touch handling; true attaches it again, never twice.
    bool enabled() const { return _tap != 0; }
    void setEnabled(bool on);
    void destroy() override { setEnabled(false); }

  protected:
    // For images whose texture is found by other means (the hint marker's fallback).
    explicit GameImage(std::shared_ptr<eng::render::Texture> texture);

  private:
    eng::core::ListenerId _tap = 0;
};

// An image of "textureName" that takes no touches: taps pass through to what lies below.
class GameLight : public eng::display::Image {
  public:
    explicit GameLight(const nlohmann::json& params, eng::assets::AssetManager* assets = nullptr);
};

// A rectangle "width" x "height" of "color" (black when absent), or of the four corner colours of
// "gradient" (top-left, top-right, bottom-left, bottom-right). Sends "triggered" like GameImage.
class GameQuad : public eng::display::Quad, public kit::HintPlaced, public kit::Destroyable {
  public:
    explicit GameQuad(const nlohmann::json& params);

    void destroy() override;

  private:
    eng::core::ListenerId _tap = 0;
};

// A push button showing "textureName"; "triggered" by the push button's own rule.
class GameButton : public eng::display::Button {
  public:
    explicit GameButton(const nlohmann::json& params, eng::assets::AssetManager* assets = nullptr);
};

// An empty container; its params are ignored.
class GameSprite : public eng::display::DisplayObjectContainer {
  public:
    explicit GameSprite(const nlohmann::json& params = {}) {}
};

}  // namespace game
