#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// Whole-file access to the storage folder (Util::runtime().storageFolder). Text files are UTF-16
// little-endian with a byte-order mark. Every write goes to a temporary file in the same folder,
// is fsynced and renamed over the target, so a crash leaves either the old or the new file whole.
class Save {
  public:
    static std::filesystem::path folder();
    static std::filesystem::path pathOf(std::string_view fileName);

    // Writes the text as the whole file, making missing folders. False (and a log line) on failure;
    // the old file is then untouched.
    static bool saveString(std::string_view text, std::string_view fileName);
    // The whole file as text, or none (logged) when it does not exist.
    static std::optional<std::string> readString(std::string_view fileName);
    // Sets one key of a JSON object file and writes it back pretty-printed (indent 4), keeping every
    // other key. Throws "SAVE ::: File not found:<name>" when the file is missing or empty, and the
    // parse error when it is not JSON; nothing is written then.
    static bool saveValue(std::string_view key, const nlohmann::json& value, std::string_view fileName);
    static bool isFileSaved(std::string_view path);
    static bool saveFile(std::string_view bytes, std::string_view fileName);

    // Moves an unreadable file out of the way under a new name ("<name>.unreadable-<n>", the first
    // free n) and returns that name; never deletes anything.
    static std::optional<std::string> keepAside(std::string_view fileName);
};

}  // namespace game
