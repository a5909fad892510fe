/*
 * Keeps menu items in a list as well as among the display children, and lights one dot in a row of
 * page markers.
 */
#include "game/scenes/MenuSection.hpp"

#include "game/obj/Kit.hpp"
#include "game/obj/menu/MenuItem.hpp"

namespace game {

void MenuSection::addItem(std::shared_ptr<MenuItem> item) {
    // Qualified to pass by the warning in this class's own addChild; item is copied here, since
    // the next line moves it.
    DisplayObjectContainer::addChild(item);
    _items.push_back(std::move(item));
}

eng::display::DisplayObject& MenuSection::addChild(std::shared_ptr<eng::display::DisplayObject> child) {
    eng::core::log("WARNING ::: Use addItem method for adding new menu items.");
    return DisplayObjectContainer::addChild(std::move(child));
}

MenuIndicator::MenuIndicator(int count) {
    auto texture = kit::texture(kit::sceneAssets(), "indicator_node0000");
    for (int k = 0; k < count; ++k) {
        auto dot = std::make_shared<eng::display::Image>(texture);
        dot->setPivotX(dot->width() / 2);
        dot->setPivotY(dot->height() / 2);
        // Dots 20 wide have their centres at 0, 26.67 and 53.33, as 10 / 1.5 is the gap.
        dot->setX(k * (dot->width() + 10 / 1.5));
        dot->setAlpha(0.5);
        addChild(dot);
        _dots.push_back(std::move(dot));
    }
}

void MenuIndicator::select(int section) {
    for (std::size_t k = 0; k < _dots.size(); ++k) {
        // Dot 0 stands for section 1; a section of 0 leaves all dots dim.
        const bool on = static_cast<int>(k) + 1 == section;
        _dots[k]->setAlpha(on ? 1 : 0.5);
        _dots[k]->setScale(on ? 1.3 : 1);
    }
}

}  // namespace game
