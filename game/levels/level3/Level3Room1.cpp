/*
 * Runs an elevator whose car slides and scales between twelve precomputed poses. init() finds the
 * parts and calls buildFloors(), which fills the poses and wires each button to goTo(); a tap on
 * the car then shows the panel through openPanel(). goTo() starts one tween per choice, and its
 * updates drive onTrip(), which keeps the cable, stop sound and floor display in step with the car
 * and detects the top floor. The poses must be built before the car first moves, because they are
 * measured from its starting place.
 */
#include "game/levels/level3/Level3Room1.hpp"

#include <cmath>
#include <string>

#include "game/levels/idioms/AmbientIdioms.hpp"
#include "game/obj/GameImage.hpp"
#include "game/obj/Kit.hpp"
#include "game/sound/SoundModerator.hpp"
#include "game/texts/TextBox.hpp"

namespace game {

namespace tw = eng::tween;
using eng::core::Event;

namespace {
constexpr int FLOORS = 12;
constexpr double SECONDS_PER_UNIT = 0.01;  // 100 units of climb a second
// A button's floor is the rest of its name after this prefix: "elevator_button_12" is floor 12.
constexpr const char* BUTTON = "elevator_button_";
}  // namespace

void Level3Room1::init() {
    Room::init();
    _car = lookup<GameImage>("elevator_small");
    _target = lookup("target");
    _wires = lookup("wires");
    _panel = lookup<eng::display::DisplayObjectContainer>("elevator_panel");
    _upLamp = lookup("elevator_panel/elevator_up_arrow");
    _downLamp = lookup("elevator_panel/elevator_down_arrow");
    _number = lookup<TextBox>("elevator_panel/elevator_number");
    idioms::driftClouds(*this,
                        {{"cloud_move1", idioms::CloudDrift::byK(60), {.seconds = 7, .random = true}},
                         {"cloud_move2", idioms::CloudDrift::byK(30), {.ofDuration = 1, .random = true}},
                         {"cloud_move3", idioms::CloudDrift::byK(70), {.ofDuration = 1, .random = true}},
                         {"cloud_move4", idioms::CloudDrift::byK(90), {.ofDuration = 1, .random = true}}},
                        580);
    // Must come after the car, target and panel lookups, which it reads.
    buildFloors();
    _panel->setVisible(false);
    once(*_car, "triggered", [this](Event&) { openPanel(); });
    _soundModerator->playBackgroundMusic("Sefrin2", 0.2);
    // Starts silent and is raised to full volume over the next second, so the street noise does
    // not cut in.
    playLoop("UrbanSounds", {.volume = 0});
    _soundModerator->tweenVolume("UrbanSounds", 1, 1);
}

// Floor k stands k/12 of the way from the car's place to the target's; the buttons get their numbers.
void Level3Room1::buildFloors() {
    for (int k = 1; k <= FLOORS; ++k) {
        // With the car at y 600 and the target at y 0, floor 3 gives f = 0.25 and y 450; floor 12
        // gives f = 1, the target itself. The division must be in double, or f would be 0 up to
        // floor 11.
        const double f = static_cast<double>(k) / FLOORS;
        _poses.push_back({_car->x() + f * (_target->x() - _car->x()),
                          _car->y() + f * (_target->y() - _car->y()),
                          _car->scaleX() + f * (_target->scaleX() - _car->scaleX())});
    }
    // A copy, because the loop adds labels to the same panel and must not walk a list that is
    // growing.
    const auto children = _panel->children();
    for (const auto& child : children) {
        auto button = std::dynamic_pointer_cast<GameImage>(child);
        if (!button || button->name().find(BUTTON) == std::string::npos) continue;
        const std::string floor =
            button->name().substr(button->name().find(BUTTON) + std::string(BUTTON).size());
        auto format = std::make_shared<TextBoxFormat>(22, 0x0E2B3D, "center");
        format->setFontFamily(TextBoxFormat::FONT_NAME_KIRTSYINK_REG);
        auto label = std::make_shared<TextBox>(static_cast<int>(button->width()),
                                               static_cast<int>(button->height()), floor, format);
        label->setPivotX(label->width() / 2);
        label->setPivotY(label->height() / 2);
        // The label lies over its button, so it has to let taps through to it.
        label->setTouchable(false);
        label->setPosition(button->x(), button->y() + 6);
        _panel->addChild(label);
        // The name must end in a number from 1 to 12: std::stoi throws on text without one, and
        // goTo() uses the value as an index without checking it.
        const int n = std::stoi(floor);
        button->addEventListener("triggered", [this, n](Event&) { goTo(n); });
        _buttons.push_back(button);
    }
}

void Level3Room1::openPanel() {
    _car->removeEventListeners("triggered");
    _panel->setAlpha(0);
    _panel->setVisible(true);
    tw::juggler().tween(_panel, 1, {{"alpha", 1}});
    idioms::fadeTitles(*this, {"title", "date"}, 0.5);
}

// A new floor replaces the trip under way, from wherever the car is.
void Level3Room1::goTo(int floor) {
    const auto& assets = kit::sceneAssets();
    // All buttons are reset first, so just the chosen one is lit whatever was lit before.
    for (const auto& button : _buttons)
        button->setTexture(kit::texture(assets, "elevator_botton_deactive0000"));
    for (const auto& button : _buttons)
        if (button->name() == BUTTON + std::to_string(floor))
            button->setTexture(kit::texture(assets, "elevator_botton_active0000"));
    const Pose& to = _poses[floor - 1];
    // y grows downwards, so a smaller y is a higher floor.
    const bool up = to.y < _car->y();
    _upLamp->setVisible(up);
    _downLamp->setVisible(!up);
    // Without this, the old and new trips would both pull at the car, and the old one's completion
    // would put out the new trip's lamps.
    tw::juggler().removeTweens(_car.get());
    // The time depends on the height still to cover, not on the number of floors: 250 units take
    // 2.5 seconds.
    const double seconds = SECONDS_PER_UNIT * std::abs(to.y - _car->y());
    _trip = tw::juggler().tween(_car, seconds,
                                {{"x", to.x}, {"y", to.y}, {"scaleX", to.scale}, {"scaleY", to.scale}},
                                {.transition = "easeInOut",
                                 .onUpdate = [this] { onTrip(); },
                                 .onComplete =
                                     [this] {
                                         _upLamp->setVisible(false);
                                         _downLamp->setVisible(false);
                                     }});
    // Trips of 80 units or less go without the start sound.
    if (seconds > 0.8) _soundModerator->playAudio("ElevatorStart");
}

// The cable follows the car, the stop sounds near the end, and the display counts the floors passed.
void Level3Room1::onTrip() {
    // The cable shrinks as the car climbs and has no height left at the target.
    _wires->setHeight(std::abs(_target->y() - _car->y()));
    // In a trip of 2.5 seconds this holds from 2.0 on. It is tested at every update, so the
    // playing check keeps the sound from piling up on itself.
    if (_trip && _trip->totalTime() - _trip->currentTime() < 0.5 &&
        !_soundModerator->soundIsPlaying("ElevatorStop"))
        _soundModerator->playAudio("ElevatorStop");
    for (int k = 1; k <= FLOORS; ++k) {
        // A floor counts as reached within 4 units of its y; between floors the display keeps its
        // last number.
        if (std::abs(_poses[k - 1].y - _car->y()) >= 4) continue;
        _number->setText(std::to_string(k));
        // Several updates can fall within 4 units of the top, so the flag lets the objective and
        // the room request through once. Turning off the panel's touch stops a new choice from
        // calling the car back.
        if (k == FLOORS && !_completed) {
            _completed = true;
            _panel->setTouchable(false);
            objectiveDone("elevator_go_up");
            requestNextRoom();
        }
    }
}

}  // namespace game
