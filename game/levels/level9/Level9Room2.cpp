/*
 * Lets two endings race: the boat's 180 s drift and a talk that starts with the room. Both call
 * leave(), which uses _left to let the first one through and tells by its argument which it was.
 */
#include "game/levels/level9/Level9Room2.hpp"

#include "game/levels/dialogue/TalkSystem.hpp"
#include "game/levels/idioms/AmbientIdioms.hpp"
#include "game/levels/idioms/TalkIdioms.hpp"
#include "game/obj/GameDBAnimation.hpp"

namespace game {

namespace tw = eng::tween;
using eng::display::DisplayObjectContainer;

void Level9Room2::init() {
    Room::init();
    auto boat = lookup<DisplayObjectContainer>("boat");
    // If the drift wins, the room changes without the objective being reported.
    tw::juggler().tween(boat, 180, {{"x", _width / 2}}, {.onComplete = [this] { leave(false); }});
    lookup<GameDBAnimation>("boat/ripple")->play("start", 0);

    idioms::addStarSky(
        *this, {.x = _width / 2, .y = 80, .xVariance = _width / 2, .yVariance = 160, .color = 0x82F4FA});
    idioms::startCometShower(*this, {.yMin = -50, .yMax = 160});

    // The balloons stand in the boat's coordinates, so they travel with it.
    auto talk = idioms::addTalk(*this, TalkSystemParams{.container = boat,
                                                        .speakerName = "rerav",
                                                        .treeName = "tree28",
                                                        .chatPoint1 = {-20, -20},
                                                        .chatPoint2 = {20, -20},
                                                        .balloonPos1 = eng::core::Point{-80, -320},
                                                        .balloonPos2 = eng::core::Point{-20, -320}});
    // Hooked up before the chat starts, so its end cannot be missed.
    once(*talk, TalkSystem::CHAT_END, [this](eng::core::Event&) { leave(true); });
    talk->chat("startConversation");
}

// The first end moves on; the other, coming during the fade, is ignored.
void Level9Room2::leave(bool talked) {
    // Without this flag the later ending would request a room change again, and a late talk would
    // still report its objective.
    if (_left) return;
    _left = true;
    if (talked) objectiveDone("old_conversation");
    requestNextRoom();
}

}  // namespace game
