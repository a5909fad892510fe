// The screens outside the chapters on the booted game: the options screen (layout, toggles, languages,
// quality, sign-in, new game, links), the photo wall's layout, the gallery's start and share, and the
// credits roll (rise, hold, ending, right-to-left rows).
#include <filesystem>
#include <sstream>

#include "engine/text/text.hpp"
#include "game/extensions/GameServicesExtension.hpp"
#include "game/extensions/ShareExtension.hpp"
#include "game/lang/LanguageLoader.hpp"
#include "game/lang/TextManager.hpp"
#include "game/levels/etc/popup/PopupAbstract.hpp"
#include "game/levels/etc/popup/TextButton.hpp"
#include "game/levels/room/GameServicesManager.hpp"
#include "game/levels/room/ObjectiveManager.hpp"
#include "game/managers/ReviewManager.hpp"
#include "game/obj/menu/CreditsItem.hpp"
#include "game/obj/menu/FrameWall.hpp"
#include "game/scenes/Credits.hpp"
#include "game/scenes/Gallery.hpp"
#include "game/scenes/Options.hpp"
#include "game/sound/SoundModerator.hpp"
#include "game/texts/TextBox.hpp"
#include "game/utils/Save.hpp"
#include "test_core_boot.hpp"
#include "test_services_fixture.hpp"
#include "tests/support/scripted_share.hpp"

using namespace testcore;
namespace fs = std::filesystem;
using eng::core::Rect;

namespace {

// Fixture for these screens. It adds a scripted share service to the booted game, and helpers that
// reach a scene through a real scene request and press things by their position on the stage.
class ScreensTest : public BootTest {
  protected:
    void SetUp() override {
        BootTest::SetUp();
        share = std::make_shared<kest_test::ScriptedShare>();
        game::ShareExtension::use(share);
    }
    // The share service, the links and the URL hook are reached through statics and would carry
    // over into the next test, so they are cleared before the base class takes the game down.
    void TearDown() override {
        game::ShareExtension::use(nullptr);
        game::Options::links() = {};
        game::ReviewManager::host().openUrl = nullptr;
        BootTest::TearDown();
    }
    template <class S>
    S& show(const char* scene, const std::string& market = "") {
        // The market counts only when this call does the booting. With a game already running the
        // argument is ignored, so a test that needs another market must drop main first or boot by
        // itself.
        if (!main) bootToMenu(market);
        request({{"scene", scene}});
        EXPECT_TRUE(untilIdle());
        auto* s = dynamic_cast<S*>(root().activeScene());
        // A reference cannot be null, so a wrong scene ends the test here with an exception
        // instead of a crash at the first use.
        if (!s) throw std::runtime_error(std::string(scene) + " is not shown");
        return *s;
    }
    // Presses the centre of the object through the driver, so whatever lies on top at that point
    // gets the touch, as it would for a player.
    void tap(const eng::display::DisplayObject& o) {
        const auto p = driver->centreOf(o);
        driver->tap(p.x, p.y);
    }
    std::string label(game::Options& o, const char* name) { return o.button(name).label()->text(); }
    std::string text(const std::string& key) { return game::TextManager::getString(key); }
    bool onStage(const eng::display::DisplayObject& o) { return o.stage() != nullptr; }
    // Stores a 4x4 grey PNG under the chapter's capture name, such as captures/level3_capture.png.
    // It writes the file only and adds no texture. A failed ASSERT leaves this helper, not the
    // calling test.
    void writePhoto(int chapter) {
        ASSERT_TRUE(game::Save::saveFile(eng::image::encodePng(eng::image::Bitmap(4, 4, 0xFF808080)),
                                         "captures/level" + std::to_string(chapter) + "_capture.png"));
    }

    // Boots to the Menu as on Android, with the local game service.
    game::LocalGameServices& bootToMenuOnAndroid(game::LocalGameServicesScript script = {}) {
        // Platform and service are set in the hook that the boot runs, so the hook has to be
        // assigned before bootToMenu. The script is captured by value and does not depend on this
        // call's argument.
        beforeStart = [script] {
            testservices::setPlatform(game::Util::PLATFORM_ANDROID);
            game::GameServicesManager::instance().setExtension(
                std::make_shared<game::LocalGameServices>(game::Save::pathOf("gameServices"), script));
        };
        bootToMenu();
        return *game::GameServicesManager::instance().localServices();
    }

