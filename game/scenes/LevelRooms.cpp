#include "game/scenes/LevelRooms.hpp"

namespace game {

const Level::Registry& chapterRooms() {
    static const Level::Registry rows = {};
    return rows;
}

}  // namespace game
