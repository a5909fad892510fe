#pragma once

#include <memory>

#include "game/levels/dialogue/SpeechBalloon.hpp"

namespace game {

// The comic balloon of the talk engine: a shaft towards the speaker (flattened with the background into
// one render texture), a number circle for a choice, and a pulse while it waits for a tap.
class TalkBalloon : public SpeechBalloon {
  public:
    static constexpr double PULSE_DELAY = 5;
    static constexpr double PULSE_TIME = 0.25;
    static constexpr double PULSE_SHRINK = 0.15;

    // Tellers OPTION, ME and AUDITOR; a tag balloon has no texture and throws.
    static std::shared_ptr<TalkBalloon> create(int width, std::string id, int teller,
                                               std::shared_ptr<BalloonTheme> theme = nullptr);
    TalkBalloon(int width, std::string id, int teller, std::shared_ptr<BalloonTheme> theme);

    // Points the shaft at anchor (relative to the balloon's origin) and flattens background and shaft.
    // bottom changes nothing.
    void createShaft(eng::core::Point anchor, bool bottom = false);
    void previewNumber(int num);
    void setIsGuide(bool guide) { _guide = guide; }
    bool isGuide() const { return _guide; }
    void setIsComplete(bool complete) override;
    void destroy() override;

    eng::display::Image& shaft() const { return *_shaft; }
    // Null until createShaft flattened the background (or when no renderer was at hand).
    eng::display::Image* flattened() const { return _flat.get(); }
    eng::display::Image* numberCircle() const { return _circle.get(); }
    TextBox* numberText() const { return _number.get(); }
    bool isPulsing() const { return _pulsing; }

  protected:
    void build() override;
    void setupBalloon() override;

  private:
    void pulse();

    std::shared_ptr<eng::display::Image> _shaft;
    std::shared_ptr<eng::display::Image> _flat;
    std::shared_ptr<eng::render::Texture> _flatTexture;
    std::shared_ptr<eng::display::Image> _circle;
    std::shared_ptr<TextBox> _number;
    bool _guide = false;
    bool _pulsing = false;
};

}  // namespace game
