#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio.hpp"
#include "game/levels/dialogue/SpeechBalloon.hpp"
#include "game/levels/etc/ChatPlayButton.hpp"

namespace game {

// One row of the messenger: a balloon across the phone screen's width, aligned by its teller, over an
// invisible touch row one background plus 5 high. A "!sound_transfer:<id>:<caption>" text becomes a
// sound message with a play button.
class ChatBalloon : public SpeechBalloon {
  public:
    static constexpr const char* SOUND_PREFIX = "!sound_transfer:";
    static constexpr const char* CHAT_PLAY_SOUND = "chatPlaySound";
    static constexpr const char* CHAT_STOP_SOUND = "chatStopSound";
    static constexpr double ROW_GAP = 5;

    // screenWidth -1: the balloon's width.
    static std::shared_ptr<ChatBalloon> create(int width, std::string id, int teller,
                                               std::shared_ptr<BalloonTheme> theme = nullptr,
                                               int screenWidth = -1);
    ChatBalloon(int width, std::string id, int teller, std::shared_ptr<BalloonTheme> theme, int screenWidth);
    ~ChatBalloon() override;

    // "right", "left" or "center" across the screen width.
    void alignContainer(const std::string& value);
    // The row's height: background + 5.
    double rowHeight() const { return balloonHeight() + ROW_GAP; }
    int screenWidth() const { return _screenWidth; }
    bool isSoundMessage() const { return !_soundId.empty(); }
    const std::string& soundId() const { return _soundId; }
    ChatPlayButton* playButton() const { return _play.get(); }
    eng::display::Quad& touchRow() const { return *_row; }
    void destroy() override;

  protected:
    void build() override;
    void setupBalloon() override;
    void setTextBox(int width, int exWt) override;
    void onBgHeight() override;

  private:
    void onPlayTapped();
    void forgetChannel();

    int _screenWidth;
    std::shared_ptr<eng::display::Quad> _row;
    std::shared_ptr<ChatPlayButton> _play;
    std::string _soundId;
    std::shared_ptr<eng::audio::Channel> _channel;
    eng::core::ListenerId _channelListener = 0;
};

}  // namespace game