    std::shared_ptr<kest_test::ScriptedShare> share;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Options

TEST_F(ScreensTest, OptionsLaysOutItsColumnAndFooter) {
    game::Options& o = show<game::Options>("Options");
    const char* names[] = {"music",   "sound",  "credits", "language",
                           "quality", "signIn", "newGame", "feedback"};
    // The column starts at 117 and steps by 57, a button height of 45 and a gap of 12, so the
    // eighth button stands at 117 + 7 * 57 = 516.
    double y = 117;
    for (const char* n : names) {
        // Centred pivots: the position is the face's centre.
        const game::TextButton& b = o.button(n);
        EXPECT_EQ(b.x(), 240) << n;
        EXPECT_EQ(b.y(), y) << n;
        EXPECT_EQ(b.body().width(), 240) << n;
        EXPECT_EQ(b.pivotY(), b.body().height() / 2) << n;
        y += 57;
    }
    EXPECT_EQ(label(o, "music"), text("music") + ": " + text("turned_on"));
    EXPECT_EQ(label(o, "signIn"), text("sign_in"));
    for (const auto& [name, x] : {std::pair{"facebook", 170.0}, {"twitter", 240.0}, {"web", 310.0}}) {
        // The bounds are taken in the screen's own coordinates, and their middle is compared, so
        // the check holds whatever pivot the icons use.
        const auto b = driver->find(name)->getBounds(&o);
        EXPECT_EQ(b.x + b.width / 2, x) << name;
        EXPECT_EQ(b.y + b.height / 2, 708) << name;
    }
    EXPECT_FALSE(onStage(o.languageMenu()));
}

TEST_F(ScreensTest, OptionsTogglesMuteAndSave) {
    game::Options& o = show<game::Options>("Options");
    auto* sound = game::SoundModerator::getInstance();
    struct Case {
        const char* button;
        const char* key;
        std::function<bool()> muted;
    } cases[] = {{"music", "muteMusic", [&] { return sound->isMusicMuted(); }},
                 {"sound", "muteSounds", [&] { return sound->isSoundMuted(); }}};
    for (const Case& c : cases) {
        // The first tap mutes and the second unmutes. Sound state, save file and label are
        // compared after each tap, so a toggle that forgets to save fails at once.
        for (const bool expected : {true, false}) {
            tap(o.button(c.button));
            EXPECT_EQ(c.muted(), expected) << c.button;
            EXPECT_EQ(readSave()[c.key], expected) << c.button;
            EXPECT_EQ(label(o, c.button),
                      text(c.button) + ": " + text(expected ? "turned_off" : "turned_on"));
        }
    }
}

TEST_F(ScreensTest, AnyLanguagePickRebuildsTheScreen) {
    game::Options& o = show<game::Options>("Options");
    for (const char* code : {"es", "es", "en"}) {  // a new language, the one on show, and back
        // The count is what shows that picking the language already on show still rebuilds, since
        // name and labels would look the same either way.
        const int builds = o.builds();
        // The button is looked up again on each pass, because the previous pick rebuilt the
        // screen.
        tap(o.button("language"));
        ASSERT_TRUE(onStage(o.languageMenu())) << code;
        tap(*driver->find(code));
        EXPECT_EQ(o.builds(), builds + 1) << code;
        EXPECT_EQ(game::LanguageLoader::current().name(), code);
        EXPECT_FALSE(onStage(o.languageMenu())) << code << ": the overlay closes with the rebuild";
        EXPECT_EQ(readSave()["defaultLanguage"], code);
        EXPECT_EQ(label(o, "credits"), text("cr_credits")) << code;
    }
}

TEST_F(ScreensTest, LanguageButtonsAreCentredForEveryMarket) {
    for (const auto& [market, count] : {std::pair{"", 6}, {"cafebazaar", 7}}) {
        // Booting here fixes the market; the show call below then finds a running game and only
        // changes the scene.
        bootToMenu(market);
        game::Options& o = show<game::Options>("Options");
        tap(o.button("language"));
        const auto& menu = o.languageMenu();
        ASSERT_EQ(menu.numChildren(), count + 1) << market;  // the dim and the buttons
        // Child 0 is the dim, so the buttons start at child 1. The first one's height sets the
        // step for the whole list.
        const double h = static_cast<game::TextButton*>(menu.getChildAt(1).get())->body().height();
        // Positions are counted from 384, half of the design height of 768. With six buttons the
        // first is three steps above it and the last two below; with seven it is 3.5 above and 2.5
        // below.
        for (int i = 0; i < count; ++i)
            EXPECT_NEAR(menu.getChildAt(i + 1)->y(), 384 + (h + 10) * (i - count / 2.0), 1e-9)
                << market << " " << i;
        // Dropping game and driver lets the next pass boot afresh with the other market.
        main.reset();
        driver.reset();
    }
}

TEST_F(ScreensTest, QualityRebuildsTheGameAtTheNewScales) {
    for (const auto& [button, scales] :
         {std::pair{"1", std::vector<int>{1}}, {"2", std::vector<int>{1, 2}}}) {
        // Fetched anew on each pass, because the choice at the end of the last one rebuilt the
        // game and with it the screens.
        game::Options& o = show<game::Options>("Options");
        tap(o.button("quality"));
        tap(*driver->find(button));
        // Waits for the root to have started as well as for the Menu, since the rebuilt game has
        // to come up again before its scales can be read.
        ASSERT_TRUE(driver->stepUntil([&] { return main->rootStarted() && sceneName() == "Menu"; }, 10));
        ASSERT_TRUE(untilIdle());
        EXPECT_EQ(main->graphicQuality(), scales);
        EXPECT_EQ(readSave("systemData.json")["graphicQuality"], nlohmann::json(scales));
        EXPECT_FALSE(main->publisherLogo()) << "no splash the second time";
    }
}

TEST_F(ScreensTest, NewGameClearsProgressAndChapterPhotosOnly) {
    // As on Android, with a cloud copy known.
    game::LocalGameServices& local = bootToMenuOnAndroid();
    game::GameServicesManager::instance().authenticate();
    // Gives the local service time to answer the sign-in before a saved game is put into it.
    driver->advance(0.5);
    // The same old progress is placed in the service and in the shared record of the cloud copy,
    // so that the reset has something to overwrite.
    local.putSavedGame("saveData", "old progress");
    game::Shared::cloudSavedGame() =
        std::make_shared<game::SavedGame>(game::SavedGame{"saveData", "old progress", ""});

    auto& progress = game::ObjectiveManager::getInstance();
    progress.onRoomComplete("level1_room1");
    progress.onLevelComplete("level1");
    // Eleven photos are written, one more than the ten chapters on the wall. The eleventh shows
    // that the reset does not simply empty the folder.
    for (int n = 1; n <= 11; ++n) writePhoto(n);
    auto* sound = game::SoundModerator::getInstance();
    sound->muteAllMusics(true);

    game::Options& o = show<game::Options>("Options");
    tap(o.button("newGame"));
    ASSERT_NE(o.resetPopup(), nullptr);
    tap(*o.resetPopup()->noButton());  // no: nothing happens
    EXPECT_EQ(progress.completedLevels().size(), 1u);
    // The popup has to be opened again, as the first one was answered with no. It is asked for
    // anew through resetPopup.
    tap(o.button("newGame"));
    tap(*o.resetPopup()->yesButton());
    ASSERT_TRUE(untilIdle());
    EXPECT_EQ(sceneName(), "Menu");
    EXPECT_TRUE(progress.completedLevels().empty());
    EXPECT_TRUE(progress.completedRooms().empty());
    const nlohmann::json saved = readSave();
    EXPECT_TRUE(saved["completedRooms"].empty());
    // The new save lacks the mute entry altogether, while the sound object still holds the value
    // set before the reset.
    EXPECT_FALSE(saved.contains("muteMusic"));
    EXPECT_TRUE(sound->isMusicMuted()) << "the running game keeps its mutes";
    // The upload needs time too. After it, the service must hold exactly the text of the local
    // save, so the old progress cannot come back from the cloud.
    driver->advance(0.5);
    EXPECT_EQ(local.savedGameData("saveData"), rawSave());
    // Chapters 1 to 10 must have lost their photo, and only number 11 may still be there.
    for (int n = 1; n <= 11; ++n)
        EXPECT_EQ(game::Save::isFileSaved("captures/level" + std::to_string(n) + "_capture.png"), n == 11)
            << n;
}

TEST_F(ScreensTest, SignInTwiceEndsWithTheNewStateAndNoListeners) {
    bootToMenuOnAndroid({.delayMs = 200});
    // Half a second is longer than the service's delay of 200 ms, so a sign-in begun during the
    // boot would have finished. The player must still be signed out for the taps to mean sign in.
    driver->advance(0.5);
    auto& services = game::GameServicesManager::instance();
    ASSERT_FALSE(services.isUserAuthenticated());
    game::Options& o = show<game::Options>("Options");
    // Reads the picture from the current button on each call, so the same lambda serves before and
    // after each change of state.
    auto face = [&] { return o.button("signIn").upState(); };
    auto primary = [&](const char* name) { return game::Shared::assetsPrimary->getTexture(name); };
    // On Android the button is the service's own picture, 240 wide and as tall as its proportions give.
    EXPECT_EQ(face(), primary("google_sign_in0000"));
    EXPECT_EQ(o.button("signIn").label(), nullptr);
    EXPECT_EQ(o.button("signIn").body().height(), 50);
    // Here 345 is the centre of the quality button. The sum is 464, against 459 in a column where
    // all buttons are 45 high, because the picture is 50 high.
    EXPECT_EQ(o.button("newGame").y(), 345 + 50 + 12 + 45 + 12);  // each step adds the button's height + 12
    tap(o.button("signIn"));
    // The second tap comes without waiting for the delayed answer to the first. It must neither
    // turn the sign-in into a sign-out nor leave a second set of listeners behind.
    tap(o.button("signIn"));
    driver->advance(1);
    EXPECT_TRUE(services.isUserAuthenticated());
    EXPECT_EQ(face(), primary("google_sign_out0000"));
    // A listener left on the shared manager would still fire on a later sign-in, after this screen
    // is gone, so both outcomes have to be unhooked, not just the one that happened.
    EXPECT_FALSE(services.hasEventListener("signInSuccess"));
    EXPECT_FALSE(services.hasEventListener("signInFailure"));
    // Now signed in, the same button signs out and its picture goes back.
    tap(o.button("signIn"));
    driver->advance(1);
    EXPECT_EQ(face(), primary("google_sign_in0000"));
    EXPECT_FALSE(services.hasEventListener("signOutSuccess"));
}

TEST_F(ScreensTest, LinksOpenTheirSettingOrSayNoneIsSet) {
    std::vector<std::string> opened;
    // Records addresses instead of opening them. The lambda refers to a local vector, so it must
    // not outlive the test; TearDown removes it.
    game::ReviewManager::host().openUrl = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    game::Options& o = show<game::Options>("Options");
    tap(*driver->find("web"));
    tap(o.button("feedback"));
    // Without an address nothing may reach the hook. The log line names the link, which tells the
    // two cases apart.
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(logged("OPTIONS ::: no address is set for web"));
    EXPECT_TRUE(logged("OPTIONS ::: no address is set for feedback"));
    // The links are set while the screen is already up, so this also shows that an address is read
    // at the tap and not when the screen is built. The mail link gets a subject with its space
    // written as %20.
    game::Options::links() = {.supportMail = "help@example.test", .web = "https://example.test"};
    tap(*driver->find("web"));
    tap(o.button("feedback"));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.test",
                                                "mailto:help@example.test?subject=Contact%20Velloran"}));
}

