// Start-up, splash, root and scene switching, through the playtest driver (once engine/testing exists).
#include <algorithm>
#include <functional>

#include "game/core/SystemData.hpp"
#include "game/utils/NativeEvent.hpp"
#include "game/utils/ScreenSetup.hpp"
#include "test_core_boot.hpp"

using namespace game;
using testcore::BootTest;
using testcore::RecordingAudio;
namespace fs = std::filesystem;

// Walks the splash timeline with stops just short of its boundaries: publisher held to 1.0 s and
// faded out by 1.4 s, developer in by 1.8 s, held to 2.8 s and out by 3.2 s. The advances add up
// on one clock, so changing one duration shifts all the checks after it.
TEST_F(BootTest, SplashHoldsTheLogosThenStartsTheRoot) {
    boot();
    ASSERT_NE(main->publisherLogo(), nullptr);
    ASSERT_NE(main->developerLogo(), nullptr);
    EXPECT_EQ(main->publisherLogo()->alpha(), 1);
    EXPECT_EQ(main->developerLogo()->alpha(), 0);
    EXPECT_TRUE(fs::exists(Save::pathOf("systemData.json")));
    // The primary assets load well under 1 s; the logos wait for the splash timer all the same.
    driver->advance(0.98);
    EXPECT_EQ(main->publisherLogo()->alpha(), 1);
    driver->advance(0.42);  // 1.4 s: the publisher logo has faded out over 40 × 10 ms
    EXPECT_EQ(main->publisherLogo()->alpha(), 0);
    driver->advance(0.40);  // 1.8 s: the developer logo in over 20 × 20 ms
    EXPECT_EQ(main->developerLogo()->alpha(), 1);
    driver->advance(0.98);  // held 1000 ms
    EXPECT_EQ(main->developerLogo()->alpha(), 1);
    EXPECT_FALSE(main->rootStarted());
    // This brings the clock to 3.18 s, 20 ms before the last fade ends; the 0.05 s below carries
    // it to 3.23 s.
    driver->advance(0.40);
    EXPECT_FALSE(main->rootStarted()) << "3.2 s at the earliest";
    driver->advance(0.05);
    EXPECT_TRUE(main->rootStarted());
    EXPECT_EQ(main->publisherLogo(), nullptr);
    EXPECT_EQ(driver->find("overlay"), nullptr);
    EXPECT_EQ(sceneName(), "Menu");
}

TEST_F(BootTest, CafebazaarAndFestivalShowTheDeveloperLogoAlone) {
    for (const auto& [market, flavour] : {std::pair{"cafebazaar", ""}, std::pair{"google", "festival"}}) {
        main.reset();
        driver.reset();
        boot(market, flavour);
        double seen = 0;
        // rootStarted() is tested before the body reads the logos, because publisherLogo() is null
        // once the root runs. The 5000 ms limit ends the loop if the start hangs, and the 1400 ms
        // check below then fails.
        while (!main->rootStarted() && eng::core::runtime().nowMs() < 5000) {
            EXPECT_EQ(main->publisherLogo()->alpha(), 0) << market;
            seen = std::max(seen, main->developerLogo()->alpha());
            driver->step();
        }
        EXPECT_EQ(seen, 1);
        EXPECT_NEAR(eng::core::runtime().nowMs(), 1400, 20) << market << ": 1 s, then one 400 ms fade";
    }
}

TEST_F(BootTest, ScreenFitOfTheRoot) {
    boot("", "", 1080, 1920);
    ASSERT_TRUE(untilStarted());
    // 1080 × 1920 pixels come to 360 × 640 stage units, 3 pixels per unit, while the asset scale
    // stops at 2, the larger of the two scales a first start saves.
    EXPECT_EQ(driver->stage().stageWidth(), 360);
    EXPECT_EQ(driver->stage().stageHeight(), 640);
    EXPECT_EQ(ScreenSetup::assetScale, 2);
    // The root is 480 units wide inside, and 360 / 480 = 0.75. The same factor turns the stage
    // height into root units for fillHeight(): 640 / 0.75 = 853.333.
    EXPECT_DOUBLE_EQ(root().scaleX(), 0.75);
    EXPECT_EQ(root().x(), 0);
    EXPECT_EQ(root().y(), 32);
    EXPECT_NEAR(Root::fillHeight(), 853.333, 1e-3);
    EXPECT_EQ(Root::fillWidth(), 480);
}

