/*
 * Turns the save file into the state of the running game, and that state into a new save file.
 * readSaveDataAtStart passes readSaveData to the file reader, which repairs damaged parts from the
 * last good copy and notes what it changed. The result is overlaid with pending writes, stamped
 * with a version if it has none, and applied by initValuesBasedOnSaveData to the objective model,
 * the vote flag and the audio. That last step reads the lists without checking them, so it relies
 * on the repair having run. Without a usable file, initSaveData writes a fresh one from the model.
 */
#include "game/core/RootShared.hpp"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <set>

#include "engine/core/core.hpp"
#include "game/levels/room/ObjectiveManager.hpp"
#include "game/sound/SoundModerator.hpp"
#include "game/utils/SafeRead.hpp"
#include "game/utils/Save.hpp"
#include "game/utils/Util.hpp"

namespace game {
namespace {

// Replaces the first `from` in s by `to`; false when s holds none.
bool replaceFirst(std::string& s, const std::string& from, const std::string& to) {
    const size_t at = s.find(from);
    if (at == std::string::npos) return false;
    s.replace(at, from.size(), to);
    return true;
}

// A save-file objective record that reads: names are text, the status 0 or 1.
struct SavedRecord {
    std::string name;
    std::string levelName;
    int status = 0;
};

// All three fields must be present and the status within range, or the record counts as
// unreadable. Other fields are ignored here, and readRecords carries them over.
std::optional<SavedRecord> readRecord(const nlohmann::json& r) {
    if (!r.is_object()) return std::nullopt;
    const auto name = r.find("name");
    const auto level = r.find("levelName");
    const auto status = r.find("status");
    if (name == r.end() || level == r.end() || status == r.end() || !name->is_string() || !level->is_string())
        return std::nullopt;
    const std::optional<int> value =
        readWholeNumber(*status, Objective::STATUS_UNDONE, Objective::STATUS_DONE);
    if (!value) return std::nullopt;
    return SavedRecord{name->get<std::string>(), level->get<std::string>(), *value};
}

constexpr const char* TAKEN = ", taken from the last good copy";

// Every key a save-data file of this game holds.
constexpr const char* SAVE_KEYS[] = {"allObjectives", "completedLevels", "completedRooms",
                                     "hasVoted",      "defaultLanguage", "firstVersion",
                                     "playerName",    "muteMusic",       "muteSounds"};

bool isSaveKey(const std::string& key) {
    return std::any_of(std::begin(SAVE_KEYS), std::end(SAVE_KEYS), [&](const char* k) { return key == k; });
}

// Where a file given keys twice cannot be trusted: keys of the object, and records of allObjectives.
struct Doubts {
    std::set<std::string> keys;
    std::set<std::size_t> records;
};

// Sorts the repeated keys by how much they spoil. Parts allObjectives, 3, status put just record 3
// in doubt, while the single part hasVoted puts that whole key in doubt. A path into allObjectives
// whose second part is no number puts the whole list in doubt.
Doubts doubtsOf(const std::vector<std::string>& duplicates) {
    Doubts d;
    for (const std::string& pointer : duplicates) {
        const std::vector<std::string> parts = pointerParts(pointer);
        if (parts.empty()) continue;
        std::size_t index = 0;
        if (parts.size() > 2 && parts[0] == "allObjectives" &&
            std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), index).ec == std::errc{})
            d.records.insert(index);
        else
            d.keys.insert(parts[0]);
    }
    return d;
}

// The text entries of a list; any other entry is dropped and told. When one was dropped, the entries
// of the good copy's list that this one lacks are taken from it.
nlohmann::json readNames(const nlohmann::json& list, const std::string& key, const nlohmann::json* good,
                         std::vector<std::string>& notes) {
    nlohmann::json names = nlohmann::json::array();
    bool dropped = false;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].is_string()) {
            names.push_back(list[i]);
            continue;
        }
        notes.push_back(key + "[" + std::to_string(i) + "] is not a name: " + shownValue(list[i]) +
                        ", dropped");
        dropped = true;
    }
    // A list that merely holds fewer names is not refilled, since a new game empties it on
    // purpose. For ["level1", 5] with a good copy of ["level1", "level2"], the 5 is dropped and
    // level2 is added; without the 5, level2 would stay out.
    if (!dropped || !good || !good->contains(key)) return names;
    for (const nlohmann::json& name : (*good)[key]) {
        // Skips names already present, so the result gains no duplicates from the good copy.
        if (std::find(names.begin(), names.end(), name) != names.end()) continue;
        names.push_back(name);
        notes.push_back(key + ": " + name.get<std::string>() + TAKEN);
    }
    return names;
}

