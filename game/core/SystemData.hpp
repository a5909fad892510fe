#pragma once

#include <vector>

namespace game {

inline constexpr const char* SYSTEM_DATA_FILE = "systemData.json";

// The graphic-quality list of systemData.json. A missing file is written compact with the default
// [1, 2]; a missing key or an empty list reads as [1]; an unreadable file is kept aside.
std::vector<int> readGraphicQuality();
// Stores a new list (the graphic-quality restart), pretty-printed, keeping other keys.
void saveGraphicQuality(const std::vector<int>& scales);

}  // namespace game
