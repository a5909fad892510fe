// A chapter's rooms on the booted game: the Level of the chapter opened from the Menu, a room reached by
// the room shortcut, taps as a player's.
#pragma once

#include <stdexcept>
#include <string>

#include "game/levels/dialogue/TalkBalloon.hpp"
#include "game/levels/room/Room.hpp"
#include "game/scenes/Level.hpp"
#include "test_core_boot.hpp"

namespace testchapter {

class ChapterTest : public testcore::BootTest {
  protected:
    explicit ChapterTest(std::string levelName) : _levelName(std::move(levelName)) {}

    game::Room& openRoom(int n) {
        bootToMenu();
        request({{"scene", "Level"}, {"levelName", _levelName}});
        EXPECT_TRUE(untilIdle());
        level = dynamic_cast<game::Level*>(root().activeScene());
        if (!level) throw std::runtime_error("no Level");
        if (n > 1) level->currentRoom()->requestRoom(n, false);
        EXPECT_TRUE(untilRoom(n));
        return *level->currentRoom();
    }
    bool untilRoom(int n, double seconds = 5) {
        return driver->stepUntil([&] { return level->currentRoomNumber() == n && !fading(); }, seconds);
    }
    bool fading() { return root().fadeQuad()->parent() != nullptr || level->isChangingRoom(); }
    void tap(const eng::display::DisplayObject& o) {
        const auto p = driver->centreOf(o);
        driver->tap(p.x, p.y);
    }
    // The newest line balloon a talk has put in the current room ("talkBalloon_<id>"), or null.
    game::TalkBalloon* talkLine() const {
        game::TalkBalloon* found = nullptr;
        const auto walk = [&found](const auto& self,
                                   const eng::display::DisplayObjectContainer& box) -> void {
            for (const auto& child : box.children()) {
                if (auto* b = dynamic_cast<game::TalkBalloon*>(child.get());
                    b && child->name().starts_with("talkBalloon_"))
                    found = b;
                if (const auto* inner =
                        dynamic_cast<const eng::display::DisplayObjectContainer*>(child.get()))
                    self(self, *inner);
            }
        };
        walk(walk, *level->currentRoom());
        return found;
    }
    game::Level* level = nullptr;

  private:
    std::string _levelName;
};

}  // namespace testchapter
