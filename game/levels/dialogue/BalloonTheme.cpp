/*
 * Holds the text and background colours of a balloon set in two parallel arrays ordered option,
 * me, auditor, tag, and builds the preset sets.
 */
#include "game/levels/dialogue/BalloonTheme.hpp"

namespace game {

// The mask keeps the low 24 bits, so 0xFF003388 is stored as 0x003388.
BalloonTheme::BalloonTheme(std::uint32_t textColorOption, std::uint32_t textColorMe,
                           std::uint32_t textColorAuditor, std::uint32_t textColorTag,
                           std::uint32_t bgColorOption, std::uint32_t bgColorMe, std::uint32_t bgColorAuditor,
                           std::uint32_t bgColorTag)
    : _text{textColorOption & 0xFFFFFF, textColorMe & 0xFFFFFF, textColorAuditor & 0xFFFFFF,
            textColorTag & 0xFFFFFF},
      _bg{bgColorOption & 0xFFFFFF, bgColorMe & 0xFFFFFF, bgColorAuditor & 0xFFFFFF, bgColorTag & 0xFFFFFF} {}

std::uint32_t BalloonTheme::textColorFor(int teller) const {
    // The range check keeps the index inside the array: -1 and 4 both read entry 3.
    return _text[teller >= 0 && teller < 4 ? teller : 3];
}
std::uint32_t BalloonTheme::bgColorFor(int teller) const {
    return _bg[teller >= 0 && teller < 4 ? teller : 3];
}

std::shared_ptr<BalloonTheme> BalloonTheme::talkDefault() {
    // A new object is made per call, so a setter used on one result leaves the others unchanged.
    return std::make_shared<BalloonTheme>(0x003388, 0x000000, 0x000000, 0x000000, 0xD4DCEC, 0xFFFFFF,
                                          0xFFFFFF, 0xFFFFFF);
}

std::shared_ptr<BalloonTheme> BalloonTheme::messengerDefault() {
    return std::make_shared<BalloonTheme>(0x1A2456, 0x000000, 0x000000, 0x000000, 0xD4DCEC, 0xF6F9F9,
                                          0xEED9AC, 0x8E98A8);
}

DefaultBalloonTheme::DefaultBalloonTheme()
    : BalloonTheme(0x0000FF, 0x000000, 0x000000, 0x000000, 0xAAAAFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF) {}

}  // namespace game