// The records of allObjectives that read. When some cannot be read, the good copy's records of the
// same objectives are taken, and all those the file lacks when a dropped one cannot even be named.
nlohmann::json readRecords(const nlohmann::json& list, const std::set<std::size_t>& doubtful,
                           const nlohmann::json* good, std::vector<std::string>& notes) {
    using Id = std::pair<std::string, std::string>;
    nlohmann::json records = nlohmann::json::array();
    std::set<Id> kept, dropped;
    bool unnamed = false;  // a dropped record whose objective cannot be told
    for (size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& r = list[i];
        // With a key given twice it is unclear which value was meant, so the record is dropped
        // even if it would read.
        const bool twice = doubtful.count(i) > 0;
        const std::optional<SavedRecord> record = twice ? std::nullopt : readRecord(r);
        const std::string at = "allObjectives[" + std::to_string(i) + "] ";
        if (!record) {
            notes.push_back(at + (twice ? "gives a key twice: " : "cannot be read: ") + shownValue(r) +
                            ", dropped");
            // A record with a repeated key counts as unnamed, because the repeated key may be the
            // name itself.
            const bool named = !twice && r.is_object() && r.contains("name") && r["name"].is_string() &&
                               r.contains("levelName") && r["levelName"].is_string();
            if (named)
                dropped.insert({r["name"].get<std::string>(), r["levelName"].get<std::string>()});
            else
                unnamed = true;
            continue;
        }
        // readRecord has succeeded, so the status key exists; looking up a missing key on a const
        // object would be undefined behaviour.
        if (!r["status"].is_number_integer())
            notes.push_back(at + "status " + shownValue(r["status"]) + " read as " +
                            std::to_string(record->status));
        // Copying the whole record keeps its extra fields, and the status is rewritten as a plain
        // integer.
        nlohmann::json clean = r;
        clean["status"] = record->status;
        records.push_back(std::move(clean));
        kept.insert({record->name, record->levelName});
    }
    if ((dropped.empty() && !unnamed) || !good || !good->contains("allObjectives")) return records;
    for (const nlohmann::json& r : (*good)["allObjectives"]) {
        const std::optional<SavedRecord> record = readRecord(r);
        if (!record) continue;
        const Id id{record->name, record->levelName};
        // A readable record in the file wins over the good copy. If the file lost objective A by
        // name and the good copy holds A and B, just A is taken; if a lost record had no usable
        // name, B is taken too unless the file already has it.
        if (kept.count(id) || (!unnamed && !dropped.count(id))) continue;
        records.push_back(r);
        kept.insert(id);
        notes.push_back("allObjectives: " + id.first + " of " + id.second + TAKEN);
    }
    return records;
}

}  // namespace

// Assigns the whole list, so a second call does not add "fa" twice. It must run before
// getDefaultLanguage, which checks codes against this list.
void RootShared::defineSupportedLanguages() {
    supportedLanguages() = {{"en", "ltr"}, {"es", "ltr"}, {"ru", "ltr"},
                            {"fr", "ltr"}, {"it", "ltr"}, {"de", "ltr"}};
    if (Util::descriptor().isCafebazaar()) supportedLanguages().push_back({"fa", "rtl"});
}

bool RootShared::isSupported(const std::string& code) {
    for (const LanguageEntry& l : supportedLanguages())
        if (l.name == code) return true;
    return false;
}

std::string RootShared::getDefaultLanguage() {
    std::string code = Util::descriptor().isCafebazaar() ? "fa" : Util::runtime().language;
    eng::core::log("default language:" + code);
    // Codes are compared whole, so "en-US" is not matched by "en" and ends up as "en" through this
    // fallback.
    if (!isSupported(code)) {
        code = "en";
        eng::core::log("change default language to:" + code);
    }
    return code;
}

