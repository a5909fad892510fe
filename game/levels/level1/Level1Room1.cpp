/*
 * Runs a hub where breaking windows changes the scenery and tapping objects opens other rooms. On
 * entry init restores what earlier visits left: windows named in the static list are hidden and
 * alreadyBroken applies their effects at once, while the others are wired to onRuin, which records
 * the break and lets afterBreak animate the change. If three objectives are done on entry, a
 * tappable knife clip replaces the still one; its tap drops the knife, and a tap on the fallen
 * knife completes the level.
 */
#include "game/levels/level1/Level1Room1.hpp"

#include <algorithm>
#include <numbers>

#include "game/lang/TextManager.hpp"
#include "game/levels/idioms/AmbientIdioms.hpp"
#include "game/levels/idioms/ClipIdioms.hpp"
#include "game/levels/level1/BackToHub.hpp"
#include "game/obj/GameDBAnimation.hpp"
#include "game/obj/GameImage.hpp"
#include "game/obj/GameMovieClip.hpp"
#include "game/obj/GameWindow.hpp"
#include "game/sound/SoundModerator.hpp"
#include "game/texts/TextBox.hpp"
#include "game/utils/MyEvent.hpp"

namespace game {

namespace tw = eng::tween;
using eng::core::Event;

namespace {

constexpr std::uint32_t CHANGED_TITLE_COLOR = 0xA7AEA5;
// The distance the title slides down. The colour change divides by it to get its progress, so it
// must not be zero.
constexpr double TITLE_DROP = 28;

// Blends two colours channel by channel; t = 0 gives from and t = 1 gives to. The clamp keeps a t
// outside that range from spilling into the neighbouring channel, and adding 0.5 rounds. A channel
// going from 0x00 to 0xA7 (167) at t = 0.5 comes to 83.5 and is stored as 84.
std::uint32_t mix(std::uint32_t from, std::uint32_t to, double t) {
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
        out |= static_cast<std::uint32_t>(std::clamp(a + (b - a) * t, 0.0, 255.0) + 0.5) << shift;
    }
    return out;
}

// The object stays in the display at alpha 0; nothing here removes it.
void fadeOut(const std::shared_ptr<eng::display::DisplayObject>& object) {
    tw::juggler().tween(object, 0.5, {{"alpha", 0}});
}

}  // namespace

// Returned by reference, so the names onRuin appends are the ones init reads on the next visit.
std::vector<std::string>& Level1Room1::brokenWindows() {
    static std::vector<std::string> names;
    return names;
}

void Level1Room1::init() {
    Room::init();
    _branch1 = lookup<eng::display::DisplayObjectContainer>("branch_live_01");
    _branch2 = lookup<eng::display::DisplayObjectContainer>("branch_live_02");
    _title1 = lookup<TextBox>("title_part1");
    _title2 = lookup<TextBox>("title_part2");
    _date = lookup<TextBox>("date");
    _knife = lookup<GameMovieClip>("knife");
    _fallKnife = lookup<GameDBAnimation>("fall_knife");
    for (const auto& decoration :
         std::initializer_list<std::shared_ptr<DisplayObject>>{_branch1, _branch2, _title1, _title2})
        decoration->setTouchable(false);
    listenForDoors();

    // Off the display for now, but the member pointer keeps it until detachKnife adds it back.
    _fallKnife->removeFromParent();
    // Checked only on entry, so the knife changes when the player comes back from the last of the
    // three stories.
    if (level1Done("get_trophy") && level1Done("chat_complete") && level1Done("tap_knife_picture"))
        makeKnifeReady();

    const auto kids = children();
    for (const auto& child : kids) {
        auto window = std::dynamic_pointer_cast<GameBreakableWindow>(child);
        if (!window) continue;
        const auto& broken = brokenWindows();
        if (std::find(broken.begin(), broken.end(), window->name()) == broken.end()) {
            once(*window, MyEvent::RUIN, [this, w = window.get()](Event&) { onRuin(*w); });
        } else {
            window->setVisible(false);
            alreadyBroken(window->name());
        }
    }

    idioms::addConeDust(*this, {.cone = "light_over_room", .preset = 1});
    _soundModerator->playBackgroundMusic("Sefrin1");
    // The trophy door starts this sound, so a crowd still heard on the way back is ended here.
    if (_soundModerator->soundIsPlaying("BoxingCrowd1")) _soundModerator->stopAudio("BoxingCrowd1");
}

void Level1Room1::listenForDoors() {
    // The doors stay open on every visit; the hub is completed only by the knife.
    once(layoutObject("trophy"), "triggered", [this](Event&) {
        _soundModerator->playAudio("BoxingCrowd1");  // runs on into the fight
        requestRoom(2, false);
    });
    once(layoutObject("mobile"), "triggered", [this](Event&) {
        _soundModerator->playAudio("MobileBeep1");
        requestRoom(6, false);
    });
    once(layoutObject("camera"), "triggered", [this](Event&) {
        _soundModerator->playAudio("CameraCapture");
        requestRoom(7, false);
    });
}

// -- windows

void Level1Room1::onRuin(GameBreakableWindow& window) {
    removeHintSpots();
    _soundModerator->playAudio("GlassBreak");
    auto& broken = brokenWindows();
    if (std::find(broken.begin(), broken.end(), window.name()) == broken.end())
        broken.push_back(window.name());
    const std::string objective = "break_" + window.name();  // "break_window1" to "break_window6"
    objectiveDone(objective);
    smash(window);
    afterBreak(window.name());
}

