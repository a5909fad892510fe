#include "game/core/RootShared.hpp"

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

// The text entries of a list; any other entry is dropped and told.
nlohmann::json readNames(const nlohmann::json& list, const std::string& key,
                         std::vector<std::string>& notes) {
    nlohmann::json names = nlohmann::json::array();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].is_string())
            names.push_back(list[i]);
        else
            notes.push_back(key + "[" + std::to_string(i) + "] is not a name: " + shownValue(list[i]) +
                            ", dropped");
    }
    return names;
}

}  // namespace

void RootShared::defineSupportedLanguages() {
    supportedLanguages = {{"en", "ltr"}, {"es", "ltr"}, {"ru", "ltr"},
                          {"fr", "ltr"}, {"it", "ltr"}, {"de", "ltr"}};
    if (Util::descriptor().isCafebazaar()) supportedLanguages.push_back({"fa", "rtl"});
}

bool RootShared::isSupported(const std::string& code) {
    for (const LanguageEntry& l : supportedLanguages)
        if (l.name == code) return true;
    return false;
}

std::string RootShared::getDefaultLanguage() {
    std::string code = Util::descriptor().isCafebazaar() ? "fa" : Util::runtime().language;
    eng::core::log("default language:" + code);
    if (!isSupported(code)) {
        code = "en";
        eng::core::log("change default language to:" + code);
    }
    return code;
}

nlohmann::json RootShared::initSaveData(bool reset) {
    ObjectiveManager& model = ObjectiveManager::getInstance();
    if (reset) {
        model.setCompletedLevels({});
        model.setCompletedRooms({});
        model.resetObjectives();
    }
    nlohmann::json saved = {
        {"allObjectives", model.objectivesAsJson()}, {"completedLevels", model.completedLevels()},
        {"completedRooms", model.completedRooms()},  {"hasVoted", hasVoted},
        {"defaultLanguage", defaultLanguage},        {"firstVersion", Util::appVersion()},
    };
    Save::saveString(saved.dump(), SAVE_FILE);
    return saved;
}

std::optional<nlohmann::json> RootShared::readSaveData(const nlohmann::json& raw,
                                                       std::vector<std::string>& notes) {
    if (!raw.is_object()) return std::nullopt;
    const auto levels = raw.find("completedLevels");
    const auto objectives = raw.find("allObjectives");
    if (levels == raw.end() || objectives == raw.end() || !levels->is_array() || !objectives->is_array())
        return std::nullopt;
    nlohmann::json saved = raw;
    saved["completedLevels"] = readNames(*levels, "completedLevels", notes);
    if (const auto rooms = raw.find("completedRooms"); rooms != raw.end()) {
        if (rooms->is_array()) {
            saved["completedRooms"] = readNames(*rooms, "completedRooms", notes);
        } else {
            notes.push_back("completedRooms is not a list: " + shownValue(*rooms) + ", read as []");
            saved.erase("completedRooms");
        }
    }
    nlohmann::json records = nlohmann::json::array();
    for (size_t i = 0; i < objectives->size(); ++i) {
        const nlohmann::json& r = (*objectives)[i];
        const std::optional<SavedRecord> record = readRecord(r);
        const std::string at = "allObjectives[" + std::to_string(i) + "] ";
        if (!record) {
            notes.push_back(at + "cannot be read: " + shownValue(r) + ", dropped");
            continue;
        }
        if (!r["status"].is_number_integer())
            notes.push_back(at + "status " + shownValue(r["status"]) + " read as " +
                            std::to_string(record->status));
        nlohmann::json clean = r;
        clean["status"] = record->status;
        records.push_back(std::move(clean));
    }
    saved["allObjectives"] = std::move(records);
    for (const char* key : {"hasVoted", "muteMusic", "muteSounds"}) {
        const auto flag = saved.find(key);
        if (flag == saved.end() || flag->is_boolean()) continue;
        if (flag->is_string() && (*flag == "true" || *flag == "false")) {
            *flag = *flag == "true";
            continue;
        }
        notes.push_back(std::string(key) + " is not a boolean: " + shownValue(*flag) + ", read as false");
        saved.erase(flag);
    }
    if (const auto lang = saved.find("defaultLanguage"); lang != saved.end() && !lang->is_string()) {
        notes.push_back("defaultLanguage is not a code: " + shownValue(*lang) + ", dropped");
        saved.erase(lang);
    }
    return saved;
}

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
    JsonRead read = readJsonKeepingGood(SAVE_FILE, readSaveData, progressOf);
    if (read.outcome == ReadOutcome::Missing || read.outcome == ReadOutcome::Lost) {
        eng::core::log("first time played.");
        ObjectiveManager::getInstance().initValues();
        defaultLanguage = getDefaultLanguage();
        initSaveData();
        return;
    }
    nlohmann::json& saved = read.value;
    // Keys whose write has not landed yet (a restart in the same run) are newer than the file.
    if (const nlohmann::json pending = Save::pending(SAVE_FILE); !pending.empty()) {
        saved.update(pending);
        Save::saveValues(nlohmann::json::object(), SAVE_FILE);
    }
    // Whether a player is saved, never who: the name stays out of the log.
    eng::core::log(std::string("localJson.playerName:") +
                   (saved.contains("playerName") && !saved["playerName"].is_null() ? "(saved)" : "null"));
    if (onSignInStart) onSignInStart(saved);
    if (!saved.contains("firstVersion")) {
        saved["firstVersion"] = MIGRATION_VERSION;
        _firstVersion = MIGRATION_VERSION;
        _migrateOnApply = true;
        Save::saveValue("firstVersion", MIGRATION_VERSION, SAVE_FILE);
    }
    const nlohmann::json& lang =
        saved.contains("defaultLanguage") ? saved["defaultLanguage"] : nlohmann::json();
    defaultLanguage = lang.is_string() && isSupported(lang.get<std::string>()) ? lang.get<std::string>()
                                                                               : getDefaultLanguage();
    initValuesBasedOnSaveData(saved);
}

