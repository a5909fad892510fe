/*
 * Builds a messenger row on top of SpeechBalloon: an invisible touch quad behind the balloon,
 * placement across the screen, and a play button when the text carries a sound. The text is taken
 * apart while the text box is made, which sets the sound id that the button later uses. Playing
 * and stopping go through SoundModerator, and the row tells its ancestors with bubbling events. A
 * listener on the running channel resets the button when the sound ends by itself.
 */
#include "game/levels/dialogue/ChatBalloon.hpp"

#include "game/levels/dialogue/DialogueAssets.hpp"
#include "game/sound/SoundModerator.hpp"

namespace game {

// Use this rather than the constructor, which leaves _row null, so touchRow() would dereference a
// null pointer until build has run.
std::shared_ptr<ChatBalloon> ChatBalloon::create(int width, std::string id, int teller,
                                                 std::shared_ptr<BalloonTheme> theme, int screenWidth) {
    auto b = std::make_shared<ChatBalloon>(width, std::move(id), teller, std::move(theme), screenWidth);
    b->build();
    return b;
}

ChatBalloon::ChatBalloon(int width, std::string id, int teller, std::shared_ptr<BalloonTheme> theme,
                         int screenWidth)
    : SpeechBalloon(width, std::move(id), teller,
                    theme ? std::move(theme) : BalloonTheme::messengerDefault()),
      _screenWidth(screenWidth < 0 ? width : screenWidth) {}

ChatBalloon::~ChatBalloon() {
    // The channel's listener captures this and must not outlive the balloon.
    forgetChannel();
}

void ChatBalloon::setupBalloon() {
    _textures = {"chat_balloon_bg_option0000", "chat_balloon_01_bg0000", "chat_balloon_02_bg0000",
                 "history_tag_for_chat0000"};
    _rects = {eng::core::Rect{10, 10, 20, 20}, eng::core::Rect{10, 10, 20, 20},
              eng::core::Rect{18, 10, 20, 20}, eng::core::Rect{10, 10, 20, 20}};
    _minBgHeight = MIN_BG_HEIGHT;
}

void ChatBalloon::build() {
    _row = std::make_shared<eng::display::Quad>(_screenWidth, 50, 0xFFFFFF);
    _row->setName("touchRow");
    _row->setAlpha(0);
    SpeechBalloon::build();
    addChildAt(_row, 0);
    // The height of 50 was only provisional: a background 40 high makes the row 45.
    onBgHeight();
}

void ChatBalloon::setTextBox(int width, int exWt) {
    int extra = 0;
    const auto at = _finalText.find(SOUND_PREFIX);
    if (at != std::string::npos) {
        // "!sound_transfer:<id>:<caption>": a further ":" and what follows it are dropped.
        std::string rest = _finalText.substr(at + std::string_view(SOUND_PREFIX).size());
        const auto colon = rest.find(':');
        // "!sound_transfer:door:Listen:x" gives the id "door" and the caption "Listen". Without a
        // second colon the whole rest is the id and the caption is empty. Text in front of the
        // prefix is lost.
        _soundId = rest.substr(0, colon);
        std::string caption = colon == std::string::npos ? std::string() : rest.substr(colon + 1);
        _finalText = caption.substr(0, caption.find(':'));
        _play = ChatPlayButton::create({dialogueTexture, dialogueTextures});
        _play->setName("chatPlayButton");
        _play->setPosition(_rect.x, _rect.y / 2);
        _main->addChild(_play);
        _play->addEventListener("triggered", [this](eng::core::Event& e) {
            e.stopPropagation();  // the play tap is not a tap on the row
            onPlayTapped();
        });
        // The text gives up the button's width plus 10 and moves right by as much. With a button
        // 30 wide, width 300 and exWt 20, the box is 300 - 20 - 40 = 240 wide.
        extra = static_cast<int>(_play->button().width()) + 10;
    }
    auto f = makeFormat();
    if (isSoundMessage()) {
        f->setStyle(TextBoxFormat::FONT_STYLE_STATIC);
        f->setFontFamily(TextBoxFormat::FONT_NAME_ANOTHER_TYPEWRITER);
        f->setTextAlign("left");
    }
    _textBox = std::make_shared<TextBox>(width - exWt - extra, 100, _finalText, f);
    _textBox->setName("text");
    _textBox->setPosition(_rect.x + extra, _rect.y - rtlRaise());
    _main->addChild(_textBox);
}

void ChatBalloon::onBgHeight() {
    if (_row && _bg) _row->setHeight(balloonHeight() + ROW_GAP);
}

// On a screen 360 wide, content 200 wide gets x 150 for "right", 10 for "left" and 80 for
// "center". Other values leave x as it was.
void ChatBalloon::alignContainer(const std::string& value) {
    if (!_main) return;
    const double w = _main->width();
    if (value == "right")
        _main->setX(_screenWidth - w - 10);
    else if (value == "left")
        _main->setX(10);
    else if (value == "center")
        _main->setX((_screenWidth - w) / 2);
}

void ChatBalloon::onPlayTapped() {
    if (destroyed() || !_play) return;
    auto* audio = SoundModerator::getInstance();
    // The question is asked by sound id, not by this row's channel, so a tap also stops the same
    // sound if it was started elsewhere.
    if (audio->soundIsPlaying(_soundId)) {
        // The listener goes first, so a completion event caused by the stop could not announce
        // CHAT_STOP_SOUND a second time.
        forgetChannel();
        audio->stopAudio(_soundId);
        _play->setState(ChatPlayButton::STATE_STOP);
        dispatchEventWith(CHAT_STOP_SOUND, true);
        return;
    }
    forgetChannel();
    auto channel = audio->playAudio(_soundId, 1, 1);
    // No channel: nothing plays, so the button stays stopped and the room keeps its music.
    if (!channel) return;
    _channel = channel;
    _channelListener =
        channel->addEventListener(eng::audio::Channel::SOUND_COMPLETE, [this](eng::core::Event&) {
            // Runs before the check, so the channel is let go even if the balloon has been
            // destroyed.
            forgetChannel();
            if (destroyed() || !_play) return;
            _play->setState(ChatPlayButton::STATE_STOP);
            dispatchEventWith(CHAT_STOP_SOUND, true);
        });
    _play->setState(ChatPlayButton::STATE_PLAY);
    dispatchEventWith(CHAT_PLAY_SOUND, true);
}

// Detaches from the channel without asking for the audio to stop. Repeated calls are harmless,
// since the pointer and listener id are cleared.
void ChatBalloon::forgetChannel() {
    if (_channel && _channelListener) _channel->removeEventListener(_channelListener);
    _channel.reset();
    _channelListener = 0;
}

void ChatBalloon::destroy() {
    if (destroyed()) return;
    forgetChannel();
    if (_play) {
        _play->destroy();
        _play->removeFromParent(true);
    }
    if (_row) _row->removeFromParent(true);
    SpeechBalloon::destroy();
}

}  // namespace game
