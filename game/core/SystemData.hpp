#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "game/utils/SafeRead.hpp"

namespace game {

inline constexpr const char* SYSTEM_DATA_FILE = "systemData.json";
// The asset scales the install tree holds ("assets/.../1x" and "2x"), smallest first.
inline constexpr int SHIPPED_SCALES[] = {1, 2};

// The graphic-quality list of systemData.json. A missing file is written compact with the default
// [1, 2]; a missing key or an empty list reads as [1]; scales the game does not ship are dropped,
// and a list left without any reads as the default; an unreadable file is kept aside.
std::vector<int> readGraphicQuality();
// Stores a new list (the graphic-quality restart), pretty-printed, keeping other keys.
void saveGraphicQuality(const std::vector<int>& scales);
// Reads a systemData.json object key by key (a JsonReader): a list that cannot be read, or is given
// twice, or is missing beside an unknown key, is the fallback's list when there is one; none when the
// file is not an object or nested deeper than Save::MAX_JSON_DEPTH.
std::optional<nlohmann::json> readSystemData(const nlohmann::json& raw, std::vector<std::string>& notes,
                                             const ReadContext& context = {});

}  // namespace game
