#pragma once

#include <memory>
#include <string>
#include <vector>

namespace game {

// One cloud saved game of the platform's game service: a unique name, its data and a description.
struct SavedGame {
    std::string uniqueName;
    std::string data;  // UTF-8 bytes
    std::string description;
};
using SavedGameHandle = std::shared_ptr<SavedGame>;
using SavedGameList = std::vector<SavedGameHandle>;

}  // namespace game
