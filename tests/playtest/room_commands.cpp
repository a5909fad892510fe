// Room commands of the playtest tool, and the test level "leveltest" they are tried on.
//   scene NAME [LEVEL]             asks the root for a scene (a test shortcut past the menus)
//   until room N [SECONDS]         steps until room N of the Level is shown and ready (default 10 s)
//   expect room N                  the Level shows room N
//   room N                         the current room asks for room N (a test shortcut past the story)
//   until objective LEVEL NAME [S] steps until the objective is done (default 10 s)
//   expect objective LEVEL NAME    the objective is done
//   tap NAME, touch NAME           in a Level, NAME is looked up in the current room first, as rooms do
#include <string>

#include "engine/testing/testing.hpp"
#include "game/core/Root.hpp"
#include "game/levels/etc/HintSpot.hpp"
#include "game/levels/etc/RainParticleSystem.hpp"
#include "game/levels/etc/StreetObjectManager.hpp"
#include "game/levels/idioms/PianoIdioms.hpp"
#include "game/levels/music/Scores.hpp"
#include "game/levels/room/ObjectiveManager.hpp"
#include "game/levels/room/Room.hpp"
#include "game/obj/GameCar.hpp"
#include "game/obj/GameMap.hpp"
#include "game/scenes/Level.hpp"
#include "game/utils/MyEvent.hpp"

namespace {

using eng::testing::CommandContext;
using eng::testing::DriverError;

// -- the test level: five rooms of stand-in content (content/levelJsons/leveltest_room*.json)

// Room 1: "door" goes on to room 2 (completing this one), "box/key" marks level1's "tap_knife_picture".
struct TestRoom1 : game::Room {
    using Room::Room;
    void init() override {
        Room::init();
        layoutObject("door").addEventListener("triggered", [this](eng::core::Event&) { requestNextRoom(); });
        layoutObject("box/key").addEventListener("triggered", [](eng::core::Event&) {
            game::ObjectiveManager::getInstance().updateObjective("tap_knife_picture", "level1", 1);
        });
    }
};
// Room 2: "back" returns to room 1, "next" asks for room 3 without completing this one.
struct TestRoom2 : game::Room {
    using Room::Room;
    void init() override {
        Room::init();
        layoutObject("back").addEventListener("triggered", [this](eng::core::Event&) { requestPrevRoom(); });
        layoutObject("next").addEventListener("triggered",
                                              [this](eng::core::Event&) { requestRoom(3, false); });
    }
};
// Room 3: only its "cheat" quad ends the chapter. A pulsing tap marker "tapSpot" goes back to room 2, as
// chapter rooms mark the spot to tap; "next" asks for room 4 without completing this one.
struct TestRoom3 : game::Room {
    using Room::Room;
    void init() override {
        Room::init();
        auto spot = std::make_shared<game::HintSpot>();
        spot->setName("tapSpot");
        spot->setPosition(240, 300);
        addChild(spot);
        spot->heartbeat();
        spot->addEventListener("triggered", [this](eng::core::Event&) { requestPrevRoom(); });
        layoutObject("next").addEventListener("triggered",
                                              [this](eng::core::Event&) { requestRoom(4, false); });
    }
};
// Room 4: the frame-driven objects. "bricks" shows "bricksDone" when bricked up, "window" breaks on its
// third tap, the "joystick" walks the "map" ("mapDone" at its goal), rain falls over everything with
// splashes at the bottom, and traffic drives down the "road" from the start ("crashed" at the first hit).
struct TestRoom4 : game::Room {
    using Room::Room;
    void init() override {
        Room::init();
        layoutObject("bricks").addEventListener(
            "complete", [this](eng::core::Event&) { layoutObject("bricksDone").setVisible(true); });
        auto& map = layoutObjectAs<game::GameMap>("map");
        auto& stick = layoutObject("joystick");
        stick.addEventListener(game::MyEvent::START_TOUCH,
                               [&map](eng::core::Event&) { map.setIsIdle(false); });
        stick.addEventListener(game::MyEvent::END_TOUCH, [&map](eng::core::Event&) { map.setIsIdle(true); });
        stick.addEventListener("change", [&map](eng::core::Event& e) { map.setAngle(e.data()["angle"]); });

        auto weather = container("weather");
        _rain = std::make_unique<game::RainParticleSystem>(weather);
        _rain->init(40);
        _drops = std::make_unique<game::DropParticleSystem>(weather);
        _drops->setBounds(720, 768, 0, 480);
        _drops->setAppearGap(4);

        _hero = std::make_shared<game::GameCar>(layoutObjectAs<game::GameCarTemplate>("rerav_car"), 0);
        auto road = container("road");
        road->addChild(_hero);
        _traffic = std::make_shared<game::StreetObjectManager>(road, _width, _height, _hero);
        _hero->setPosition(_traffic->getSlotX(1), 640);
        _traffic->setTemplates({std::dynamic_pointer_cast<game::GameCarTemplate>(
            layoutObject("car_template1").sharedFromThis())});
        _crash =
            _traffic->addEventListener(game::StreetObjectManager::CAR_ACCIDENT, [this](eng::core::Event& e) {
                _traffic->removeEventListener(_crash);
                const auto& car = static_cast<game::CarAccidentEvent&>(e).car();
                _hero->speed = car->speed = 2 * car->speed;
                layoutObject("crashed").setVisible(true);
            });
        _traffic->kickOff();

        _frame = addEnterFrameListener([this, &map](eng::display::EnterFrameEvent&) {
            map.update();
            if (map.hasReachedDestination()) layoutObject("mapDone").setVisible(true);
            _rain->update();
            _drops->update();
            _traffic->update();
            _hero->update();
        });
    }
    void destroy() override {
        Room::destroy();
        removeEventListener(_frame);
        _rain->destroy();
        _drops->destroy();
    }

