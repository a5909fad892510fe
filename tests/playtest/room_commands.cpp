// Room commands of the playtest tool, and the test level "leveltest" they are tried on.
//   scene NAME [LEVEL]             asks the root for a scene (a test shortcut past the menus)
//   until room N [SECONDS]         steps until room N of the Level is shown and ready (default 10 s)
//   expect room N                  the Level shows room N
//   room N                         the current room asks for room N (a test shortcut past the story)
//   until objective LEVEL NAME [S] steps until the objective is done (default 10 s)
//   expect objective LEVEL NAME    the objective is done
//   expect all objectives [except LEVEL/NAME ...]  every objective is done but those named
//   expect undone LEVEL NAME       the objective is not done (a tap that must not count)
//   tap NAME, touch NAME           in a Level, NAME is looked up in the current room first, as rooms do
//   until idle NAME [S]            NAME's animation, clip and tweens have ended
//   until visible NAME [S]         NAME is on the stage and visible along its chain
//   until touchable NAME [S]       ... and a touch at its centre would land on it
//   expect distorted NAME          NAME carries a distortion that scrolls from one step to the next
//   drag NAME X Y [S]              drags from NAME's centre to the point (default 0.5 s)
//   until event NAME [S]           the current room or scene dispatches the event
//   shoot rooms DIR                every room of the Level, shown after its init, as DIR/<room>.png (--gl)
//   check rooms [LEVEL...]         every registered room of the levels (default: all) is built from its
//                                  layout, initialised, run for 2 s and destroyed with nothing left running
#include <set>
#include <string>

#include "engine/skeleton/skeleton.hpp"
#include "engine/testing/testing.hpp"
#include "game/core/Root.hpp"
#include "game/levels/etc/HintSpot.hpp"
#include "game/levels/etc/RainParticleSystem.hpp"
#include "game/levels/etc/StreetObjectManager.hpp"
#include "game/levels/idioms/AmbientIdioms.hpp"
#include "game/levels/idioms/PianoIdioms.hpp"
#include "game/levels/idioms/StoryIdioms.hpp"
#include "game/levels/music/Scores.hpp"
#include "game/levels/room/ObjectiveManager.hpp"
#include "game/levels/room/Room.hpp"
#include "game/obj/GameCar.hpp"
#include "game/obj/GameDBAnimation.hpp"
#include "game/obj/GameMap.hpp"
#include "game/scenes/Level.hpp"
#include "game/texts/TextBox.hpp"
#include "game/utils/MyEvent.hpp"
#include "game/utils/Shared.hpp"
#include "game_access.hpp"
#include "playtest.hpp"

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

// Room 6: every chapter-room device. A tap spot starts the walk of "walker" with its steps to
// "walker_target"; at its end "walker" says a line in a balloon; the balloon's tap shrinks it and opens the
// memory on "picture"; when the memory has opened, the capture arrow shows and a tap anywhere goes back to
// room 1. Stars, cone dust, clouds, comets, the phone clock and an ambient loop run from the start.
struct TestRoom6 : game::Room {
    using Room::Room;
    void init() override {
        Room::init();
        namespace id = game::idioms;
        _walker = lookup<game::GameDBAnimation>("walker");
        _walker->play("breath", 0);
        id::setCaptureButtonVisible(*this, false);
        playLoop("WindCreepy", {.volume = 0.5, .guard = true});
        id::addStarSky(*this, {.x = 240,
                               .y = 200,
                               .xVariance = 240,
                               .yVariance = 200,
                               .preset0 = true,
                               .where = {.above = "bg"}});
        id::addConeDust(*this, {.cone = "cone"});
        id::driftClouds(*this,
                        {{"cloud_move1", id::CloudDrift::byK(60), {.seconds = 7, .random = true}},
                         {"cloud_move2", id::CloudDrift::byK(30), {.ofDuration = 1, .random = true}}},
                        580);
        id::startCometShower(*this, {.yMin = -50, .yMax = 200, .above = "bg"});
        id::startPhoneClock(*this, layoutObjectAs<game::TextBox>("clock"));
        _memory = id::MemoryBalloon::lookUp(*this);
        _memory.hide();
        _spot.showAt(*this, 240, 520, [this] { walk(); });
    }

