#include "game/utils/SafeRead.hpp"

#include <filesystem>
#include <optional>

#include "engine/core/core.hpp"
#include "game/utils/Save.hpp"

namespace game {
namespace {

// Parsed and valid, or none with the reason.
std::optional<nlohmann::json> parseValid(const std::string& text,
                                         const std::function<bool(const nlohmann::json&)>& isValid,
                                         std::string& reason) {
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded()) {
        reason = "not valid JSON";
        return std::nullopt;
    }
    if (!isValid(value)) {
        reason = "missing keys or wrong types";
        return std::nullopt;
    }
    return value;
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

}  // namespace

JsonRead readJsonKeepingGood(std::string_view fileName,
                             const std::function<bool(const nlohmann::json&)>& isValid) {
    const std::string name(fileName);
    removeStaleTemporaries(name);
    const std::optional<std::string> text = Save::readString(fileName);
    if (!text || text->empty()) return {};
    std::string reason;
    if (std::optional<nlohmann::json> value = parseValid(*text, isValid, reason)) {
        const std::optional<std::string> bytes = rawBytes(fileName);
        if (bytes && bytes != rawBytes(lastGoodName(fileName)))
            Save::saveFile(*bytes, lastGoodName(fileName));
        return {ReadOutcome::Good, *std::move(value)};
    }
    const std::optional<std::string> aside = Save::keepAside(fileName);
    const std::string kept = aside ? "kept as " + *aside : "could not be moved aside";
    std::string goodReason;
    const std::optional<std::string> good = Save::readString(lastGoodName(fileName));
    if (good && !good->empty()) {
        if (std::optional<nlohmann::json> value = parseValid(*good, isValid, goodReason)) {
            if (const std::optional<std::string> bytes = rawBytes(lastGoodName(fileName)))
                Save::saveFile(*bytes, fileName);
            eng::core::log("SAVE ::: " + name + " is unreadable (" + reason + "), " + kept +
                           "; using the last good copy");
            return {ReadOutcome::Recovered, *std::move(value)};
        }
    }
    eng::core::log("SAVE ::: " + name + " is unreadable (" + reason + "), " + kept +
                   "; no good copy, starting as a first run");
    return {ReadOutcome::Lost, nullptr};
}

}  // namespace game