// Without reset the model is written as it stands, so its values and the default language must be
// set before. The player name and the mute settings are not part of the document; readSaveData
// accepts their absence as long as no unknown key stands beside it.
nlohmann::json RootShared::initSaveData(bool reset) {
    ObjectiveManager& model = ObjectiveManager::getInstance();
    if (reset) {
        model.setCompletedLevels({});
        model.setCompletedRooms({});
        model.resetObjectives();
    }
    nlohmann::json saved = {
        {"allObjectives", model.objectivesAsJson()}, {"completedLevels", model.completedLevels()},
        {"completedRooms", model.completedRooms()},  {"hasVoted", hasVoted()},
        {"defaultLanguage", defaultLanguage()},      {"firstVersion", Util::appVersion()},
    };
    Save::saveString(saved.dump(), SAVE_FILE);
    return saved;
}

std::optional<nlohmann::json> RootShared::readSaveData(const nlohmann::json& raw,
                                                       std::vector<std::string>& notes,
                                                       const ReadContext& context) {
    // Past this check every copy and dump below may recurse: the depth is bounded.
    if (!raw.is_object() || !depthWithin(raw, Save::MAX_JSON_DEPTH)) return std::nullopt;
    // Null when there is no good copy or it is not an object; the repairs below then drop the
    // value or keep what the file has.
    const nlohmann::json* good =
        context.fallback && context.fallback->is_object() ? &*context.fallback : nullptr;
    const Doubts doubts = doubtsOf(context.duplicates);
    // Repairs go into this copy, while raw stays untouched for the test of which keys the file
    // really held.
    nlohmann::json saved = raw;
    // A known key missing beside one this game never writes: most likely a damaged key name.
    const bool strangeKey = std::any_of(raw.items().begin(), raw.items().end(),
                                        [](const auto& item) { return !isSaveKey(item.key()); });
    for (const std::string& key : doubts.keys)
        if (!isSaveKey(key)) notes.push_back(key + " is given twice");
    for (const char* key : SAVE_KEYS) {
        const bool twice = doubts.keys.count(key) > 0;
        // A missing key alone is normal, as initSaveData leaves some out. If completedRooms is
        // missing but "completedRoms" is there, the list is taken from the good copy.
        if (!twice && (raw.contains(key) || !strangeKey)) continue;
        if (good && good->contains(key)) {
            saved[key] = (*good)[key];
            notes.push_back(std::string(key) +
                            (twice ? " is given twice" : " is missing beside an unknown key") + TAKEN);
        } else if (twice) {
            notes.push_back(std::string(key) + " is given twice, the last one read");
        }
    }
    // Without its two lists a file is unreadable: the good copy is then used whole.
    for (const char* key : {"completedLevels", "allObjectives"})
        if (const auto list = saved.find(key); list == saved.end() || !list->is_array()) return std::nullopt;
    // Both lists are known to be arrays from here on, which the index loops of readNames and
    // readRecords need.
    saved["completedLevels"] = readNames(saved["completedLevels"], "completedLevels", good, notes);
    if (const auto rooms = saved.find("completedRooms"); rooms != saved.end()) {
        if (rooms->is_array()) {
            *rooms = readNames(*rooms, "completedRooms", good, notes);
        } else if (good && good->contains("completedRooms")) {
            notes.push_back("completedRooms is not a list: " + shownValue(*rooms) + TAKEN);
            *rooms = (*good)["completedRooms"];
        } else {
            notes.push_back("completedRooms is not a list: " + shownValue(*rooms) + ", read as []");
            // Erasing is enough, since initValuesBasedOnSaveData treats a missing list as empty.
            saved.erase(rooms);
        }
    }
    saved["allObjectives"] = readRecords(saved["allObjectives"], doubts.records, good, notes);
    for (const char* key : {"hasVoted", "muteMusic", "muteSounds"}) {
        const auto flag = saved.find(key);
        if (flag == saved.end() || flag->is_boolean()) continue;
        // The texts "true" and "false" are converted without a note. Other values that are not
        // booleans come from the good copy or are removed.
        if (flag->is_string() && (*flag == "true" || *flag == "false")) {
            *flag = *flag == "true";
            continue;
        }
        const std::string shown = std::string(key) + " is not a boolean: " + shownValue(*flag);
        if (good && good->contains(key)) {
            notes.push_back(shown + TAKEN);
            *flag = (*good)[key];
        } else {
            notes.push_back(shown + ", read as false");
            saved.erase(flag);
        }
    }
    // Just the type is checked here; whether the game supports the code is decided in
    // readSaveDataAtStart.
    if (const auto lang = saved.find("defaultLanguage"); lang != saved.end() && !lang->is_string()) {
        const std::string shown = "defaultLanguage is not a code: " + shownValue(*lang);
        if (good && good->contains("defaultLanguage")) {
            notes.push_back(shown + TAKEN);
            *lang = (*good)["defaultLanguage"];
        } else {
            notes.push_back(shown + ", dropped");
            saved.erase(lang);
        }
    }
    return saved;
}

