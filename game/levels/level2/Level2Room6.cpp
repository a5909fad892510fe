/*
 * Shows a sleeper close up during a talk, then pulls the view back as she wakes. init() sets the
 * view, starts the talk and puts stars and drifting clouds behind the scene; the end of the talk
 * calls wake(), which plays the waking animation and moves the view. The level is completed by a
 * tap on her after that.
 */
#include "game/levels/level2/Level2Room6.hpp"

#include "game/levels/dialogue/TalkSystem.hpp"
#include "game/levels/idioms/AmbientIdioms.hpp"
#include "game/levels/idioms/TalkIdioms.hpp"
#include "game/levels/idioms/ViewIdioms.hpp"
#include "game/obj/GameDBAnimation.hpp"
#include "game/sound/SoundModerator.hpp"

namespace game {

namespace tw = eng::tween;
using eng::core::Event;
using idioms::CloudDrift;

void Level2Room6::init() {
    Room::init();
    _vozoded = lookup<GameDBAnimation>("vozoded");
    setScale(1.4);  // close on her face while she sleeps; before the first line is placed in that view
    setPosition(50, -120);
    auto talk = idioms::addTalk(*this, TalkSystemParams{.speakerName = "vozoded",
                                                        .treeName = "tree11A",
                                                        .chatPoint1 = {112, 497},
                                                        .chatPoint2 = {300, 497}});
    talk->setBalloonWidth(200);
    // Registered before chat(), so the end of even a very short talk is caught.
    once(*talk, "chatEnd", [this](Event&) { wake(); });
    talk->chat("startConversation");
    // The star field takes its spread from the sky's layout size, so a resized sky needs no change
    // here.
    const auto& sky = layoutObject("room_vozoded_sky_bg");
    idioms::addStarSky(
        *this,
        {.xVariance = sky.width(), .yVariance = sky.height(), .where = {.above = "room_vozoded_sky_bg"}});
    idioms::driftClouds(*this,
                        {{"cloud_move1_color2", CloudDrift::byK(12), {.ofDuration = 0.5}},
                         {"cloud_move2_color2", CloudDrift::byK(7), {.ofDuration = 0.6}}},
                        _width + 123);
}

void Level2Room6::wake() {
    objectiveDone("wake_up");
    // The tap listener is added in the animation's callback, so a tap on her while she is still
    // waking does not complete the level.
    _vozoded->play("wake", 1,
                   [this] { once(*_vozoded, "triggered", [this](Event&) { onCompleteLevel(); }); });
    _soundModerator->playAudio("WomanQuickBreath");
    _soundModerator->playAudio("BlanketFluffing");
    // Undoes the 1.4 scale from init() in a quarter of a second, while the waking animation plays.
    idioms::moveView(*this, 0.25, idioms::View::zoomedAboutCentre(1), {.transition = "easeOut"});
}

}  // namespace game
