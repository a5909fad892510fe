#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "game/utils/SafeRead.hpp"
#include "game/utils/Shared.hpp"

namespace game {

// The save-data file of the game root: first run, reading at start, migration, merge with the
// objective list, default language and the apply step. The class-wide values it sets are Shared's.
class RootShared : public Shared {
  public:
    // The version stamped on a file that has none; such a file gets its last two levels renumbered.
    static constexpr const char* MIGRATION_VERSION = "1.3.24";

    // Writes a fresh saveData.json (compact, six keys) and returns what it wrote.
    static nlohmann::json initSaveData(bool reset = false);
    // Start step 6 after the supported languages: read and apply, or create on the first run.
    // A file that does not parse or lacks its keys is kept aside (see readJsonKeepingGood).
    static void readSaveDataAtStart();
    static void initValuesBasedOnSaveData(nlohmann::json& saved);
    static void compareAndSetObjectives(nlohmann::json& savedObjectives);
    static void defineSupportedLanguages();
    static std::string getDefaultLanguage();
    static bool isSupported(const std::string& code);
    // Reads a save-data object key by key (a JsonReader): completedLevels and allObjectives must be
    // lists; entries, records, flags and keys that cannot be read (a key given twice, a known key
    // missing beside an unknown one) take the fallback's value when it has one and are dropped
    // otherwise; numeric strings and "true" / "false" are converted; each told in `notes`. None when
    // the lists are missing, or the object is nested deeper than Save::MAX_JSON_DEPTH.
    static std::optional<nlohmann::json> readSaveData(const nlohmann::json& raw,
                                                      std::vector<std::string>& notes,
                                                      const ReadContext& context = {});
    // Done objectives, completed rooms and levels of a read save-data object.
    static long long progressOf(const nlohmann::json& saved);

  private:
    static void migrate(nlohmann::json& saved);
};

}  // namespace game