TEST_F(BootTest, FirstMenuComesWithoutTheBlackQuad) {
    boot();
    ASSERT_TRUE(untilStarted());
    // A null parent means that the object is not on the display list, which is how these tests
    // tell whether the quad or the loading text is in use.
    EXPECT_EQ(root().fadeQuad()->parent(), nullptr);
    EXPECT_NE(root().loadingText()->parent(), nullptr);
    ASSERT_TRUE(untilIdle(2));
    EXPECT_EQ(sceneName(), "Menu");
    EXPECT_EQ(analytics("design").at(0)["id"], "OpenScene:Menu");
    // The start registered the blend mode and the easing every part may name.
    EXPECT_TRUE(eng::render::blend::exists("overlay"));
    const auto f = eng::render::blend::factors(eng::render::blend::find("overlay"));
    EXPECT_EQ(f.src, eng::render::BlendFactor::DstColor);
    EXPECT_EQ(f.dst, eng::render::BlendFactor::DstAlpha);
    EXPECT_TRUE(eng::tween::hasTransition("depthMove"));
    EXPECT_NEAR(eng::tween::transition("depthMove")(0.5), 0.6, 0.1);
}

// Times both halves of a switch: 1 s to black over the old scene, then 0.5 s back to clear over
// the new one. The scene is replaced between them, while the quad hides it.
TEST_F(BootTest, SceneSwitchFadesToBlackAndBack) {
    bootToMenu();
    const double t0 = eng::core::runtime().nowMs();
    request({{"scene", "Options"}});
    ASSERT_NE(root().fadeQuad()->parent(), nullptr);
    driver->advance(0.95);
    EXPECT_EQ(sceneName(), "Menu") << "the old scene shows during the fade";
    EXPECT_GT(root().fadeQuad()->alpha(), 0.9);
    ASSERT_TRUE(driver->stepUntil([&] { return sceneName() == "Options"; }, 1));
    EXPECT_NEAR(eng::core::runtime().nowMs() - t0, 1000, 20);
    EXPECT_EQ(root().loadingText()->parent(), nullptr) << "Options is ready at once";
    // The fade back lasts 500 ms: 0.45 s after the swap the quad is still attached, at 0.55 s it
    // has been taken off the display list.
    driver->advance(0.45);
    EXPECT_NE(root().fadeQuad()->parent(), nullptr);
    driver->advance(0.1);
    EXPECT_EQ(root().fadeQuad()->parent(), nullptr);
    EXPECT_EQ(analytics("design").back()["id"], "OpenScene:Options");
}

TEST_F(BootTest, RequestsDuringASwitch) {
    bootToMenu();
    // A request still fading when another's switch begins is purged with every other tween.
    request({{"scene", "Credits"}});
    // Credits' fade runs from 0 to 1 s; Gallery's starts at 0.5 s and would end at 1.5 s. The
    // switch to Credits at 1 s purges it before it can act.
    driver->advance(0.5);
    request({{"scene", "Gallery"}});
    ASSERT_TRUE(untilIdle(5));
    // The game may be idle before Gallery's 1.5 s is reached, so the test waits past that time
    // before it concludes that the second request is gone.
    driver->advance(2);
    EXPECT_EQ(sceneName(), "Credits");

    // A request made while the folders load: its own fade ends after the scene exists, so it is
    // carried out.
    request({{"scene", "Menu"}});
    // isChangingScene() turns true after the fade, when loading begins, so the request below lands
    // inside the load and not inside the fade.
    ASSERT_TRUE(driver->stepUntil([&] { return root().isChangingScene(); }, 2));
    root().dispatchEventWith("requestScene", false, {{"scene", "Options"}});
    EXPECT_EQ(root().droppedRequests(), 0);
    ASSERT_TRUE(driver->stepUntil([&] { return sceneName() == "Menu"; }, 2));
    ASSERT_TRUE(driver->stepUntil([&] { return sceneName() == "Options"; }, 2));
    ASSERT_TRUE(untilIdle(5));
}

