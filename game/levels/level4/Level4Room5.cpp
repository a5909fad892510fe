#include "game/levels/level4/Level4Room5.hpp"

#include "game/levels/dialogue/TalkSystem.hpp"
#include "game/levels/idioms/AmbientIdioms.hpp"
#include "game/levels/idioms/TalkIdioms.hpp"
#include "game/sound/SoundModerator.hpp"

namespace game {

using eng::core::Event;

void Level4Room5::init() {
    Room::init();
    // The other voice speaks from off the top left; its lines get a place on the screen, since the
    // engine would set them out above that corner, where nobody could read or tap them.
    auto talk = idioms::addTalk(*this, TalkSystemParams{.speakerName = "rerav",
                                                        .treeName = "tree13",
                                                        .chatPoint1 = {260, 475},
                                                        .chatPoint2 = {0, 0},
                                                        .balloonPos1 = eng::core::Point{100, 150},
                                                        .balloonPos2 = eng::core::Point{20, 30}});
    once(*talk, "chatEnd", [this](Event&) {
        objectiveDone("say_no");
        onCompleteLevel();
    });
    eng::tween::juggler().delayedCall(1, [weak = std::weak_ptr<TalkSystem>(talk)] {
        if (auto t = weak.lock()) t->chat("startConversation");
    });
    idioms::addConeDust(*this, {.cone = "street_light_mask", .preset = 2, .layoutMask = true});
    _soundModerator->playAudio("ChurchBell");
    adoptLoop("QuietStreet");  // the street's loop, should it still run
}

}  // namespace game
