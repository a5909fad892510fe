#include "game/levels/level3/Level3Room4.hpp"

#include <algorithm>
#include <cmath>

#include "game/levels/idioms/PianoIdioms.hpp"
#include "game/obj/GameDBAnimation.hpp"
#include "game/obj/GameImage.hpp"
#include "game/sound/SoundModerator.hpp"

namespace game {

namespace tw = eng::tween;
using eng::display::TouchPhase;

namespace {
// Lowest first: a key's place here is its note.
constexpr std::array<const char*, 12> NOTES = {"key_E4", "key_F4", "key_G4", "key_A4", "key_B4", "key_C5",
                                               "key_D5", "key_E5", "key_F5", "key_G5", "key_A5", "key_B5"};
constexpr std::uint32_t KEY_TINT = 0xF4A040;
constexpr double KEY_LIT_SECONDS = 0.5;
constexpr double KEY_FADE_SECONDS = 0.2;
constexpr double PAUSE_SECONDS = 0.5;  // a longer gap between notes stops her
constexpr double WALK_SECONDS = 8;

// A name not in the list (the time before the first note) counts as below the lowest key.
int noteOf(const std::string& name) {
    const auto it = std::find(NOTES.begin(), NOTES.end(), name);
    return it == NOTES.end() ? -1 : static_cast<int>(it - NOTES.begin());
}
}  // namespace

void Level3Room4::dispatchInitializationEvent() {
    idioms::pianoSampleWait(*this);
}

void Level3Room4::init() {
    Room::init();
    _vozoded = lookup<GameDBAnimation>("vozoded");
    _vozoded->setTouchable(false);
    _vozoded->play("stand", 0);
    // The walk waits at its start, off the scheduler, between runs of notes.
    _walk = tweenToTarget(_vozoded, lookup("target"), WALK_SECONDS,
                          {.onComplete = [this] { arrive(); }, .transition = "depthMove"});
    for (const auto& tween : _walk)
        if (tween) tw::juggler().remove(tween.get());
    for (const auto& child : children()) {
        auto key = std::dynamic_pointer_cast<GameImage>(child);
        if (!key || key->name().find("key") == std::string::npos) continue;
        key->setColor(KEY_TINT);
        key->addTouchListener([this](eng::display::TouchEvent& e) { onTouch(e); });
        addHintTarget(key);  // played by touches, not taps: the keys are what the hint shows
        _keys.push_back(key);
    }
    _soundModerator->tweenVolume("Sefrin2", 0.3, 1);
}

// A finger sliding along the floor plays each key it enters; lifting it lets the last key sound again.
void Level3Room4::onTouch(eng::display::TouchEvent& e) {
    const auto* touch = e.getTouch(nullptr);
    if (!touch) return;
    if (touch->phase == TouchPhase::Began) _touching = true;
    if (touch->phase == TouchPhase::Ended) {
        _touching = false;
        if (_lastKey) _lastKey->setEnabled(true);
    }
    const auto at = touch->getLocation(this);
    const eng::core::Point p{std::trunc(at.x), std::trunc(at.y)};
    for (const auto& key : _keys)
        if (_touching && key->getBounds(this).contains(p.x, p.y)) playKey(key);
}

void Level3Room4::playKey(const std::shared_ptr<GameImage>& key) {
    if (!key->enabled()) return;
    tw::juggler().removeTweens(key.get());
    key->setColor(0xFFFFFF);
    tw::juggler().tween(key, KEY_FADE_SECONDS, {{"color", KEY_TINT}}, {.delay = KEY_LIT_SECONDS});
    const std::string note =
        "Piano_mf_" + key->name().substr(key->name().find("key_") + 4, 2);  // "key_C5": C5
    _soundModerator->playAudio(note);
    key->setEnabled(false);
    if (_lastKey && _lastKey != key) _lastKey->setEnabled(true);
    _lastKey = key;
    _played.push_back(key->name());
    if (risingRun() && !_walking) walk();
    if (_stopTimer) tw::juggler().remove(_stopTimer.get());
    _stopTimer = tw::juggler().delayedCall(PAUSE_SECONDS, [this] { stop(); });
}

// The last two steps of the last three notes go up or stay level.
bool Level3Room4::risingRun() const {
    const auto n = _played.size();
    const int a = n >= 3 ? noteOf(_played[n - 3]) : -1;
    const int b = n >= 2 ? noteOf(_played[n - 2]) : -1;
    const int c = noteOf(_played[n - 1]);
    return a <= b && b <= c;
}

void Level3Room4::walk() {
    _walking = true;
    for (const auto& tween : _walk)
        if (tween) tw::juggler().add(tween);
    _vozoded->play("walk", 0);
    _soundModerator->playAudio("WoodenStep1");
}

void Level3Room4::stop() {
    _stopTimer.reset();
    if (!_walking) return;
    _walking = false;
    for (const auto& tween : _walk)
        if (tween) tw::juggler().remove(tween.get());
    _vozoded->play("stand", 0);
}

void Level3Room4::arrive() {
    _walking = false;
    if (_stopTimer) tw::juggler().remove(_stopTimer.get());
    _vozoded->play("stand", 0);
    objectiveDone("go_inside_office");
    requestNextRoom();
}

}  // namespace game
