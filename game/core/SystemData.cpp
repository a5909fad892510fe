#include "game/core/SystemData.hpp"

#include <nlohmann/json.hpp>

#include "game/utils/SafeRead.hpp"
#include "game/utils/Save.hpp"

namespace game {
namespace {

bool isValid(const nlohmann::json& v) {
    if (!v.is_object()) return false;
    if (!v.contains("graphicQuality")) return true;
    const nlohmann::json& q = v["graphicQuality"];
    if (!q.is_array()) return false;
    for (const nlohmann::json& s : q)
        if (!s.is_number_integer() || s.get<int>() < 1) return false;
    return true;
}

}  // namespace

std::vector<int> readGraphicQuality() {
    JsonRead read = readJsonKeepingGood(SYSTEM_DATA_FILE, isValid);
    if (read.outcome == ReadOutcome::Missing || read.outcome == ReadOutcome::Lost) {
        const std::vector<int> defaults = {1, 2};
        Save::saveString(nlohmann::json{{"graphicQuality", defaults}}.dump(), SYSTEM_DATA_FILE);
        return defaults;
    }
    std::vector<int> scales;
    if (read.value.contains("graphicQuality")) scales = read.value["graphicQuality"].get<std::vector<int>>();
    if (scales.empty()) scales = {1};
    return scales;
}

void saveGraphicQuality(const std::vector<int>& scales) {
    Save::saveValue("graphicQuality", scales, SYSTEM_DATA_FILE);
}

}  // namespace game