// Gives a save one number for how far the player got: finished objectives plus the lengths of the
// two completed lists. Three finished objectives, two rooms and one level make 6; unreadable
// records count nothing.
long long RootShared::progressOf(const nlohmann::json& saved) {
    long long done = 0;
    for (const nlohmann::json& r : saved.value("allObjectives", nlohmann::json::array()))
        if (const std::optional<SavedRecord> record = readRecord(r); record && record->status == 1) ++done;
    for (const char* key : {"completedRooms", "completedLevels"})
        if (const auto list = saved.find(key); list != saved.end() && list->is_array())
            done += static_cast<long long>(list->size());
    return done;
}

void RootShared::readSaveDataAtStart() {
    Save::removeStaleTemporaries("captures");  // a photo whose write was cut off
    JsonRead read = readJsonKeepingGood(SAVE_FILE, readSaveData, progressOf);
    if (read.outcome == ReadOutcome::Missing || read.outcome == ReadOutcome::Lost) {
        eng::core::log("first time played.");
        // The model and the language are filled first, because initSaveData writes both into the
        // new file.
        ObjectiveManager::getInstance().initValues();
        defaultLanguage() = getDefaultLanguage();
        // A file that could be neither read nor moved may still hold a player's progress.
        if (read.leftInPlace)
            eng::core::log(std::string("SAVE ::: ") + SAVE_FILE +
                           " is left as it is, nothing written over it");
        else
            initSaveData();
        return;
    }
    nlohmann::json& saved = read.value;
    // Keys whose write has not landed yet (a restart in the same run) are newer than the file.
    if (const nlohmann::json pending = Save::pending(SAVE_FILE); !pending.empty()) {
        // Replaces whole top-level keys: a pending allObjectives takes the place of the file's
        // list and is not merged record by record.
        saved.update(pending);
        Save::saveValues(nlohmann::json::object(), SAVE_FILE);
    }
    // Whether a player is saved, never who: the name stays out of the log.
    eng::core::log(std::string("localJson.playerName:") +
                   (saved.contains("playerName") && !saved["playerName"].is_null() ? "(saved)" : "null"));
    if (onSignInStart) onSignInStart(saved);
    // A file without a version gets one and is marked for migration. The stamp also goes into
    // saved, because migrate writes saved back as a whole document.
    if (!saved.contains("firstVersion")) {
        saved["firstVersion"] = MIGRATION_VERSION;
        firstVersion() = MIGRATION_VERSION;
        runValues().migrateOnApply = true;
        Save::saveValue("firstVersion", MIGRATION_VERSION, SAVE_FILE);
    }
    const nlohmann::json& lang =
        saved.contains("defaultLanguage") ? saved["defaultLanguage"] : nlohmann::json();
    // A missing, non-text or unsupported code falls back to the default for this device.
    defaultLanguage() = lang.is_string() && isSupported(lang.get<std::string>()) ? lang.get<std::string>()
                                                                                 : getDefaultLanguage();
    initValuesBasedOnSaveData(saved);
}

