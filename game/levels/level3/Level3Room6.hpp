#pragma once

#include <memory>
#include <vector>

#include "game/levels/room/Room.hpp"

namespace game {

class TextBox;

// The phone's gallery: swipes or the arrows leaf through the photos, each with its date; the last photo
// leads on.
class Level3Room6 : public Room {
  public:
    using Room::Room;
    void init() override;

  private:
    void onTouch(eng::display::TouchEvent& e);
    void showPhoto(int n);
    double slot(int i) const { return (i - _current) * _photoWidth; }

    std::vector<std::shared_ptr<DisplayObject>> _photos;  // photo n at n - 1
    std::shared_ptr<TextBox> _date;
    std::shared_ptr<DisplayObject> _strip;
    int _current = 1;
    double _photoWidth = 0;
    eng::core::Point _start;
    bool _requested = false;
};

}  // namespace game
