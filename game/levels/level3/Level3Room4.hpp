#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/levels/room/Room.hpp"

namespace game {

class GameDBAnimation;
class GameImage;

// The corridor's floor is a row of piano keys: the heroine walks to the office door while the notes climb
// and keep coming, and stops when they pause.
class Level3Room4 : public Room {
  public:
    using Room::Room;
    void init() override;

  protected:
    void dispatchInitializationEvent() override;

  private:
    void onTouch(eng::display::TouchEvent& e);
    void playKey(const std::shared_ptr<GameImage>& key);
    bool risingRun() const;
    void walk();
    void stop();
    void arrive();

    std::shared_ptr<GameDBAnimation> _vozoded;
    std::vector<std::shared_ptr<GameImage>> _keys;  // display order
    std::array<std::shared_ptr<eng::tween::Tween>, 2> _walk;
    std::shared_ptr<GameImage> _lastKey;
    std::vector<std::string> _played;
    std::shared_ptr<eng::tween::DelayedCall> _stopTimer;
    bool _touching = false;
    bool _walking = false;
};

}  // namespace game
