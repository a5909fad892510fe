/*
 * Sets two talks on one stage and lets the first drive everything: it starts a second after entry,
 * its line ids move the figures through gesture(), and its end reports the objective and then
 * completes the level. The second talk has the first as its guide, so it is neither started nor
 * listened to here.
 */
#include "game/levels/level3/Level3Room8.hpp"

#include "game/levels/dialogue/BalloonTheme.hpp"
#include "game/levels/dialogue/TalkSystem.hpp"
#include "game/levels/idioms/TalkIdioms.hpp"
#include "game/obj/GameDBAnimation.hpp"
#include "game/sound/SoundModerator.hpp"
#include "game/utils/Util.hpp"

namespace game {

namespace tw = eng::tween;
using eng::core::Event;

namespace {
constexpr int BALLOON_WIDTH = 220;
constexpr std::uint32_t GUIDED_TEXT = 0xFEB863, GUIDED_BACKGROUND = 0x61473E;
}  // namespace

void Level3Room8::init() {
    Room::init();
    _vozoded = lookup<GameDBAnimation>("vozoded");
    _rerav = lookup<GameDBAnimation>("rerav");
    // Both engines are the base's to destroy.
    _talk = idioms::addTalk(*this, TalkSystemParams{.speakerName = "rerav",
                                                    .treeName = "tree7",
                                                    .chatPoint1 = {324, 144},
                                                    .chatPoint2 = {240, 163},
                                                    .balloonPos1 = eng::core::Point{250, 241},
                                                    .balloonPos2 = eng::core::Point{164, 228}});
    _talk->setBalloonWidth(BALLOON_WIDTH);
    _talk->setBottom(true);
    _talk->addEventListener("talk", [this](Event& e) { gesture(e.data().value("id", "")); });
    once(*_talk, "chatEnd", [this](Event&) { end(); });
    // The delay lets the rest of init() run first, so _guided has its guide and both figures stand
    // before the first line comes.
    tw::juggler().delayedCall(1, [this] { _talk->chat("startConversation"); });

    _guided = idioms::addTalk(
        *this, TalkSystemParams{.speakerName = "rerav",
                                .treeName = "tree8",
                                .chatPoint1 = {186, 408},
                                .chatPoint2 = {143, 364},
                                .balloonPos1 = eng::core::Point{100, 508},
                                .balloonPos2 = eng::core::Point{64, 430},
                                .balloonTheme = std::make_shared<BalloonTheme>(
                                    0, GUIDED_TEXT, GUIDED_TEXT, 0, GUIDED_BACKGROUND, GUIDED_BACKGROUND,
                                    GUIDED_BACKGROUND, GUIDED_BACKGROUND)});
    _guided->setBalloonWidth(BALLOON_WIDTH);
    _guided->setBottom(true);
    _guided->setGuide(_talk);

    _vozoded->play("stand", 0);
    _rerav->play("stand", 0);
    _soundModerator->tweenVolume("Sefrin2", 1, 1);
}

// Joins the drawn number to the name, 3 giving "move3", so _rerav needs an animation for each
// number the call can return.
std::string Level3Room8::randomMove() const {
    return "move" + std::to_string(Util::randomInt(1, 4));
}

// The ids differ from branch to branch, so at most one branch acts on a line. For example,
// pshcofst5 gives _rerav a random move, pshcofst7 moves both figures, and pshcofst2 matches
// nothing and leaves them as they are.
void Level3Room8::gesture(const std::string& line) {
    if (line == "pshcofst1") _rerav->play("move4", 1);
    if (line == "pshcofst3" || line == "pshcofst5" || line == "pshcofst11") _rerav->play(randomMove(), 1);
    if (line == "pshcofst6") _vozoded->play("move1", 1);
    if (line == "pshcofst7") {
        _rerav->play(randomMove(), 1);
        _vozoded->play("move2", 1);
    }
    if (line == "pshcofst8") _vozoded->play("move3", 1);
    if (line == "pshcofst9") {
        _rerav->play(randomMove(), 1);
        _vozoded->play("stand", 1);
    }
}

// The chapter ends a second after the talk, without waiting for a tap.
void Level3Room8::end() {
    // The objective is reported at once; only the completion of the level waits out the second.
    objectiveDone("talk_to_rerav");
    tw::juggler().delayedCall(1, [this] { onCompleteLevel(); });
}

}  // namespace game
