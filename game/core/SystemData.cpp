/*
 * Keeps the list of graphic scales in the system data file. `readGraphicQuality` hands
 * `readSystemData` to `readJsonKeepingGood` as the reader, then turns the outcome into a list that
 * is never empty. The reader repairs one key and passes the others through, preferring the last
 * good copy's list to the default and adding a note for each repair.
 */
#include "game/core/SystemData.hpp"

#include <algorithm>
#include <climits>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/core/core.hpp"
#include "game/utils/SafeRead.hpp"
#include "game/utils/Save.hpp"

namespace game {
namespace {

constexpr const char* QUALITY_KEY = "graphicQuality";

const std::vector<int>& defaultScales() {
    static const std::vector<int> scales = {1, 2};
    return scales;
}

bool isShipped(int scale) {
    return std::find(std::begin(SHIPPED_SCALES), std::end(SHIPPED_SCALES), scale) != std::end(SHIPPED_SCALES);
}

}  // namespace

std::optional<nlohmann::json> readSystemData(const nlohmann::json& raw, std::vector<std::string>& notes,
                                             const ReadContext& context) {
    // None rejects the file as a whole; everything below repairs only the one key.
    if (!raw.is_object() || !depthWithin(raw, Save::MAX_JSON_DEPTH)) return std::nullopt;
    // Points into the fallback's own JSON, and stays null unless that is an object holding the
    // key.
    const nlohmann::json* good =
        context.fallback && context.fallback->is_object() && context.fallback->contains(QUALITY_KEY)
            ? &(*context.fallback)[QUALITY_KEY]
            : nullptr;
    nlohmann::json data = raw;
    bool twice = false;
    // Only the first part of a pointer is compared, so a duplicate nested inside the list's key
    // also marks the list as given twice. Duplicates of other keys are just noted.
    for (const std::string& pointer : context.duplicates) {
        const std::vector<std::string> parts = pointerParts(pointer);
        if (!parts.empty() && parts[0] == QUALITY_KEY)
            twice = true;
        else if (!parts.empty())
            notes.push_back(parts[0] + " is given twice");
    }
    // Whatever cannot be read of the list is the good copy's list, when there is one.
    auto fromGood = [&](const std::string& what) {
        // Dereferences `good`, so each call is made only after testing it.
        notes.push_back(what + ", taken from the last good copy");
        data[QUALITY_KEY] = *good;
        return data;
    };
    const auto quality = raw.find(QUALITY_KEY);
    // An empty object, or a missing key with no good copy, passes without a note;
    // `readGraphicQuality` then reads it as [1].
    if (quality == raw.end()) {
        // Missing beside a key this game never writes: most likely a damaged key name.
        if (raw.empty() || !good) return data;
        return fromGood("graphicQuality is missing beside an unknown key");
    }
    if (twice && good) return fromGood("graphicQuality is given twice");
    if (twice) notes.push_back("graphicQuality is given twice, the last one read");
    if (!quality->is_array()) {
        if (good) return fromGood("graphicQuality is not a list: " + shownValue(*quality));
        notes.push_back("graphicQuality is not a list: " + shownValue(*quality) + ", read as the default");
        data[QUALITY_KEY] = defaultScales();
        return data;
    }
    // Only the scales the game ships have textures; any other would leave the screens empty.
    std::vector<int> scales;
    bool dropped = false;
    for (const nlohmann::json& s : *quality) {
        const std::optional<int> scale = readWholeNumber(s, INT_MIN, INT_MAX);
        if (scale && isShipped(*scale)) {
            scales.push_back(*scale);
            continue;
        }
        notes.push_back("graphicQuality " + shownValue(s) + " is not a shipped scale, dropped");
        dropped = true;
    }
    // One bad entry gives up the whole list when a good copy exists: [1, 3] with a good [2]
    // becomes [2], but without a good copy it becomes [1].
    if (dropped && good) return fromGood("graphicQuality has scales that cannot be read");
    // [3] ends up as the default [1, 2], whereas a list that was empty in the file stays empty
    // here.
    if (scales.empty() && !quality->empty()) {
        notes.push_back("graphicQuality has no shipped scale, read as the default");
        scales = defaultScales();
    }
    data[QUALITY_KEY] = scales;
    return data;
}

std::vector<int> readGraphicQuality() {
    JsonRead read = readJsonKeepingGood(SYSTEM_DATA_FILE, readSystemData);
    // Neither outcome gives a value to use. The default is written only if no file was left in
    // place, since saving would overwrite it; this run gets the default either way.
    if (read.outcome == ReadOutcome::Missing || read.outcome == ReadOutcome::Lost) {
        if (read.leftInPlace)
            eng::core::log(std::string("SAVE ::: ") + SYSTEM_DATA_FILE +
                           " is left as it is, nothing written over it");
        else
            Save::saveString(nlohmann::json{{QUALITY_KEY, defaultScales()}}.dump(), SYSTEM_DATA_FILE);
        return defaultScales();
    }
    std::vector<int> scales;
    if (read.value.contains(QUALITY_KEY)) scales = read.value[QUALITY_KEY].get<std::vector<int>>();
    // Covers both an absent key and an empty list. The [1] is only returned, not written back, and
    // differs from the [1, 2] of a missing file.
    if (scales.empty()) scales = {1};
    return scales;
}

// The list is stored as given; the check against SHIPPED_SCALES happens on reading.
void saveGraphicQuality(const std::vector<int>& scales) {
    Save::saveValue("graphicQuality", scales, SYSTEM_DATA_FILE);
}

}  // namespace game
