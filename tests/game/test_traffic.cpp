// Cars, their collision boxes and the waves of oncoming traffic.
#include <algorithm>
#include <map>

#include "game/levels/etc/StreetObjectManager.hpp"
#include "game/obj/GameCar.hpp"
#include "test_effects_fixture.hpp"

using namespace game;
using namespace effectstest;

namespace {

// The matrix's linear part is the identity, so it only shifts: move(-20, -40) puts the centre of a
// 40 x 80 texture on the car's own position.
nlohmann::json move(double tx, double ty) {
    return {{"a", 1}, {"b", 0}, {"c", 0}, {"d", 1}, {"tx", tx}, {"ty", ty}};
}

// A 480 x 768 road with one car model, a hero and a manager, wired so that wave starts and
// accidents are logged for the tests. Nothing drives until a test calls kickOff(); after that,
// time advances through step(), or through a bare manager->update() where the hero must stand
// still.
struct Traffic : EffectsTest {
    void SetUp() override {
        EffectsTest::SetUp();
        assets.addTexture("body", tex(40, 80));
        assets.addTexture("shadow", tex(44, 84));
        assets.addTexture("hero_body", tex(40, 80));
        assets.addTexture("light_of_street_light0000", tex(30, 30));
        road = std::make_shared<eng::display::Sprite>();
        // Five placeholders fill display indices 0 to 4. Cars go in at index 5, above these and
        // below the hero, who is added last.
        for (int i = 0; i < 5; ++i) road->addChild(std::make_shared<eng::display::Sprite>());
        stage->addChild(road);
        model = std::make_shared<GameCarTemplate>(nlohmann::json{{"bodyTexture", "body"},
                                                                 {"shadowTexture", "shadow"},
                                                                 {"transformMatrix0", move(-20, -40)},
                                                                 {"transformMatrix1", move(-25, 30)},
                                                                 {"transformMatrix2", move(-5, 30)},
                                                                 {"transformMatrix3", move(-22, -42)}});
        hero = std::make_shared<GameCar>(*model, 0, &assets);
        hero->setPosition(240, 5000);  // off the road unless a test moves it
        road->addChild(hero);
        manager = std::make_shared<StreetObjectManager>(road, 480, 768, hero, &assets);
        manager->setTemplates({model});
        // The handler runs inside the manager's call, so the frame stored is that of the running
        // update, or 0 when kickOff() sends the event before any step.
        manager->addEventListener(StreetObjectManager::CHANGE_WAVE, [this](eng::core::Event& e) {
            waves.push_back({e.data()["waveNumber"].get<int>(), frame});
        });
        manager->addEventListener(StreetObjectManager::CAR_ACCIDENT, [this](eng::core::Event& e) {
            accidents.push_back(static_cast<CarAccidentEvent&>(e).car());
        });
    }
    void TearDown() override {
        // A test may have dropped the manager already; resetting an empty pointer does nothing.
        manager.reset();
        EffectsTest::TearDown();
    }
    // One frame as the lane-driving room runs it.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // Counted before the update, so that events sent from within it carry this frame's
            // number. The hero updates after the manager, which therefore sees him where the
            // previous frame left him.
            ++frame;
            manager->update();
            hero->update();
            frames(1);
        }
    }

    std::shared_ptr<eng::display::Sprite> road;
    std::shared_ptr<GameCarTemplate> model;
    std::shared_ptr<GameCar> hero;
    std::shared_ptr<StreetObjectManager> manager;
    std::vector<std::pair<int, int>> waves;  // wave number, frame it began
    // Shares ownership: a car listed here stays alive after it leaves the road. Tests that expect
    // cars to expire need this list empty, hence the hero parked far below.
    std::vector<std::shared_ptr<GameCar>> accidents;
    int frame = 0;
};

}  // namespace

