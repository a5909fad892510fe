/*
 * Starts a dial sound on construction; init then adds rain and one conversation, whose end
 * completes the objective and the level instead of asking for a next room.
 */
#include "game/levels/level6/Level6Room6.hpp"

#include "game/levels/idioms/RainIdioms.hpp"
#include "game/levels/idioms/TalkIdioms.hpp"
#include "game/sound/SoundModerator.hpp"

namespace game {

Level6Room6::Level6Room6(double width, double height, std::string roomName)
    : Room(width, height, std::move(roomName)) {
    // Usable here because the Room base is fully constructed before this body runs.
    _soundModerator->playAudio("Dialing");
}

void Level6Room6::init() {
    Room::init();
    auto talk = idioms::addTalk(*this, {.speakerName = "rerav",
                                        .treeName = "tree14",
                                        .chatPoint1 = {180, 380},
                                        .chatPoint2 = {0, 0},
                                        .balloonPos1 = eng::core::Point{200, 200}});
    once(*talk, "chatEnd", [this](eng::core::Event&) {
        objectiveDone("call_diviz");
        onCompleteLevel();
    });
    // The chatEnd listener is in place before the talk starts. The lambda holds its own shared
    // pointer, so the talk is still there a second later.
    eng::tween::juggler().delayedCall(1, [talk] { talk->chat("startConversation"); });
    idioms::startRain(*this, {.bounds = {-123, 700, 0, static_cast<int>(_width) + 100},
                              .speed = 30,
                              .spawnGap = 3,
                              .intensity = 2});
    playLoop("RainOnWindow");
}

}  // namespace game
