// The tweenable "color" of the kit objects that multiply a colour into an armature.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/display/display.hpp"

namespace game {

// The display object's properties plus "color" (Color), read and written through T's color()/setColor();
// a negative value reads as no colour.
template <class T>
const eng::display::PropertyTable& colorPropertyTable() {
    using eng::display::DisplayObject;
    static const eng::display::PropertyTable table(
        &DisplayObject::displayObjectProperties(),
        {{"color", eng::core::PropertyKind::Color,
          [](const DisplayObject& o) { return static_cast<double>(static_cast<const T&>(o).color()); },
          [](DisplayObject& o, double v) {
              static_cast<T&>(o).setColor(v > 0 ? static_cast<std::uint32_t>(std::llround(v)) : 0);
          }}});
    return table;
}

}  // namespace game
