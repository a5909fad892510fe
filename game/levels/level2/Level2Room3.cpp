/*
 * Steps through the scene by callbacks: a tap starts appear(), the fade-in ends in scare(), the
 * scared animation in talk(), the chat in leave() and the fade-out in waitForTap(). _ravud stays
 * untouchable from init() until that last step, so tapping the shadow during the talk does
 * nothing.
 */
#include "game/levels/level2/Level2Room3.hpp"

#include "game/levels/dialogue/TalkSystem.hpp"
#include "game/levels/idioms/TalkIdioms.hpp"
#include "game/levels/level2/DreamSky.hpp"
#include "game/obj/GameDBAnimation.hpp"
#include "game/obj/GameImage.hpp"
#include "game/sound/SoundModerator.hpp"

namespace game {

using eng::core::Event;

void Level2Room3::init() {
    Room::init();
    _vozoded = lookup<GameDBAnimation>("vozoded");
    _ravud = lookup<GameImage>("ravud");
    _vozoded->play("wind0", 0);
    _vozoded->hintPosRatioX = 0.3;
    _vozoded->hintPosRatioY = 0.5;
    once(*_vozoded, "triggered", [this](Event&) { appear(); });
    _ravud->setAlpha(0);
    _ravud->setTouchable(false);
    level2::addDreamSky(*this, "bg_balcony_talk");
    _soundModerator->playBackgroundMusic("Sefrin2", 0.5);
}

void Level2Room3::appear() {
    // Fades the music over half a second, and only if it is playing at all.
    if (_soundModerator->soundIsPlaying("Sefrin2")) _soundModerator->tweenVolume("Sefrin2", 0, 0.5);
    _soundModerator->playAudio("ShadowAppearance");
    _vozoded->play("wind1", 0);
    eng::tween::juggler().tween(_ravud, 1, {{"alpha", 1}}, {.onComplete = [this] { scare(); }});
}

void Level2Room3::scare() {
    _soundModerator->playAudio("WomanScare1");
    shake(*this, 0.5, 8);
    _vozoded->play("scared", 1, [this] { talk(); });
}

void Level2Room3::talk() {
    // The second chat point is taken from where _ravud stands, so it follows if the layout moves
    // him.
    auto talk = idioms::addTalk(*this, TalkSystemParams{.speakerName = "vozoded",
                                                        .treeName = "tree9",
                                                        .chatPoint1 = {65, 500},
                                                        .chatPoint2 = {_ravud->x() + 22, _ravud->y() + 56}});
    talk->setBalloonWidth(200);
    once(*talk, "chatEnd", [this](Event&) { leave(); });
    talk->chat("startConversation");
}

void Level2Room3::leave() {
    objectiveDone("see_shadow");
    // Taps are listened for only after the fade, so the room cannot be left while the shadow is
    // still going.
    eng::tween::juggler().tween(_ravud, 1, {{"alpha", 0}}, {.onComplete = [this] { waitForTap(); }});
    _soundModerator->playBackgroundMusic("Sefrin3", 1);
}

// A tap on either of them moves on; the other's listener goes with it.
void Level2Room3::waitForTap() {
    _ravud->setTouchable(true);
    // One handler serves both figures and reads the two ids when the tap comes, by which time both
    // have been set below. Dropping both listeners also keeps a second tap from asking for the
    // next room again.
    auto next = [this](Event&) {
        _vozoded->removeEventListener(_herTap);
        _ravud->removeEventListener(_itsTap);
        requestNextRoom();
    };
    _herTap = _vozoded->addEventListener("triggered", next);
    _itsTap = _ravud->addEventListener("triggered", next);
}

}  // namespace game