// The counterpart of the request made during a load in the test above. That one had a 1 s fade
// which outlasted the load; Back without a scene switches with no fade, so the second press meets
// the load still running and is counted in droppedRequests().
TEST_F(BootTest, ADirectSwitchDuringALoadIsDropped) {
    bootToMenu();
    request({{"scene", "Nowhere"}});  // leaves no scene
    driver->advance(1.1);
    ASSERT_EQ(root().activeScene(), nullptr);
    driver->key(Root::KEY_BACK);  // the switch to the Menu starts at once and loads its folders
    ASSERT_TRUE(root().isChangingScene());
    driver->key(Root::KEY_BACK);  // still no scene, still loading: dropped
    EXPECT_EQ(root().droppedRequests(), 1);
    ASSERT_TRUE(driver->stepUntil([&] { return sceneName() == "Menu"; }, 1));
}

TEST_F(BootTest, DelayedCallsOfTheOldSceneNeverRun) {
    bootToMenu();
    bool ran = false;
    // 1.2 s lies past the 1 s fade, so the call would fall due in the new scene if the switch left
    // it on the juggler. The later advance(1) goes beyond that time, so an unfired call is a
    // removed one and not a pending one.
    eng::tween::juggler().delayedCall(1.2, [&] { ran = true; });
    request({{"scene", "Options"}});
    ASSERT_TRUE(untilIdle(5));
    driver->advance(1);
    EXPECT_FALSE(ran);
}

TEST_F(BootTest, BackAndEscapeRouting) {
    bootToMenu();
    auto* menu = dynamic_cast<Menu*>(root().activeScene());
    ASSERT_NE(menu, nullptr);
    driver->key(Root::KEY_BACK);
    EXPECT_TRUE(menu->exitConfirmationShown());
    driver->key(Root::KEY_ESCAPE);
    EXPECT_FALSE(menu->exitConfirmationShown());

    // Yes in the exit question closes the game: the loop ends, audio is muted, drawing stops.
    auto recorded = std::make_shared<RecordingAudio>();
    // The recorder replaces the audio backend at this point, so its music and sounds fields tell
    // what closing the game did and nothing of the start-up.
    AudioControl::install(recorded);
    driver->key(Root::KEY_BACK);
    driver->tap("exitQuestion/yes");
    EXPECT_TRUE(driver->app().quitRequested());
    EXPECT_EQ(recorded->music, true);
    EXPECT_EQ(recorded->sounds, true);
    EXPECT_FALSE(driver->app().active());
    driver->activate();
    driver->key(Root::KEY_BACK);

    for (const char* scene : {"Options", "Credits", "Gallery"}) {
        request({{"scene", scene}});
        ASSERT_TRUE(untilIdle(5));
        ASSERT_EQ(sceneName(), scene);
        const double t0 = eng::core::runtime().nowMs();
        driver->key(scene[0] == 'G' ? Root::KEY_ESCAPE : Root::KEY_BACK);
        EXPECT_NE(root().fadeQuad()->parent(), nullptr) << scene << ": the 1 s fade to black";
        ASSERT_TRUE(driver->stepUntil([&] { return sceneName() == "Menu"; }, 2));
        // A lower bound, 10 ms under the 1 s fade: the return must not be immediate, and loading
        // the Menu may add to it.
        EXPECT_GE(eng::core::runtime().nowMs() - t0, 990);
        ASSERT_TRUE(untilIdle(5));
    }
}

