/*
 * Turns taps on six lights and a phone into quotes, objectives and writing animations, and opens
 * the way out once two conditions hold. Light taps reach lightStep, light 3 by way of owlFlight,
 * and phone taps reach phoneStep; both end in countTap, whose set _tapped holds the distinct
 * objects read. The camera icon's flight sets _cameraCollected. Either condition may come last, so
 * countTap and the end of the flight both call openExitIfDone.
 */
#include "game/levels/level5/Level5Room2.hpp"

#include "game/lang/TextManager.hpp"
#include "game/levels/idioms/AmbientIdioms.hpp"
#include "game/levels/idioms/StoryIdioms.hpp"
#include "game/levels/room/Objective.hpp"
#include "game/levels/room/ObjectiveManager.hpp"
#include "game/obj/GameDBAnimation.hpp"
#include "game/obj/GameImage.hpp"
#include "game/obj/GameMovieClip.hpp"
#include "game/sound/SoundModerator.hpp"
#include "game/texts/TextBox.hpp"
#include "game/utils/Shared.hpp"

namespace game {

namespace tw = eng::tween;
using eng::core::Event;

namespace {

constexpr std::uint32_t DARK_LIGHT = 0x867DB8;
constexpr std::uint32_t LIT_LIGHT = 0xFEF968;
constexpr std::uint32_t FADED_QUOTE = 0x867DB8;
constexpr std::uint32_t PHONE_QUOTE = 0x1B1445;
constexpr double FADE = 0.5;
constexpr double BALLOON_TOP = 12;  // the grid's top: the quote starts below it
constexpr double HOOT_PAUSE = 1.5;

// Light n's objective and quote.
struct Testament {
    const char* objective;
    const char* quote;
};
constexpr Testament TESTAMENT[] = {
    {"read_testament1", "quote_level1_room2_01"}, {"read_testament2", "quote_level1_room2_02"},
    {"read_testament3", "quote_level1_room2_03"}, {"read_testament4", "quote_level1_room2_04"},
    {"read_testament5", "quote_level1_room2_05"}, {"read_testament6", "quote_level1_room2_06"},
};
// ravud writes on for each of the first five objects read.
constexpr const char* WRITING[] = {"write1", "write2", "write3", "write4", "write5"};
// The owl's flights: the third and every later one are alike.
constexpr const char* FLIGHTS[] = {"fly0", "fly1", "fly2"};

void fadeTo(const std::shared_ptr<eng::display::DisplayObject>& object, double alpha) {
    tw::juggler().tween(object, FADE, {{"alpha", alpha}});
}

void colourTo(const std::shared_ptr<eng::display::DisplayObject>& object, std::uint32_t rgb) {
    tw::juggler().tween(object, FADE, {{"color", rgb}});
}

}  // namespace

void Level5Room2::init() {
    Room::init();
    _lights = {lookup<GameImage>("top_light1"), lookup<GameImage>("top_light2"),
               lookup<GameImage>("top_light3"), lookup<GameImage>("top_light4"),
               lookup<GameImage>("top_light5"), lookup<GameImage>("top_light6")};
    _phone = lookup<GameReversibleMovieClip>("mobile");
    _quote = lookup<TextBox>("quote");
    _balloon = lookup<GameLight>("chat_balloon");
    _camera = lookup<GameMovieClip>("camera_icon");
    _ravud = lookup<GameDBAnimation>("ravud");
    _owl = lookup<GameDBAnimation>("owl");
    _branch2 = lookup("branch2");
    _branch3 = lookup("branch3");

    // Light 4 is left out: until the owl wakes, armHoot alone answers its taps.
    for (int n : {1, 2, 3, 5, 6}) listenLight(n);
    armHoot();
    _lights[3]->dontHint = true;
    _phone->addEventListener("triggered", [this](Event&) { phoneStep(); });

    for (const auto& light : _lights) light->setColor(DARK_LIGHT);
    _balloon->setScale9Grid(eng::core::Rect{12, 12, 188, 76});
    _balloon->setAlpha(0);
    for (eng::display::DisplayObject* still : std::initializer_list<eng::display::DisplayObject*>{
             _ravud.get(), _owl.get(), _branch2.get(), _branch3.get()})
        still->setTouchable(false);

    // The quad is there from the start but hidden, so it takes no taps meant for the lights until
    // openExitIfDone shows it.
    _exit = idioms::addTapQuad(*this, idioms::TapArea::Fill);
    _exit->setVisible(false);
    once(*_exit, "triggered", [this](Event&) { requestNextRoom(); });

    _camera->play();
    tw::juggler().add(_camera);
    _camera->setVisible(false);
    _camera->addEventListener("triggered", [this](Event&) { cameraTap(); });
    setCameraTappable(false);

    idioms::addConeDust(*this, {.cone = "light_over_room2", .preset = 1});

    // _tapped still starts empty, so on a later visit all seven must be read again, but the exit
    // no longer waits for the camera.
    if (allReadBefore())
        _cameraCollected = true;  // met on an earlier visit: the capture button stays
    else
        idioms::setCaptureButtonVisible(*this, false);
}

bool Level5Room2::allReadBefore() const {
    const Objective* all = ObjectiveManager::getInstance().getObjective("read_all_testament", "level5");
    return all && all->status == Objective::STATUS_DONE;
}

// -- the lights

void Level5Room2::listenLight(int n) {
    // n counts from 1, the array from 0. Lights 2 and 6 also sway a branch, and light 3 sends the
    // owl flying first.
    _lights[n - 1]->addEventListener("triggered", [this, n](Event&) {
        if (n == 2) sway(*_branch3);
        if (n == 6) sway(*_branch2);
        if (n == 3)
            owlFlight();
        else
            lightStep(n);
    });
}

// A light's quote stands without the balloon, so the balloon and camera that a phone tap may have
// brought up fade out again.
void Level5Room2::lightStep(int n) {
    const auto& light = _lights[n - 1];
    _soundModerator->playAudio("PhotoExposure");
    if (n != 3) light->dontHint = true;  // light 3 shows the way to the owl until it wakes
    objectiveDone(TESTAMENT[n - 1].objective);
    _quote->setText(TextManager::getString(TESTAMENT[n - 1].quote));
    _quote->startCharacterTyping();
    countTap(light.get());
    colourTo(light, LIT_LIGHT);
    colourTo(_quote, FADED_QUOTE);
    fadeTo(_balloon, 0);
    fadeTo(_camera, 0);
    setCameraTappable(false);
}

// The pointers serve as identities and are not followed. insert tells whether the object is new,
// so tapping a light again writes nothing: the first distinct object plays write1, the fifth
// write5, and the sixth and seventh just count. From the seventh on, each tap also runs the two
// closing calls.
void Level5Room2::countTap(const void* object) {
    if (_tapped.insert(object).second && _tapped.size() <= std::size(WRITING))
        _ravud->play(WRITING[_tapped.size() - 1], 1);
    if (_tapped.size() < ALL_READ) return;
    openExitIfDone();
    objectiveDone("read_all_testament");
}

// Old tweens go and the rotation returns to 0 first, so a quick second tap starts from rest
// instead of mixing with the first sway. The return swing waits 0.15 seconds, the length of the
// push to 0.2.
void Level5Room2::sway(eng::display::DisplayObject& branch) {
    _soundModerator->playAudio("TreeBranchMove");
    tw::juggler().removeTweens(&branch);
    branch.setRotation(0);
    auto shared = branch.sharedFromThis();
    tw::juggler().tween(shared, 0.15, {{"rotation", 0.2}}, {.transition = "easeInOut"});
    tw::juggler().tween(shared, 1.5, {{"rotation", 0}}, {.transition = "easeOutElastic", .delay = 0.15});
}

// -- the owl and light 4

void Level5Room2::owlFlight() {
    const auto& light3 = _lights[2];
    light3->setTouchable(false);
    // _flights still holds the number of earlier flights: 0 plays fly0, 1 plays fly1, and 2 or
    // more stay at fly2. Light 3 takes taps again when the flight ends, so flights cannot overlap.
    _owl->play(FLIGHTS[std::min<std::size_t>(_flights, std::size(FLIGHTS) - 1)], 1,
               [light3] { light3->setTouchable(true); });
    // The second flight wakes the owl and hands the hint from light 3 to light 4.
    if (++_flights == 2 && !_owlAwake) {
        light3->dontHint = true;
        _lights[3]->dontHint = false;
        wakeOwl();
    }
    lightStep(3);
}

void Level5Room2::wakeOwl() {
    static const char* const calls[] = {"Owl1", "Owl2"};
    _soundModerator->playAudio(calls[eng::core::runtime().random().nextInt(0, 1)]);
    _owlAwake = true;
    _lights[3]->removeEventListeners("triggered");  // the hoot gives way to the quote
    listenLight(4);
    _quote->tweenString("");
    fadeTo(_balloon, 0);
    fadeTo(_camera, 0);
    setCameraTappable(false);
}

void Level5Room2::armHoot() {
    once(*_lights[3], "triggered", [this](Event&) { hoot(); });
}

// Before the owl wakes light 4 only hoots: no quote, no objective, not counted.
void Level5Room2::hoot() {
    const auto& light4 = _lights[3];
    light4->setTouchable(false);
    static const char* const calls[] = {"Owl1", "Owl2"};
    _soundModerator->playAudio(calls[eng::core::runtime().random().nextInt(0, 1)]);
    tw::juggler().delayedCall(HOOT_PAUSE, [this, light4] {
        light4->setTouchable(true);
        // The owl may have woken during the pause. Light 4 then has its quote listener, and arming
        // the hoot again would put both on one tap.
        if (!_owlAwake) armHoot();
    });
}

// -- the phone and the camera

void Level5Room2::phoneStep() {
    _soundModerator->playAudio("MobileBeep1");
    objectiveDone("read_testament7");
    if (!_phone->isPlaying()) _phone->play();
    // The check keeps later taps from adding the phone to the juggler twice.
    if (!tw::juggler().contains(_phone.get())) tw::juggler().add(_phone);
    _quote->setText(TextManager::getString("quote_level1_room2_08") +
                    TextManager::getString("quote_level1_room2_07") +
                    TextManager::getString("quote_level1_room2_09"));
    // The text must be set before it is measured, and the camera placed after the balloon has its
    // new height. A text 100 high gives a balloon of 112; with the balloon's y at 50 the camera
    // goes to 162.
    _balloon->setHeight(_quote->textHeight() + BALLOON_TOP);
    _camera->setY(_balloon->y() + _balloon->height());  // just under the balloon
    if (!_cameraCollected && !allReadBefore()) _camera->setVisible(true);
    _camera->setAlpha(0);
    setCameraTappable(true);
    _quote->startCharacterTyping();
    fadeTo(_balloon, 1);
    fadeTo(_camera, 1);
    colourTo(_quote, PHONE_QUOTE);
    countTap(_phone.get());
    // Until the camera is collected the phone goes on hinting, as another tap on it brings the
    // icon back after a light has faded it.
    if (_cameraCollected) _phone->dontHint = true;
}

void Level5Room2::setCameraTappable(bool on) {
    _camera->setTouchable(on);
}

void Level5Room2::cameraTap() {
    _phone->dontHint = true;
    setCameraTappable(false);
    // The icon counts as collected on arrival, not at the tap. Its swelling to 1.5 and back, half
    // a second each way, fills the one-second flight.
    tw::juggler().tween(_camera, 1, {{"x", Shared::captureBtnX}, {"y", Shared::captureBtnY}},
                        {.transition = "easeInOut", .onComplete = [this] {
                             _camera->setVisible(false);
                             _cameraCollected = true;
                             openExitIfDone();
                             idioms::setCaptureButtonVisible(*this, true);
                         }});
    tw::juggler().tween(_camera, 0.5, {{"scaleX", 1.5}, {"scaleY", 1.5}},
                        {.repeatCount = 2, .repeatReverse = true});
}

void Level5Room2::openExitIfDone() {
    if (_cameraCollected && _tapped.size() >= ALL_READ) _exit->setVisible(true);
}

}  // namespace game
