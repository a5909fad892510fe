/*
 * Ties each chapter name, "level1" to "level11", to the list of its room classes and hands the
 * whole table out by reference. A small template turns a list of room types into a vector of
 * Level::RoomClass values, so a row is written as plain type names, and their written order
 * becomes the order of the vector. The table is built on the first call and shared by later calls,
 * which get the same object back.
 */
#include "game/scenes/LevelRooms.hpp"

#include "game/levels/level1/Level1Room1.hpp"
#include "game/levels/level1/Level1Room2.hpp"
#include "game/levels/level1/Level1Room3.hpp"
#include "game/levels/level1/Level1Room4.hpp"
#include "game/levels/level1/Level1Room5.hpp"
#include "game/levels/level1/Level1Room6.hpp"
#include "game/levels/level1/Level1Room7.hpp"
#include "game/levels/level10/Level10Room1.hpp"
#include "game/levels/level10/Level10Room2.hpp"
#include "game/levels/level10/Level10Room3.hpp"
#include "game/levels/level10/Level10Room4.hpp"
#include "game/levels/level11/Level11Room1.hpp"
#include "game/levels/level11/Level11Room2.hpp"
#include "game/levels/level11/Level11Room3.hpp"
#include "game/levels/level11/Level11Room4.hpp"
#include "game/levels/level2/Level2Room1.hpp"
#include "game/levels/level2/Level2Room2.hpp"
#include "game/levels/level2/Level2Room3.hpp"
#include "game/levels/level2/Level2Room4.hpp"
#include "game/levels/level2/Level2Room5.hpp"
#include "game/levels/level2/Level2Room6.hpp"
#include "game/levels/level3/Level3Room1.hpp"
#include "game/levels/level3/Level3Room2.hpp"
#include "game/levels/level3/Level3Room3.hpp"
#include "game/levels/level3/Level3Room4.hpp"
#include "game/levels/level3/Level3Room5.hpp"
#include "game/levels/level3/Level3Room6.hpp"
#include "game/levels/level3/Level3Room7.hpp"
#include "game/levels/level3/Level3Room8.hpp"
#include "game/levels/level4/Level4Room1.hpp"
#include "game/levels/level4/Level4Room2.hpp"
#include "game/levels/level4/Level4Room3.hpp"
#include "game/levels/level4/Level4Room4.hpp"
#include "game/levels/level4/Level4Room5.hpp"
#include "game/levels/level5/Level5Room1.hpp"
#include "game/levels/level5/Level5Room2.hpp"
#include "game/levels/level5/Level5Room3.hpp"
#include "game/levels/level5/Level5Room4.hpp"
#include "game/levels/level6/Level6Room1.hpp"
#include "game/levels/level6/Level6Room2.hpp"
#include "game/levels/level6/Level6Room3.hpp"
#include "game/levels/level6/Level6Room4.hpp"
#include "game/levels/level6/Level6Room5.hpp"
#include "game/levels/level6/Level6Room6.hpp"
#include "game/levels/level7/Level7Room1.hpp"
#include "game/levels/level7/Level7Room2.hpp"
#include "game/levels/level7/Level7Room3.hpp"
#include "game/levels/level7/Level7Room4.hpp"
#include "game/levels/level7/Level7Room5.hpp"
#include "game/levels/level8/Level8Room1.hpp"
#include "game/levels/level8/Level8Room2.hpp"
#include "game/levels/level8/Level8Room3.hpp"
#include "game/levels/level8/Level8Room4.hpp"
#include "game/levels/level9/Level9Room1.hpp"
#include "game/levels/level9/Level9Room2.hpp"
#include "game/levels/level9/Level9Room3.hpp"
#include "game/levels/level9/Level9Room4.hpp"
#include "game/levels/level9/Level9Room5.hpp"

namespace game {

namespace {
// Turns types into values: the caller names rooms as template arguments and gets one RoomClass for
// each name. Nothing is sorted or filtered, so a type named twice gives two entries, and an empty
// list gives an empty vector.
template <class... Rooms>
std::vector<Level::RoomClass> rooms() {
    // The pack expands in place, so rooms<A, B>() returns {Level::roomClass<A>(),
    // Level::roomClass<B>()}. Braces fix the evaluation from left to right, and the vector keeps
    // that order.
    return {Level::roomClass<Rooms>()...};
}
}  // namespace

// The row names are the same strings as the level names in the chapter table of Menu.cpp. The
// compiler does not compare the two tables, so a renamed chapter has to be changed in both.
const Level::Registry& chapterRooms() {
    // Each chapter's rooms in story order.
    static const Level::Registry rows = {
        {"level1",
         rooms<Level1Room1, Level1Room2, Level1Room3, Level1Room4, Level1Room5, Level1Room6, Level1Room7>()},
        {"level2", rooms<Level2Room1, Level2Room2, Level2Room3, Level2Room4, Level2Room5, Level2Room6>()},
        {"level3", rooms<Level3Room1, Level3Room2, Level3Room3, Level3Room4, Level3Room5, Level3Room6,
                         Level3Room7, Level3Room8>()},
        {"level4", rooms<Level4Room1, Level4Room2, Level4Room3, Level4Room4, Level4Room5>()},
        {"level5", rooms<Level5Room1, Level5Room2, Level5Room3, Level5Room4>()},
        {"level6", rooms<Level6Room1, Level6Room2, Level6Room3, Level6Room4, Level6Room5, Level6Room6>()},
        {"level7", rooms<Level7Room1, Level7Room2, Level7Room3, Level7Room4, Level7Room5>()},
        {"level8", rooms<Level8Room1, Level8Room2, Level8Room3, Level8Room4>()},
        {"level9", rooms<Level9Room1, Level9Room2, Level9Room3, Level9Room4, Level9Room5>()},
        {"level10", rooms<Level10Room1, Level10Room2, Level10Room3, Level10Room4>()},
        {"level11", rooms<Level11Room1, Level11Room2, Level11Room3, Level11Room4>()},
    };
    // A function-local static outlives the call, so the reference stays valid until static objects
    // are destroyed at program exit. The language runs the initialisation once, even when several
    // threads make the first call together.
    return rows;
}

}  // namespace game
