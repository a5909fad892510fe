#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "game/levels/idioms/StoryIdioms.hpp"
#include "game/levels/room/Room.hpp"

namespace game {

class GameImage;
class GameMovieClipContainer;
class GameQuad;
class HintSpot;

// The cracked phone: three taps heal it, the messenger plays, every crisis line pushes the view away,
// and after the last one the contact blocks ravud and the phone goes dark again.
class Level1Room6 : public Room {
  public:
    using Room::Room;
    void init() override;

  private:
    void heal(GameMovieClipContainer& crack);
    void lightUp();
    void onBreakPoint(const std::string& id);
    void zoomStep();
    void drawBack();
    void darken();
    void crackAgain();

    std::optional<idioms::MessengerRoom> _messenger;
    std::vector<std::shared_ptr<GameMovieClipContainer>> _cracks;
    std::shared_ptr<GameImage> _dark;
    std::shared_ptr<GameQuad> _bg;
    std::shared_ptr<HintSpot> _spot;
    int _healed = 0;
};

}  // namespace game
