// The chapter menu on the booted game: start section, locks, swipes, selection and its texts, continue,
// the rate request, the exit question and the sign-in button.
#include <gtest/gtest.h>

#include "game/core/Root.hpp"
#include "game/lang/TextManager.hpp"
#include "game/levels/etc/popup/PopupAbstract.hpp"
#include "game/levels/etc/popup/TextButton.hpp"
#include "game/levels/room/GameServicesManager.hpp"
#include "game/levels/room/ObjectiveManager.hpp"
#include "game/managers/ReviewManager.hpp"
#include "game/obj/menu/MenuItem.hpp"
#include "game/scenes/Menu.hpp"
#include "game/scenes/MenuSection.hpp"
#include "game/texts/TextBox.hpp"
#include "test_core_boot.hpp"

using namespace game;
using testcore::BootTest;

namespace {

// Drives the chapter menu through taps, drags and keys on a freshly booted game and checks what it
// shows. Each test first calls open, which boots, sets the completed chapters and requests the
// Menu scene, so that the menu is built from that progress. The helpers then act by touch and let
// time pass before the test reads the menu's state. Tests that need several runs drop the
// application and its driver before calling open again. The answers that would leave the game,
// rating and quitting, are caught by counters put in place of the real actions.
class MenuTest : public BootTest {
  protected:
    void TearDown() override {
        // A test may leave here a lambda that holds a reference to its own local counter, so the
        // hook is cleared before anything can call it after the test body has ended.
        ReviewManager::host().openUrl = nullptr;
        BootTest::TearDown();
    }
    // Boots to a menu whose start section has been applied.
    void open(std::vector<std::string> completed = {}, const std::string& flavour = "",
              const std::string& market = "") {
        // boot takes the market first, the reverse of open's own parameter order.
        boot(market, flavour);
        ASSERT_TRUE(untilStarted());
        // Progress is set only once the game has started, so the menu must then be requested again
        // to take its start section, locks and ticks from it. A failed ASSERT in these void
        // helpers leaves only the helper; the calling test runs on.
        ObjectiveManager::getInstance().setCompletedLevels(std::move(completed));
        rebuild();
    }
    // Requests the Menu scene within the same run, so whatever the application remembers outside
    // the scene is kept. The rate test relies on this.
    void rebuild() {
        ASSERT_TRUE(untilIdle());
        request({{"scene", "Menu"}});
        ASSERT_TRUE(untilIdle());
        driver->advance(2);  // the start section and the fades
    }
    // Looked up on each call, because a rebuild or a started chapter changes the active scene. It
    // throws instead of using ASSERT, which cannot be used in a function that returns a value.
    Menu& menu() {
        auto* m = dynamic_cast<Menu*>(root().activeScene());
        if (!m) throw std::runtime_error("the Menu is not shown");
        return *m;
    }
    // Taps a point 300 units above the item's origin, converted to stage coordinates, so the
    // item's page must be the one in view. The tap toggles: on a door that is already open it
    // closes it.
    void tapItem(const char* level) {
        MenuItem* item = menu().itemFor(level);
        ASSERT_NE(item, nullptr);
        const auto at = item->localToGlobal({0, -300});
        driver->tap(at.x, at.y);
        driver->advance(0.5);
    }
    // A negative dx moves the finger left and leads to the next section, a positive one to the
    // previous. Starting from x 300, a dx of -200 ends at 100, still on the stage.
    void swipe(double dx) {
        driver->drag(300, 400, 300 + dx, 400, 0.3);
        driver->advance(0.5);
    }
    // Both conditions must hold, so a button still fading counts as not shown.
    bool continueShown() {
        return menu().continueButton()->enabled() && menu().continueButton()->alpha() == 1;
    }
    std::string text(const char* key) { return TextManager::getString(key); }
};

}  // namespace