TEST_F(Traffic, CarIsBuiltFromItsTemplateAndBoxedNarrower) {
    EXPECT_FALSE(model->visible());
    GameCar& car = *hero;
    ASSERT_EQ(car.numChildren(), 4);
    EXPECT_EQ(car.getChildAt(3).get(), &car.body());
    EXPECT_EQ(car.getChildAt(0)->x(), -5);   // second glow, lowest
    EXPECT_EQ(car.getChildAt(1)->x(), -25);  // first glow
    EXPECT_EQ(car.getChildAt(2)->x(), -22);  // shadow
    const eng::core::Rect box = car.collisionArea();
    // The box drops 10 from both sides of the 40 wide body, which starts at 220: it runs from 230
    // to 250. The height is not trimmed.
    EXPECT_EQ(box.x, 240 - 20 + 10);
    EXPECT_EQ(box.width, 20);
    EXPECT_EQ(box.y, 5000 - 40);
    EXPECT_EQ(box.height, 80);
    car.speed = 2.5;
    car.update();
    EXPECT_EQ(car.y(), 5002.5);
}

TEST_F(Traffic, NothingMovesBeforeKickOff) {
    // Longer than the 120 frame stall between waves, so a wave that had merely been delayed would
    // show up here.
    step(200);
    EXPECT_TRUE(manager->enemies().empty());
    EXPECT_TRUE(waves.empty());
    EXPECT_EQ(road->numChildren(), 6);
}

TEST_F(Traffic, KickOffSendsWaveZeroAndItsBunchAtOnce) {
    manager->kickOff();
    // No step has run yet: both the event and the cars must come from within kickOff() itself.
    ASSERT_EQ(waves.size(), 1u);
    EXPECT_EQ(waves[0].first, 0);
    const auto& cars = manager->enemies();
    ASSERT_EQ(cars.size(), 3u);  // every pattern of hardness 0 has three cars
    EXPECT_FALSE(manager->stalled());
    std::set<double> rows;
    for (std::size_t i = 0; i < cars.size(); ++i) {
        const auto& car = cars[i];
        EXPECT_TRUE(car->x() == 96 || car->x() == 240 || car->x() == 384) << car->x();
        // Rows lie 350 apart going up from -50, above the visible road: -50, -400, -750 and so on.
        // For y = -400 the difference is 350, whose remainder is 0.
        EXPECT_EQ(std::fmod(-50 - car->y(), 350), 0) << car->y();
        // The wave's base speed is 3, and a car gets up to 1 on top of it.
        EXPECT_GT(car->speed, 3);
        EXPECT_LE(car->speed, 4);
        rows.insert(car->y());
    }
    // Inserted at display index 5 each, so the newest sits lowest of them.
    EXPECT_EQ(road->getChildAt(5), cars.back());
    EXPECT_EQ(manager->lastCar(), cars.back());
    // The three cars inserted at index 5 have pushed the hero from 5 to 8, so he is still drawn
    // over them.
    EXPECT_EQ(road->getChildAt(8).get(), hero.get());
    EXPECT_EQ(manager->getSlotX(0), 96);
    EXPECT_EQ(manager->getSlotX(1), 240);
    EXPECT_EQ(manager->getSlotX(2), 384);
}

TEST_F(Traffic, KickOffRefusesWhatWouldBreakTheRoad) {
    struct Case {
        const char* what;
        int children;  // of the container, the hero included
        bool templates;
    };
    // Each case breaks one condition alone: with four children there is no index 5 to insert at,
    // though templates are set; with six children the container is fine but there is nothing to
    // build cars from.
    for (const Case c : {Case{"four children", 4, true}, {"no templates", 6, false}}) {
        auto box = std::make_shared<eng::display::Sprite>();
        for (int i = 0; i < c.children; ++i) box->addChild(std::make_shared<eng::display::Sprite>());
        StreetObjectManager m(box, 480, 768, hero, &assets);
        if (c.templates) m.setTemplates({model});
        int started = 0;
        m.addEventListener(StreetObjectManager::CHANGE_WAVE, [&](eng::core::Event&) { ++started; });
        EXPECT_THROW(m.kickOff(), std::logic_error) << c.what;
        // The refusal has to come before any effect: no event sent, no car made, the container as
        // it was.
        EXPECT_EQ(started, 0) << c.what;
        EXPECT_TRUE(m.enemies().empty()) << c.what;
        EXPECT_EQ(box->numChildren(), c.children);
    }
}

