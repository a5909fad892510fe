#include "game/core/SystemData.hpp"

#include <algorithm>
#include <climits>
#include <iterator>
#include <nlohmann/json.hpp>

#include "game/utils/SafeRead.hpp"
#include "game/utils/Save.hpp"

namespace game {
namespace {

const std::vector<int>& defaultScales() {
    static const std::vector<int> scales = {1, 2};
    return scales;
}

bool isShipped(int scale) {
    return std::find(std::begin(SHIPPED_SCALES), std::end(SHIPPED_SCALES), scale) != std::end(SHIPPED_SCALES);
}

}  // namespace

std::optional<nlohmann::json> readSystemData(const nlohmann::json& raw, std::vector<std::string>& notes) {
    if (!raw.is_object()) return std::nullopt;
    nlohmann::json data = raw;
    const auto quality = raw.find("graphicQuality");
    if (quality == raw.end()) return data;
    if (!quality->is_array()) {
        notes.push_back("graphicQuality is not a list: " + shownValue(*quality) + ", read as the default");
        data["graphicQuality"] = defaultScales();
        return data;
    }
    // Only the scales the game ships have textures; any other would leave the screens empty.
    std::vector<int> scales;
    for (const nlohmann::json& s : *quality) {
        const std::optional<int> scale = readWholeNumber(s, INT_MIN, INT_MAX);
        if (scale && isShipped(*scale))
            scales.push_back(*scale);
        else
            notes.push_back("graphicQuality " + shownValue(s) + " is not a shipped scale, dropped");
    }
    if (scales.empty() && !quality->empty()) {
        notes.push_back("graphicQuality has no shipped scale, read as the default");
        scales = defaultScales();
    }
    data["graphicQuality"] = scales;
    return data;
}

std::vector<int> readGraphicQuality() {
    JsonRead read = readJsonKeepingGood(SYSTEM_DATA_FILE, readSystemData);
    if (read.outcome == ReadOutcome::Missing || read.outcome == ReadOutcome::Lost) {
        Save::saveString(nlohmann::json{{"graphicQuality", defaultScales()}}.dump(), SYSTEM_DATA_FILE);
        return defaultScales();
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
