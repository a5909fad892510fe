/*
 * Reads and writes the files of the storage folder, both as whole texts and as single keys merged
 * into a JSON object. Key writes first go into a map of pending values that belongs to the current
 * run, and stay there until a whole-file write through saveString succeeds, so a failed write is
 * repeated by the next one to that file. Reading checks type, size and nesting before a tree is
 * built and reports a short reason, which callers compare as text. Files that cannot be read are
 * renamed, not deleted.
 */
#include "game/utils/Save.hpp"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "engine/core/core.hpp"
#include "game/utils/Run.hpp"
#include "game/utils/SafeRead.hpp"
#include "game/utils/Util.hpp"

namespace game {
namespace fs = std::filesystem;
namespace {

// Keys whose write failed, by file name: the values in memory, written with the next write of the run.
struct PendingKeys : std::map<std::string, nlohmann::json, std::less<>> {};

// Tied to the current run: a new Run starts with nothing pending and does not see the values of
// the one before.
PendingKeys& pendingKeys() {
    return Run::instance<PendingKeys>();
}

// One pass over the text before it is parsed: how deep it nests and which keys an object gives twice.
// It keeps its own stack, so a list nested 100,000 deep never reaches the call stack.
class Scan final : public nlohmann::json_sax<nlohmann::json> {
  public:
    std::vector<std::string> duplicates;  // JSON pointers of the repeated keys
    bool tooDeep = false;

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool string(string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override { return open(true); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    // The key is stored before the check because pointer() reads it. {"a":1,"a":2} records "/a"; a
    // third "a" would record it once more.
    bool key(string_t& k) override {
        Level& level = _levels.back();
        level.key = k;
        if (!level.keys.insert(k).second) duplicates.push_back(pointer());
        return true;
    }
    // Returning false ends the scan, and sax_parse then reports failure to parseJson.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

  private:
    struct Level {
        bool object = false;
        std::size_t index = 0, next = 0;  // arrays: the element being read, the one after it
        std::string key;                  // objects: the key being read
        std::set<std::string> keys;
    };
    // Runs for each value, containers included, and moves the position on only when the parent is
    // an array: the first element gets index 0 and leaves next at 1.
    bool value() {
        if (!_levels.empty() && !_levels.back().object) _levels.back().index = _levels.back().next++;
        return true;
    }
    // Counts the container as an element of its parent before pushing its own level; afterwards
    // the parent would no longer be on top. Exactly MAX_JSON_DEPTH levels pass, and the next one
    // sets tooDeep, which tells this stop from a syntax error.
    bool open(bool object) {
        value();
        if (_levels.size() >= Save::MAX_JSON_DEPTH) {
            tooDeep = true;
            return false;
        }
        _levels.push_back(Level{.object = object});
        return true;
    }
    bool close() {
        _levels.pop_back();
        return true;
    }
    // Joins the position in each open level, outermost first: the repeated key in
    // [{"a":1},{"b":1,"b":2}] gives "/1/b".
    std::string pointer() const {
        std::string out;
        for (const Level& l : _levels) {
            out += '/';
            if (!l.object) {
                out += std::to_string(l.index);
                continue;
            }
            // A slash or tilde inside a key is escaped, so that splitting the pointer at slashes
            // gives the key back whole.
            for (const char c : l.key) out += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
        }
        return out;
    }

    std::vector<Level> _levels;
};

}  // namespace

fs::path Save::folder() {
    return Util::runtime().storageFolder;
}

fs::path Save::pathOf(std::string_view fileName) {
    return folder() / fs::path(std::string(fileName));
}

// Replaces the whole file. Only success clears the pending keys; after a failure they wait for the
// next saveValues.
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

// None when the path is not a regular file or cannot be opened. Bad characters are only logged,
// and the text is still returned.
std::optional<std::string> Save::readString(std::string_view fileName) {
    const fs::path path = pathOf(fileName);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        eng::core::log("SAVE ::: save data not found: " + std::string(fileName));
        return std::nullopt;
    }
    bool bad = false;
    std::optional<std::string> text = eng::core::readUtf16File(path, &bad);
    if (!text) eng::core::log("SAVE ::: cannot open " + std::string(fileName));
    if (bad) eng::core::log("SAVE ::: bad characters replaced in " + std::string(fileName));
    return text;
}

// Goes over the text twice, first with Scan and then to build the value, so no tree is built from
// text nested too deep. On failure the duplicates argument is left untouched.
std::optional<nlohmann::json> Save::parseJson(std::string_view text, std::string* reason,
                                              std::vector<std::string>* duplicates) {
    Scan scan;
    if (!nlohmann::json::sax_parse(text, &scan)) {
        if (reason) *reason = scan.tooDeep ? "nested too deep" : "not valid JSON";
        return std::nullopt;
    }
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded()) {
        if (reason) *reason = "not valid JSON";
        return std::nullopt;
    }
    if (duplicates) *duplicates = std::move(scan.duplicates);
    return value;
}

// Tries the cheap checks on the file's status and size before reading any content. The reasons are
// matched elsewhere: "missing" decides on a first run, and "missing" or "empty" choose the log
// line in saveValues.
std::optional<nlohmann::json> Save::readJson(std::string_view fileName, std::string* reason,
                                             std::vector<std::string>* duplicates) {
    auto fail = [reason](const char* why) -> std::optional<nlohmann::json> {
        if (reason) *reason = why;
        return std::nullopt;
    };
    const fs::path path = pathOf(fileName);
    std::error_code ec;
    // Follows links, so a link whose target is gone counts as missing.
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) return fail("missing");
    if (!fs::is_regular_file(status)) return fail("not a file");
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return fail("missing");
    // A huge list would cost seconds and hundreds of MB at every start.
    if (size > MAX_JSON_BYTES) return fail("larger than 1 MiB");
    const std::optional<std::string> text = readString(fileName);
    // There but not readable (another user's, mode 000): never a first run over it.
    if (!text) return fail(fs::exists(fs::symlink_status(path, ec)) ? "cannot be opened" : "missing");
    if (text->empty()) return fail("empty");
    return parseJson(*text, reason, duplicates);
}

