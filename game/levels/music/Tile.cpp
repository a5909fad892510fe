/*
 * Builds a tile's display parts around its centre and carries its press state, which shows as
 * opacity and is announced to listeners.
 */
#include "game/levels/music/Tile.hpp"

#include "game/levels/etc/popup/PrimaryTexture.hpp"

namespace game {

Tile::Tile() {
    auto area = std::make_shared<eng::display::Quad>(TOUCH_WIDTH, TOUCH_HEIGHT, 0xFFFFFF);
    area->setPosition(-TOUCH_WIDTH / 2, -TOUCH_HEIGHT / 2);
    area->setAlpha(0);
    addChild(area);
    auto bar = std::make_shared<eng::display::Quad>(BAR_WIDTH, HEIGHT, COLOR);
    bar->setPosition(-BAR_WIDTH / 2, -HEIGHT / 2.0);
    addChild(bar);
}

void Tile::setIsPressed(bool value) {
    dispatchEventWith(CHANGE, false, {{"isPressed", value}});
    _isPressed = value;
    setAlpha(value ? 0.25 : 1);
}

// A recycled tile sends one more change event from here, while its old note and origin are still
// set; they are cleared only afterwards.
void Tile::reset() {
    setX(0);
    setIsPressed(false);
    isPassed = false;
    note.reset();
    origin.reset();
}

Tile* Tile::of(eng::display::DisplayObject* object) {
    // The walk starts at the object itself, so a tile yields itself and a null object yields null.
    for (; object; object = object->parent())
        if (auto* tile = dynamic_cast<Tile*>(object)) return tile;
    return nullptr;
}

TileParticle::TileParticle() : Image(primaryTexture(TEXTURE)) {
    setPivotX(width() / 2);
    setPivotY(height() / 2);
    setTouchable(false);
}

}  // namespace game
