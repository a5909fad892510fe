#pragma once

#include <memory>

#include "engine/display/display.hpp"
#include "game/levels/music/CPNote.hpp"

namespace game {

// One falling tile, centred on its position: a wide invisible touch area over the coloured bar.
class Tile : public eng::display::Sprite {
  public:
    static constexpr int HEIGHT = 120;
    static constexpr double TOUCH_WIDTH = 110;
    static constexpr double TOUCH_HEIGHT = 145;
    static constexpr double BAR_WIDTH = 35;
    static constexpr std::uint32_t COLOR = 0xFF0AA7;
    // Sent by the tile itself before the value is stored: {isPressed: new value}.
    static constexpr const char* CHANGE = "change";

    Tile();

    bool isPressed() const { return _isPressed; }
    void setIsPressed(bool value);
    bool isPassed = false;

    // The note the tile sounds; shares ownership of its score.
    std::shared_ptr<const CPNote> note;
    // A hold tile's tile below it.
    std::weak_ptr<Tile> origin;

    void reset();

    // The tile an object of the display tree belongs to, or null.
    static Tile* of(eng::display::DisplayObject* object);

  private:
    bool _isPressed = false;
};

// A spark where a tile is struck.
class TileParticle : public eng::display::Image {
  public:
    static constexpr const char* TEXTURE = "piano_tile_particle0000";
    TileParticle();
};

}  // namespace game
