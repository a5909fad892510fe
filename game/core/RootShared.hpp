#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "game/levels/room/GameServicesManager.hpp"

namespace game {

// A supported language: its code and writing direction ("ltr" or "rtl").
struct LanguageEntry {
    std::string name;
    std::string direction;
};

// The class-wide values of the game root that need no display (Root derives from this, so they read
// as Root::hasVoted and so on), and the save-data file: first run, reading at start, migration,
// merge with the objective list, default language and the apply step.
class RootShared {
  public:
    static constexpr double ORIGINAL_WIDTH = 480;
    static constexpr double ORIGINAL_HEIGHT = 768;
    static constexpr const char* SAVE_FILE = "saveData.json";
    // The version stamped on a file that has none; such a file gets its last two levels renumbered.
    static constexpr const char* MIGRATION_VERSION = "1.3.24";

    static inline bool hasVoted = false;
    static inline SavedGameHandle cloudSavedGame;
    static inline double fillWidth = ORIGINAL_WIDTH;
    static inline double fillHeight = ORIGINAL_HEIGHT;
    static inline std::string defaultLanguage = "en";
    static inline std::optional<std::string> _firstVersion;
    static inline std::vector<LanguageEntry> supportedLanguages;
    // The platform's sign-in start, given the save data read at start (the root's cloud sync sets it).
    static inline std::function<void(const nlohmann::json&)> onSignInStart;

    // Writes a fresh saveData.json (compact, six keys) and returns what it wrote.
    static nlohmann::json initSaveData(bool reset = false);
    // Start step 6 after the supported languages: read and apply, or create on the first run.
    // A file that does not parse or has wrong types is kept aside (see readJsonKeepingGood).
    static void readSaveDataAtStart();
    static void initValuesBasedOnSaveData(nlohmann::json& saved);
    static void compareAndSetObjectives(nlohmann::json& savedObjectives);
    static void defineSupportedLanguages();
    static std::string getDefaultLanguage();
    static bool isSupported(const std::string& code);
    // The types the start relies on: completedLevels, allObjectives and (when present) completedRooms.
    static bool isValidSaveData(const nlohmann::json& saved);

    // Back to the values of a fresh process (tests).
    static void resetShared();

  private:
    static inline bool _migrateOnApply = false;
    static void migrate(nlohmann::json& saved);
};

}  // namespace game
