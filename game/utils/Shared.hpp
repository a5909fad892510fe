#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/assets.hpp"
#include "game/utils/Run.hpp"
#include "game/utils/SavedGame.hpp"

namespace game {

class LanguageLoader;

// A supported language: its code and writing direction ("ltr" or "rtl").
struct LanguageEntry {
    std::string name;
    std::string direction;
};

// The class-wide values of the game root, kept here so every part of the game may read them without
// reaching up to the root. Root derives from this, so they also read as Root::assetsPrimary and so on.
// Root fills them at start; they live for the run.
struct Shared {
    // The design box every scene and room is laid out in (design units).
    static constexpr double ORIGINAL_WIDTH = 480;
    static constexpr double ORIGINAL_HEIGHT = 768;
    // The save data in the storage folder.
    static constexpr const char* SAVE_FILE = "saveData.json";

    static inline std::shared_ptr<eng::assets::AssetManager> assetsPrimary;
    static inline std::shared_ptr<eng::assets::AssetManager> assetsScene;
    static inline std::shared_ptr<LanguageLoader> language;

    // The values the save data and the screen give the run; each run starts with these.
    struct RunValues {
        bool hasVoted = false;
        SavedGameHandle cloudSavedGame;
        double fillWidth = ORIGINAL_WIDTH;
        double fillHeight = ORIGINAL_HEIGHT;
        std::string defaultLanguage = "en";
        std::optional<std::string> firstVersion;  // set when the save data had none (it is migrated)
        bool migrateOnApply = false;
        std::vector<LanguageEntry> supportedLanguages;
    };
    static RunValues& runValues() { return Run::instance<RunValues>(); }

    static bool& hasVoted() { return runValues().hasVoted; }
    static SavedGameHandle& cloudSavedGame() { return runValues().cloudSavedGame; }
    // The visible part of the screen in design units, never smaller than the design box.
    static double& fillWidth() { return runValues().fillWidth; }
    static double& fillHeight() { return runValues().fillHeight; }
    static std::string& defaultLanguage() { return runValues().defaultLanguage; }
    static std::optional<std::string>& firstVersion() { return runValues().firstVersion; }
    static std::vector<LanguageEntry>& supportedLanguages() { return runValues().supportedLanguages; }
    // Writes a fresh saveData.json (cleared progress with reset) and returns it: the root's writer, which
    // sets this; a screen's new game calls it.
    static inline nlohmann::json (*newSaveData)(bool reset) = nullptr;
    // Where the in-level controls leave the capture button (design units); rooms point at it.
    static inline double captureBtnX = 0;
    static inline double captureBtnY = 0;
    // The platform's sign-in start, given the save data read at start (the root's cloud sync sets it).
    static inline std::function<void(const nlohmann::json&)> onSignInStart;
};

}  // namespace game
