#pragma once

#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// Whole-file access to the storage folder (Util::runtime().storageFolder). Text files are UTF-16
// little-endian with a byte-order mark. Every write goes to a temporary file in the same folder,
// is fsynced and renamed over the target, so a crash leaves either the old or the new file whole.
// Files are private to the player (0600). No call throws: failures are logged and returned.
class Save {
  public:
    // A JSON file of the storage folder larger than this is refused unread (bytes).
    static constexpr std::size_t MAX_JSON_BYTES = 1 << 20;
    // Lists and objects nested deeper than this are refused: the files need three levels, and every
    // reader after the parse may then recurse safely.
    static constexpr std::size_t MAX_JSON_DEPTH = 32;

    static std::filesystem::path folder();
    static std::filesystem::path pathOf(std::string_view fileName);

    // Writes the text as the whole file, making missing folders. False (and a log line) on failure;
    // the old file is then untouched.
    static bool saveString(std::string_view text, std::string_view fileName);
    // The whole file as text, or none (logged) when it does not exist or cannot be opened.
    static std::optional<std::string> readString(std::string_view fileName);
    // A JSON file of at most MAX_JSON_BYTES, parsed; none with the reason ("missing", "empty", "not a
    // file", "cannot be opened", "larger than 1 MiB", "not valid JSON", "nested too deep") otherwise.
    // *duplicates gets the JSON pointers of keys an object gives more than once (the last one is kept).
    static std::optional<nlohmann::json> readJson(std::string_view fileName, std::string* reason = nullptr,
                                                  std::vector<std::string>* duplicates = nullptr);
    // The same check for JSON text from elsewhere (a cloud copy): "not valid JSON" or "nested too deep".
    static std::optional<nlohmann::json> parseJson(std::string_view text, std::string* reason = nullptr,
                                                   std::vector<std::string>* duplicates = nullptr);
    // Sets keys of a JSON object file and writes it back pretty-printed (indent 4), keeping every
    // other key. A file that cannot be read is rebuilt from "<name>.lastgood" when that reads (the bad
    // one kept aside); otherwise it logs "SAVE ::: File not found:<name>" (missing or empty) or why
    // the file is unusable, writes nothing and returns false. Keys that failed to be written are
    // kept and written with the next call for the same file, until one succeeds.
    static bool saveValue(std::string_view key, const nlohmann::json& value, std::string_view fileName);
    static bool saveValues(const nlohmann::json& keys, std::string_view fileName);
    static bool isFileSaved(std::string_view path);
    static bool saveFile(std::string_view bytes, std::string_view fileName);

    // Moves an unreadable file out of the way under a new name ("<name>.unreadable-<n>", the first
    // free n) and returns that name; never deletes anything.
    static std::optional<std::string> keepAside(std::string_view fileName);

    // A writer killed mid-write leaves its hidden temporary (".<name>.XXXXXX") behind; it is never the
    // live copy, so it can go. Those of one file, or with no name every one in the folder.
    static void removeStaleTemporaries(std::string_view folder, std::string_view fileName = {});

    // The keys of a file whose write has not landed yet in this run, as an object (empty when none).
    static nlohmann::json pending(std::string_view fileName);
};

}  // namespace game