  private:
    void walk() {
        game::idioms::fadeTitles(*this, {"title"}, 0.5);
        game::idioms::startFootsteps(*_walker, "walk", "WoodenStep1");
        tweenToTarget(_walker, lookup("walker_target"), 2, {.onComplete = [this] { speak(); }});
    }
    void speak() {
        game::idioms::stopFootsteps(*_walker);
        _walker->play("breath", 0);
        auto balloon = game::idioms::popStandaloneBalloon(
            *this, "ok", {_walker->x() - 100, _walker->y() - 200}, {_walker->x(), _walker->y() - 100});
        balloon->setName("standaloneBalloon");
        once(*balloon, "triggered", [this, balloon](eng::core::Event&) {
            game::idioms::shrinkBalloon(balloon, {balloon->x(), balloon->y() + balloon->height() / 2});
            once(layoutObject("picture"), "triggered", [this](eng::core::Event&) { openMemory(); });
        });
    }
    void openMemory() {
        _memory.open(*this, [this] {
            game::idioms::addCaptureArrow(*this);
            game::idioms::setCaptureButtonVisible(*this, true);
            auto quad = game::idioms::addTapQuad(*this);
            once(*quad, "triggered", [this](eng::core::Event&) { requestRoom(1, true); });
        });
    }
    std::shared_ptr<game::GameDBAnimation> _walker;
    game::idioms::TapSpot _spot = game::idioms::TapSpot::hint();
    game::idioms::MemoryBalloon _memory;
};

const bool registered = [] {
    playtest::bootHooks().push_back([] {
        game::Level::registerLevel(
            "leveltest", {game::Level::roomClass<TestRoom1>(), game::Level::roomClass<TestRoom2>(),
                          game::Level::roomClass<TestRoom3>(), game::Level::roomClass<TestRoom4>(),
                          game::Level::roomClass<TestRoom5>(), game::Level::roomClass<TestRoom6>()});
    });
    return true;
}();

// -- commands

