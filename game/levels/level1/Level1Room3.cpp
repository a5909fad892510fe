/*
 * Plays one conversation and moves on. Init starts both idle animations, a second later talk
 * builds the engine, and the engine's chatEnd event asks for the next room.
 */
#include "game/levels/level1/Level1Room3.hpp"

#include "game/levels/dialogue/TalkSystem.hpp"
#include "game/levels/idioms/TalkIdioms.hpp"
#include "game/obj/GameDBAnimation.hpp"

namespace game {

void Level1Room3::init() {
    Room::init();
    lookup<GameDBAnimation>("ravud")->play("breath", 0);
    lookup<GameDBAnimation>("pouya")->play("rest", 0);
    eng::tween::juggler().delayedCall(1, [this] { talk(); });
}

void Level1Room3::talk() {
    // Looked up for its position: the second chat point sits 22 right of and 56 below it, while
    // the other points are fixed coordinates.
    auto ravud = lookup("ravud");
    auto talk = idioms::addTalk(*this, TalkSystemParams{.speakerName = "rerav",
                                                        .treeName = "tree24",
                                                        .chatPoint1 = {155, 422},
                                                        .chatPoint2 = {ravud->x() + 22, ravud->y() + 56},
                                                        .balloonPos1 = eng::core::Point{30, 200},
                                                        .balloonPos2 = eng::core::Point{100, 656}});
    talk->setBalloonWidth(200);
    // Attached before the chat starts, so its end cannot be missed.
    once(*talk, "chatEnd", [this](eng::core::Event&) { requestNextRoom(); });
    talk->chat("startConversation");
}

}  // namespace game