  private:
    std::shared_ptr<eng::display::DisplayObjectContainer> container(std::string_view name) {
        return std::dynamic_pointer_cast<eng::display::DisplayObjectContainer>(
            layoutObject(name).sharedFromThis());
    }
    std::unique_ptr<game::RainParticleSystem> _rain;
    std::unique_ptr<game::DropParticleSystem> _drops;
    std::shared_ptr<game::GameCar> _hero;
    std::shared_ptr<game::StreetObjectManager> _traffic;
    eng::core::ListenerId _frame = 0, _crash = 0;
};

// Room 5: a piano room. The note set loads behind the cover; "start" plays the piece; a miss pauses it and
// starts it again 1 s later; at the end the columns fade out.
struct TestRoom5 : game::Room {
    using Room::Room;
    void init() override {
        Room::init();
        piano = game::idioms::pianoRoom(*this, {{std::make_shared<game::Music2>()}});
        piano->showColumns({{"column1", 0.5}, {"column2", 0.7}, {"column3", 1}, {"column4", 1.2}});
        layoutObject("start").addEventListener("triggered", [this](eng::core::Event&) { piano->play(); });
        piano->manager().addEventListener("pianoGlitch", [this](eng::core::Event&) {
            piano->pause();
            eng::tween::juggler().delayedCall(1, [this] { piano->restart(); });
        });
        piano->manager().addEventListener("complete", [this](eng::core::Event&) {
            piano->pause();
            piano->hideColumns({{"column1", 0}, {"column2", 0.3}, {"column3", 0.5}, {"column4", 0.7}});
        });
    }

  protected:
    void dispatchInitializationEvent() override { game::idioms::pianoSampleWait(*this); }

  private:
    std::shared_ptr<game::idioms::PianoGame> piano;  // the room owns it
};

const bool registered = [] {
    game::Level::registerLevel("leveltest",
                               {game::Level::roomClass<TestRoom1>(), game::Level::roomClass<TestRoom2>(),
                                game::Level::roomClass<TestRoom3>(), game::Level::roomClass<TestRoom4>(),
                                game::Level::roomClass<TestRoom5>()});
    return true;
}();

// -- commands

game::Root& root(CommandContext& c) {
    for (const auto& child : c.driver.stage().children())
        if (auto* r = dynamic_cast<game::Root*>(child.get())) return *r;
    throw DriverError("the game is not booted (use boot)");
}

game::Level* level(CommandContext& c) {
    return dynamic_cast<game::Level*>(root(c).activeScene());
}

game::Level& needLevel(CommandContext& c) {
    if (auto* l = level(c)) return *l;
    throw DriverError("the scene is not a Level");
}

bool roomShown(CommandContext& c, int n) {
    game::Root& r = root(c);
    game::Level* l = level(c);
    return l && l->currentRoomNumber() == n && !l->isChangingRoom() && !r.isChangingScene() &&
           !(r.fadeQuad() && r.fadeQuad()->parent());
}

bool objectiveDone(CommandContext& c, std::size_t first) {
    const std::string& levelName = c.arg(first, "level name");
    const std::string& name = c.arg(first + 1, "objective name");
    const game::Objective* o = game::ObjectiveManager::getInstance().getObjective(name, levelName);
    if (!o) throw DriverError("no objective " + levelName + "/" + name);
    return o->status == game::Objective::STATUS_DONE;
}

std::string describeRoom(CommandContext& c) {
    game::Level* l = level(c);
    return l ? "room " + std::to_string(l->currentRoomNumber()) : "not in a Level";
}

// The current room's object of that name or "container/child" path, or null.
eng::display::DisplayObject* inRoom(CommandContext& c, const std::string& name) {
    const game::Level* l = c.driver.stage().numChildren() ? level(c) : nullptr;
    return l && l->currentRoom() ? l->currentRoom()->findLayoutObject(name) : nullptr;
}

eng::display::DisplayObject* findInRoom(CommandContext& c, const std::string& name) {
    try {
        return inRoom(c, name);
    } catch (const DriverError&) {
        return nullptr;  // not booted: the driver's own lookup
    }
}

const eng::testing::Command builtinTap = *[] {
    std::size_t n = 0;
    return eng::testing::commands().match({"tap"}, n);
}();
const eng::testing::Command builtinTouch = *[] {
    std::size_t n = 0;
    return eng::testing::commands().match({"touch"}, n);
}();

std::string tapInRoom(CommandContext& c, bool mustLand) {
    if (c.args.size() != 1) return (mustLand ? builtinTouch : builtinTap).run(c);
    eng::display::DisplayObject* object = findInRoom(c, c.args[0]);
    if (!object) return (mustLand ? builtinTouch : builtinTap).run(c);
    for (auto* o = object; o; o = o->parent())
        if (!o->visible()) throw DriverError("\"" + c.args[0] + "\" is inside something invisible");
    const auto p = c.driver.centreOf(*object);
    if (mustLand) {
        eng::display::DisplayObject* hit = c.driver.stage().hitTest(p);
        bool inside = false;
        for (auto* o = hit; o; o = o->parent()) inside = inside || o == object;
        if (!inside)
            throw DriverError("the touch lands on \"" + (hit ? hit->name() : std::string("nothing")) + "\"");
    }
    c.driver.tap(p.x, p.y);
    return "room object at " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y));
}

