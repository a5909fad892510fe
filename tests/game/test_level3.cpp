// Chapter 3 on the booted game: which runs of floor keys start the heroine and how long she walks, the
// photo wall's clamps, and the gallery's swipes and single exit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/levels/room/ObjectiveManager.hpp"
#include "game/obj/GameDBAnimation.hpp"
#include "test_chapter_fixture.hpp"

namespace {

class Level3Test : public testchapter::ChapterTest {
  protected:
    Level3Test() : ChapterTest("level3") {}
    void play(game::Room& room, const std::vector<std::string>& keys) {
        for (const auto& key : keys) {
            tap(room.layoutObject("key_" + key));
            driver->step();
        }
    }
    static bool walking(game::Room& room) {
        return room.layoutObjectAs<game::GameDBAnimation>("vozoded").lastAnimationName() == "walk";
    }
};

TEST_F(Level3Test, FloorKeysStartHerOnlyOnARisingRunAndKeepHerWhileTheyCome) {
    game::Room& room = openRoom(4);
    play(room, {"E4"});  // a first note alone climbs
    EXPECT_TRUE(walking(room));
    driver->advance(0.6);
    EXPECT_FALSE(walking(room));

    play(room, {"B5"});
    EXPECT_TRUE(walking(room));
    driver->advance(0.6);
    // Standing: B5, E4, G4, F4 and A4 each end on a falling step among the last three notes.
    play(room, {"E4", "G4", "F4", "A4"});
    EXPECT_FALSE(walking(room));
    play(room, {"B4"});  // F4, A4, B4 climbs
    EXPECT_TRUE(walking(room));

    // Walking, any key within 0.5 s of the last keeps her going, falling or not.
    for (const char* key : {"E4", "B5", "F4", "F4"}) {
        driver->advance(0.4);
        play(room, {key});
        EXPECT_TRUE(walking(room)) << key;
    }
    driver->advance(0.6);
    EXPECT_FALSE(walking(room));
    // The same key again, the finger lifted in between, is a level step: F4, F4, F4 climbs.
    play(room, {"F4"});
    EXPECT_TRUE(walking(room));
}

TEST_F(Level3Test, TheWallStopsAtItsEdgesAndSheKeepsHerPlaceOnAClampedAxis) {
    game::Room& room = openRoom(5);
    auto& wall = room.layoutObject("wall");
    auto& heroine = room.layoutObject("vozoded");
    const double hx = heroine.x(), hy = heroine.y();
    driver->drag(100, 300, 300, 100, 0.5);  // right, beyond the left edge; up, within the wall
    EXPECT_EQ(wall.x(), 0);
    EXPECT_EQ(wall.y(), -140);  // 200 x 0.7
    EXPECT_EQ(heroine.x(), hx);
    EXPECT_DOUBLE_EQ(heroine.y(), hy - 200 * 0.15);
    driver->drag(460, 700, 20, 20, 0.5);
    driver->drag(460, 700, 20, 20, 0.5);
    driver->drag(460, 700, 20, 20, 0.5);
    EXPECT_EQ(wall.x(), 480 - 1400);
    EXPECT_EQ(wall.y(), 768 - 1340);
}

TEST_F(Level3Test, TheGallerySnapsBackFromASmallSwipeAndLeavesOnceFromTheLastPhoto) {
    game::Room& room = openRoom(6);
    auto& first = room.layoutObject("gallery_container/photo_container/gallery_photo_01");
    driver->drag(300, 380, 220, 380, 0.5);  // 80 units: not far enough
    driver->advance(0.5);
    EXPECT_EQ(first.x(), 0);
    for (int i = 0; i < 4; ++i) {
        tap(room.layoutObject("swipe_right"));
        driver->step();
    }
    EXPECT_EQ(level->currentRoomNumber(), 6);
    tap(room.layoutObject("swipe_left"));  // away and back within the 3 s
    driver->step();
    tap(room.layoutObject("swipe_right"));
    driver->advance(2.5);
    EXPECT_EQ(level->currentRoomNumber(), 6);
    EXPECT_TRUE(untilRoom(7));
}

}  // namespace