void Level1Room1::smash(const GameBreakableWindow& window) {
    idioms::playClipOnce(*this, "smashed_window", window.x(), window.y());
}

// Windows without a branch here, such as window5, still break and count for their objective but
// change nothing else. Each effect needs its counterpart in alreadyBroken, or the room will look
// different on the next visit.
void Level1Room1::afterBreak(const std::string& window) {
    if (window == "window1") {
        _title1->tweenString(TextManager::getString("the.wall2"), 100);
        // Taken before the tween starts, because progress is measured from this position and
        // blended from this colour.
        const double y0 = _title1->y();
        const std::uint32_t c0 = _title1->color();
        // The callbacks hold the title weakly and do nothing once it is gone.
        std::weak_ptr<TextBox> weak = _title1;
        tw::juggler().tween(
            _title1, 1, {{"y", y0 + TITLE_DROP}},
            {.transition = "easeInOut",
             .onUpdate =
                 [weak, y0, c0] {
                     // The colour follows the eased movement: 14 of the 28 units down gives t =
                     // 0.5, halfway between the two colours.
                     if (auto t = weak.lock())
                         t->setColor(mix(c0, CHANGED_TITLE_COLOR, (t->y() - y0) / TITLE_DROP));
                 },
             .onComplete =
                 [weak] {
                     if (auto t = weak.lock()) t->setColor(CHANGED_TITLE_COLOR);
                 }});
        fadeOut(_title2);
        fadeOut(_date);
    } else if (window == "window2") {
        fadeOut(_branch2);
    } else if (window == "window3") {
        leavesFall(*_branch1);
        leavesFall(*_branch2);
    } else if (window == "window4") {
        armAutoHint();
    }
}

// Jumps to the end state that afterBreak reaches by tweens. The title's drop is added to its
// current y, so for window1 this must run only once per room object.
void Level1Room1::alreadyBroken(const std::string& window) {
    if (window == "window1") {
        _title2->setVisible(false);
        _date->setVisible(false);
        _title1->setText(TextManager::getString("the.wall2"));
        _title1->setColor(CHANGED_TITLE_COLOR);
        _title1->setY(_title1->y() + TITLE_DROP);
    } else if (window == "window2") {
        _branch2->setVisible(false);
    } else if (window == "window3") {
        for (auto* branch : {_branch1.get(), _branch2.get()})
            for (const auto& leaf : branch->children())
                if (leaf->name() != "branch") leaf->setVisible(false);
    } else if (window == "window4") {
        armAutoHint();
    }
}

// Only GameLight children other than "branch" are moved. Each leaf gets its own random delay,
// distance and angle, so they do not fall as one block; a draw of 0.5 carries a leaf 300 + 100 =
// 400 units along that axis.
void Level1Room1::leavesFall(eng::display::DisplayObjectContainer& branch) {
    _soundModerator->playAudio("AutumnWind");
    auto& random = eng::core::runtime().random();
    for (const auto& child : branch.children()) {
        auto leaf = std::dynamic_pointer_cast<GameLight>(child);
        if (!leaf || leaf->name() == "branch") continue;
        tw::TweenParams fall{.transition = "easeInOut", .delay = random.next()};
        tw::juggler().tween(
            leaf, 2,
            {{"x", leaf->x() + 300 + random.next() * 200}, {"y", leaf->y() + 300 + random.next() * 200}},
            std::move(fall));
        // The rocking is a separate tween without the delay, so a leaf already turns while it
        // waits to fall. A draw of 0.5 makes a swing last 1 s, and six swings outlast the 2 s
        // flight.
        tw::juggler().tween(leaf, 0.5 + random.next(), {{"rotation", random.next() * 2 * std::numbers::pi}},
                            {.transition = "easeInOut", .repeatCount = 6, .repeatReverse = true});
    }
}

// Once the trophy is won no hint is armed. A pending call is removed first, so arming again
// restarts the three seconds instead of leaving two hints due.
void Level1Room1::armAutoHint() {
    if (level1Done("get_trophy")) return;
    if (_autoHint) tw::juggler().remove(_autoHint.get());
    _autoHint = tw::juggler().delayedCall(3, [this] { showHint(); });
}

// -- the knife

void Level1Room1::makeKnifeReady() {
    _readyKnife = std::make_shared<GameMovieClip>(
        nlohmann::json{{"prefix", "knife_activated"}, {"fps", 30}, {"loop", true}});
    _readyKnife->setName("knife_activated");
    idioms::swapInPlace(*_knife, _readyKnife);
    _readyKnife->play();
    // The juggler advances the clip's frames, so detachKnife has to take the clip off it as well
    // as off the display.
    tw::juggler().add(_readyKnife);
    once(*_readyKnife, "triggered", [this](Event&) { detachKnife(); });
}

void Level1Room1::detachKnife() {
    _soundModerator->playAudio("KnifeDetach");
    tw::juggler().remove(_readyKnife.get());
    _readyKnife->removeFromParent();
    fadeOut(_title1);
    fadeOut(_date);
    addChild(_fallKnife);
    _fallKnife->play("fall", 1, [this] { knifeFallen(); });
}

// The tap listener is attached only after the fall has played, so a tap during the fall does not
// complete the level.
void Level1Room1::knifeFallen() {
    _soundModerator->playAudio("KnifeDrop");
    shake(*this, 1, 4);
    once(*_fallKnife, "triggered", [this](Event&) { onCompleteLevel(); });
}

}  // namespace game
