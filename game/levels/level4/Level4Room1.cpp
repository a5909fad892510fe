/*
 * Leads from a tap to a talk, from the talk's end to a piano piece, and from the end of the piece
 * to the next room. Each step arms the one after it, so _piano stays null until playPiece() has
 * run; pieceDone() can use it unchecked because it is called only by the piano's own manager.
 */
#include "game/levels/level4/Level4Room1.hpp"

#include "game/levels/dialogue/TalkSystem.hpp"
#include "game/levels/idioms/AmbientIdioms.hpp"
#include "game/levels/idioms/PianoIdioms.hpp"
#include "game/levels/idioms/TalkIdioms.hpp"
#include "game/levels/music/Scores.hpp"
#include "game/obj/GameDBAnimation.hpp"
#include "game/obj/GameImage.hpp"
#include "game/sound/SoundModerator.hpp"

namespace game {

using eng::core::Event;

// The base version is not called: this moment of the room's start is left to pianoSampleWait()
// alone.
void Level4Room1::dispatchInitializationEvent() {
    idioms::pianoSampleWait(*this);
}

void Level4Room1::init() {
    Room::init();
    _pianist = lookup<GameDBAnimation>("pianist");
    idioms::addStarSky(*this, {.x = 240,
                               .y = 100,
                               .xVariance = 240,
                               .yVariance = 200,
                               .color = 0xFEDD2C,
                               .where = {.above = "bg_cafe_street"}});
    idioms::startCometShower(*this, {.yMin = -50, .yMax = 200, .above = "bg_cafe_street"});
    _soundModerator->stopBackgroundMusic();
    playLoop("CafeEnvironment");

    _talk = idioms::addTalk(*this, TalkSystemParams{.speakerName = "rerav",
                                                    .treeName = "tree25",
                                                    .chatPoint1 = {166, 677},
                                                    .chatPoint2 = {134, 677},
                                                    .balloonPos1 = eng::core::Point{200, 320},
                                                    .balloonPos2 = eng::core::Point{20, 320}});
    _talk->setShaftHeight(140);
    once(*_talk, "chatEnd", [this](Event&) { playPiece(); });

    // Only made transparent, so the same four columns can be brought in by showColumns() when the
    // piece begins.
    for (const char* column : {"column1", "column2", "column3", "column4"}) layoutObject(column).setAlpha(0);
    auto quad = idioms::addTapQuad(*this);
    // The listener holds a plain pointer, because a shared one stored in the quad's own listener
    // would make the quad keep itself alive.
    once(*quad, "triggered", [this, quad = quad.get()](Event&) {
        quad->removeFromParent();
        talk();
    });
}

void Level4Room1::talk() {
    _talk->chat("startConversation");
}

// However the player plays, the piece runs to its end.
void Level4Room1::playPiece() {
    _piano = idioms::pianoRoom(*this, {{std::make_shared<Music1>()}});
    // Set before play(), so the end of the piece can't pass unheard.
    once(_piano->manager(), "complete", [this](Event&) { pieceDone(); });
    idioms::fadeTitles(*this, {"title", "date"}, 1);
    _pianist->play("play", 0);
    _piano->showColumns({{"column1", 0.5}, {"column2", 0.7}, {"column3", 1}, {"column4", 1.2}});
    _piano->play();
}

void Level4Room1::pieceDone() {
    _piano->pause();
    objectiveDone("play_unna_mattina");
    _pianist->play("idle", 0);
    // The next room is asked for in the callback, after the columns have gone, not when the music
    // ends.
    _piano->hideColumns({{"column1", 0}, {"column2", 0.3}, {"column3", 0.5}, {"column4", 0.7}},
                        [this] { requestNextRoom(); });
}

}  // namespace game
