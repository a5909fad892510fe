#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace game {

// A room's layout file: "assets/levelJsons/<room name>.json" in the install folder, UTF-16 JSON whose root
// holds the top-level nodes under "children" (format: docs/formats.md, "Room layouts").
class RoomLayout {
  public:
    static constexpr const char* FOLDER = "assets/levelJsons";

    static std::filesystem::path pathOf(std::string_view roomName);
    // The parsed root object. A missing file is logged as "room json data file not found." and then
    // fails as its empty text would, with std::runtime_error; bad JSON throws nlohmann's parse error.
    // Text may be UTF-16 LE or BE with a byte-order mark, LE without one, or UTF-8.
    static nlohmann::json read(std::string_view roomName);
    static nlohmann::json parse(std::string_view bytes, std::string_view roomName);
    // "touchCords" [x0, y0, x1, y1, ...] as the polygon stored under "touchArea": [{"x", "y"}, ...].
    // An odd last number is dropped.
    static nlohmann::json polygonOf(const nlohmann::json& touchCords);
};

}  // namespace game
