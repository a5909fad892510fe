/*
 * Builds a rain and conversation scene around one extra layer that holds both; the end of the talk
 * asks for the next room.
 */
#include "game/levels/level7/Level7Room4.hpp"

#include "game/levels/idioms/RainIdioms.hpp"
#include "game/levels/idioms/TalkIdioms.hpp"
#include "game/obj/GameImage.hpp"

namespace game {

void Level7Room4::init() {
    Room::init();
    // Directly beneath the officer: whatever the rain and the talk add later stays behind him.
    auto officer = lookup<GameLight>("police_officer");
    auto layer = std::make_shared<eng::display::Sprite>();
    // Inserting at the officer's own index pushes him up by one: if he was child 5, the layer
    // becomes 5 and he becomes 6.
    addChildAt(layer, getChildIndex(officer.get()));
    idioms::startRain(*this, {.into = layer, .count = 15, .speed = 20, .spawnGap = 15, .intensity = 1});
    auto talk = idioms::addTalk(*this, {.container = layer,
                                        .speakerName = "police",
                                        .treeName = "tree29",
                                        .chatPoint1 = {225, 612},
                                        .chatPoint2 = {415, 570},
                                        .balloonPos1 = eng::core::Point{45, 150},
                                        .balloonPos2 = eng::core::Point{200, 180}});
    // Registered before the talk starts a second later, so its end cannot go unheard.
    once(*talk, "chatEnd", [this](eng::core::Event&) { requestNextRoom(); });
    eng::tween::juggler().delayedCall(1, [talk] { talk->chat("startConversation"); });
}

}  // namespace game