void RootShared::migrate(nlohmann::json& saved) {
    for (nlohmann::json& level : saved["completedLevels"]) {
        if (level == "level9")
            level = "level10";
        else if (level == "level10")
            level = "level11";
    }
    if (saved.contains("completedRooms")) {
        for (nlohmann::json& room : saved["completedRooms"]) {
            std::string name = room.get<std::string>();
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
    if (_migrateOnApply) {
        _migrateOnApply = false;
        migrate(saved);
    }
    ObjectiveManager& model = ObjectiveManager::getInstance();
    model.setCompletedLevels(saved["completedLevels"].get<std::vector<std::string>>());
    model.setCompletedRooms(saved.contains("completedRooms")
                                ? saved["completedRooms"].get<std::vector<std::string>>()
                                : std::vector<std::string>{});
    compareAndSetObjectives(saved["allObjectives"]);
    hasVoted = Util::stringToBool(saved.value("hasVoted", nlohmann::json()));
    AudioControl& audio = AudioControl::current();
    audio.muteAllMusics(Util::stringToBool(saved.value("muteMusic", nlohmann::json())));
    audio.muteAllSounds(Util::stringToBool(saved.value("muteSounds", nlohmann::json())));
}

void RootShared::compareAndSetObjectives(nlohmann::json& savedObjectives) {
    if (!savedObjectives.is_array()) savedObjectives = nlohmann::json::array();
    // Read once: a record that cannot be read matches nothing and leaves the list below.
    std::vector<std::optional<SavedRecord>> records;
    records.reserve(savedObjectives.size());
    for (const nlohmann::json& r : savedObjectives) records.push_back(readRecord(r));
    bool changed = false;
    for (Objective& o : ObjectiveManager::getInstance().allObjectives()) {
        bool found = false;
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
    for (size_t i = savedObjectives.size(); i-- > 0;) {
        if (!records[i] || !model.getObjective(records[i]->name, records[i]->levelName)) {
            savedObjectives.erase(i);
            changed = true;
        }
    }
    if (changed) Save::saveValue("allObjectives", savedObjectives, SAVE_FILE);
}

void RootShared::resetShared() {
    hasVoted = false;
    cloudSavedGame.reset();
    fillWidth = ORIGINAL_WIDTH;
    fillHeight = ORIGINAL_HEIGHT;
    defaultLanguage = "en";
    _firstVersion.reset();
    _migrateOnApply = false;
    supportedLanguages.clear();
    Save::forgetPending();
}

}  // namespace game
