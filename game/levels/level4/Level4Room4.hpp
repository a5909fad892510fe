#pragma once

#include <memory>
#include <vector>

#include "game/levels/room/Room.hpp"

namespace game {

class GameImage;

// The phone in the taxi: three messages in a list, each opened and closed again; once all three are
// read, the chapter goes on.
class Level4Room4 : public Room {
  public:
    using Room::Room;
    void init() override;
    void destroy() override;

  private:
    void open(DisplayObjectContainer& row, DisplayObject& message);
    void back();

    std::shared_ptr<DisplayObjectContainer> _list;
    std::shared_ptr<GameImage> _back;
    DisplayObject* _current = nullptr;        // the message shown (of the room's tree)
    std::vector<const DisplayObject*> _read;  // each row once
    bool _leaving = false;
};

}  // namespace game