TEST_F(BootTest, DebugDigitsInADebuggingRuntime) {
    bootToMenu();
    driver->key('0');  // not a debugging runtime: ignored
    driver->advance(0.6);
    EXPECT_EQ(sceneName(), "Menu");
    Util::runtime().isDebugger = true;
    driver->key('0');
    // Just under the 500 ms wait. With the 0.2 s limit below, the scene has to appear between 0.45
    // and 0.65 s after the key.
    driver->advance(0.45);
    EXPECT_EQ(sceneName(), "Menu") << "the input waits 500 ms for more digits";
    ASSERT_TRUE(driver->stepUntil([&] { return sceneName() == "Gallery"; }, 0.2));
    EXPECT_EQ(root().fadeQuad()->parent(), nullptr) << "at once, without the fade";
}

TEST_F(BootTest, AnInvalidSceneLeavesNoSceneAndBackOnDesktopGoesHome) {
    bootToMenu();
    request({{"scene", "Nowhere"}});
    driver->advance(1.1);
    EXPECT_EQ(root().activeScene(), nullptr);
    // A switch that finds no scene still has to clear this flag; left set, it would make the Back
    // below a dropped switch.
    EXPECT_FALSE(root().isChangingScene());
    EXPECT_TRUE(logged("Invalid scene: Nowhere"));
    driver->key(Root::KEY_BACK);  // at once, no fade
    EXPECT_TRUE(root().isChangingScene());
    ASSERT_TRUE(driver->stepUntil([&] { return sceneName() == "Menu"; }, 1));
}

TEST_F(BootTest, SceneFolders) {
    struct Case {
        std::string scene, level;
        std::vector<std::string> install, storage;
    };
    // foldersFor() returns templates: {0} stays in the text, and 1 in its place gives names like
    // the 1x folders of the install tree. The captures storage folder goes with level8 and
    // Gallery. Options lists nothing, so its switch has no folders to wait for.
    const Case cases[] = {
        {"Level",
         "level8",
         {"assets/sceneLevel/level8/{0}x", "assets/sceneLevel/level8/skeletonData"},
         {"captures"}},
        {"Level", "level7", {"assets/sceneLevel/level7/{0}x", "assets/sceneLevel/level7/skeletonData"}, {}},
        {"Menu", "", {"assets/sceneMenu/{0}x", "assets/sceneMenu/skeletonData"}, {}},
        {"Gallery", "", {"assets/sceneGallery/{0}x", "assets/sceneGallery/skeletonData"}, {"captures"}},
        {"Credits", "", {"assets/sceneCredits/{0}x", "assets/sceneCredits/skeletonData"}, {}},
        {"Options", "", {}, {}},
    };
    for (const Case& c : cases) {
        const Root::SceneFolders f = Root::foldersFor(c.scene, c.level);
        EXPECT_EQ(f.install, c.install) << c.scene << c.level;
        EXPECT_EQ(f.storage, c.storage) << c.scene << c.level;
    }
}

