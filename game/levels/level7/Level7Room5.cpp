/*
 * Runs a conversation whose lines set off animations. The talk event passes the speaker and the
 * line id to gesture, which picks a random movement for that speaker, while the break point plays
 * a fixed one. The end of the talk completes the objective and the level.
 */
#include "game/levels/level7/Level7Room5.hpp"

#include "game/levels/dialogue/SpeechBalloon.hpp"
#include "game/levels/idioms/TalkIdioms.hpp"
#include "game/obj/GameDBAnimation.hpp"
#include "game/utils/Util.hpp"

namespace game {

void Level7Room5::init() {
    Room::init();
    _rerav = lookup<GameDBAnimation>("rerav");
    _diviz = lookup<GameDBAnimation>("diviz");
    _rerav->play("breath", 0);
    auto talk = idioms::addTalk(*this, {.speakerName = "diviz",
                                        .treeName = "tree16",
                                        .chatPoint1 = {190, 275},
                                        .chatPoint2 = {280, 280},
                                        .balloonPos1 = eng::core::Point{50, 380},
                                        .balloonPos2 = eng::core::Point{220, 450}});
    talk->setBalloonWidth(200);
    talk->setBottom(true);
    talk->addBreakPoint("phr10");
    // A lasting listener, as the event can come for many lines. Its data must hold teller as an
    // integer and id as a string.
    talk->addEventListener("talk", [this](eng::core::Event& e) {
        gesture(e.data()["teller"].get<int>(), e.data()["id"].get<std::string>());
    });
    talk->addEventListener("talkBreakPoint", [this](eng::core::Event&) { _rerav->play("ok", 1); });
    once(*talk, "chatEnd", [this](eng::core::Event&) {
        objectiveDone("convince_rerav");
        _diviz->play("kiss", 1);
        onCompleteLevel();  // the kiss plays while the scene fades to the menu
    });
    eng::tween::juggler().delayedCall(1, [talk] { talk->chat("startConversation"); });
}

void Level7Room5::gesture(int teller, const std::string& id) {
    if (id == "phr10") return;  // his yes: the break point answers it
    static const char* const HERS[] = {"naz1", "naz2", "naz3"};
    static const char* const HIS[] = {"refuse1", "refuse2"};
    // The draw starts at 1 and the array at 0: a draw of 3 gives index 2, naz3. A teller that is
    // neither of the two moves nobody.
    if (teller == SpeechBalloon::TELLER_ME) _diviz->play(HERS[Util::randomInt(1, 3) - 1], 1);
    if (teller == SpeechBalloon::TELLER_AUDITOR) _rerav->play(HIS[Util::randomInt(1, 2) - 1], 1);
}

}  // namespace game
