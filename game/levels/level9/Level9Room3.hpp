#pragma once

#include <memory>

#include "engine/render/render.hpp"
#include "game/levels/room/Room.hpp"

namespace game {

// The boat crosses the lake on its own while the figure in it takes a photo; no input.
class Level9Room3 : public Room {
  public:
    using Room::Room;
    void init() override;
    void destroy() override;

  private:
    std::shared_ptr<eng::display::DisplayObject> _reflection;
    std::shared_ptr<eng::render::Texture> _water;
};

}  // namespace game