// ---------------------------------------------------------------------------------------------------------
// The photo wall

TEST_F(ScreensTest, WallLayoutRules) {
    bootToMenu();
    // Here doubled is a frame index, one less than the chapter number, and -1 means no doubled
    // frame. With chapter 10 as the only photo, the doubled frame is therefore index 9.
    struct Case {
        const char* what;
        std::vector<int> photos;
        Rect area;
        int doubled;
        bool allPlaced;
    } cases[] = {
        {"no photos", {}, {40, 30, 400, 580}, -1, true},
        {"only chapter 10", {10}, {40, 30, 400, 580}, 9, true},
        {"an area too small", {}, {0, 0, 120, 120}, -1, false},
    };
    for (const Case& c : cases) {
        // The cases share one save folder, so photos of the case before are removed first.
        fs::remove_all(game::Save::pathOf("captures"));
        for (int n : c.photos) {
            writePhoto(n);
            // Each photo needs its file and a texture of the same name. At 320x512 the longer side
            // shrinks to 100, so the picture measures 62.5x100 before any doubling.
            game::Shared::assetsScene->addTexture(
                "level" + std::to_string(n) + "_capture",
                eng::render::Texture::fromBitmap(eng::image::Bitmap(320, 512)));
        }
        // The warning is searched for in the log below, so lines from earlier cases must not be
        // there.
        logs.clear();
        game::FrameWall wall(c.area);
        int completes = 0;
        // Counts the announcement, which comes some time after addFrames returns; the end of the
        // loop checks when.
        wall.addEventListener("complete", [&](eng::core::Event&) { ++completes; });
        wall.addFrames();
        ASSERT_EQ(wall.frames().size(), 10u) << c.what;
        EXPECT_EQ(wall.doubledIndex(), c.doubled) << c.what;
        EXPECT_EQ(wall.frames()[0]->x(), c.area.x) << c.what;
        EXPECT_EQ(wall.frames()[0]->y(), c.area.y) << c.what;
        std::vector<Rect> placed;
        bool someUnplaced = false;
        for (std::size_t i = 0; i < wall.frames().size(); ++i) {
            const auto& f = *wall.frames()[i];
            // The outer quad is measured without the frame's own scale, so a doubled frame has to
            // be multiplied by 2 to get the space it takes up.
            const Rect r{f.x(), f.y(), f.outer().quadWidth() * f.scaleX(),
                         f.outer().quadHeight() * f.scaleY()};
            EXPECT_EQ(f.scaleX(), int(i) == c.doubled ? 2 : 1) << c.what << " " << i;
            // An alpha of 0.5 marks a frame that found no place. It stays at 0,0 and is left out
            // of the area and overlap checks, which it could not pass.
            if (f.alpha() < 1) {
                someUnplaced = true;
                EXPECT_EQ(f.alpha(), 0.5);
                EXPECT_EQ(r.x, 0);
                EXPECT_EQ(r.y, 0);
                continue;
            }
            EXPECT_GE(r.x, c.area.x);
            EXPECT_LE(r.x + r.width, c.area.x + c.area.width) << c.what << " " << i;
            EXPECT_LE(r.y + r.height, c.area.y + c.area.height) << c.what << " " << i;
            // Two frames overlap when they share a stretch on both axes. The comparison is strict,
            // so frames that only touch along an edge are allowed.
            for (const Rect& other : placed)
                EXPECT_FALSE(std::min(r.x + r.width, other.x + other.width) > std::max(r.x, other.x) &&
                             std::min(r.y + r.height, other.y + other.height) > std::max(r.y, other.y))
                    << c.what << ": frame " << i << " overlaps";
            placed.push_back(r);
            // A photo's longer side is 100; a card is 40 to 100 on each side, in steps of 20.
            const double w = f.image().width(), h = f.image().height();
            // Frame i belongs to chapter i + 1. Frames with a photo follow the rule of 100 for the
            // longer side, the rest the rule for cards.
            if (std::find(c.photos.begin(), c.photos.end(), int(i) + 1) != c.photos.end()) {
                EXPECT_EQ(std::max(w, h), 100) << c.what << " " << i;
                continue;
            }
            for (const double side : {w, h})
                EXPECT_TRUE(side == 40 || side == 60 || side == 80 || side == 100) << c.what << " " << side;
        }
        EXPECT_EQ(someUnplaced, !c.allPlaced) << c.what;
        EXPECT_EQ(logged("WARNING ::: not found a place for the frame :("), !c.allPlaced) << c.what;
        // The event has to come between 0.1 and 0.25 s after addFrames, and exactly once. The
        // small area completes as well, although frames are left without a place.
        driver->advance(0.1);
        EXPECT_EQ(completes, 0) << c.what;
        driver->advance(0.15);
        EXPECT_EQ(completes, 1) << c.what;
        wall.destroy();
    }
}

