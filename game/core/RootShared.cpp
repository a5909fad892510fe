#include "game/core/RootShared.hpp"

#include "engine/core/core.hpp"
#include "game/levels/room/ObjectiveManager.hpp"
#include "game/sound/SoundModerator.hpp"
#include "game/utils/SafeRead.hpp"
#include "game/utils/Save.hpp"
#include "game/utils/Util.hpp"

namespace game {
namespace {

bool isStringArray(const nlohmann::json& v) {
    if (!v.is_array()) return false;
    for (const nlohmann::json& e : v)
        if (!e.is_string()) return false;
    return true;
}

// Replaces the first `from` in s by `to`; false when s holds none.
bool replaceFirst(std::string& s, const std::string& from, const std::string& to) {
    const size_t at = s.find(from);
    if (at == std::string::npos) return false;
    s.replace(at, from.size(), to);
    return true;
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

bool RootShared::isValidSaveData(const nlohmann::json& saved) {
    if (!saved.is_object() || !saved.contains("completedLevels") || !saved.contains("allObjectives"))
        return false;
    if (!isStringArray(saved["completedLevels"])) return false;
    if (saved.contains("completedRooms") && !isStringArray(saved["completedRooms"])) return false;
    if (!saved["allObjectives"].is_array()) return false;
    for (const nlohmann::json& r : saved["allObjectives"]) {
        if (!r.is_object() || !r.contains("name") || !r.contains("levelName") || !r.contains("status"))
            return false;
        if (!r["name"].is_string() || !r["levelName"].is_string() || !r["status"].is_number()) return false;
    }
    return true;
}

void RootShared::readSaveDataAtStart() {
    JsonRead read = readJsonKeepingGood(SAVE_FILE, isValidSaveData);
    if (read.outcome == ReadOutcome::Missing || read.outcome == ReadOutcome::Lost) {
        eng::core::log("first time played.");
        ObjectiveManager::getInstance().initValues();
        defaultLanguage = getDefaultLanguage();
        initSaveData();
        return;
    }
    nlohmann::json& saved = read.value;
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
    bool changed = false;
    for (Objective& o : ObjectiveManager::getInstance().allObjectives()) {
        bool found = false;
        for (const nlohmann::json& r : savedObjectives) {
            if (r["name"] == o.name && r["levelName"] == o.levelName) {
                o.status = r["status"].get<int>();
                found = true;
            }
        }
        if (!found) {
            savedObjectives.push_back({{"name", o.name}, {"levelName", o.levelName}, {"status", o.status}});
            changed = true;
        }
    }
    ObjectiveManager& model = ObjectiveManager::getInstance();
    for (size_t i = savedObjectives.size(); i-- > 0;) {
        const nlohmann::json& r = savedObjectives[i];
        if (!model.getObjective(r["name"].get<std::string>(), r["levelName"].get<std::string>())) {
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
}

}  // namespace game
