#pragma once

#include <memory>
#include <vector>

#include "game/levels/room/Room.hpp"

namespace game {

class GameImage;
class TextBox;

// The elevator ride: a tap on the car opens the floor panel, and the car climbs to the chosen floor; the
// twelfth floor leads on while the car is still moving.
class Level3Room1 : public Room {
  public:
    using Room::Room;
    void init() override;

  private:
    struct Pose {
        double x = 0, y = 0, scale = 1;
    };
    void buildFloors();
    void openPanel();
    void goTo(int floor);
    void onTrip();

    std::shared_ptr<GameImage> _car;
    std::shared_ptr<DisplayObject> _target, _wires, _upLamp, _downLamp;
    std::shared_ptr<eng::display::DisplayObjectContainer> _panel;
    std::shared_ptr<TextBox> _number;
    std::vector<Pose> _poses;  // floor k at k - 1
    std::vector<std::shared_ptr<GameImage>> _buttons;
    std::shared_ptr<eng::tween::Tween> _trip;
    bool _completed = false;
};

}  // namespace game
