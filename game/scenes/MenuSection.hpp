#pragma once

#include <memory>
#include <vector>

#include "engine/display/display.hpp"

namespace game {

class MenuItem;

// One page of the menu: the doors of one section of the progress model.
class MenuSection : public eng::display::Sprite {
  public:
    double defaultTitleX = 240;  // where the titles centre while nothing is selected

    void addItem(std::shared_ptr<MenuItem> item);
    const std::vector<std::shared_ptr<MenuItem>>& items() const { return _items; }
    // Adds the child all the same, but it is not one of the items.
    eng::display::DisplayObject& addChild(std::shared_ptr<eng::display::DisplayObject> child);

  private:
    std::vector<std::shared_ptr<MenuItem>> _items;
};

// The page dots under the doors, one per section.
class MenuIndicator : public eng::display::Sprite {
  public:
    explicit MenuIndicator(int count);
    // section counts from 1.
    void select(int section);
    const std::vector<std::shared_ptr<eng::display::Image>>& dots() const { return _dots; }

  private:
    std::vector<std::shared_ptr<eng::display::Image>> _dots;
};

}  // namespace game
