#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace game {

// How a JSON storage file was found at start.
enum class ReadOutcome {
    Missing,    // no file, or an empty one: a first run
    Good,       // parsed and valid; the last good copy was refreshed from it
    Recovered,  // unreadable: kept aside, the last good copy was put back and is used
    Lost,       // unreadable and no good copy: kept aside, a first run
};

struct JsonRead {
    ReadOutcome outcome = ReadOutcome::Missing;
    nlohmann::json value;  // set for Good and Recovered
};

// Reads a JSON file of the storage folder. A file that does not parse or fails isValid is never
// deleted: it is kept aside under a new name, and "<name>.lastgood" (the copy of the last good
// read) replaces it when there is one. The log says which happened.
JsonRead readJsonKeepingGood(std::string_view fileName,
                             const std::function<bool(const nlohmann::json&)>& isValid);

inline std::string lastGoodName(std::string_view fileName) {
    return std::string(fileName) + ".lastgood";
}

}  // namespace game