TEST_F(BootTest, GraphicQualityRestartRebuildsWithoutTheSplash) {
    bootToMenu();
    EXPECT_EQ(rawSave("systemData.json"), "{\"graphicQuality\":[1,2]}");
    // Progress made before the restart is looked up again at the end: rebuilding the root must not
    // cost the player a completed level.
    ObjectiveManager::getInstance().onLevelComplete("level1");
    // A weak pointer watches the old root without keeping it alive; a shared one would itself
    // prevent the release that is checked below.
    std::weak_ptr<eng::display::DisplayObject> before = main->root()->sharedFromThis();
    NativeEvent change(NativeEvent::CHANGE_QUALITY, false, {{"scales", {1}}});
    // The change is carried out inside dispatchEvent(), so the old root has to be gone by the next
    // line, without a step of the driver.
    nativeStage().dispatchEvent(change);
    EXPECT_TRUE(before.expired()) << "the old root is disposed and released";
    // Compared as parsed JSON because this save is indented, unlike the compact first one, which
    // is matched as exact text; the next line checks the four-space indent by itself.
    EXPECT_EQ(nlohmann::json::parse(rawSave("systemData.json")), (nlohmann::json{{"graphicQuality", {1}}}));
    EXPECT_NE(rawSave("systemData.json").find("\n    "), std::string::npos);
    // The limit of 1 s is too short for the 3.2 s splash, so a start within it proves that the
    // splash was skipped.
    ASSERT_TRUE(driver->stepUntil([&] { return main->rootStarted(); }, 1)) << "no splash this time";
    EXPECT_EQ(main->publisherLogo(), nullptr);
    ASSERT_TRUE(untilIdle());
    EXPECT_EQ(sceneName(), "Menu");
    EXPECT_EQ(ScreenSetup::assetScale, 1);
    EXPECT_TRUE(ObjectiveManager::getInstance().isLevelCompleted("level1"));
}

TEST_F(BootTest, PauseAndResumeAudioWithTheApp) {
    struct Case {
        bool soundMuted, musicMuted, resumes;
    };
    // Both banks muted resumes too: the paused sounds come back silent, so unmuting brings them back.
    const Case cases[] = {{false, true, true}, {true, false, true}, {true, true, true}};
    for (const Case& c : cases) {
        main.reset();
        driver.reset();
        auto recording = std::make_shared<RecordingAudio>();
        recording->soundSays = c.soundMuted;
        recording->musicSays = c.musicMuted;
        audio = recording;
        boot();
        driver->activate();  // before any deactivation: nothing to resume
        EXPECT_EQ(recording->resumed, 0);
        driver->deactivate();
        driver->activate();
        EXPECT_EQ(recording->paused, 1);
        EXPECT_EQ(recording->resumed, c.resumes ? 1 : 0);
    }
}

// Seven reports leave five events. Plain exceptions count as id 0, so the second repeats the first
// and is left out; id 7 passes once; both error events pass, having no such filter; the int comes
// last. Hence the severities 5, 5, 4, 4, 3.
TEST_F(BootTest, UncaughtErrorsAreReportedOncePerId) {
    boot();
    auto report = [&](auto error) { main->uncaughtError(std::make_exception_ptr(error), "timer"); };
    report(std::runtime_error("first"));
    report(std::logic_error("second, also id 0"));
    report(IdentifiedError(7, "seven"));
    report(IdentifiedError(7, "seven again"));
    report(ErrorEvent("an error event"));
    report(ErrorEvent("an error event"));
    report(42);
    const auto errors = analytics("error");
    ASSERT_EQ(errors.size(), 5u);
    EXPECT_EQ(errors[0]["severity"], 5);
    EXPECT_NE(errors[0]["message"].get<std::string>().find("first"), std::string::npos);
    EXPECT_EQ(errors[1]["severity"], 5);
    EXPECT_NE(errors[1]["message"].get<std::string>().find("seven"), std::string::npos);
    EXPECT_EQ(errors[2]["severity"], 4);
    EXPECT_EQ(errors[3]["severity"], 4);
    EXPECT_EQ(errors[4]["severity"], 3);
}

TEST_F(BootTest, StartUpServicesAndFiles) {
    boot();
    const auto sessions = analytics("session");
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0]["build"], "1.4.0");
    EXPECT_TRUE(eng::services::Attribution::instance().started());
    ASSERT_TRUE(untilStarted());
    EXPECT_EQ(readSave()["allObjectives"].size(), 110u);
}