TEST_F(MenuTest, NewGameLocksContinueAndTheWayBack) {
    open();
    EXPECT_EQ(menu().currentSectionNum(), 1);
    EXPECT_FALSE(continueShown());
    // The brackets hold the completed chapters of this section and its total, here none of three.
    EXPECT_EQ(menu().sectionTitle()->text(), text("section_title1") + " [0/3]");

    swipe(-200);
    EXPECT_EQ(menu().currentSectionNum(), 2);
    // Continue is offered only away from the page of the next unfinished chapter. That is level1
    // on page 1, so page 2 shows the button, until a door is selected.
    EXPECT_TRUE(continueShown());

    tapItem("level4");
    EXPECT_EQ(menu().currentItem(), menu().itemFor("level4"));
    EXPECT_FALSE(menu().playButton()->enabled());
    EXPECT_EQ(menu().playButton()->upState(), Root::assetsScene->getTexture("lock_btn0000"));
    EXPECT_EQ(menu().progressText()->text(), text("locked_level"));
    EXPECT_EQ(menu().levelTitle()->text(), text("level_title4"));
    EXPECT_FALSE(continueShown());
    EXPECT_FALSE(menu().indicator()->visible());

    driver->tap(240, 500);  // the background between the doors' columns
    driver->advance(0.6);
    EXPECT_EQ(menu().currentItem(), nullptr);
    EXPECT_TRUE(continueShown());
    EXPECT_EQ(menu().levelTitle()->text(), text("default_level_name"));

    // Continue does more than turn the page: it also selects the next chapter and opens its door,
    // so play can be tapped straight away.
    driver->tap("menuContinue");
    driver->advance(0.6);
    EXPECT_EQ(menu().currentSectionNum(), 1);
    EXPECT_EQ(menu().currentItem(), menu().itemFor("level1"));
    EXPECT_TRUE(menu().playButton()->enabled());
    EXPECT_TRUE(menu().itemFor("level1")->isActive());

    driver->tap("menuPlay");
    ASSERT_TRUE(driver->stepUntil([&] { return sceneName() == "Level"; }, 3));
    EXPECT_EQ(root().activeSceneData().value("levelName", ""), "level1");
}

TEST_F(MenuTest, StartSectionAndContinueFollowProgress) {
    struct Case {
        std::vector<std::string> completed;
        int start;
        // A chapter on the page after the start section, reached by one swipe. It is locked unless
        // everything is completed.
        const char* nextPageDoor;
    };
    // Every chapter completed. Its size also serves below to tell this case from the others.
    std::vector<std::string> all;
    for (int i = 1; i <= 11; ++i) all.push_back("level" + std::to_string(i));
    // The start section is the page of the first unfinished chapter: with three completed that is
    // level4 on page 2, with seven it is level8 on page 4.
    const Case cases[] = {
        {{"level1", "level2", "level3"}, 2, "level6"},
        {{"level1", "level2", "level3", "level4", "level5", "level6", "level7"}, 4, "level9"},
        {all, 1, "level4"},  // everything done: back to the first page, every door open, never a continue
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        open(c.completed);
        EXPECT_EQ(menu().currentSectionNum(), c.start);
        EXPECT_FALSE(continueShown());
        swipe(-200);
        EXPECT_EQ(continueShown(), c.completed.size() != all.size());
        tapItem(c.nextPageDoor);
        EXPECT_EQ(menu().playButton()->enabled(), c.completed.size() == all.size());
        main.reset();
        driver.reset();
    }
}

// The threshold lies between 90 and 92 units and is the same both ways. At 90 the page springs
// back to x 0; at 92 it turns.
TEST_F(MenuTest, SwipeThresholdsAndTheLastPage) {
    open();
    swipe(-90);
    EXPECT_EQ(menu().currentSectionNum(), 1);
    EXPECT_DOUBLE_EQ(menu().sections()[0]->x(), 0);
    swipe(90);
    EXPECT_EQ(menu().currentSectionNum(), 1);
    swipe(-92);
    EXPECT_EQ(menu().currentSectionNum(), 2);
    swipe(92);
    EXPECT_EQ(menu().currentSectionNum(), 1);
    for (int i = 0; i < 5; ++i) swipe(-200);
    EXPECT_EQ(menu().currentSectionNum(), 6);

    tapItem("level10");
    ASSERT_TRUE(menu().itemFor("level10")->isActive());
    swipe(-200);  // past the last page: stays, but closes the door and springs back
    EXPECT_EQ(menu().currentSectionNum(), 6);
    EXPECT_FALSE(menu().itemFor("level10")->isActive());
    EXPECT_DOUBLE_EQ(menu().sections()[5]->x(), 0);
    EXPECT_EQ(menu().sectionTitle()->text(), text("section_title6") + " [0/2]");
}

