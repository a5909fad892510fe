#pragma once

#include <cstdint>
#include <memory>

namespace game {

// The colours of one balloon set: a text and a background colour for each teller kind (0xRRGGBB).
class BalloonTheme {
  public:
    BalloonTheme(std::uint32_t textColorOption, std::uint32_t textColorMe, std::uint32_t textColorAuditor,
                 std::uint32_t textColorTag, std::uint32_t bgColorOption, std::uint32_t bgColorMe,
                 std::uint32_t bgColorAuditor, std::uint32_t bgColorTag);
    virtual ~BalloonTheme() = default;

    std::uint32_t textColorOption() const { return _text[0]; }
    std::uint32_t textColorMe() const { return _text[1]; }
    std::uint32_t textColorAuditor() const { return _text[2]; }
    std::uint32_t textColorTag() const { return _text[3]; }
    std::uint32_t bgColorOption() const { return _bg[0]; }
    std::uint32_t bgColorMe() const { return _bg[1]; }
    std::uint32_t bgColorAuditor() const { return _bg[2]; }
    std::uint32_t bgColorTag() const { return _bg[3]; }
    void setTextColorOption(std::uint32_t c) { _text[0] = c & 0xFFFFFF; }
    void setTextColorMe(std::uint32_t c) { _text[1] = c & 0xFFFFFF; }
    void setTextColorAuditor(std::uint32_t c) { _text[2] = c & 0xFFFFFF; }
    void setTextColorTag(std::uint32_t c) { _text[3] = c & 0xFFFFFF; }
    void setBgColorOption(std::uint32_t c) { _bg[0] = c & 0xFFFFFF; }
    void setBgColorMe(std::uint32_t c) { _bg[1] = c & 0xFFFFFF; }
    void setBgColorAuditor(std::uint32_t c) { _bg[2] = c & 0xFFFFFF; }
    void setBgColorTag(std::uint32_t c) { _bg[3] = c & 0xFFFFFF; }

    // By teller kind (SpeechBalloon::TELLER_*); an unknown kind reads the tag's pair.
    std::uint32_t textColorFor(int teller) const;
    std::uint32_t bgColorFor(int teller) const;

    // What the talk engine and the messenger use when they are given no theme.
    static std::shared_ptr<BalloonTheme> talkDefault();
    static std::shared_ptr<BalloonTheme> messengerDefault();

  private:
    std::uint32_t _text[4];
    std::uint32_t _bg[4];
};

// The preset rooms give their standalone balloons.
class DefaultBalloonTheme : public BalloonTheme {
  public:
    DefaultBalloonTheme();
};

}  // namespace game
