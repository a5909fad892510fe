#pragma once

#include <memory>

#include "game/levels/idioms/StoryIdioms.hpp"
#include "game/levels/room/Room.hpp"

namespace game {

class GameDBAnimation;
class GameImage;

// The office: a tap on the picture opens a memory in a thought balloon, the visitor walks in, and the
// memory closes when the heroine turns to him.
class Level3Room7 : public Room {
  public:
    using Room::Room;
    void init() override;

  private:
    void openMemory();
    void uncover();
    void widen();
    void visitorArrives();
    void visitorSteps();
    void faceHim();
    void closeMemory();
    void awaken();

    idioms::MemoryBalloon _memory;
    std::shared_ptr<GameDBAnimation> _image, _vozoded, _rerav;
    std::shared_ptr<DisplayObject> _overlay;
    std::shared_ptr<eng::display::Quad> _slit;
};

}  // namespace game