// Placeholder cards are 40 to 100 a side: every chapter title, in every language, keeps its words whole and
// its lines inside its card, in size 12 where that fits.
TEST_F(ScreensTest, CardTitlesKeepTheirWordsWholeInsideTheirCards) {
    bootToMenu();
    for (const char* language : {"en", "ru", "de", "fr", "es", "it"}) {
        SCOPED_TRACE(language);
        game::Shared::language->changeLanguage(language);
        // Card sizes are drawn at random, so three seeds try the titles on different cards.
        // Seeding before the wall is built makes a failure repeatable.
        for (std::uint64_t seed = 1; seed <= 3; ++seed) {
            eng::core::runtime().random().seed(seed);
            auto wall = std::make_shared<game::FrameWall>(Rect{40, 30, 400, 580});
            wall->addFrames();
            for (const auto& frame : wall->frames()) {
                auto* title = dynamic_cast<game::TextBox*>(frame->getChildByName("cardTitle").get());
                ASSERT_NE(title, nullptr);
                SCOPED_TRACE(title->text());
                EXPECT_LE(title->textHeight(), title->boxHeight());
                // The format is taken from the laid-out title, so each word is measured in the
                // size the title really ended up with.
                const auto format = title->layoutBlock().format();
                std::istringstream words(title->text());
                // Each word is laid out alone. If it is wider than the box, the title could only
                // fit by breaking it in the middle.
                for (std::string word; words >> word;)
                    EXPECT_LE(eng::text::layoutText(word, format).textWidth, title->boxWidth()) << word;
            }
            wall->destroy();
        }
    }
    // The language is shared state, so it is set back to English after the last pass.
    game::Shared::language->changeLanguage("en");
}

