#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/core.hpp"
#include "engine/display/display.hpp"

namespace game {

class TextBox;

// Builds a room's layout file into a container, synchronously, then sends "roomCreated" (no data, not
// bubbling) on itself. Made, run once and dropped by Room::createRoom. Errors (missing or broken file,
// an unknown class, a class's own error, a missing locale key) stop the build and propagate; what was
// added so far stays, and no "roomCreated" is sent.
class RoomMakerNew : public eng::core::EventDispatcher {
  public:
    static constexpr const char* TEXT_BLOCK = "TextBoxContainer";

    RoomMakerNew(std::string roomName, eng::display::DisplayObjectContainer& container);

    // Reads the room's file and builds it.
    void init();
    // Builds an already parsed root (the benchmark and tests use it; init() calls it too).
    void build(const nlohmann::json& root);

    // The locale key of a "!=" text: what follows the mark, without line breaks, backspaces and blanks.
    static std::string localeKeyOf(std::string_view text);
    // A text block as a node describes it; its offsetY is minus the extra height it was given.
    static std::shared_ptr<TextBox> makeTextBlock(const nlohmann::json& node, const nlohmann::json& params);

  private:
    void buildList(const nlohmann::json& nodes, eng::display::DisplayObjectContainer& into);
    std::shared_ptr<eng::display::DisplayObject> makeObject(const nlohmann::json& node);
    void placeObject(eng::display::DisplayObject& object, const nlohmann::json& node, bool isText);
    void afterAdd(eng::display::DisplayObject& object, const nlohmann::json& params, bool isText);

    std::string _roomName;
    eng::display::DisplayObjectContainer& _container;
};

}  // namespace game
