#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/levels/room/Room.hpp"

namespace eng::tween {
class DelayedCall;
}

namespace game {

class GameBreakableWindow;
class GameMovieClip;
class GameDBAnimation;
class TextBox;

// The hub of chapter 1: six breakable windows, three doors out to the story, and the knife that comes
// alive once the three stories are done.
class Level1Room1 : public Room {
  public:
    using Room::Room;

    void init() override;

    // Names of the windows broken in this run of the application, shared by every visit; not saved.
    static std::vector<std::string>& brokenWindows();

  private:
    void listenForDoors();
    void onRuin(GameBreakableWindow& window);
    void smash(const GameBreakableWindow& window);
    void afterBreak(const std::string& window);
    void alreadyBroken(const std::string& window);
    void leavesFall(eng::display::DisplayObjectContainer& branch);
    void armAutoHint();
    void makeKnifeReady();
    void detachKnife();
    void knifeFallen();

    std::shared_ptr<TextBox> _title1, _title2, _date;
    std::shared_ptr<eng::display::DisplayObjectContainer> _branch1, _branch2;
    std::shared_ptr<GameMovieClip> _knife, _readyKnife;
    std::shared_ptr<GameDBAnimation> _fallKnife;
    std::shared_ptr<eng::tween::DelayedCall> _autoHint;
};

}  // namespace game
