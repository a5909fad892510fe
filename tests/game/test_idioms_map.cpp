// The map room's steering: the joystick drives the walker, and the exit is asked once, on the first frame
// the walker is at the destination, although the map goes on reporting its arrival.
#include "game/levels/idioms/StoryIdioms.hpp"
#include "game/levels/room/ObjectiveManager.hpp"
#include "game/obj/GameJoystick.hpp"
#include "game/obj/GameMap.hpp"
#include "game/utils/MyEvent.hpp"
#include "test_effects_fixture.hpp"

using namespace effectstest;

TEST_F(EffectsTest, MapRoomAsksForTheNextRoomOnce) {
    for (const char* t : {"map_dot0000", "map_line0000", "walker", "probe", "arrrow_icon0000",
                          "joystick_bg0000", "joystick_handle0000"})
        assets.addTexture(t, tex(8, 8));
    nlohmann::json row = nlohmann::json::array();
    // Six dots at x 0, 10, up to 50. The destination at 30 is the fourth, so the row goes on past
    // it and the walker is not stopped by the end of the path.
    for (int i = 0; i <= 5; ++i) row.push_back({{"x", 10 * i}, {"y", 0}});
    // The room finds an empty set of objectives, so the test needs no objectives data.
    game::ObjectiveManager::setObjectiveSource([] { return nlohmann::json::object(); });
    auto room = add(std::make_shared<game::Room>(480, 768, "level7_room2"));
    auto map = std::make_shared<game::GameMap>(nlohmann::json{{"dotPositions", row},
                                                              {"movingTexture", "walker"},
                                                              {"directionTexture", "probe"},
                                                              {"startPosition", {{"x", 0}, {"y", 0}}},
                                                              {"destinationPosition", {{"x", 30}, {"y", 0}}}},
                                               &assets);
    auto stick = std::make_shared<game::GameJoystick>(nlohmann::json::object(), &assets);
    room->addChild(map);
    room->addChild(stick);
    int exits = 0, framesToExit = 0, frame = 0;
    // Counts the calls and notes the frame of the latest, so a repeated exit shows in both
    // numbers.
    game::idioms::steerMap(*room, *map, *stick, [&] {
        ++exits;
        framesToExit = frame;
    });
    auto step = [&](int n) {
        for (int i = 0; i < n; ++i, ++frame) {
            // One frame moves the stage, which sends the frame events the steering listens to, and
            // then the juggler by the same time for the tweens.
            stage->advanceTime(FRAME);
            eng::tween::juggler().advanceTime(FRAME);
        }
    };
    // Thirty frames with no touch. The counter then stands at 30, so an exit noted later than that
    // must have come from the steering.
    step(30);
    EXPECT_EQ(map->walker().x(), 0);  // idle until the stick is touched
    stick->dispatchEventWith(game::MyEvent::START_TOUCH);
    // Angle 0 steers along the row towards larger x, from the start at 0 to the destination at 30.
    stick->dispatchEventWith("change", false, {{"angle", 0}});
    // More frames than the walk needs, so the map keeps reporting its arrival after the exit was
    // asked, and the count must still be 1.
    step(120);
    EXPECT_TRUE(map->hasReachedDestination());
    EXPECT_EQ(exits, 1);
    EXPECT_GT(framesToExit, 30);
    // Letting go of the stick must bring the map to rest even after the exit.
    stick->dispatchEventWith(game::MyEvent::END_TOUCH);
    EXPECT_TRUE(map->isIdle());
    EXPECT_FALSE(room->hasEventListener(eng::display::events::ENTER_FRAME));  // the handler went first
    step(60);
    EXPECT_EQ(exits, 1);
    room->destroy();
}
