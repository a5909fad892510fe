#include "game/utils/Save.hpp"

#include <stdexcept>

#include "engine/core/core.hpp"
#include "game/utils/Util.hpp"

namespace game {
namespace fs = std::filesystem;

fs::path Save::folder() {
    return Util::runtime().storageFolder;
}

fs::path Save::pathOf(std::string_view fileName) {
    return folder() / fs::path(std::string(fileName));
}

bool Save::saveString(std::string_view text, std::string_view fileName) {
    std::string error;
    if (eng::core::writeUtf16File(pathOf(fileName), text, &error)) return true;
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

bool Save::saveValue(std::string_view key, const nlohmann::json& value, std::string_view fileName) {
    const std::optional<std::string> text = readString(fileName);
    if (!text || text->empty()) throw std::runtime_error("SAVE ::: File not found:" + std::string(fileName));
    nlohmann::json object = nlohmann::json::parse(*text);
    if (!object.is_object()) throw std::runtime_error("SAVE ::: not a JSON object:" + std::string(fileName));
    object[std::string(key)] = value;
    return saveString(object.dump(4), fileName);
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
        if (fs::exists(pathOf(aside), ec)) continue;
        fs::rename(pathOf(fileName), pathOf(aside), ec);
        if (ec) break;
        return aside;
    }
    eng::core::log("SAVE ::: cannot move aside " + std::string(fileName));
    return std::nullopt;
}

}  // namespace game
