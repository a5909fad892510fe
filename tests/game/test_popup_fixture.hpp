// Popups and controls on a bare stage: primary textures of the shipped sizes, an English and a Farsi
// dictionary, taps by position.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets/assets.hpp"
#include "engine/core/core.hpp"
#include "engine/display/display.hpp"
#include "engine/image/image.hpp"
#include "engine/tween/tween.hpp"
#include "game/core/Root.hpp"
#include "game/core/RootShared.hpp"
#include "game/lang/LanguageLoader.hpp"
#include "game/lang/TextManager.hpp"
#include "game/utils/Run.hpp"

namespace popuptest {

using eng::display::DisplayObject;
using eng::display::TouchPhase;

// Sets up the shared state a popup needs before each test and clears it afterwards, so tests don't
// depend on their order.
class StageTest : public ::testing::Test {
  protected:
    // Declared first, so it is built before the other members and ends after them.
    game::Run run;  // this test's run of the game: its single instances end with the test
    void SetUp() override {
        // The runtime and the juggler outlive a test, so time and tweens left by an earlier one
        // are cleared first.
        eng::core::runtime().reset();
        eng::tween::juggler().purge();
        primary = std::make_shared<eng::assets::AssetManager>();
        // Plain white bitmaps are enough, as layout depends on the sizes alone.
        for (const auto& [name, size] : textureSizes())
            primary->addTexture(name, eng::render::Texture::fromBitmap(
                                          eng::image::Bitmap(size.first, size.second, 0xFFFFFFFF)));
        // The game and the fixture share one manager, so a purge through the member also affects
        // the game's lookups.
        game::Root::assetsPrimary = primary;
        dictionaries["en"] = {{"yes", "Yes"}, {"no", "No"}, {"ok", "OK"}, {"exit_confirmation", "Exit?"}};
        dictionaries["fa"] = {{"yes", "بله"}, {"no", "نه"}, {"ok", "باشه"}, {"exit_confirmation", "خروج؟"}};
        dictionaries["trees"] = nlohmann::json::object();
        // Returns a pointer into the member map, whose entries stay in place when others are
        // added. An unknown name gives null. The lambda holds the fixture, so the loader must not
        // be used after it.
        loader = std::make_shared<game::LanguageLoader>([this](std::string_view n) -> const nlohmann::json* {
            auto it = dictionaries.find(std::string(n));
            return it == dictionaries.end() ? nullptr : &it->second;
        });
        loader->init(game::LanguageLoader::languagesFor("cafebazaar"));
        // Installed last, so lines logged while the loader starts are not collected.
        eng::core::setLogSink([this](std::string_view line) { logs.emplace_back(line); });
    }
    void TearDown() override {
        // The sink writes into this fixture, so it is detached before anything else is torn down.
        eng::core::setLogSink({});
        stage->removeChildren(true);
        // Without this the static pointer would keep the textures alive after the test.
        game::Root::assetsPrimary.reset();
        eng::tween::juggler().purge();
    }

    // Width and height by texture name, built once on first use and shared by all tests. Layout
    // checks rely on these numbers, such as the 101 x 32 button face.
    static const std::map<std::string, std::pair<int, int>>& textureSizes() {
        static const std::map<std::string, std::pair<int, int>> sizes = {
            {"pane_bg0000", {185, 190}},         {"button_bg0000", {101, 32}},
            {"open_menu_vbtn0000", {48, 48}},    {"close_menu_vbtn0000", {48, 48}},
            {"music_on_vbtn0000", {48, 48}},     {"music_off_vbtn0000", {40, 44}},
            {"sound_on_vbtn0000", {48, 48}},     {"sound_off_vbtn0000", {48, 48}},
            {"restart_vbtn0000", {48, 48}},      {"home_vbtn0000", {48, 48}},
            {"hint_vbtn0000", {48, 48}},         {"forward_vbtn0000", {48, 48}},
            {"back_vbtn0000", {48, 48}},         {"capture_vbtn0000", {48, 48}},
            {"capture_tick_vbtn0000", {48, 48}},
        };
        return sizes;
    }

    // A tap (began and ended) at a stage point.
    void tapAt(double x, double y, int id = 1) {
        stage->processTouches({{id, x, y, TouchPhase::Began}});
        stage->processTouches({{id, x, y, TouchPhase::Ended}});
    }
    // A tap on the centre of an object's bounds.
    void tap(const DisplayObject& object) {
        const auto b = object.getBounds(nullptr);
        tapAt(b.x + b.width / 2, b.y + b.height / 2);
    }
    // Matches part of a line, searching all lines collected since the set-up.
    bool logged(std::string_view text) const {
        for (const std::string& l : logs)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    std::shared_ptr<eng::display::Stage> stage = std::make_shared<eng::display::Stage>();
    std::shared_ptr<eng::assets::AssetManager> primary;
    std::map<std::string, nlohmann::json> dictionaries;
    std::shared_ptr<game::LanguageLoader> loader;
    std::vector<std::string> logs;
};

}  // namespace popuptest
