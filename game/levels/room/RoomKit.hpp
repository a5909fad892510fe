#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/display/display.hpp"

namespace game {

// The classes a room's layout may name ("obj.GameImage" and so on; "TextBoxContainer" is the builder's
// own) and how each is built from its node's params (the builder may have added "touchArea" to them).
// The kit of game/obj fills the table at first use; a class registered later under a name takes that
// name's place, and registering none gives the name back to the kit.
class RoomKit {
  public:
    using Factory = std::function<std::shared_ptr<eng::display::DisplayObject>(const nlohmann::json& params)>;
    using ClassTable = std::map<std::string, Factory, std::less<>>;

    static const ClassTable& classes();
    static void registerClass(const std::string& name, Factory factory);
    // The kit's own table.
    static const ClassTable& kitClasses();
};

}  // namespace game
