/*
 * Shows a sound message's play or stop face with bars that run while it plays. A tap changes
 * nothing here: it is dispatched on, and only setState swaps the face and adds the bars to the
 * shared juggler or removes them.
 */
#include "game/levels/etc/ChatPlayButton.hpp"

#include "engine/tween/tween.hpp"

namespace game {

namespace {
constexpr const char* PLAY_TEXTURE = "chat_button_play_music0000";
constexpr const char* STOP_TEXTURE = "chat_button_stop_music0000";
constexpr const char* BARS_PREFIX = "bars_chat_button_play";
}  // namespace

std::shared_ptr<ChatPlayButton> ChatPlayButton::create(Textures textures) {
    auto b = std::make_shared<ChatPlayButton>();
    b->_textures = std::move(textures);
    b->build();
    return b;
}

ChatPlayButton::~ChatPlayButton() {
    destroy();
}

void ChatPlayButton::build() {
    eng::display::ButtonParams p;
    p.upState = _textures.texture(PLAY_TEXTURE);
    _button = std::make_shared<eng::display::Button>(p);
    _button->setName("playButton");
    addChild(_button);
    _bars = std::make_shared<eng::display::MovieClip>(_textures.frames(BARS_PREFIX));
    _bars->setName("bars");
    // The bars hang 15 units below the button, measured on the play face, and a later face change
    // does not move them.
    _bars->setY(_button->height() + 15);
    _bars->setVisible(false);
    addChild(_bars);
    _button->addEventListener("triggered",
                              [this](eng::core::Event&) { dispatchEventWith("triggered", true); });
}

void ChatPlayButton::setState(int state) {
    if (_destroyed) return;
    // Any value but STATE_PLAY counts as stop. While playing, the button shows the stop face.
    _state = state == STATE_PLAY ? STATE_PLAY : STATE_STOP;
    if (_state == STATE_PLAY) {
        _button->setUpState(_textures.texture(STOP_TEXTURE));
        _bars->setVisible(true);
        eng::tween::juggler().add(_bars);
    } else {
        _button->setUpState(_textures.texture(PLAY_TEXTURE));
        _bars->setVisible(false);
        eng::tween::juggler().remove(_bars.get());
    }
}

void ChatPlayButton::destroy() {
    if (_destroyed) return;
    _destroyed = true;
    // _bars is still null when a texture lookup threw inside build() and the destructor runs.
    if (_bars) eng::tween::juggler().remove(_bars.get());
}

void ChatPlayButton::dispose() {
    destroy();
    eng::display::Sprite::dispose();
}

}  // namespace game
