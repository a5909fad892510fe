#pragma once

#include <string>

namespace game {

// One objective of one chapter; (name, levelName) identifies it.
class Objective {
  public:
    static constexpr int STATUS_UNDONE = 0;
    static constexpr int STATUS_DONE = 1;

    Objective(std::string objectiveName, std::string level)
        : name(std::move(objectiveName)), levelName(std::move(level)) {}

    std::string name;
    std::string levelName;
    int status = STATUS_UNDONE;
};

}  // namespace game
