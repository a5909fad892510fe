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
    // The unreadable file could not be moved aside: it must not be written over either.
    bool leftInPlace = false;
};

// What a reader is told besides the parsed file.
struct ReadContext {
    // JSON pointers of keys the file gives more than once ("/completedLevels"): damage, not a newer value.
    std::vector<std::string> duplicates;
    // The last good copy as the same reader read it: what the file cannot give is taken from it.
    std::optional<nlohmann::json> fallback;
};

// Reads a parsed file key by key: the value to use, with every record that cannot be read taken from
// the fallback or dropped and every doubtless conversion made, each told in one line of `notes`; none
// when the file is not usable at all (not an object, nested too deep, or its keys are missing).
using JsonReader = std::function<std::optional<nlohmann::json>(
    const nlohmann::json& raw, std::vector<std::string>& notes, const ReadContext& context)>;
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

// The reference tokens of a JSON pointer, unescaped ("/allObjectives/3/status" -> allObjectives, 3, status).
std::vector<std::string> pointerParts(std::string_view pointer);

// A value as a log line shows it, cut short; it never recurses on the value's depth.
std::string shownValue(const nlohmann::json& value);
// Whether no list or object in the value lies deeper than `levels` (the value itself is level 1);
// without recursion, and it stops at the first too deep.
bool depthWithin(const nlohmann::json& value, std::size_t levels);

}  // namespace game