bool Save::saveValue(std::string_view key, const nlohmann::json& value, std::string_view fileName) {
    // The inner pair starts with a string, so the braces build an object: key "level" and value 3
    // give {"level": 3}.
    return saveValues(nlohmann::json{{std::string(key), value}}, fileName);
}

// Merges the keys into what the file holds and writes it all back. A file that does not exist is
// not created here unless a last good copy can serve as its base; otherwise the result is false
// and the keys stay pending.
bool Save::saveValues(const nlohmann::json& keys, std::string_view fileName) {
    const std::string name(fileName);
    // Refers to the map entry that saveString erases on success, so it must not be used after the
    // final write.
    nlohmann::json& pending = pendingKeys()[name];
    if (!pending.is_object()) pending = nlohmann::json::object();
    // Done before any reading, so that each failing path below leaves the new keys waiting. A
    // later value for the same key replaces the earlier one.
    pending.update(keys);
    std::string reason;
    std::optional<nlohmann::json> object = readJson(fileName, &reason);
    if (!object || !object->is_object()) {
        const std::string why = object ? "not a JSON object" : reason;
        // The last good copy of a start is the best base left; the bad file stays beside it.
        std::optional<nlohmann::json> good = readJson(lastGoodName(fileName));
        // The order matters: the bad file is moved aside only once the copy is known to be usable,
        // and with no file in place there is nothing to move.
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
    // Pending values win over the file's. The merge is by top-level key, so a nested object is
    // replaced as a whole.
    object->update(pending);
    return saveString(object->dump(4), fileName);  // clears the pending keys when it lands
}

bool Save::isFileSaved(std::string_view path) {
    std::error_code ec;
    return fs::exists(pathOf(path), ec);
}

// Writes the bytes as given, without the text conversion of saveString, and leaves the pending
// keys alone.
bool Save::saveFile(std::string_view bytes, std::string_view fileName) {
    std::string error;
    if (eng::core::writeFileAtomic(pathOf(fileName), bytes, &error)) return true;
    eng::core::log("SAVE ::: write failed: " + std::string(fileName) + " " + error);
    return false;
}

// Takes the first free number, so earlier files survive: with "a.json.unreadable-1" present, the
// next is "a.json.unreadable-2". Returns the new name, or none when the rename fails or no number
// is free.
std::optional<std::string> Save::keepAside(std::string_view fileName) {
    std::error_code ec;
    for (int n = 1; n < 10000; ++n) {
        std::string aside = std::string(fileName) + ".unreadable-" + std::to_string(n);
        // Looks at the entry itself, so even a link with no target keeps its name taken.
        if (fs::exists(fs::symlink_status(pathOf(aside), ec))) continue;
        fs::rename(pathOf(fileName), pathOf(aside), ec);
        if (ec) break;
        return aside;
    }
    eng::core::log("SAVE ::: cannot move aside " + std::string(fileName));
    return std::nullopt;
}

// Matches a dot, the file name, a dot and six letters or digits: ".save.json.Ab12Cd" is 17
// characters long, its last dot is at 10, and the name between is "save.json". An empty fileName
// accepts any name between the dots.
void Save::removeStaleTemporaries(std::string_view folder, std::string_view fileName) {
    std::error_code ec;
    // If the folder cannot be opened, the error code overload gives an empty range and nothing is
    // removed.
    for (const auto& entry : fs::directory_iterator(pathOf(folder), ec)) {
        const std::string file = entry.path().filename().string();
        const size_t dot = file.size() >= 8 ? file.size() - 7 : 0;  // ".XXXXXX", as mkstemp fills it
        if (dot == 0 || file[0] != '.' || file[dot] != '.') continue;
        const bool random = std::all_of(file.begin() + static_cast<long>(dot) + 1, file.end(),
                                        [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
        if (random && (fileName.empty() || file.substr(1, dot - 1) == fileName)) fs::remove(entry.path(), ec);
    }
}

// Returns a copy, so changing it does not affect what will be written. With nothing waiting it is
// an empty object, not null.
nlohmann::json Save::pending(std::string_view fileName) {
    const auto it = pendingKeys().find(fileName);
    return it != pendingKeys().end() ? it->second : nlohmann::json::object();
}

}  // namespace game
