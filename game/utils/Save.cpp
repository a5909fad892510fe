#include "game/utils/Save.hpp"

#include <map>

#include "engine/core/core.hpp"
#include "game/utils/SafeRead.hpp"
#include "game/utils/Util.hpp"

namespace game {
namespace fs = std::filesystem;
namespace {

// Keys whose write failed, by file name: the values in memory, written with the next write.
std::map<std::string, nlohmann::json, std::less<>>& pendingKeys() {
    static std::map<std::string, nlohmann::json, std::less<>> pending;
    return pending;
}

}  // namespace

fs::path Save::folder() {
    return Util::runtime().storageFolder;
}

fs::path Save::pathOf(std::string_view fileName) {
    return folder() / fs::path(std::string(fileName));
}

bool Save::saveString(std::string_view text, std::string_view fileName) {
    std::string error;
    if (eng::core::writeUtf16File(pathOf(fileName), text, &error)) {
        // The whole file is new: nothing waiting for it is still the truth.
        if (auto it = pendingKeys().find(fileName); it != pendingKeys().end()) pendingKeys().erase(it);
        return true;
    }
    eng::core::log("SAVE ::: write failed: " + std::string(fileName) + " " + error);
    return false;
}

std::optional<std::string> Save::readString(std::string_view fileName) {
    const fs::path path = pathOf(fileName);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        eng::core::log("SAVE ::: save data not found: " + std::string(fileName));
        return std::nullopt;
    }
    bool bad = false;
    std::optional<std::string> text = eng::core::readUtf16File(path, &bad);
    if (bad) eng::core::log("SAVE ::: bad characters replaced in " + std::string(fileName));
    return text;
}

std::optional<nlohmann::json> Save::readJson(std::string_view fileName, std::string* reason) {
    auto fail = [reason](const char* why) -> std::optional<nlohmann::json> {
        if (reason) *reason = why;
        return std::nullopt;
    };
    const fs::path path = pathOf(fileName);
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) return fail("missing");
    if (!fs::is_regular_file(status)) return fail("not a file");
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return fail("missing");
    // A huge list would cost seconds and hundreds of MB at every start.
    if (size > MAX_JSON_BYTES) return fail("larger than 1 MiB");
    const std::optional<std::string> text = readString(fileName);
    if (!text) return fail("missing");
    if (text->empty()) return fail("empty");
    nlohmann::json value = nlohmann::json::parse(*text, nullptr, false);
    if (value.is_discarded()) return fail("not valid JSON");
    return value;
}

bool Save::saveValue(std::string_view key, const nlohmann::json& value, std::string_view fileName) {
    return saveValues(nlohmann::json{{std::string(key), value}}, fileName);
}

bool Save::saveValues(const nlohmann::json& keys, std::string_view fileName) {
    const std::string name(fileName);
    nlohmann::json& pending = pendingKeys()[name];
    if (!pending.is_object()) pending = nlohmann::json::object();
    pending.update(keys);
    std::string reason;
    std::optional<nlohmann::json> object = readJson(fileName, &reason);
    if (!object || !object->is_object()) {
        const std::string why = object ? "not a JSON object" : reason;
        // The last good copy of a start is the best base left; the bad file stays beside it.
        std::optional<nlohmann::json> good = readJson(lastGoodName(fileName));
        if (good && good->is_object() && (!isFileSaved(fileName) || keepAside(fileName))) {
            eng::core::log("SAVE ::: " + name + " is unreadable (" + why +
                           "), rebuilt from the last good copy");
            object = std::move(good);
        } else {
            eng::core::log(why == "missing" || why == "empty"
                               ? "SAVE ::: File not found:" + name
                               : "SAVE ::: " + name + " is unreadable (" + why + "), not written");
            return false;
        }
    }
    object->update(pending);
    return saveString(object->dump(4), fileName);  // clears the pending keys when it lands
}

bool Save::isFileSaved(std::string_view path) {
    std::error_code ec;
    return fs::exists(pathOf(path), ec);
}

bool Save::saveFile(std::string_view bytes, std::string_view fileName) {
    std::string error;
    if (eng::core::writeFileAtomic(pathOf(fileName), bytes, &error)) return true;
    eng::core::log("SAVE ::: write failed: " + std::string(fileName) + " " + error);
    return false;
}

std::optional<std::string> Save::keepAside(std::string_view fileName) {
    std::error_code ec;
    for (int n = 1; n < 10000; ++n) {
        std::string aside = std::string(fileName) + ".unreadable-" + std::to_string(n);
        if (fs::exists(fs::symlink_status(pathOf(aside), ec))) continue;
        fs::rename(pathOf(fileName), pathOf(aside), ec);
        if (ec) break;
        return aside;
    }
    eng::core::log("SAVE ::: cannot move aside " + std::string(fileName));
    return std::nullopt;
}

nlohmann::json Save::pending(std::string_view fileName) {
    const auto it = pendingKeys().find(fileName);
    return it != pendingKeys().end() ? it->second : nlohmann::json::object();
}

void Save::forgetPending() {
    pendingKeys().clear();
}

}  // namespace game