namespace {

void writeBytes(const fs::path& file, const std::string& bytes) {
    std::string error;
    ASSERT_TRUE(eng::core::writeFileAtomic(file, bytes, &error)) << error;
}
// Cut in half, as an interrupted copy leaves it.
void cut(const fs::path& file) {
    const std::string bytes = eng::core::readFile(file).value();
    writeBytes(file, bytes.substr(0, bytes.size() / 2));
}
// 64 bytes in the middle turned over, as a bad disk gives them back.
void garble(const fs::path& file) {
    std::string bytes = eng::core::readFile(file).value();
    // Covers 64 bytes from the middle; the second bound stops at the end of files under 128 bytes,
    // for instance bytes 50 to 99 of 100. The length stays the same, so the damage has to be
    // noticed in the content.
    for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 64 && i < bytes.size(); ++i)
        bytes[i] = ~bytes[i];
    writeBytes(file, bytes);
}
void replaceIn(const fs::path& file, const std::string& from, const std::string& to) {
    std::string bytes = eng::core::readFile(file).value();
    // Replaces the first match alone. Without a match the file would stay whole and the case would
    // test nothing, hence the assertion.
    const size_t at = bytes.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    writeBytes(file, bytes.replace(at, from.size(), to));
}

// A copy of the install tree at `tree`: the folders (below assets/) named here are copied, to be damaged;
// the rest is shared through links.
void copyTree(const fs::path& tree, const std::vector<std::string>& copied) {
    // remove_all deletes symbolic links and not what they point to, so clearing an earlier tree
    // leaves the real install folder alone.
    fs::remove_all(tree);
    std::function<void(const fs::path&, const fs::path&)> mirror = [&](const fs::path& from,
                                                                       const fs::path& to) {
        fs::create_directories(to);
        for (const auto& e : fs::directory_iterator(from)) {
            const std::string rel =
                fs::relative(e.path(), fs::path(KEST_INSTALL_DIR) / "assets").generic_string();
            const bool copy = std::find(copied.begin(), copied.end(), rel) != copied.end();
            // True for a parent of a copied folder: with sceneLevel/level1 asked for, sceneLevel
            // becomes a real directory whose other entries are linked. The added slash makes whole
            // folder names match, so sceneLevel/level would not pass as a parent of level1.
            const bool inside = std::any_of(copied.begin(), copied.end(),
                                            [&](const std::string& c) { return c.rfind(rel + "/", 0) == 0; });
            if (copy)
                fs::copy(e.path(), to / e.path().filename(), fs::copy_options::recursive);
            else if (inside)
                mirror(e.path(), to / e.path().filename());
            else
                fs::create_symlink(e.path(), to / e.path().filename());
        }
    };
    mirror(fs::path(KEST_INSTALL_DIR) / "assets", tree / "assets");
}

}  // namespace

