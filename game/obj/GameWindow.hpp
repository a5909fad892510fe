#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/assets/assets.hpp"
#include "engine/display/display.hpp"
#include "game/obj/Kit.hpp"

namespace game {

// A window opening ("bgName", drawn invisible as the touch area and used again as the bricks' mask) that
// the first touch bricks up: 70 "brick0000" images fade in over 0.5 s each, brick 0 first and the rest in
// random order 0.05 s apart, with one random organ note. Sends "complete" when the last brick is in,
// 3.95 s after the touch. Takes no touch after the first. Create it with std::make_shared.
class GameBrickWindow : public eng::display::DisplayObjectContainer, public kit::Destroyable {
  public:
    static constexpr int BRICK_COUNT = 70;
    static constexpr int COLUMNS = 4;
    static const std::vector<std::string>& organNotes();

    explicit GameBrickWindow(const nlohmann::json& params, eng::assets::AssetManager* assets = nullptr);

    eng::display::DisplayObjectContainer& bricks() const { return *_bricks; }
    // Brick indexes in the order they fade in; empty until the touch.
    const std::vector<int>& revealOrder() const { return _order; }
    void destroy() override;

  private:
    void reveal();
    std::shared_ptr<eng::display::Image> _bg;
    std::shared_ptr<eng::display::DisplayObjectContainer> _bricks;
    std::vector<int> _order;
    eng::core::ListenerId _touch = 0;
};

// A pane of "window0000" clipped to the glass shape of "maskName". Each touch that begins on it sends
// "crack"; the first two also add a crack picture (frames 0-4, then 5-9 of "crack_on_window") with a
// glass sound, the third sends "ruin" and fades the window out over 0.5 s, then hides it.
class GameBreakableWindow : public eng::display::DisplayObjectContainer, public kit::Destroyable {
  public:
    static constexpr int _MAX_BREAKS = 2;

    explicit GameBreakableWindow(const nlohmann::json& params, eng::assets::AssetManager* assets = nullptr);

    int cracks() const { return _cracks; }
    // The picture and the cracks above it, under the glass mask.
    eng::display::DisplayObjectContainer& pane() const { return *_inner; }
    void destroy() override;

  private:
    void addCrack(eng::core::Point at);
    std::vector<std::shared_ptr<eng::render::Texture>> _crackFrames;
    std::shared_ptr<eng::display::DisplayObjectContainer> _inner;
    int _cracks = 0;
    eng::core::ListenerId _touch = 0;
};

}  // namespace game