TEST_F(ScreensTest, TappingTheDoubledFrameHangsTheSameWallAgain) {
    bootToMenu();
    auto wall = std::make_shared<game::FrameWall>(Rect{40, 30, 400, 580});
    // Taps go through the stage, so the wall has to hang in the running scene to be hit.
    root().activeScene()->addChild(wall);
    int completes = 0;
    wall->addEventListener("complete", [&](eng::core::Event&) { ++completes; });
    wall->addFrames();
    // Longer than the wall takes to announce itself, so the count stands at one before the first
    // tap.
    driver->advance(0.3);
    auto positions = [&] {
        std::vector<std::pair<double, double>> p;
        for (const auto& f : wall->frames()) p.emplace_back(f->x(), f->y());
        return p;
    };
    // Make chapter 3 the doubled frame, then tap it again: the same wall comes back.
    tap(*wall->frames()[2]);
    EXPECT_EQ(wall->doubledIndex(), 2);
    EXPECT_EQ(wall->frames()[2]->scaleX(), 2);
    // Read straight after the tap, without advancing, since the new layout is in place at once and
    // only its complete event comes later.
    const auto before = positions();
    driver->advance(0.3);
    EXPECT_EQ(completes, 2);
    tap(*wall->frames()[2]);
    // Compared exactly, not within a tolerance: the same layout has to be applied again, not a
    // similar one drawn anew. It still announces complete, which brings the count to three.
    EXPECT_EQ(positions(), before);
    driver->advance(0.3);
    EXPECT_EQ(completes, 3);
    wall->destroy();
}