TEST_F(MenuTest, DragsSelectNothingAndCloseTheOpenDoor) {
    open();
    MenuItem* level1 = menu().itemFor("level1");
    // This point is taken while the page is at rest and used again for the second drag, which
    // works because the page returns to its place after the first.
    const auto at = level1->localToGlobal({0, -300});
    driver->drag(at.x, at.y, at.x + 30, at.y, 0.2);  // beyond the tap slop, under the swipe threshold
    driver->advance(0.5);
    EXPECT_EQ(menu().currentItem(), nullptr);
    EXPECT_FALSE(level1->isActive());

    tapItem("level1");
    ASSERT_TRUE(level1->isActive());
    // 60 units is too short to turn the page, yet the drag closes the door it began on.
    driver->drag(at.x, at.y, at.x + 60, at.y, 0.2);
    driver->advance(0.5);
    EXPECT_FALSE(level1->isActive());
    EXPECT_EQ(menu().currentSectionNum(), 1);

    // Tapping another door closes the first; tapping the open one closes it.
    tapItem("level1");
    tapItem("level2");
    EXPECT_FALSE(level1->isActive());
    EXPECT_TRUE(menu().itemFor("level2")->isActive());
    tapItem("level2");
    EXPECT_FALSE(menu().itemFor("level2")->isActive());
    EXPECT_EQ(menu().currentItem(), nullptr);
}

TEST_F(MenuTest, PercentagesTitlesAndTheirSide) {
    open({"level1", "level2", "level3", "level4", "level5"});
    ASSERT_EQ(menu().currentSectionNum(), 3);
    auto& progress = ObjectiveManager::getInstance();
    progress.updateObjective("run_01", "level6", 1);  // 1 of 8
    tapItem("level6");
    // 1 of 8 is 12.5 %, shown rounded to 13.
    EXPECT_EQ(menu().progressText()->text(), "13% " + text("progress_explanation"));
    EXPECT_EQ(menu().levelTitle()->text(), text("level_title6"));
    // At x 240 the texts go to the right, left-aligned.
    EXPECT_DOUBLE_EQ(menu().levelTitle()->x(), 300);
    EXPECT_EQ(menu().levelTitle()->format()->textAlign(), "center");  // the format keeps its own

    swipe(200);
    swipe(200);
    ASSERT_EQ(menu().currentSectionNum(), 1);
    tapItem("level1");
    EXPECT_EQ(menu().progressText()->text(), "");  // nothing done
    EXPECT_EQ(menu().levelTitle()->text(), text("personage1"));
    tapItem("level3");  // x 356: to the left
    // The gap of 60 is the same on either side of a door: 240 + 60 = 300 to the right, 356 - 240 -
    // 60 = 56 to the left.
    EXPECT_DOUBLE_EQ(menu().levelTitle()->x(), 356 - 240 - 60);
    // The button's right edge keeps the same gap, but its x is rounded to a whole unit.
    EXPECT_DOUBLE_EQ(menu().playButton()->x(), std::round(356 - menu().playButton()->width() - 60));
}

TEST_F(MenuTest, SectionFourCentresOnFiveSeventhsAndContinuePicksTheFirstUnfinished) {
    open({"level1", "level2", "level3", "level4", "level5", "level6", "level7"});
    ASSERT_EQ(menu().currentSectionNum(), 4);
    // With no door selected the title is centred at 480 x 5 / 7, about 342.86, instead of beside a
    // door.
    EXPECT_NEAR(menu().levelTitle()->x() + menu().levelTitle()->width() / 2, 480.0 * 5 / 7, 1e-9);
    EXPECT_EQ(menu().sectionTitle()->text(), text("section_title4") + " [1/2]");
    swipe(200);
    // From page 3 it returns to page 4 and passes over level7, which is on that page but
    // completed.
    driver->tap("menuContinue");
    driver->advance(0.6);
    EXPECT_EQ(menu().currentSectionNum(), 4);
    EXPECT_EQ(menu().currentItem(), menu().itemFor("level8"));
}

TEST_F(MenuTest, TicksOnCompletedChapters) {
    open({"level1"});
    MenuItem* done = menu().itemFor("level1");
    ASSERT_NE(done->completeIcon(), nullptr);
    EXPECT_EQ(menu().itemFor("level2")->completeIcon(), nullptr);
    EXPECT_DOUBLE_EQ(done->completeIcon()->x(), 24);
    EXPECT_DOUBLE_EQ(done->completeIcon()->alpha(), 1);
    tapItem("level2");
    EXPECT_DOUBLE_EQ(done->completeIcon()->alpha(), 0);  // every tick hides while a door is open
    driver->tap(240, 500);
    driver->advance(0.6);
    EXPECT_DOUBLE_EQ(done->completeIcon()->alpha(), 1);
}