TEST_F(Traffic, WavesFollowTheirTablesWithATwoSecondStall) {
    struct Seen {
        int began = 0, firstCar = -1, hardness = 0, bunches = 0;
        double speed = 0;
    };
    std::map<int, Seen> seen;
    manager->addEventListener(StreetObjectManager::CHANGE_WAVE, [&](eng::core::Event& e) {
        // Hardness and speed are read during the event, so they must already be those of the new
        // wave when it is announced.
        seen[e.data()["waveNumber"].get<int>()] = {frame, -1, manager->currentHardness(), 0,
                                                   manager->currentSpeed()};
    });
    manager->kickOff();
    // Wave 0 has no stall; its bunch came with kickOff(). Setting 0 here also keeps the loop below
    // from recording a later car as its first.
    seen[0].firstCar = 0;
    // A wave's bunch count is known only once the next wave begins, so 17 starts are needed to
    // check waves 0 to 15. The frame limit ends the loop if waves stop coming.
    while (waves.size() < 17 && frame < 100000) {
        const int wave = manager->currentWave();
        // Read before the step, because after a wave change the manager's counter no longer
        // describes the wave that just ended.
        const int bunchesBefore = manager->bunchNumber();
        const auto last = manager->lastCar();
        step();
        if (manager->currentWave() != wave) {
            seen[wave].bunches = bunchesBefore;
            EXPECT_TRUE(manager->enemies().empty());  // the road had cleared
        } else if (manager->lastCar() != last && seen[wave].firstCar < 0) {
            seen[wave].firstCar = frame;
        }
    }
    ASSERT_EQ(waves.size(), 17u);
    const int hardness[] = {0, 1, 2, 2, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4};
    const int quota[] = {1, 1, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4};
    for (int w = 0; w < 16; ++w) {
        const Seen& s = seen[w];
        EXPECT_EQ(s.hardness, hardness[w]) << "wave " << w;
        // Speed grows by 1 a wave from 3 and is capped at 17: wave 14 reaches 17, and wave 15
        // stays there.
        EXPECT_EQ(s.speed, std::min(w + 3, 17)) << "wave " << w;
        EXPECT_EQ(s.bunches, quota[w]) << "wave " << w;
        // From wave 1 on the first bunch goes out at the first update after the 2 s stall.
        if (w > 0) {
            EXPECT_EQ(s.firstCar - s.began, 120) << "wave " << w;
        }
    }
}

TEST_F(Traffic, ABunchWaitsUntilTheLastCarHasComeDown) {
    manager->kickOff();
    int emitted = 0;
    auto last = manager->lastCar();
    // The loop ends with the step that starts wave 1. That wave's cars come only after its stall,
    // so they are not seen in here.
    while (frame < 5000 && manager->currentWave() == 0) {
        const double lastY = last->y(), lastH = last->height();
        step();
        if (manager->lastCar() != last) {
            ++emitted;
            EXPECT_GT(lastY + last->speed, lastH);  // it came below its own height in this update
            last = manager->lastCar();
        }
    }
    EXPECT_EQ(emitted, 0);  // wave 0 has one bunch: the next goes out only with wave 1
    EXPECT_TRUE(manager->waiting() || manager->currentWave() == 1);
}

TEST_F(Traffic, EveryOverlapIsReportedAndTouchingIsNot) {
    manager->kickOff();
    step();
    ASSERT_FALSE(manager->enemies().empty());
    auto car = manager->enemies().front();
    // Where the car's box will be after the next update.
    eng::core::Rect next = car->collisionArea();
    // The manager moves the cars before it tests for overlap, so the hero has to be lined up with
    // where the car will be, not where it is.
    next.y += car->speed;
    struct Case {
        const char* what;
        double dx;  // of the hero's box left edge from the car's box right edge
        bool hit;
    };
    for (const Case c : {Case{"touching", 0, false}, {"overlapping by 1", -1, true}, {"apart", 5, false}}) {
        accidents.clear();
        const eng::core::Rect heroBox = hero->collisionArea();
        // The hero's box does not start at his position, so he is shifted by the distance between
        // the box edges. With dx = 0 his left edge equals the car's right edge; with -1 the boxes
        // share a strip 1 wide.
        hero->setPosition(hero->x() + (next.right() + c.dx - heroBox.x), hero->y() + (next.y - heroBox.y));
        for (const auto& other : manager->enemies()) other->speed = other == car ? other->speed : 0;
        // Called directly instead of through step(), so that nothing but the manager acts between
        // placing the hero and checking the result.
        manager->update();
        const bool hit = std::ranges::find(accidents, car) != accidents.end();
        EXPECT_EQ(hit, c.hit) << c.what;
        // The car has moved by its speed in this case, so the prediction moves on with it for the
        // next one.
        next.y += car->speed;
    }
}