// ---------------------------------------------------------------------------------------------------------
// Gallery

TEST_F(ScreensTest, GalleryShowsItsWallAndSharesThePanel) {
    game::Gallery& g = show<game::Gallery>("Gallery");
    ASSERT_NE(g.wall(), nullptr);
    EXPECT_EQ(g.wall()->frames().size(), 10u);
    EXPECT_EQ(g.panel().y(), 150);
    tap(g.shareButton());
    EXPECT_EQ(share->shares, 1);
    EXPECT_EQ(share->lastText, text("share_text") + "\n" + text("share_link"));
    // The panel's own size: its frame area reaches 30 + 580, below the dark quad's 530.
    EXPECT_EQ(share->lastBitmap.width, 480);
    EXPECT_EQ(share->lastBitmap.height, 610);
    // The panel is back at its place after being drawn into the bitmap.
    EXPECT_EQ(g.panel().y(), 150);
    EXPECT_FALSE(g.lettering().visible());
    ASSERT_NE(g.waitText(), nullptr);
    EXPECT_TRUE(onStage(*g.waitText()));
    // Back from the share sheet: the wait text goes.
    eng::core::runtime().setActive(false);
    eng::core::runtime().setActive(true);
    EXPECT_FALSE(onStage(*g.waitText()));
    tap(g.shareButton());
    driver->advance(10.1);  // or after 10 s at the latest
    EXPECT_FALSE(onStage(*g.waitText()));
    EXPECT_EQ(analytics("design").back()["id"], "ShareImage");

    // With sharing unavailable the tap is only logged, and the count stays at the two shares made
    // so far.
    share->available = false;
    tap(g.shareButton());
    EXPECT_TRUE(logged("sharing is not supported"));
    EXPECT_EQ(share->shares, 2);
    // Leaving while the wait text shows takes it away.
    share->available = true;
    tap(g.shareButton());
    // A shared pointer keeps the text alive after the gallery is gone, so its stage can still be
    // asked for. Without it the last check could read a destroyed object.
    auto wait = std::static_pointer_cast<eng::display::DisplayObject>(g.waitText()->shared_from_this());
    request({{"scene", "Menu"}});
    ASSERT_TRUE(untilIdle());
    EXPECT_FALSE(onStage(*wait));
}

