#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/assets.hpp"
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

    static inline bool hasVoted = false;
    static inline SavedGameHandle cloudSavedGame;
    // The visible part of the screen in design units, never smaller than the design box.
    static inline double fillWidth = ORIGINAL_WIDTH;
    static inline double fillHeight = ORIGINAL_HEIGHT;
    static inline std::string defaultLanguage = "en";
    static inline std::optional<std::string> _firstVersion;
    static inline std::vector<LanguageEntry> supportedLanguages;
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
