// The primary set: what the game looks up in it at start and in every scene.
#include "lint.hpp"

using namespace lint;

namespace {

// The names are passed to hasTexture as they stand, so the 0000 at the end is part of the name. A
// texture the game newly relies on is checked only once it is added here.
const char* const PRIMARY_TEXTURES[] = {
    "hint_spot0000",
    "button_bg0000",
    "pane_bg0000",
    "dust_particle_solid0000",
    "dust_particle0000",
    "piano_tile_particle0000",
    "back_vbtn0000",
    "home_vbtn0000",
    "share_vbtn0000",
    "options_vbtn0000",
    "inventory_vbtn0000",
    "google_play_vbtn0000",
    "game_center_vbtn0000",
    "facebook_vbtn0000",
    "twitter_vbtn0000",
    "web_vbtn0000",
    "google_sign_in0000",
    "google_sign_out0000",
    "language_icon0000",
    "cancel_vbtn0000",
    "capture_vbtn0000",
    "capture_tick_vbtn0000",
    "return_capture_vbtn0000",
    "share_capture_vbtn0000",
    "share_capture_ios_vbtn0000",
    "capture_frame0000",
    "hint_vbtn0000",
    "restart_vbtn0000",
    "open_menu_vbtn0000",
    "close_menu_vbtn0000",
    "forward_vbtn0000",
    "confirm_vbtn0000",
    "music_on_vbtn0000",
    "music_off_vbtn0000",
    "sound_on_vbtn0000",
    "sound_off_vbtn0000",
    "cloud_save_progress0000",
    "cloud_load_progress0000",
    "cloud_save_success0000",
    "cloud_save_fail0000",
    "bg_talk_balloon0000",
    "balloon_shaft0000",
    "chat_balloon_bg_option0000",
    "chat_balloon_01_bg0000",
    "chat_balloon_02_bg0000",
    "history_tag_for_chat0000",
    "number_circle0000",
    "chat_button_play_music0000",
    "chat_button_stop_music0000",
    "bars_chat_button_play0000",
};

}  // namespace

// A fresh manager is built for each scale, so a texture found at scale 1 cannot hide one missing
// at scale 2.
TEST(LintPrimary, LoadsCleanAtBothScalesWithEveryNamedTexture) {
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        eng::assets::AssetManager m(params(scale));
        auto errors = load(m, {"assets/data", "assets/locale", "assets/scenePrimary/{0}x"});
        for (const auto& e : errors) ADD_FAILURE() << e;
        for (const char* name : PRIMARY_TEXTURES) EXPECT_TRUE(m.hasTexture(name)) << name;
        EXPECT_TRUE(m.hasObject("objectives"));
        // This one is an ASSERT because the next line dereferences what getObject returns.
        ASSERT_TRUE(m.hasObject("trees"));
        EXPECT_TRUE(m.getObject("trees")->is_object());
    }
}

TEST(LintPrimary, ObjectivesInTheirOrder) {
    eng::assets::AssetManager m(params(1));
    load(m, {"assets/data/objectives.json"});
    auto objectives = m.getObject("objectives");
    ASSERT_TRUE(objectives);
    // The sizes add up to the total below: 19 + 7 + 23 + 13 + 16 + 8 + 4 + 4 + 5 + 6 + 5 = 110.
    // Adding an objective means changing its level's number here and the total.
    const std::pair<const char*, int> counts[] = {
        {"level1", 19}, {"level2", 7}, {"level3", 23}, {"level4", 13}, {"level5", 16}, {"level6", 8},
        {"level7", 4},  {"level8", 4}, {"level9", 5},  {"level10", 6}, {"level11", 5}};
    size_t total = 0;
    for (auto [level, n] : counts) {
        // Stops the test with the level's name, where at() on an absent key would throw.
        ASSERT_TRUE(objectives->contains(level)) << level;
        EXPECT_EQ(objectives->at(level).size(), static_cast<size_t>(n)) << level;
        total += objectives->at(level).size();
    }
    EXPECT_EQ(total, 110u);
    // The total only adds the levels listed in the table, so a twelfth level would go unnoticed
    // without this count.
    EXPECT_EQ(objectives->size(), 11u);
    const auto& l3 = objectives->at("level3");
    EXPECT_EQ(l3.front(), "elevator_go_up");
    // Indices 3 to 20 are 18 places, just enough for view_frame1 to view_frame18 in a row.
    // Checking both ends catches an entry added or dropped between them.
    EXPECT_EQ(l3[3], "view_frame1");
    EXPECT_EQ(l3[20], "view_frame18");
    EXPECT_EQ(l3.back(), "talk_to_rerav");
    EXPECT_EQ(objectives->at("level1")[12], "tap_knife_picture");
    EXPECT_EQ(objectives->at("level5")[7], "read_all_testament");
    EXPECT_EQ(objectives->at("level11").back(), "talk_to_shadow");
}

TEST(LintPrimary, SplashLogosAtBothScales) {
    for (const char* name : {"logo_publisher", "logo_kestlow"})
        for (int scale : {1, 2}) {
            // The scale is part of the file name, as in logo_publisher1.png and
            // logo_publisher2.png, and the files are looked for on disk without an AssetManager.
            const fs::path file =
                installDir() / "assets/logo" / (std::string(name) + std::to_string(scale) + ".png");
            EXPECT_TRUE(fs::exists(file)) << file;
        }
}