eng::testing::RegisterCommand tapCommand{"tap", "X Y | NAME",
                                         [](CommandContext& c) { return tapInRoom(c, false); }};
eng::testing::RegisterCommand touchCommand{"touch", "NAME",
                                           [](CommandContext& c) { return tapInRoom(c, true); }};

eng::testing::RegisterCommand sceneCommand{"scene", "NAME [LEVEL]", [](CommandContext& c) {
                                               c.expectArgs(1, 2);
                                               nlohmann::json data = {{"scene", c.args[0]}};
                                               if (c.args.size() == 2) data["levelName"] = c.args[1];
                                               root(c).dispatchEventWith("requestScene", false, data);
                                               return std::string();
                                           }};

eng::testing::RegisterCommand untilRoom{"until room", "N [SECONDS]", [](CommandContext& c) {
                                            c.expectArgs(1, 2);
                                            const int n = static_cast<int>(c.number(0));
                                            const double limit = c.args.size() == 2 ? c.number(1) : 10;
                                            if (!c.driver.stepUntil([&] { return roomShown(c, n); }, limit))
                                                throw DriverError("no room " + std::to_string(n) +
                                                                  " within " + std::to_string(limit) +
                                                                  " s (" + describeRoom(c) + ")");
                                            return std::string();
                                        }};

eng::testing::RegisterCommand goRoom{"room", "N", [](CommandContext& c) {
                                         c.expectArgs(1, 1);
                                         game::Room* room = needLevel(c).currentRoom();
                                         if (!room) throw DriverError("the Level shows no room");
                                         room->requestRoom(static_cast<int>(c.number(0)), false);
                                         return std::string();
                                     }};

eng::testing::RegisterCommand expectRoom{"expect room", "N", [](CommandContext& c) {
                                             c.expectArgs(1, 1);
                                             const int n = static_cast<int>(c.number(0));
                                             if (needLevel(c).currentRoomNumber() != n)
                                                 throw DriverError("the Level shows " + describeRoom(c));
                                             return std::string();
                                         }};

eng::testing::RegisterCommand untilObjective{
    "until objective", "LEVEL NAME [SECONDS]", [](CommandContext& c) {
        c.expectArgs(2, 3);
        const double limit = c.args.size() == 3 ? c.number(2) : 10;
        if (!c.driver.stepUntil([&] { return objectiveDone(c, 0); }, limit))
            throw DriverError("objective " + c.args[0] + "/" + c.args[1] + " not done within " +
                              c.args.back() + " s");
        return std::string();
    }};

eng::testing::RegisterCommand expectObjective{
    "expect objective", "LEVEL NAME", [](CommandContext& c) {
        c.expectArgs(2, 2);
        if (!objectiveDone(c, 0))
            throw DriverError("objective " + c.args[0] + "/" + c.args[1] + " is not done");
        return std::string();
    }};

}  // namespace
