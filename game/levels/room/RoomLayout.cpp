/*
 * Locates a room's layout file, turns its bytes into JSON, and reshapes flat touch coordinates
 * into points. read() joins the steps: path, file bytes, then parse(), which needs no file and can
 * be given bytes directly. The functions share no state, and a file that is missing or does not
 * parse ends in a std::runtime_error.
 */
#include "game/levels/room/RoomLayout.hpp"

#include <stdexcept>

#include "engine/core/core.hpp"
#include "game/utils/Util.hpp"

namespace game {

std::filesystem::path RoomLayout::pathOf(std::string_view roomName) {
    return Util::runtime().installFolder / FOLDER / (std::string(roomName) + ".json");
}

nlohmann::json RoomLayout::read(std::string_view roomName) {
    const auto path = pathOf(roomName);
    const auto bytes = eng::core::readFile(path);
    if (!bytes) {
        eng::core::log("room json data file not found.");
        throw std::runtime_error("room json data file not found: " + path.generic_string());
    }
    try {
        return parse(*bytes, roomName);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(std::string(e.what()) + " (" + path.generic_string() + ")");  // the file
    }
}

nlohmann::json RoomLayout::parse(std::string_view bytes, std::string_view roomName) {
    const std::string text = eng::core::decodeText(bytes);
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // nlohmann's parse_error is not a std::runtime_error, so without this conversion the catch
        // in read() would miss it and the path would not be added.
        throw std::runtime_error("room layout " + std::string(roomName) + " is not valid JSON: " + e.what());
    }
}

nlohmann::json RoomLayout::polygonOf(const nlohmann::json& touchCords) {
    nlohmann::json points = nlohmann::json::array();
    if (!touchCords.is_array()) return points;
    // Testing i + 1 keeps pairs whole and cannot wrap on an empty array: [10, 20, 30] gives the
    // single point x 10, y 20.
    for (std::size_t i = 0; i + 1 < touchCords.size(); i += 2)
        points.push_back({{"x", touchCords[i].get<double>()}, {"y", touchCords[i + 1].get<double>()}});
    return points;
}

}  // namespace game
