#include "game/utils/SafeRead.hpp"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>

#include "engine/core/core.hpp"
#include "game/utils/Save.hpp"

namespace game {
namespace {

struct Attempt {
    std::optional<nlohmann::json> value;
    std::string reason;  // why there is no value; "missing" when there is no file at all
    bool clean = true;   // nothing was dropped or converted
};

Attempt attempt(std::string_view fileName, const JsonReader& read, bool tell) {
    Attempt a;
    std::optional<nlohmann::json> raw = Save::readJson(fileName, &a.reason);
    if (!raw) return a;
    std::vector<std::string> notes;
    a.value = read(*raw, notes);
    if (!a.value) {
        a.reason = "not an object or its keys are missing";
        return a;
    }
    a.clean = notes.empty();
    if (tell)
        for (const std::string& note : notes)
            eng::core::log("SAVE ::: " + std::string(fileName) + ": " + note);
    return a;
}

std::optional<std::string> rawBytes(std::string_view fileName) {
    return eng::core::readFile(Save::pathOf(fileName));
}

// A writer killed mid-write leaves its hidden temporary (".<name>.XXXXXX") behind; it is never the
// live copy, so it can go.
void removeStaleTemporaries(const std::string& name) {
    std::error_code ec;
    const std::string prefix = "." + name + ".";
    for (const auto& entry : std::filesystem::directory_iterator(Save::folder(), ec)) {
        const std::string file = entry.path().filename().string();
        if (file.size() == prefix.size() + 6 && file.rfind(prefix, 0) == 0)
            std::filesystem::remove(entry.path(), ec);
    }
}

// The last good copy follows a good read, unless it holds what the file lacks: records the file had
// to drop, or more progress.
void refreshLastGood(std::string_view fileName, const Attempt& file, const JsonReader& read,
                     const ProgressOf& progress) {
    const std::string good = lastGoodName(fileName);
    const std::optional<std::string> bytes = rawBytes(fileName);
    if (!bytes || bytes == rawBytes(good)) return;
    if (!file.clean || progress) {
        const Attempt old = attempt(good, read, false);
        if (old.value && !file.clean) {
            eng::core::log("SAVE ::: " + good + " kept: " + std::string(fileName) +
                           " had unreadable records");
            return;
        }
        if (old.value && progress && progress(*old.value) > progress(*file.value)) {
            eng::core::log("SAVE ::: " + good + " kept: it holds more progress than " +
                           std::string(fileName));
            return;
        }
    }
    Save::saveFile(*bytes, good);
}

}  // namespace

JsonRead readJsonKeepingGood(std::string_view fileName, const JsonReader& read, const ProgressOf& progress) {
    const std::string name(fileName);
    const std::string good = lastGoodName(fileName);
    removeStaleTemporaries(name);
    removeStaleTemporaries(good);
    Attempt file = attempt(fileName, read, true);
    if (file.value) {
        refreshLastGood(fileName, file, read, progress);
        return {ReadOutcome::Good, *std::move(file.value)};
    }
    const bool fileThere = file.reason != "missing";
    bool movedAside = !fileThere;
    std::string what = "is missing";
    if (fileThere) {
        const std::optional<std::string> aside = Save::keepAside(fileName);
        movedAside = aside.has_value();
        what = "is unreadable (" + file.reason + "), " +
               (aside ? "kept as " + *aside : "could not be moved aside");
    }
    Attempt copy = attempt(good, read, true);
    if (copy.value) {
        // Never over a bad file that is still in its place.
        if (const std::optional<std::string> bytes = rawBytes(good); bytes && movedAside)
            Save::saveFile(*bytes, fileName);
        eng::core::log("SAVE ::: " + name + " " + what + "; using the last good copy");
        return {ReadOutcome::Recovered, *std::move(copy.value)};
    }
    if (!fileThere && copy.reason == "missing") return {};
    if (copy.reason != "missing") {
        // Out of the way, so that no later good read copies a fresh file over it.
        const std::optional<std::string> aside = Save::keepAside(good);
        eng::core::log("SAVE ::: " + good + " is unreadable (" + copy.reason + "), " +
                       (aside ? "kept as " + *aside : "could not be moved aside"));
    }
    eng::core::log("SAVE ::: " + name + " " + what + "; no good copy, starting as a first run");
    return {ReadOutcome::Lost, nullptr};
}

std::optional<int> readWholeNumber(const nlohmann::json& value, int min, int max) {
    long long n = 0;
    if (value.is_number_unsigned()) {
        const auto u = value.get<unsigned long long>();
        if (u > static_cast<unsigned long long>(max)) return std::nullopt;
        n = static_cast<long long>(u);
    } else if (value.is_number_integer()) {
        n = value.get<long long>();
    } else if (value.is_number_float()) {
        // Compared as a double first: a cast of an out-of-range value is undefined.
        const double d = value.get<double>();
        if (!std::isfinite(d) || d != std::floor(d) || d < min || d > max) return std::nullopt;
        n = static_cast<long long>(d);
    } else if (value.is_string()) {
        const std::string& s = value.get_ref<const std::string&>();
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
        if (ec != std::errc{} || end != s.data() + s.size() || s.empty()) return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (n < min || n > max) return std::nullopt;
    return static_cast<int>(n);
}

std::string shownValue(const nlohmann::json& value) {
    std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return text.size() > 80 ? text.substr(0, 80) + "..." : text;
}

}  // namespace game