void RootShared::migrate(nlohmann::json& saved) {
    // The else keeps an entry from being shifted twice: level9 and level10 become level10 and
    // level11, not level11 both.
    for (nlohmann::json& level : saved["completedLevels"]) {
        if (level == "level9")
            level = "level10";
        else if (level == "level10")
            level = "level11";
    }
    if (saved.contains("completedRooms")) {
        for (nlohmann::json& room : saved["completedRooms"]) {
            std::string name = room.get<std::string>();
            // replaceFirst reports whether it changed anything, so a room of level9 stops at
            // level10 and the second replacement is tried just for the rest. Entries must be text
            // here, or get throws.
            if (!replaceFirst(name, "level9", "level10")) replaceFirst(name, "level10", "level11");
            room = name;
        }
    }
    for (nlohmann::json& record : saved["allObjectives"]) {
        if (record["levelName"] == "level9")
            record["levelName"] = "level10";
        else if (record["levelName"] == "level10")
            record["levelName"] = "level11";
    }
    Save::saveString(saved.dump(4), SAVE_FILE);
}

void RootShared::initValuesBasedOnSaveData(nlohmann::json& saved) {
    // Only the start that stamped the file migrates it; a later start or a cloud copy never does.
    if (runValues().migrateOnApply) {
        // Cleared before the migration, since a second pass would move the new level10 entries on
        // to level11.
        runValues().migrateOnApply = false;
        migrate(saved);
    }
    ObjectiveManager& model = ObjectiveManager::getInstance();
    // Throws if the list is missing or holds something other than text.
    model.setCompletedLevels(saved["completedLevels"].get<std::vector<std::string>>());
    // A save without rooms sets an empty list, so rooms from an earlier state of the model do not
    // linger.
    model.setCompletedRooms(saved.contains("completedRooms")
                                ? saved["completedRooms"].get<std::vector<std::string>>()
                                : std::vector<std::string>{});
    compareAndSetObjectives(saved["allObjectives"]);
    hasVoted() = Util::stringToBool(saved.value("hasVoted", nlohmann::json()));
    AudioControl& audio = AudioControl::current();
    // Set in both directions: a save without the mute keys turns muting off as well.
    audio.muteAllMusics(Util::stringToBool(saved.value("muteMusic", nlohmann::json())));
    audio.muteAllSounds(Util::stringToBool(saved.value("muteSounds", nlohmann::json())));
}

// Brings model and save into line: saved statuses go into the model, objectives the save lacks are
// appended with the model's status, and records the model does not know are removed. With
// objectives A and B and a save of A=1 and C=1, A becomes 1, B is added and C goes.
void RootShared::compareAndSetObjectives(nlohmann::json& savedObjectives) {
    if (!savedObjectives.is_array()) savedObjectives = nlohmann::json::array();
    // Read once: a record that cannot be read matches nothing and leaves the list below.
    std::vector<std::optional<SavedRecord>> records;
    // Entry i here belongs to entry i of savedObjectives, so whatever is appended to one has to be
    // appended to the other.
    records.reserve(savedObjectives.size());
    for (const nlohmann::json& r : savedObjectives) records.push_back(readRecord(r));
    bool changed = false;
    for (Objective& o : ObjectiveManager::getInstance().allObjectives()) {
        bool found = false;
        // The search does not stop at the first match, so with duplicate records the last one sets
        // the status.
        for (const std::optional<SavedRecord>& r : records) {
            if (r && r->name == o.name && r->levelName == o.levelName) {
                o.status = r->status;
                found = true;
            }
        }
        if (!found) {
            savedObjectives.push_back({{"name", o.name}, {"levelName", o.levelName}, {"status", o.status}});
            records.push_back(SavedRecord{o.name, o.levelName, o.status});
            changed = true;
        }
    }
    ObjectiveManager& model = ObjectiveManager::getInstance();
    // Runs from the end so that erasing an entry leaves the lower indices still matching records.
    // For three entries i takes 2, 1, 0, and an empty list ends at once without the unsigned index
    // wrapping into the body.
    for (size_t i = savedObjectives.size(); i-- > 0;) {
        if (!records[i] || !model.getObjective(records[i]->name, records[i]->levelName)) {
            savedObjectives.erase(i);
            changed = true;
        }
    }
    // The file is written just when records were added or removed; taking statuses into the model
    // alone causes no write.
    if (changed) Save::saveValue("allObjectives", savedObjectives, SAVE_FILE);
}

}  // namespace game