game::Root& root(CommandContext& c) {
    if (auto* r = playtest::gameRoot(c.driver.stage())) return *r;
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

eng::testing::RegisterCommand expectUndone{
    "expect undone", "LEVEL NAME", [](CommandContext& c) {
        c.expectArgs(2, 2);
        if (objectiveDone(c, 0)) throw DriverError("objective " + c.args[0] + "/" + c.args[1] + " is done");
        return std::string();
    }};

// Every objective of the list is done but the ones named (LEVEL/NAME, those a choice decides); fails
// naming what is undone, and an excepted name the list lacks.
eng::testing::RegisterCommand expectAllObjectives{
    "expect all objectives", "[except LEVEL/NAME ...]", [](CommandContext& c) {
        std::set<std::string> except;
        if (!c.args.empty()) {
            if (c.args[0] != "except") throw DriverError("expected \"except\", got " + c.args[0]);
            except.insert(c.args.begin() + 1, c.args.end());
        }
        std::string undone;
        int done = 0;
        for (const game::Objective& o : game::ObjectiveManager::getInstance().allObjectives()) {
            const std::string name = o.levelName + "/" + o.name;
            if (except.erase(name)) continue;
            if (o.status == game::Objective::STATUS_DONE)
                ++done;
            else
                undone += (undone.empty() ? "" : " ") + name;
        }
        if (!except.empty()) throw DriverError("no objective " + *except.begin());
        if (!undone.empty()) throw DriverError("not done: " + undone);
        return std::to_string(done) + " done";
    }};

// -- walkthrough commands

double limitOf(CommandContext& c, std::size_t at, double fallback = 10) {
    return c.args.size() > at ? c.number(at) : fallback;
}

eng::display::DisplayObject& needInRoom(CommandContext& c, const std::string& name) {
    if (auto* o = findInRoom(c, name)) return *o;
    return c.driver.get(name);
}

bool onStageAndVisible(CommandContext& c, const eng::display::DisplayObject& o) {
    const eng::display::DisplayObject* top = &o;
    for (auto* p = &o; p; p = p->parent()) {
        if (!p->visible()) return false;
        top = p;
    }
    return top == &c.driver.stage();
}

bool takesTouch(CommandContext& c, eng::display::DisplayObject& o) {
    if (!onStageAndVisible(c, o)) return false;
    for (auto* p = &o; p; p = p->parent())
        if (!p->touchable()) return false;
    eng::display::DisplayObject* hit = c.driver.stage().hitTest(c.driver.centreOf(o));
    for (auto* h = hit; h; h = h->parent())
        if (h == &o) return true;
    return false;
}

bool idle(eng::display::DisplayObject& o) {
    if (eng::tween::juggler().containsTweens(&o)) return false;
    if (auto* a = dynamic_cast<game::GameDBAnimation*>(&o))
        return !a->armatureDisplay() || !a->armatureDisplay()->armature().isPlaying();
    if (auto* clip = dynamic_cast<eng::display::MovieClip*>(&o))
        return !clip->isPlaying() || clip->isComplete() || !eng::tween::juggler().contains(clip);
    return true;
}

void waitFor(CommandContext& c, const std::string& what, const std::function<bool()>& pred, double limit) {
    if (!c.driver.stepUntil(pred, limit))
        throw DriverError(what + " within " + std::to_string(limit) + " s (" + describeRoom(c) + ")");
}

eng::testing::RegisterCommand untilIdle{"until idle", "NAME [SECONDS]", [](CommandContext& c) {
                                            c.expectArgs(1, 2);
                                            const std::string name = c.args[0];
                                            waitFor(
                                                c, "\"" + name + "\" still moves",
                                                [&] { return idle(needInRoom(c, name)); }, limitOf(c, 1));
                                            return std::string();
                                        }};
eng::testing::RegisterCommand untilVisible{"until visible", "NAME [SECONDS]", [](CommandContext& c) {
                                               c.expectArgs(1, 2);
                                               const std::string name = c.args[0];
                                               waitFor(
                                                   c, "\"" + name + "\" not visible",
                                                   [&] {
                                                       auto* o = findInRoom(c, name);
                                                       if (!o) o = c.driver.find(name);
                                                       return o && onStageAndVisible(c, *o);
                                                   },
                                                   limitOf(c, 1));
                                               return std::string();
                                           }};
eng::testing::RegisterCommand untilTouchable{"until touchable", "NAME [SECONDS]", [](CommandContext& c) {
                                                 c.expectArgs(1, 2);
                                                 const std::string name = c.args[0];
                                                 waitFor(
                                                     c, "\"" + name + "\" takes no touch",
                                                     [&] {
                                                         auto* o = findInRoom(c, name);
                                                         if (!o) o = c.driver.find(name);
                                                         return o && takesTouch(c, *o);
                                                     },
                                                     limitOf(c, 1));
                                                 return std::string();
                                             }};
eng::testing::RegisterCommand expectDistorted{
    "expect distorted", "NAME", [](CommandContext& c) {
        c.expectArgs(1, 1);
        auto& o = needInRoom(c, c.args[0]);
        auto filter = std::dynamic_pointer_cast<const eng::render::DisplacementMapFilter>(o.filter());
        if (!filter) throw DriverError("\"" + c.args[0] + "\" carries no distortion");
        const double before = filter->mapPoint.y;
        c.driver.step();
        if (filter->mapPoint.y == before)
            throw DriverError("the distortion of \"" + c.args[0] + "\" stands still");
        return std::string();
    }};
const eng::testing::Command builtinDrag = *[] {
    std::size_t n = 0;
    return eng::testing::commands().match({"drag"}, n);
}();

eng::testing::RegisterCommand dragCommand{
    "drag", "X1 Y1 X2 Y2 SECONDS | NAME X Y [SECONDS]", [](CommandContext& c) {
        if (c.args.size() == 5) return builtinDrag.run(c);
        c.expectArgs(3, 4);
        const auto from = c.driver.centreOf(needInRoom(c, c.args[0]));
        c.driver.drag(from.x, from.y, c.number(1), c.number(2), limitOf(c, 3, 0.5));
        return std::string();
    }};
eng::testing::RegisterCommand untilEvent{
    "until event", "NAME [SECONDS]", [](CommandContext& c) {
        c.expectArgs(1, 2);
        const std::string type = c.args[0];
        game::Level* l = level(c);
        eng::core::EventDispatcher* scene = root(c).activeScene();
        eng::core::EventDispatcher* room = l ? l->currentRoom() : nullptr;
        if (!scene) throw DriverError("no scene is shown");
        auto heard = std::make_shared<bool>(false);
        std::vector<std::pair<std::weak_ptr<eng::core::EventDispatcher>, eng::core::ListenerId>> ids;
        for (auto* d : {scene, room})
            if (d)
                ids.emplace_back(d->weak_from_this(),
                                 d->addEventListener(type, [heard](eng::core::Event&) { *heard = true; }));
        const bool ok = c.driver.stepUntil([&] { return *heard; }, limitOf(c, 1));
        for (auto& [d, id] : ids)
            if (auto live = d.lock()) live->removeEventListener(id);
        if (!ok) throw DriverError("no \"" + type + "\" within " + std::to_string(limitOf(c, 1)) + " s");
        return std::string();
    }};

// -- every registered room, built and left

// One room beside the Level's own: built, initialised, run, then left as the Level leaves a room (the
// scheduler purged, destroy, the tree released). Afterwards nothing may hold the room or run for it.
std::string checkRoom(CommandContext& c, const game::Level::RoomClass& make, const std::string& name) {
    const std::size_t timersBefore = eng::core::runtime().runningTimers();
    std::weak_ptr<game::Room> weak;
    {
        std::shared_ptr<game::Room> room = make(480, 768, name);
        weak = room;
        room->createRoom();
        room->init();
        needLevel(c).addChild(room);
        c.driver.advance(2);
        eng::tween::juggler().purge();
        room->destroy();
        room->removeFromParent(true);
        if (room->ownedCount() != 0)
            return name + ": " + std::to_string(room->ownedCount()) + " owned things left";
    }
    // A sound the room played first goes on loading after it; that load is the game's, not the room's.
    c.driver.stepUntil(
        [] { return !game::Shared::assetsPrimary || !game::Shared::assetsPrimary->isLoading(); }, 5);
    std::string problems;
    if (!weak.expired()) problems += name + ": something still holds the room; ";
    const std::size_t timersAfter = eng::core::runtime().runningTimers();
    if (timersAfter > timersBefore)
        problems += name + ": " + std::to_string(timersAfter - timersBefore) + " timers still run; ";
    for (const auto& e : c.driver.takeErrors()) problems += name + ": " + e + "; ";
    return problems;
}

eng::testing::RegisterCommand checkRooms{
    "check rooms", "[LEVEL...]", [](CommandContext& c) {
        std::vector<std::string> levels = c.args;
        if (levels.empty())
            for (const auto& [levelName, rooms] : game::Level::levelsDict()) levels.push_back(levelName);
        std::string problems;
        int checked = 0;
        for (const auto& levelName : levels) {
            const auto it = game::Level::levelsDict().find(levelName);
            if (it == game::Level::levelsDict().end()) throw DriverError("no level " + levelName);
            // The level's scene assets come with its Level scene.
            root(c).dispatchEventWith("requestScene", false, {{"scene", "Level"}, {"levelName", levelName}});
            const bool shown = c.driver.stepUntil(
                [&] {
                    game::Level* l = level(c);
                    return l && l->levelName() == levelName && roomShown(c, 1);
                },
                10);
            if (!shown) throw DriverError("the Level of " + levelName + " did not open");
            for (std::size_t n = 0; n < it->second.size(); ++n, ++checked)
                problems += checkRoom(c, it->second[n], levelName + "_room" + std::to_string(n + 1));
        }
        if (!problems.empty()) throw DriverError(problems);
        return std::to_string(checked) + " rooms";
    }};

// -- pictures of every room

const eng::testing::Command builtinScreenshot = *[] {
    std::size_t n = 0;
    return eng::testing::commands().match({"screenshot"}, n);
}();

eng::testing::RegisterCommand shootRooms{
    "shoot rooms", "DIR", [](CommandContext& c) {
        c.expectArgs(1, 1);
        game::Level& l = needLevel(c);
        std::string notes;
        for (int n = 1; n <= l.roomCount(); ++n) {
            if (l.currentRoomNumber() != n) {
                if (!l.currentRoom()) throw DriverError("the Level shows no room");
                l.currentRoom()->requestRoom(n, false);
            }
            if (!c.driver.stepUntil([&] { return roomShown(c, n); }, 10))
                throw DriverError("no room " + std::to_string(n) + " within 10 s");
            c.driver.advance(0.5);  // the room's first moves after its init
            CommandContext shot{c.driver,
                                {c.args[0] + "/" + l.levelName() + "_room" + std::to_string(n) + ".png"},
                                c.file,
                                c.line};
            notes += builtinScreenshot.run(shot) + " ";
        }
        return notes;
    }};

}  // namespace
