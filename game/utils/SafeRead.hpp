#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// How a JSON storage file was found at start.
enum class ReadOutcome {
    Missing,    // neither the file nor its last good copy exists: a first run
    Good,       // parsed and read; the last good copy was refreshed from it
    Recovered,  // missing or unreadable: the bad file kept aside, the last good copy put back and used
    Lost,       // unreadable and no readable good copy: kept aside, a first run
};

struct JsonRead {
    ReadOutcome outcome = ReadOutcome::Missing;
    nlohmann::json value;  // set for Good and Recovered
};

// Reads a parsed file key by key: the value to use, with every record that cannot be read dropped
// and every doubtless conversion made, each told in one line of `notes`; none when the file is not
// usable at all (not an object, or its keys are missing).
using JsonReader =
    std::function<std::optional<nlohmann::json>(const nlohmann::json& raw, std::vector<std::string>& notes)>;
// How much progress a read file holds (a count): a copy with less never replaces a last good copy
// with more.
using ProgressOf = std::function<long long(const nlohmann::json& value)>;

// Reads a JSON file of the storage folder. A file that is empty, too large, not JSON or refused by
// `read` is never deleted: it is kept aside under a new name, and "<name>.lastgood" (the copy of
// the last good read) replaces it when it reads. The log says which happened.
JsonRead readJsonKeepingGood(std::string_view fileName, const JsonReader& read,
                             const ProgressOf& progress = {});

inline std::string lastGoodName(std::string_view fileName) {
    return std::string(fileName) + ".lastgood";
}

// A whole number in [min, max] from a save file: an integer, a float without fraction or a string
// that is exactly a whole number; none for anything else, out-of-range values included.
std::optional<int> readWholeNumber(const nlohmann::json& value, int min, int max);

// A value as a log line shows it, cut short.
std::string shownValue(const nlohmann::json& value);

}  // namespace game