// ---------------------------------------------------------------------------------------------------------
// Credits

TEST_F(ScreensTest, CreditsRiseHoldAndEnd) {
    game::Credits& c = show<game::Credits>("Credits");
    // The roll starts at 718 and rises until its bottom edge meets the top of the title. That
    // distance takes 30 s, which gives the speed used in all later checks.
    const double start = 768 - 50, end = c.title().y() - c.roll().height();
    const double speed = (start - end) / 30;  // units a second
    EXPECT_EQ(c.rows().size(), 36u);
    EXPECT_NEAR(c.title().y() + c.title().height(), 235, 1e-9);
    driver->advance(8);
    // The speed is measured over two seconds in the middle of the rise. The copy must stay level
    // with the roll throughout.
    const double y0 = c.roll().y();
    driver->advance(2);
    EXPECT_NEAR(y0 - c.roll().y(), 2 * speed, 1e-6);
    EXPECT_EQ(c.copy().y(), c.roll().y());

    // A touch outside the rows does nothing; one on a row shown in its window holds both columns.
    driver->tap(460, 150);
    EXPECT_FALSE(c.held());
    const game::TextBox* shown = nullptr;
    for (const auto& row : c.rows()) {
        // Finds a row that can really be touched. The hit at the row's centre is followed up
        // through its parents until the row itself turns up; rows outside the window are not hit
        // and are passed over.
        for (auto* o = driver->stage().hitTest(driver->centreOf(*row)); o && !shown; o = o->parent())
            if (o == row.get()) shown = row.get();
        if (shown) break;
    }
    ASSERT_NE(shown, nullptr);
    const auto p = driver->centreOf(*shown);
    const double y1 = c.roll().y();
    // A drag from a point to itself is a press held for 5 s. At full speed the roll would move by
    // five times the speed, yet only about three frames of travel at 60 a second are allowed.
    driver->drag(p.x, p.y, p.x, p.y, 5);
    EXPECT_NEAR(c.roll().y(), y1, 3 * speed / 60) << "still but for the frames around the touch";
    EXPECT_EQ(c.copy().y(), c.roll().y());
    // The rest of the rise, then 5 s of ending to the Menu.
    const double left = (c.roll().y() - end) / speed;
    // Stops just short of the end to show that the logo is not there yet; the next 0.2 s carry the
    // roll past it.
    driver->advance(left - 0.1);
    EXPECT_EQ(c.logo(), nullptr);
    driver->advance(0.2);
    ASSERT_NE(c.logo(), nullptr);
    EXPECT_NEAR(c.roll().y(), end, 1e-6);
    EXPECT_FALSE(c.item().isActive());
    driver->advance(2);
    EXPECT_NEAR(c.logo()->alpha(), 1, 1e-9);
    EXPECT_EQ(sceneName(), "Credits");
    // Since the end of the rise about 0.1 + 2 + 2.9 = 5 s have gone by, so the Credits are still
    // on show at the very edge and the wait below brings the Menu.
    driver->advance(2.9);
    EXPECT_EQ(sceneName(), "Credits");
    ASSERT_TRUE(untilIdle());
    EXPECT_EQ(sceneName(), "Menu");
}

