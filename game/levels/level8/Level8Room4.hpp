#pragma once

#include <memory>

#include "game/levels/idioms/StoryIdioms.hpp"
#include "game/levels/room/Room.hpp"

namespace game {

class GameDBAnimation;
class GameImage;
class GameLight;
class TalkSystem;

// The night drive: the car bumps along under the street lights; a touch on the car opens a memory stepped
// by three taps, then the two talk, and rerav dissolves into pieces that blow away; the chapter ends.
class Level8Room4 : public Room {
  public:
    using Room::Room;
    void init() override;

    // Start delay of the j-th flying piece, in seconds.
    static double getDelay(int j);

  private:
    void moveLights();
    void sweep(const std::string& light, const std::string& target, double delay);
    void moveCar();
    void bump();
    void tilt();
    void openMemory();
    void uncoverMemory();
    void stepMemory();
    void closeMemory();
    void fadeAwayRerav();

    std::shared_ptr<eng::display::DisplayObjectContainer> _car;
    double _carY = 0;
    std::shared_ptr<GameDBAnimation> _thoughts;
    std::shared_ptr<GameImage> _mask;
    idioms::MemoryBalloon _memory;
    std::shared_ptr<TalkSystem> _talk;
};

}  // namespace game