TEST_F(BootTest, BrokenPrimaryOrMenuFilesStopTheStartNamingTheFile) {
    // A copy of the install tree with one file the start needs taken away or damaged.
    struct Case {
        const char* what;
        std::function<void(const fs::path& tree)> damage;
        const char* named;
    };
    const fs::path menu = "assets/sceneMenu/skeletonData";
    const Case cases[] = {
        {"no locale folder", [](const fs::path& t) { fs::remove_all(t / "assets/locale"); },
         "missing folder: "},
        {"no dialogue trees", [](const fs::path& t) { fs::remove(t / "assets/data/trees.json"); },
         "assets/data/trees.json"},
        {"a corrupt atlas page",
         [](const fs::path& t) { writeBytes(t / "assets/scenePrimary/1x/primary.png", "\x89PNG broken"); },
         "assets/scenePrimary/1x/primary.png"},
        {"no primary frame list",
         [](const fs::path& t) { fs::remove(t / "assets/scenePrimary/1x/primary.xml"); },
         "tree/assets/scenePrimary/1x/primary.xml"},
        {"no particle preset", [](const fs::path& t) { fs::remove(t / "assets/data/particle_dust.pex"); },
         "assets/data/particle_dust.pex"},
        {"a particle preset of another kind",
         [](const fs::path& t) { writeBytes(t / "assets/data/particle_star.pex", "<emitter/>"); },
         "damaged file: "},
        {"no Menu skeleton", [&](const fs::path& t) { fs::remove(t / menu / "db_menu_ske.json"); },
         "missing file: "},
        {"a Menu frame list cut in half", [&](const fs::path& t) { cut(t / menu / "db_menu_tex.json"); },
         "assets/sceneMenu/skeletonData/db_menu_tex.json: invalid JSON"},
        {"a garbled Menu skeleton page", [&](const fs::path& t) { garble(t / menu / "db_menu_tex.png"); },
         "assets/sceneMenu/skeletonData/db_menu_tex.png"},
        {"a Menu skeleton that reads as JSON but is none",
         [&](const fs::path& t) { replaceIn(t / menu / "db_menu_ske.json", "\"armature\"", "\"armaturx\""); },
         "damaged file: "},
        {"no Menu frame list", [](const fs::path& t) { fs::remove(t / "assets/sceneMenu/1x/menu.xml"); },
         "assets/sceneMenu/1x/menu.xml"},
    };
    const fs::path tree = CoreTest::root / "tree";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every folder that a case damages must be in this list. One left out is a link, and a
        // write below it would change the real install files.
        copyTree(tree, {"data", "locale", "scenePrimary", "sceneMenu"});
        c.damage(tree);
        installFolder = tree;
        // Emptied so that the single message counted below belongs to this case.
        fatalMessages.clear();
        boot();
        driver->stepUntil([&] { return !fatalMessages.empty(); }, 10);
        ASSERT_EQ(fatalMessages.size(), 1u);
        EXPECT_NE(fatalMessages[0].find(c.named), std::string::npos) << fatalMessages[0];
        EXPECT_NE(fatalMessages[0].find("The game cannot start"), std::string::npos);
        EXPECT_TRUE(logged("ERROR ::: The game cannot start"));
        driver->step(120);  // and no Menu ever shows without its files
        EXPECT_EQ(sceneName(), "");
        // The game is released before the next round deletes and rebuilds the tree it runs from.
        main.reset();
        driver.reset();
    }
}

TEST_F(BootTest, AChapterWithDamagedFilesSendsThePlayerHomeWithAWord) {
    const fs::path tree = CoreTest::root / "tree";
    copyTree(tree, {"sceneLevel/level1", "levelJsons"});
    installFolder = tree;
    bootToMenu();
    const fs::path level1 = tree / "assets/sceneLevel/level1";
    struct Case {
        const char* what;
        std::function<void()> damage;
        const char* logged;
    };
    const Case cases[] = {
        {"a room atlas without its frame list", [&] { fs::remove(level1 / "1x/level1_room2.xml"); },
         "level1_room2.xml"},
        {"a room skeleton cut in half", [&] { cut(level1 / "skeletonData/level1_room3_ske.json"); },
         "assets/sceneLevel/level1/skeletonData/level1_room3_ske.json: invalid JSON"},
        {"a layout missing", [&] { fs::remove(tree / "assets/levelJsons/level1_room4.json"); },
         "levelJsons/level1_room4.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Building the tree anew undoes the damage of the case before, so one fault at a time is
        // under test.
        copyTree(tree, {"sceneLevel/level1", "levelJsons"});
        c.damage();
        logs.clear();
        request({{"scene", "Level"}, {"levelName", "level1"}});
        // The Menu is already the scene when the request is made, so its name alone would end the
        // wait at once; menuInfo is what marks the return from the failed chapter.
        ASSERT_TRUE(driver->stepUntil([&] { return sceneName() == "Menu" && driver->find("menuInfo"); }, 10));
        EXPECT_TRUE(logged(std::string("LEVEL ::: level1 cannot be played: ")));
        EXPECT_TRUE(logged(c.logged));
        ASSERT_TRUE(untilIdle());
        // The message has to stay up until the player answers it. Tapping ok afterwards leaves the
        // next round to wait for a message of its own.
        driver->advance(2);
        EXPECT_TRUE(driver->isShown(driver->get("menuInfo")));
        driver->tap("menuInfo/ok");
    }
}
