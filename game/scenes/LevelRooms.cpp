#include "game/scenes/LevelRooms.hpp"

namespace game {

const Level::Registry& chapterRooms() {
    // One row a line, in story order.
    // clang-format off
    static const Level::Registry rows = {
        {"level1", level1Rooms()},
        {"level2", level2Rooms()},
        {"level3", level3Rooms()},
        {"level4", level4Rooms()},
        {"level5", level5Rooms()},
        {"level6", level6Rooms()},
        {"level7", level7Rooms()},
        {"level8", level8Rooms()},
        {"level9", level9Rooms()},
        {"level10", level10Rooms()},
        {"level11", level11Rooms()},
    };
    // clang-format on
    return rows;
}

}  // namespace game
