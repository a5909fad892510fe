/*
 * Drives the shared scene through the headless test driver and checks lookups, touches, focus,
 * visibility, tree dumps, error collection and repeatability. A test makes a Driver and a Scene
 * and sets the scene's room as root before it looks up or touches anything. Game time moves only
 * inside driver calls, in steps of 1/60 second, so clock readings and touch sequences can be
 * compared exactly. Tweens and delayed calls on the global juggler run from those same steps.
 */
#include <gtest/gtest.h>

#include "engine/testing/testing.hpp"
#include "engine/tween/tween.hpp"
#include "scene.hpp"

using namespace eng;
namespace et = eng::testing;
using et::Driver;
using et::DriverError;
using testing_test::quad;
using testing_test::record;
using testing_test::Scene;

TEST(Driver, FindsByNameAndPath) {
    Driver d;
    Scene s;
    d.setRoot(s.room);
    struct Case {
        const char* path;
        const display::DisplayObject* expected;
    };
    const Case cases[] = {
        {"door", s.door.get()},  // the first in display order, depth first
        {"key", s.key.get()},    // at any depth
        {"box/key", s.key.get()},    {"room/box/lid", s.lid.get()}, {"box/door", nullptr},  // not below box
        {"room/door", s.door.get()}, {"nothing", nullptr},          {"", nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(d.find(c.path), c.expected) << c.path;
    // get() is the strict form of find(): a path that gives null there throws here.
    EXPECT_THROW(d.get("box/door"), DriverError);
}

TEST(Driver, TapByNameHitsWhatLiesOnTopButTouchInsistsOnTheObject) {
    Driver d;
    Scene s;
    std::vector<std::string> log;
    record(*s.door, log);
    d.setRoot(s.room);
    // The door starts at 50,100 and measures 100x200, so its centre is 50 + 50, 100 + 100 =
    // 100,200.
    d.tap("door");
    EXPECT_EQ(log, (std::vector<std::string>{"door began 100,200", "door ended 100,200"}));
    // A tap costs one step: the touch begins, one frame passes, and it ends.
    EXPECT_NEAR(core::runtime().clock().seconds(), 1 / 60.0, 1e-12);

    // An invisible pane (alpha 0 still takes touches) over the door's centre.
    auto glass = quad("glass", 90, 190, 20, 20);
    // The pane spans 90 to 110 by 190 to 210, so the door's centre is its centre too. Added last,
    // it lies on top.
    glass->setAlpha(0);
    record(*glass, log);
    s.room->addChild(glass);
    log.clear();
    // tap() only aims at the name and returns whatever took the touch; touch() below throws if
    // that is some other object.
    EXPECT_EQ(d.tap("door"), glass.get());
    EXPECT_EQ(log, (std::vector<std::string>{"glass began 100,200", "glass ended 100,200"}));
    try {
        d.touch("door");
        FAIL() << "the pane covers the door";
    } catch (const DriverError& e) {
        EXPECT_STREQ(e.what(), "a touch at the centre of \"door\" lands on \"glass\"");
    }
    EXPECT_NO_THROW(d.touch("glass"));
    // Inside a container: the box is touched through its lid.
    EXPECT_NO_THROW(d.touch("box"));
}

TEST(Driver, RefusesTouchesThatCannotHappen) {
    Driver d;
    Scene s;
    d.setRoot(s.room);
    s.box->setVisible(false);
    // The lid itself is still visible; hiding its parent is enough to refuse the tap.
    EXPECT_THROW(d.tap("lid"), DriverError);
    // Valid x runs from 0 up to but not including 480, so both points miss by the least amount.
    EXPECT_THROW(d.tap(480, 10), DriverError);
    EXPECT_THROW(d.tap(-1, 10), DriverError);
    // With the first door gone, the name means the second one.
    s.room->removeChild(s.door.get());
    // The scene still holds the removed door, so this shows that the search covers the tree under
    // the root and not merely living objects.
    EXPECT_EQ(d.find("door"), s.door2.get());
    EXPECT_NO_THROW(d.touch("door"));
}

TEST(Driver, DragMovesOnceAStep) {
    Driver d;
    Scene s;
    std::vector<std::string> log;
    record(*s.door, log);
    d.setRoot(s.room);
    // 3/60 s is three steps, so each move covers a third of the way: 60 / 3 = 20 units on both
    // axes. The whole path stays inside the door.
    d.drag(60, 110, 120, 170, 3 / 60.0);
    EXPECT_EQ(log, (std::vector<std::string>{"door began 60,110", "door moved 80,130", "door moved 100,150",
                                             "door moved 120,170", "door ended 120,170"}));
    // Three steps for the moves and one more for the release.
    EXPECT_EQ(core::runtime().clock().frames(), 4u);
}

TEST(Driver, KeysFocusAndTheScheduler) {
    Driver d;
    Scene s;
    d.setRoot(s.room);
    std::vector<int> keys;
    d.app().setKeyHandler([&](int k) { keys.push_back(k); });
    tween::juggler().tween(s.door, 1, {{"x", 150}});
    d.advance(0.5);
    // While deactivated the juggler stands still but the clock and the keys go on. The tween from
    // 50 to 150 therefore rests at 100 through the ten seconds and finishes in the half second
    // after activate().
    d.deactivate();
    d.key(app::KEY_BACK);
    d.advance(10);
    EXPECT_NEAR(s.door->x(), 100, 1e-9);
    d.activate();
    d.advance(0.5);
    EXPECT_NEAR(s.door->x(), 150, 1e-9);
    EXPECT_EQ(keys, std::vector<int>{app::KEY_BACK});
    // 0.5 + 10 + 0.5: the inactive time counts.
    EXPECT_NEAR(core::runtime().clock().seconds(), 11, 1e-9);
}

TEST(Driver, ShownMeansOnStageVisibleAndNotTransparent) {
    Driver d;
    Scene s;
    d.setRoot(s.room);
    EXPECT_TRUE(d.isShown(*s.key));
    // The key's own alpha and visibility stay untouched throughout; what changes is above it, so
    // isShown() has to look at the ancestors.
    s.box->setAlpha(0);
    EXPECT_FALSE(d.isShown(*s.key));
    // Takes the alpha cause away, so that the next check can fail only through the room's
    // visibility.
    s.box->setAlpha(0.5);
    s.room->setVisible(false);
    EXPECT_FALSE(d.isShown(*s.key));
    s.room->setVisible(true);
    s.box->removeFromParent();
    EXPECT_FALSE(d.isShown(*s.key));
}

TEST(Driver, DumpsTheTree) {
    Driver d;
    Scene s;
    d.setRoot(s.room);
    const nlohmann::json tree = d.dumpTree();
    ASSERT_EQ(tree["children"].size(), 1u);
    const nlohmann::json& room = tree["children"][0];
    EXPECT_EQ(room["name"], "room");
    ASSERT_EQ(room["children"].size(), 4u);
    // Children come in display order: bg, door, box, door2.
    const nlohmann::json& box = room["children"][2];
    EXPECT_EQ(box["name"], "box");
    EXPECT_EQ(box["type"], "eng::display::DisplayObjectContainer");
    EXPECT_EQ(box["children"][1]["name"], "key");
    EXPECT_EQ(box["children"][1]["type"], "eng::display::Quad");
    // Bounds are in stage coordinates: the box at 300,400 plus the key at 30,-10 gives 330,390.
    EXPECT_EQ(box["children"][1]["bounds"], nlohmann::json::parse("[330, 390, 20, 20]"));
    EXPECT_FALSE(box["children"][1].contains("children"));
}

TEST(Driver, CollectsErrorsOfCallbacksAndStepsUntil) {
    Driver d;
    Scene s;
    d.setRoot(s.room);
    s.door->addTouchListener([](display::TouchEvent&) { throw std::runtime_error("door jammed"); });
    d.tap("door");
    // It threw on both phases of the tap.
    EXPECT_EQ(d.takeErrors(), (std::vector<std::string>{"touch: door jammed", "touch: door jammed"}));
    // Taking the errors empties the list, so a later check sees only new ones.
    EXPECT_TRUE(d.takeErrors().empty());
    // A game's own hook that hands errors on.
    int gameSaw = 0;
    // This hook replaces the one in place, so errors reach the driver only because it passes them
    // to the collector, which it holds by value.
    core::setErrorHook([&, collect = d.errorCollector()](std::exception_ptr e, std::string_view where) {
        ++gameSaw;
        collect(e, where);
    });
    d.tap("door");
    EXPECT_EQ(gameSaw, 2);
    EXPECT_EQ(d.takeErrors().size(), 2u);
    bool opened = false;
    tween::juggler().delayedCall(2, [&] { opened = true; });
    // One second is too short for a call due after two, so the wait gives up. The next wait
    // carries on from there and stops as soon as the call has run, not after its full five
    // seconds.
    EXPECT_FALSE(d.stepUntil([&] { return opened; }, 1));
    EXPECT_TRUE(d.stepUntil([&] { return opened; }, 5));
    EXPECT_NEAR(core::runtime().clock().seconds(), 2 + 2 / 60.0, 1e-9);  // after two one-step taps
}

TEST(Driver, TheSameRunGivesTheSameTree) {
    // A scene that wanders on the seeded random source, driven by the scheduler and a runtime timer.
    auto play = [](std::uint64_t seed) {
        // Each play gets its own driver and scene, so the seed is the only thing that differs
        // between plays.
        Driver d({.seed = seed});
        Scene s;
        d.setRoot(s.room);
        tween::juggler().repeatCall(
            [&] {
                s.door->setX(core::runtime().random().nextInt(0, 380));
                tween::juggler().tween(s.key, 0.3, {{"y", core::runtime().random().next() * 100}});
            },
            0.25);
        auto timer = core::Timer::create(70);
        timer->onTick([&] { s.box->setRotation(core::runtime().random().next()); });
        timer->start();
        d.advance(1);
        d.drag(10, 10, 400, 700, 0.5);
        d.deactivate();
        d.advance(0.4);
        d.activate();
        d.advance(2);
        // The dump as text makes one comparison cover the names, bounds and other values of the
        // whole tree.
        return d.dumpTree().dump();
    };
    EXPECT_EQ(play(7), play(7));
    // Guards the check above, which would also pass if the random source never reached the scene.
    EXPECT_NE(play(7), play(8));
}
