/*
 * Turns the events of the piano game into story: start() sets the piece going, "tilePassed" may
 * pause it under a marker, "pianoGlitch" shows a line whose tap restarts it, and "complete" shows
 * _endLine and leads to the next room. _hints counts within one try and is reset by retry(), while
 * _glitches runs on across tries. The listener ids double as flags, with 0 meaning that nothing is
 * listening.
 */
#include "game/levels/level2/Level2Room2.hpp"

#include <array>

#include "game/levels/dialogue/TalkBalloon.hpp"
#include "game/levels/etc/HintSpot.hpp"
#include "game/levels/idioms/StoryIdioms.hpp"
#include "game/levels/music/Scores.hpp"
#include "game/obj/GameDBAnimation.hpp"
#include "game/sound/SoundModerator.hpp"

namespace game {

using eng::core::Event;

namespace {
constexpr int HINTS_PER_TRY = 2;
// The array's size also sets how many misses stop the piece, so a line added here adds a stop.
constexpr std::array<const char*, 3> GLITCH_LINES = {"shshp1", "shshp2", "shshp3"};
}  // namespace

void Level2Room2::init() {
    Room::init();
    _vozoded = lookup<GameDBAnimation>("vozoded");
    _reflection = lookup<GameDBAnimation>("reflection");
    _piano = idioms::pianoRoom(*this, {{std::make_shared<Music2>()}});
    auto& piece = _piano->manager();
    piece.addEventListener("complete", [this](Event&) { onComplete(); });
    _glitch = piece.addEventListener("pianoGlitch", [this](Event&) { onGlitch(); });
    piece.addEventListener("playNote", [this](Event&) { onNote(); });
    listenForPassedTiles();
    _piano->showColumns({{"column1", 0.5}, {"column2", 0.7}, {"column3", 1.0}, {"column4", 1.2}});
    once(*_vozoded, "triggered", [this](Event&) { start(); });
}

void Level2Room2::start() {
    _vozoded->setTouchable(false);
    if (_soundModerator->soundIsPlaying("Sefrin2")) _soundModerator->tweenVolume("Sefrin2", 0, 1);
    _soundModerator->playAudio("PianoChair");
    _reflection->play("close", 1);
    _vozoded->play("close", 1, [this] { both("free"); });
    _piano->play();
}

void Level2Room2::onNote() {
    const auto* display = _vozoded->armatureDisplay();
    // Notes can come faster than the gesture lasts; a new one starts only when the last animation
    // has ended, so it is not cut short.
    if (display && !display->armature().isPlaying()) both("play");
}

void Level2Room2::listenForPassedTiles() {
    // retry() calls this on every restart, often with the old listener still on; the check keeps a
    // tile from being counted twice.
    if (!_passed)
        _passed = _piano->manager().addEventListener("tilePassed", [this](Event& e) { onTilePassed(e); });
}

// The first two tiles a try lets by freeze the piece under a marker until the player taps them.
void Level2Room2::onTilePassed(Event& event) {
    if (_marker || _glitchShown) return;  // another tile of the same frame: one stop is enough
    // The first two passed tiles raise _hints to 1 and 2 and pause the piece; the third makes it
    // 3, drops the listener and lets the music run on until a retry.
    if (++_hints > HINTS_PER_TRY) {
        _piano->manager().removeEventListener(_passed);
        _passed = 0;
        return;
    }
    _piano->pause();
    const auto tile = static_cast<TilePassedEvent&>(event).tile();
    _marker = std::make_shared<HintSpot>();
    _marker->setName("tileHint");
    // The marker lies over the tile, so it must let the player's tap through.
    _marker->setTouchable(false);
    _marker->setPosition(tile->x(), tile->y());
    addChild(_marker);
    _marker->heartbeat();
    _hintedTile = tile;
    _hintTap = once(*tile, "change", [this](Event&) {
        // This listener has just fired, so its id is cleared first and endHint() does not try to
        // remove it.
        _hintTap = 0;
        endHint();
        _piano->play();
    });
}

// The marker goes, and so does the listener of its tile, which the pool may hand out again.
void Level2Room2::endHint() {
    if (auto tile = _hintedTile.lock(); tile && _hintTap) tile->removeEventListener(_hintTap);
    _hintTap = 0;
    _hintedTile.reset();
    if (_marker) _marker->removeFromParent(true);
    _marker.reset();
}

void Level2Room2::onGlitch() {
    if (_glitchShown) return;  // the rest of the row left with it
    _glitchShown = true;
    endHint();  // a tile let by in the same frame: the restart makes its hint moot
    _piano->pause();
    // Nothing sets the first value back, so a single miss changes the closing line even if a later
    // try succeeds.
    _endLine = "shshp5";
    if (eng::core::runtime().random().next() > 0.5)
        both("tired", [this] { both("sadness"); });
    else
        both("sadness");
    // The index is read before it goes up: the third miss shows entry 2 and leaves _glitches at 3,
    // and the check below then drops the listener, so the index cannot run past the end.
    auto balloon = say(GLITCH_LINES[_glitches++]);
    if (_glitches == GLITCH_LINES.size()) {  // from now on a miss stops nothing
        _piano->manager().removeEventListener(_glitch);
        _glitch = 0;
    }
    // A shared pointer in the balloon's own listener would keep the balloon alive through itself,
    // hence the weak one.
    once(*balloon, "triggered", [this, weak = std::weak_ptr(balloon)](Event&) {
        if (auto b = weak.lock()) retry(b);
    });
}

void Level2Room2::retry(const std::shared_ptr<TalkBalloon>& balloon) {
    _soundModerator->playAudio("TalkTap1");
    both("free");
    idioms::shrinkBalloon(balloon, {balloon->x() + balloon->width() / 2, balloon->y() + balloon->height()});
    _glitchShown = false;
    // Count and listener are renewed before the restart, so the new try has its two hints from its
    // first tile on.
    _hints = 0;
    listenForPassedTiles();
    _piano->restart();
}

void Level2Room2::onComplete() {
    _piano->pause();
    auto balloon = say(_endLine);
    objectiveDone("play_valse_pour_maman");
    _soundModerator->stopAudio("Sefrin2");
    _piano->hideColumns({{"column1", 0}, {"column2", 0.3}, {"column3", 0.5}, {"column4", 0.7}});
    once(*balloon, "triggered", [this](Event&) { requestNextRoom(); });
}

void Level2Room2::both(const std::string& name, std::function<void()> then) {
    _vozoded->play(name, 1);
    _reflection->play(name, 1, std::move(then));
}

std::shared_ptr<TalkBalloon> Level2Room2::say(const std::string& lineId) {
    const double x = _vozoded->x(), y = _vozoded->y(), h = _vozoded->height();
    auto balloon = idioms::popStandaloneBalloon(*this, lineId, {x - 100, y - h - 80}, {x, y - h + 40});
    balloon->setName("standaloneBalloon_" + lineId);
    return balloon;
}

}  // namespace game
