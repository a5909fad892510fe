#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/display/display.hpp"

namespace game {

// The play and stop button of a sound message, with its running bars while it plays. Its button's tap
// is sent on as a bubbling "triggered".
class ChatPlayButton : public eng::display::Sprite {
  public:
    static constexpr int STATE_STOP = 0;
    static constexpr int STATE_PLAY = 1;

    // Where the faces come from (the chat's own texture lookups; each throws on a missing name).
    struct Textures {
        std::function<std::shared_ptr<eng::render::Texture>(std::string_view name)> texture;
        std::function<std::vector<std::shared_ptr<eng::render::Texture>>(std::string_view prefix)> frames;
    };
    static std::shared_ptr<ChatPlayButton> create(Textures textures);
    ChatPlayButton() = default;
    ~ChatPlayButton() override;

    int state() const { return _state; }
    void setState(int state);
    eng::display::Button& button() const { return *_button; }
    eng::display::MovieClip& bars() const { return *_bars; }
    // Takes the bars off the scheduler; idempotent.
    void destroy();
    void dispose() override;

  private:
    void build();
    Textures _textures;
    std::shared_ptr<eng::display::Button> _button;
    std::shared_ptr<eng::display::MovieClip> _bars;
    int _state = STATE_STOP;
    bool _destroyed = false;
};

}  // namespace game