TEST_F(Traffic, TwoOverlapsInOneUpdateAreTwoAccidents) {
    // A hero as big as the road behind the cars: everything on it overlaps.
    assets.addTexture("huge", tex(480, 4000));
    // The shift makes the body reach from 3900 above the hero's position to 100 below it, which
    // covers the starting rows at -50, -400 and -750.
    GameCarTemplate bigModel(nlohmann::json{{"bodyTexture", "huge"}, {"transformMatrix0", move(0, -3900)}});
    hero = std::make_shared<GameCar>(bigModel, 0, &assets);
    road->addChild(hero);
    // The manager takes its hero at construction, so a new hero needs a new manager, with
    // templates and listener set again. The fixture's wave listener went with the old one.
    manager = std::make_shared<StreetObjectManager>(road, 480, 768, hero, &assets);
    manager->setTemplates({model});
    manager->addEventListener(StreetObjectManager::CAR_ACCIDENT, [this](eng::core::Event& e) {
        accidents.push_back(static_cast<CarAccidentEvent&>(e).car());
    });
    manager->kickOff();
    step();
    EXPECT_EQ(accidents.size(), manager->enemies().size());
    step();
    EXPECT_EQ(accidents.size(), 2 * manager->enemies().size());  // for as long as they overlap
}

TEST_F(Traffic, ACarLeavingTheRoadDoesNotStopTheNextFromMoving) {
    manager->kickOff();
    for (int guard = 0; guard < 5000; ++guard) {
        std::map<GameCar*, double> before;
        for (const auto& c : manager->enemies()) before[c.get()] = c->y();
        // A copy, not a reference: it keeps the leaving car alive after the step, so its position
        // and parent can still be read and the raw pointers used as keys stay valid.
        const auto cars = manager->enemies();
        step();
        // The count drops only when a car has left. If removing it made the walk skip its
        // neighbour, that car's y would be unchanged and the check below would fail.
        if (manager->enemies().size() >= cars.size()) continue;
        // Some car left in this update: every car of the walk moved once, the leaver included.
        for (const auto& c : cars) EXPECT_NEAR(c->y() - before[c.get()], c->speed, 1e-9);
        EXPECT_EQ(cars.front()->parent(), nullptr);
        return;
    }
    FAIL() << "no car left the road";
}

TEST_F(Traffic, TheLastCarIsHeldAfterItLeavesAndTheCarsGoWithTheManager) {
    manager->kickOff();
    // Weak pointers, so that the test itself does not keep the cars alive and expiry shows what
    // the manager holds.
    std::weak_ptr<GameCar> last = manager->lastCar();
    const std::weak_ptr<GameCar> first = manager->enemies().front();
    const auto onRoad = [&] {
        return std::ranges::find(manager->enemies(), last.lock()) != manager->enemies().end();
    };
    while (onRoad()) step();
    EXPECT_EQ(manager->lastCar(), last.lock());  // standing where it left the road
    EXPECT_EQ(manager->lastCar()->parent(), nullptr);
    EXPECT_TRUE(first.expired());  // released at once
    while (manager->currentWave() == 0 || manager->enemies().empty()) step();
    // Waiting for wave 1 alone is not enough: during its stall the road is empty and the old last
    // car is still held until a new bunch replaces it.
    EXPECT_TRUE(last.expired());  // a newer car took its place
    // This copy keeps the cars alive past the manager, so that their missing parent proves they
    // were taken off the road and not just released.
    const auto shown = manager->enemies();
    manager.reset();
    for (const auto& c : shown) EXPECT_EQ(c->parent(), nullptr);
}