TEST_F(MenuTest, RateRequestOnlyAtFourOrSixAndNeverInAFestivalBuild) {
    struct Case {
        int completed;
        const char* flavour;
        bool asks;
    };
    // Three and five sit on either side of four to show that the counts are exact, not a minimum.
    // The last case repeats four, so only the flavour can silence the request.
    const Case cases[] = {
        {3, "", false}, {4, "", true}, {5, "", false}, {6, "", true}, {4, "festival", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.completed) + " " + c.flavour);
        std::vector<std::string> levels;
        for (int i = 1; i <= c.completed; ++i) levels.push_back("level" + std::to_string(i));
        open(levels, c.flavour);
        EXPECT_EQ(menu().ratePopup() != nullptr, c.asks);
        // While the question is up, the pages cannot be swiped.
        EXPECT_EQ(menu().swipeEnabled(), !c.asks);
        main.reset();
        driver.reset();
    }
}

TEST_F(MenuTest, RateAnswersNoUntilRestartYesForGood) {
    const std::vector<std::string> four = {"level1", "level2", "level3", "level4"};
    open(four, "", "google");
    ASSERT_NE(menu().ratePopup(), nullptr);
    driver->tap("rateQuestion/no");
    EXPECT_TRUE(menu().swipeEnabled());
    // No holds for the rest of this run: the menu built again does not ask, though the count is
    // still four.
    rebuild();
    EXPECT_EQ(menu().ratePopup(), nullptr);

    main.reset();  // a new run of the application
    driver.reset();
    open(four, "", "google");
    ASSERT_NE(menu().ratePopup(), nullptr);
    int rated = 0;  // the store's page opens
    // Stands in for opening the page: it counts the call and returns true. It refers to a local,
    // hence the reset in TearDown.
    ReviewManager::host().openUrl = [&](const std::string&) { return ++rated, true; };
    driver->tap("rateQuestion/yes");
    EXPECT_EQ(rated, 1);
    EXPECT_TRUE(Root::hasVoted());
    // The vote must reach the save, not just memory.
    EXPECT_EQ(readSave()["hasVoted"], true);
    rebuild();
    EXPECT_EQ(menu().ratePopup(), nullptr);
}

TEST_F(MenuTest, BackTogglesTheExitQuestionAndTheSwipe) {
    open();
    driver->key(Root::KEY_BACK);
    ASSERT_TRUE(menu().exitConfirmationShown());
    EXPECT_FALSE(menu().swipeEnabled());
    driver->key(Root::KEY_BACK);
    EXPECT_FALSE(menu().exitConfirmationShown());
    EXPECT_TRUE(menu().swipeEnabled());
    // A real swipe shows that the pages turn again, beyond what the flag says.
    swipe(-200);
    EXPECT_EQ(menu().currentSectionNum(), 2);

    driver->key(Root::KEY_ESCAPE);
    // A weak pointer does not keep the question alive, so its expiry proves that the popup was
    // destroyed and not merely taken off the stage.
    std::weak_ptr<eng::display::DisplayObject> first = menu().exitQuestion()->sharedFromThis();
    driver->tap("exitQuestion/no");
    EXPECT_FALSE(menu().exitConfirmationShown());
    EXPECT_TRUE(menu().swipeEnabled());
    EXPECT_TRUE(first.expired());

    int exits = 0;
    // Replaces the action behind yes, so the test counts the exit instead of ending its own
    // process.
    game::exitApplication() = [&] { ++exits; };
    driver->key(Root::KEY_BACK);
    driver->tap("exitQuestion/yes");
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(menu().exitConfirmationShown());
}

TEST_F(MenuTest, SignInFailureKeepsTheButtonSuccessRemovesIt) {
    open();
    auto& services = GameServicesManager::instance();
    ASSERT_NE(menu().signInButton()->parent(), nullptr);
    // No tap comes first: the menu already listens for the sign-in result once it is open. The
    // failure ends that listening, so the success sent next changes nothing until the button is
    // tapped again.
    services.dispatchEventWith("signInFailure");
    ASSERT_NE(menu().infoPopup(), nullptr);
    EXPECT_EQ(menu().infoPopup()->message(), text("game_service_fail"));
    EXPECT_NE(menu().signInButton()->parent(), nullptr);
    services.dispatchEventWith("signInSuccess");  // no longer listened to
    EXPECT_NE(menu().signInButton()->parent(), nullptr);

    driver->advance(1.5);
    driver->tap("menuInfo/ok");
    driver->tap("menuSignIn");
    driver->tap("menuSignIn");  // a second tap does not listen twice
    services.dispatchEventWith("signInSuccess");
    EXPECT_EQ(menu().signInButton()->parent(), nullptr);
}