TEST_F(ScreensTest, CreditsRowsRightToLeft) {
    for (const char* code : {"en", "fa"}) {
        // Only the first pass boots. The second keeps the same game and changes the language
        // before the scene is built, since the rows are laid out for the language then in use.
        if (!main) bootToMenu("cafebazaar");
        game::Shared::language->changeLanguage(code);
        game::Credits& c = show<game::Credits>("Credits");
        const bool rtl = std::string(code) == "fa";
        EXPECT_NEAR(c.title().y() + c.title().height(), rtl ? 225 : 235, 1e-9) << code;
        const auto& rows = c.rows();
        // Row 2 lists six names; row 4 is a name row under the heading of row 3.
        const std::string separator = rtl ? "\u060C " : ", ";
        EXPECT_EQ(rows[1]->text(), text("cr_dedication_1") + separator + text("cr_dedication_2") + separator +
                                       text("cr_dedication_3") + separator + text("cr_dedication_4") +
                                       separator + text("cr_dedication_5") + separator +
                                       text("cr_dedication_6"))
            << code;
        // The heading keeps a gap of 10 below the row before it, or none in right-to-left text.
        // There the name row is also pulled up by 20, into the heading's box.
        EXPECT_NEAR(rows[2]->y(), rows[1]->y() + rows[1]->height() + (rtl ? 0 : 10), 1e-9) << code;
        EXPECT_NEAR(rows[3]->y(), rows[2]->y() + rows[2]->height() + (rtl ? -20 : 0), 1e-9) << code;
        // Leaves the Credits so that the next pass gets a newly built scene.
        request({{"scene", "Menu"}});
        ASSERT_TRUE(untilIdle());
    }
}

TEST_F(ScreensTest, TheDoorLeavesAtOnceAndOnlyOnce) {
    game::Credits& c = show<game::Credits>("Credits");
    int requests = 0;
    c.addEventListener("requestScene", [&](eng::core::Event&) { ++requests; });
    driver->advance(1);
    // The point lies 300 units above the item's origin. It is turned into stage coordinates once,
    // so both taps hit the same spot even after the item has closed.
    const auto at = c.item().localToGlobal({0, -300});
    driver->tap(at.x, at.y);
    // Checked without advancing the time, so the request has to go out within the tap itself.
    EXPECT_EQ(requests, 1);
    EXPECT_FALSE(c.item().isActive());
    driver->tap(at.x, at.y);  // closed: its handler is gone
    EXPECT_EQ(requests, 1);
    ASSERT_TRUE(untilIdle());
    EXPECT_EQ(sceneName(), "Menu");
}

TEST_F(ScreensTest, TheDoubledFrameIsDrawnAmongThePhotosTheSameForASeed) {
    bootToMenu();
    for (int n : {3, 5, 7}) writePhoto(n);
    auto doubledWith = [&](std::uint64_t seed) {
        // The generator is shared, so it is seeded right before each wall is built; draws made in
        // between would change the result.
        eng::core::runtime().random().seed(seed);
        game::FrameWall wall(Rect{40, 30, 400, 580});
        wall.addFrames();
        const int index = wall.doubledIndex();
        wall.destroy();
        return index;
    };
    for (const std::uint64_t seed : {1u, 2u, 99u}) {
        const int first = doubledWith(seed);
        // Photos of chapters 3, 5 and 7 belong to frames 2, 4 and 6, and one of these has to be
        // the doubled one.
        EXPECT_TRUE(first == 2 || first == 4 || first == 6) << seed << ": " << first;
        EXPECT_EQ(doubledWith(seed), first) << seed;
    }
}
