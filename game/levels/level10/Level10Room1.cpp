#include "game/levels/level10/Level10Room1.hpp"

#include "game/levels/idioms/ViewIdioms.hpp"
#include "game/levels/music/Scores.hpp"
#include "game/obj/GameDBAnimation.hpp"
#include "game/obj/GameMovieClip.hpp"
#include "game/sound/SoundModerator.hpp"

namespace game {

namespace tw = eng::tween;
using eng::core::Event;

namespace {
constexpr double AUTOPLAY_AFTER = 17;  // seconds from the tap on vozoded
constexpr double SLOWER_AFTER = 19;
constexpr double SLOWER_TEMPO = 0.75;
constexpr double SLIDE_TO_X = 1017;  // the part of the home left of the design box comes into view
constexpr double SLIDE_SECONDS = 10;
}  // namespace

void Level10Room1::init() {
    Room::init();
    _vozoded = lookup<GameDBAnimation>("vozoded");
    _mom = lookup<GameDBAnimation>("mom");
    _lamp = lookup<GameMovieClip>("home_bg/mom_lamp");
    once(*_vozoded, "triggered", [this](Event&) { sitDown(); });
    _mom->setTouchable(false);
    _lamp->addEventListener("triggered", [this](Event&) { flipLamp(); });

    _duet = idioms::pianoRoom(
        *this,
        {{.score = std::make_shared<Music3>(), .columns = {"column1", "column2"}},
         {.score = std::make_shared<Music4>(), .columns = {"column3", "column4"}, .instrument = "Violin_"}});
    _duet->showColumns({{"column1", 1}, {"column2", 1.5}});
    auto& piano = _duet->manager(0);
    auto& violin = _duet->manager(1);
    piano.addEventListener("playNote", [this](Event&) { _vozoded->play("play", 1); });
    violin.addEventListener("playNote", [this](Event&) {
        _mom->play(eng::core::runtime().random().nextInt(1, 2) == 1 ? "cello1" : "cello2", 1);
    });
    for (auto* part : {&piano, &violin})
        part->addEventListener("change", [this](Event& e) { shareLastHit(e.data().value("lastHitY", 0.0)); });
    once(violin, "complete", [this](Event&) { endDuet(); });

    _soundModerator->stopBackgroundMusic();
    _soundModerator->playAudio("NighAmbient");
}

void Level10Room1::destroy() {
    Room::destroy();  // the duet with its frame handler goes with the room
    if (_soundModerator->soundIsPlaying("NighAmbient")) _soundModerator->stopAudio("NighAmbient");
}

// -- she sits down at the piano; the duet starts when the lid is open

void Level10Room1::sitDown() {
    _vozoded->setTouchable(false);
    _vozoded->play("close", 1, [this] {
        _vozoded->play("free", 1);
        _duet->play();
    });
    if (_soundModerator->soundIsPlaying("NighAmbient")) _soundModerator->tweenVolume("NighAmbient", 0, 5);
    _soundModerator->playAudio("PianoChair");
    tw::juggler().delayedCall(AUTOPLAY_AFTER, [this] { letPianoPlayItself(); });
    tw::juggler().delayedCall(SLOWER_AFTER, [this] { slowDown(); });
}

void Level10Room1::letPianoPlayItself() {
    _duet->manager(0).setAutoPlay(true);
    idioms::moveView(*this, SLIDE_SECONDS, {.x = SLIDE_TO_X}, {.transition = "easeInOut"});
}

void Level10Room1::slowDown() {
    for (const auto& part : _duet->managers()) part->setTempo(SLOWER_TEMPO);
}

// The piano part plays itself where the player last struck a tile of either part.
void Level10Room1::shareLastHit(double y) {
    for (const auto& part : _duet->managers()) part->setLastHitY(y);
}

// -- the violin part has ended

void Level10Room1::endDuet() {
    _duet->hideColumns({{"column1", 0}, {"column2", 0}, {"column3", 0}, {"column4", 0.2}});
    tw::juggler().delayedCall(2, [this] {
        _duet->pause();
        objectiveDone("play_cold_halbrook");
        requestNextRoom();
    });
}

// -- the lamp: each tap switches it, before, during and after the duet

void Level10Room1::flipLamp() {
    _lamp->setCurrentFrame(_lamp->currentFrame() == 1 ? 0 : 1);
}

}  // namespace game
