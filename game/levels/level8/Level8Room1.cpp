/*
 * Opens the chapter with a looped walk under moving clouds and a conversation whose end asks for
 * the next room. The talk starts by itself one second after init.
 */
#include "game/levels/level8/Level8Room1.hpp"

#include "game/levels/dialogue/TalkSystem.hpp"
#include "game/levels/idioms/AmbientIdioms.hpp"
#include "game/levels/idioms/TalkIdioms.hpp"
#include "game/obj/GameDBAnimation.hpp"
#include "game/sound/SoundModerator.hpp"

namespace game {

void Level8Room1::init() {
    Room::init();
    using idioms::CloudDrift;
    // The 580.0 makes the last cloud's time a floating-point division, about 6.44 seconds; 580 /
    // 90 in integers would give 6.
    idioms::driftClouds(*this,
                        {{"cloud_move1", 5.8, {.seconds = 7, .random = true}},
                         {"cloud_move2", 2.9, {.ofDuration = 1, .random = true}},
                         {"cloud_move3", 6.96, {.ofDuration = 1, .random = true}},
                         {"cloud_move4", 8.7, {.seconds = 580.0 / 90, .random = true}}},
                        580);
    _soundModerator->stopBackgroundMusic();
    playLoop("WindCreepy", {.guard = true});
    lookup<GameDBAnimation>("vozoded")->play("walk", 0);

    auto talk = idioms::addTalk(*this, TalkSystemParams{.speakerName = "vozoded",
                                                        .treeName = "tree26",
                                                        .chatPoint1 = {325, 570},
                                                        .chatPoint2 = {280, 550},
                                                        .balloonPos1 = eng::core::Point{130, 350},
                                                        .balloonPos2 = eng::core::Point{110, 655}});
    once(*talk, "chatEnd", [this](eng::core::Event&) { requestNextRoom(); });
    // The waiting call holds only a weak pointer, so it does not keep the talk alive. If the talk
    // is gone before the second is over, lock returns null and nothing starts.
    eng::tween::juggler().delayedCall(1, [weak = std::weak_ptr(talk)] {
        if (auto t = weak.lock()) t->chat("startConversation");
    });
}

}  // namespace game
