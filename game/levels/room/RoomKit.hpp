#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/display/display.hpp"

namespace game {

// What the room runtime needs of the game-object kit: the classes a layout may name and the few facts the
// builder, the hint search and the room base read or write on kit objects (armature colour, hint fields,
// destroy). Kept behind one interface so those parts do not hang on each kit header; the
// game installs the kit's own binding at start-up, tests install stand-ins.
class RoomKit {
  public:
    using DisplayObject = eng::display::DisplayObject;
    // Builds one object from its node's params (the builder may have added "touchArea" to them).
    using Factory = std::function<std::shared_ptr<DisplayObject>(const nlohmann::json& params)>;
    using ClassTable = std::map<std::string, Factory, std::less<>>;

    virtual ~RoomKit() = default;

    // "obj.GameImage" and so on; "TextBoxContainer" is the builder's own and never listed here.
    virtual const ClassTable& classes() const;

    virtual bool isGameQuad(const DisplayObject&) const { return false; }
    virtual bool isSimpleInteractive(const DisplayObject&) const { return false; }
    virtual bool isDBAnimation(const DisplayObject&) const { return false; }
    // GameDBAnimation and GameSimpleInteractive: the `color` multiplied into the armature.
    virtual bool hasArmatureColor(const DisplayObject& o) const {
        return isDBAnimation(o) || isSimpleInteractive(o);
    }
    virtual std::uint32_t armatureColor(const DisplayObject&) const { return 0; }
    virtual void setArmatureColor(DisplayObject&, std::uint32_t) const {}
    // What a tween of "color" moves for an armature object (the object itself by default).
    virtual std::shared_ptr<eng::core::PropertyTarget> armatureColorTarget(DisplayObject& o) const;

    // Hint fields: classes without them answer false / none, and ignore the write.
    virtual bool dontHint(const DisplayObject&) const { return false; }
    virtual void setDontHint(DisplayObject&, bool) const {}
    virtual std::optional<eng::core::Point> hintPosRatio(const DisplayObject&) const { return std::nullopt; }
    // Bounds the hint marker is placed in (a speech balloon answers its balloon's).
    virtual eng::core::Rect hintBounds(const DisplayObject& o, const DisplayObject* space) const {
        return o.getBounds(space);
    }

    // The kit object's own destroy(); nothing for other objects.
    virtual void destroyObject(DisplayObject&) const {}

    // The binding in use: the game's own unless another was installed.
    static RoomKit& current();
    // Null goes back to the game's binding.
    static void install(std::shared_ptr<RoomKit> kit);
};

// The binding to the classes of game/obj.
std::shared_ptr<RoomKit> makeGameKit();

}  // namespace game
