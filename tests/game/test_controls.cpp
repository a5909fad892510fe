// The in-level controls: their places against the fill area, the menu, the mute toggles and what they
// save, restart, home, the arrows, and the hint cool-down across rooms.
#include "test_controls_fixture.hpp"

using namespace testcontrols;

// The controls are anchored to the visible fill area, while the level keeps its 480x768 design
// size. Half of any extra fill therefore shows up as a shift past each design edge.
TEST_F(ControlsTest, PlacesAgainstTheFillArea) {
    struct Case {
        double fillW, fillH, menuX, menuY, hintRight;
    } cases[] = {
        {480, 768, 10, 8, 472},
        {600, 768, -50, 8, 532},
        {480, 900, 10, -58, 472},
    };
    for (const Case& c : cases) {
        // The fill size has to be in place before open(), because the controls take their places
        // while the level is being built.
        game::RootShared::fillWidth() = c.fillW;
        game::RootShared::fillHeight() = c.fillH;
        open();
        const std::string what = std::to_string(int(c.fillW)) + "x" + std::to_string(int(c.fillH));
        LevelControls& hud = controls();
        // With a fill of 600 the spare width is 120, so the left edge moves out by 60: 10 - 60 =
        // -50, and on the right 472 + 60 = 532. With a fill height of 900 the top moves by (900 -
        // 768) / 2 = 66: 8 - 66 = -58.
        EXPECT_EQ(hud.vMenu().x(), c.menuX) << what;
        EXPECT_EQ(hud.vMenu().y(), c.menuY) << what;
        const auto hint = hud.hintButton().getBounds(level.get());
        EXPECT_EQ(hint.x + hint.width, c.hintRight) << what;
        EXPECT_EQ(hint.y, c.menuY) << what;
        // The arrows are chained leftwards from the hint button, each 48 wide with a gap of 8. At
        // 480 the hint starts at 424, forward at 368 and backward at 312.
        EXPECT_EQ(hud.forwardBtn().x(), hint.x - 48 - 8) << what;
        EXPECT_EQ(hud.backwardBtn().x(), hud.forwardBtn().x() - 48 - 8) << what;
        EXPECT_EQ(hud.forwardBtn().y(), c.menuY) << what;
        // The capture button's place is static on Level, so it must be written again for each new
        // fill size. In the first case it is 10 + 48 + 10 = 68.
        EXPECT_EQ(Level::captureBtnX, c.menuX + 48 + 10) << what;
        EXPECT_EQ(Level::captureBtnY, c.menuY) << what;
        // The room lies beneath the controls.
        EXPECT_EQ(level->getChildIndex(level->currentRoom()), 0) << what;
        // Each pass must take its level down completely, as open() neither destroys the former
        // level nor takes it off the host.
        level->destroy();
        EXPECT_EQ(level->controls(), nullptr);
        EXPECT_EQ(level->numChildren(), 1) << what;  // the room alone; the root releases it
        host->removeChildren(true);
        level.reset();
    }
}

TEST_F(ControlsTest, MenuOpensAndCloses) {
    open();
    game::VMenu& menu = controls().vMenu();
    ASSERT_EQ(menu.buttons().size(), 4u);
    EXPECT_EQ(menu.buttonWidth(), 48);
    // Gives the visibility flags in a fixed order: open button, close button, then the four items
    // from top to bottom.
    auto shown = [&] {
        std::vector<bool> v{menu.openButton().visible(), menu.closeButton().visible()};
        for (const auto& b : menu.buttons()) v.push_back(b->visible());
        return v;
    };
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false, false, false, false}));
    // Voice counts are compared with a value read just before the tap, so sounds started earlier
    // do not matter.
    const int clicks = backend->starts;
    tap(menu.openButton());
    EXPECT_EQ(backend->starts, clicks + 1);
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, true, true, true, true}));
    for (int k = 1; k <= 4; ++k) {
        // Bounds are taken relative to the menu, so its own place on the stage drops out. The
        // items start at 58, 106, 154 and 202, which leaves the first 48 points and a gap of 10
        // above them.
        const auto b = menu.buttons()[k - 1]->getBounds(&menu);
        EXPECT_EQ(b.x, 0);
        EXPECT_EQ(b.y, k * 48 + 10);
    }
    EXPECT_EQ(menu.buttons()[2]->name(), "restart");
    EXPECT_EQ(menu.buttons()[3]->name(), "home");
    // The toggles leave it open; the close button closes it.
    tap(menu.soundButton());
    // The toggle is tapped here only to show that the menu stays open; the mute it leaves behind
    // is not checked.
    EXPECT_TRUE(menu.isOpen());
    tap(menu.closeButton());
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false, false, false, false}));
    // The open and close buttons do not shrink while pressed; the items do.
    EXPECT_EQ(menu.openButton().scaleWhenDown(), 1);
    EXPECT_EQ(menu.closeButton().scaleWhenDown(), 1);
    EXPECT_LT(menu.buttons()[2]->scaleWhenDown(), 1);
}

TEST_F(ControlsTest, TogglesMuteAndSave) {
    struct Case {
        bool music;
        const char* key;
        const char* onTexture;
        const char* offTexture;
    } cases[] = {
        {true, "muteMusic", "music_on_vbtn0000", "music_off_vbtn0000"},
        {false, "muteSounds", "sound_on_vbtn0000", "sound_off_vbtn0000"},
    };
    auto* moderator = game::SoundModerator::getInstance();
    for (const Case& c : cases) {
        // Asks the moderator, not the button, so that the face, the sound state and the save file
        // are checked independently of each other.
        auto muted = [&] { return c.music ? moderator->isMusicMuted() : moderator->isSoundMuted(); };
        open();
        game::VMenu& menu = controls().vMenu();
        menu.open();
        // The casts give both arms of the conditional the same type, so one reference can stand
        // for either toggle.
        game::BankToggle& toggle = c.music ? static_cast<game::BankToggle&>(menu.musicButton())
                                           : static_cast<game::BankToggle&>(menu.soundButton());
        EXPECT_EQ(toggle.upState(), primary->getTexture(c.onTexture)) << c.key;
        const int before = backend->starts;
        tap(toggle);
        // The click is heard even when it turns the sounds off.
        EXPECT_EQ(backend->starts, before + 1) << c.key;
        EXPECT_TRUE(muted()) << c.key;
        EXPECT_EQ(toggle.upState(), primary->getTexture(c.offTexture)) << c.key;
        EXPECT_EQ(saved(c.key), true) << c.key;
        // Only the music pair has faces of different sizes, 48x48 on and 40x44 off, so only that
        // case can show the button resizing.
        if (c.music) {
            EXPECT_EQ(toggle.width(), 40);  // the face's own size
            EXPECT_EQ(toggle.height(), 44);
        }
        tap(toggle);
        EXPECT_FALSE(muted()) << c.key;
        EXPECT_EQ(saved(c.key), false) << c.key;
        EXPECT_EQ(toggle.upState(), primary->getTexture(c.onTexture)) << c.key;

        // A scene opened while the bank is muted shows it off.
        c.music ? moderator->muteAllMusics(true) : moderator->muteAllSounds(true);
        // The references menu and toggle belong to the controls destroyed here, so the second
        // scene is read through a new reference.
        level->destroy();
        host->removeChildren(true);
        open();
        game::VMenu& again = controls().vMenu();
        EXPECT_EQ((c.music ? static_cast<game::BankToggle&>(again.musicButton())
                           : static_cast<game::BankToggle&>(again.soundButton()))
                      .upState(),
                  primary->getTexture(c.offTexture))
            << c.key;
        // The moderator outlives the scene, so both banks are unmuted before the next case, which
        // expects to start with the "on" face.
        moderator->muteAllMusics(false);
        moderator->muteAllSounds(false);
        level->destroy();
        host->removeChildren(true);
        level.reset();
    }
}

// The button is built directly, without opening a level. State 1 selects the first texture and
// state 0 the second; any other value is ignored.
TEST_F(ControlsTest, ToggleTextureStates) {
    game::ToggleButton toggle(primary->getTexture("music_on_vbtn0000"),
                              primary->getTexture("music_off_vbtn0000"));
    toggle.toggleTexture(0);
    EXPECT_EQ(toggle.upState(), toggle.texture2());
    toggle.toggleTexture(7);  // neither state: the face stays
    EXPECT_EQ(toggle.upState(), toggle.texture2());
    EXPECT_EQ(toggle.width(), 40);
    toggle.toggleTexture(1);
    EXPECT_EQ(toggle.upState(), toggle.texture1());
    EXPECT_EQ(toggle.width(), 48);
}

TEST_F(ControlsTest, RestartClicksTwiceAndRebuildsTheRoom) {
    open();
    // Read after open(), which has already built room 1 once. The counter is static and is not
    // reset between tests, so only the difference counts.
    const int builtBefore = HintRoom::built;
    game::VMenu& menu = controls().vMenu();
    menu.open();
    const int before = backend->starts;
    tap(*menu.buttons()[2]);
    EXPECT_EQ(backend->starts, before + 2);
    EXPECT_FALSE(menu.isOpen());
    // The room is rebuilt during the frames that follow the tap, so time must pass before the
    // counters are read.
    advance(0.6);
    EXPECT_EQ(HintRoom::built, builtBefore + 1);
    EXPECT_EQ(level->currentRoomNum(), 1);
    // A restart is a room change from room 1 to room 1, so the room left and the room entered have
    // the same number.
    EXPECT_EQ(level->previouslyVisitedRoomNum(), 1);
}

TEST_F(ControlsTest, HomeAndArrows) {
    // Completion is recorded before open(), so the forward arrow is already enabled when room 1
    // appears. Without it the walk to room 2 could not start.
    game::ObjectiveManager::getInstance().onRoomComplete("level1_room1");
    open();
    LevelControls& hud = controls();
    EXPECT_TRUE(hud.forwardBtn().visible());
    EXPECT_TRUE(hud.forwardBtn().enabled());
    EXPECT_FALSE(hud.backwardBtn().enabled());
    tap(hud.backwardBtn());  // disabled: nothing
    advance(0.6);
    EXPECT_EQ(level->currentRoomNum(), 1);
    const int before = backend->starts;
    tap(hud.forwardBtn());
    EXPECT_EQ(backend->starts, before);  // the arrows make no sound
    advance(1.2);
    EXPECT_EQ(level->currentRoomNum(), 2);
    EXPECT_TRUE(hud.backwardBtn().enabled());
    EXPECT_FALSE(hud.forwardBtn().enabled());  // room 2 is not completed
    EXPECT_TRUE(hud.forwardBtn().visible());
    // Walking into room 2 does not complete it, nor is room 1 recorded a second time.
    EXPECT_EQ(game::ObjectiveManager::getInstance().completedRooms().size(), 1u);

    hud.vMenu().open();
    tap(*hud.vMenu().buttons()[3]);
    ASSERT_EQ(requests.size(), 1u);
    // The host only records the request and changes no scene, so the level and hud stay valid
    // afterwards. Unlike restart, home leaves the menu open.
    EXPECT_EQ(requests[0], (nlohmann::json{{"scene", "Menu"}}));
    EXPECT_TRUE(hud.vMenu().isOpen());
}

TEST_F(ControlsTest, HintCoolDownRunsAcrossRooms) {
    game::ObjectiveManager::getInstance().onRoomComplete("level1_room1");
    open();
    LevelControls& hud = controls();
    game::HintButton& hint = hud.hintButton();
    EXPECT_TRUE(hint.enabled());
    EXPECT_EQ(hint.ratio(), 1);
    const int clicks = backend->starts;
    tap(hint);
    // The start time is taken with no frame between it and the tap, so the 20,000 ms below are
    // measured from the beginning of the cool-down.
    const double started = eng::core::runtime().nowMs();
    EXPECT_EQ(backend->starts, clicks);  // no sound
    // The spot comes from the room's "target" object, which has a listener for "triggered".
    EXPECT_FALSE(level->currentRoom()->hintSpots().empty());
    EXPECT_FALSE(hint.enabled());
    EXPECT_FALSE(hint.touchable());
    EXPECT_EQ(hint.section().alpha(), 0.5);
    EXPECT_EQ(hint.ratio(), 1);  // until the first tick

    advance(0.1);
    // The ratio is the share of 1000 ticks already done. They spread over 20 seconds, one per 20
    // ms, so 0.1 s gives about 5 ticks and a ratio near 0.005.
    EXPECT_NEAR(hint.ratio(), hud.hintTimer().currentCount() / 1000.0, 1e-12);
    EXPECT_LT(hint.ratio(), 0.01);
    tap(hint);  // cooling: the tap goes through to the room, nothing restarts
    EXPECT_GT(hud.hintTimer().currentCount(), 0);

    // A room change does not stop the cool-down.
    tap(hud.forwardBtn());
    advance(1.2);
    ASSERT_EQ(level->currentRoomNum(), 2);
    EXPECT_TRUE(hint.visible());
    EXPECT_FALSE(hint.enabled());
    // Steps frame by frame and stops when one more frame would reach 20,000 ms; the 1e-6 absorbs
    // rounding in the summed frame times. The button must still be cooling here and be ready one
    // frame later.
    while (eng::core::runtime().nowMs() + eng::core::Clock::FRAME_SECONDS * 1000 < started + 20000 - 1e-6)
        advance(1.0 / 60);
    EXPECT_FALSE(hint.enabled());
    EXPECT_LT(hint.ratio(), 1);
    advance(1.0 / 60);
    EXPECT_TRUE(hint.enabled());
    EXPECT_EQ(hint.ratio(), 1);
    EXPECT_EQ(hint.section().alpha(), 1);
    // The count stays at its final value once the cool-down ends.
    EXPECT_EQ(hud.hintTimer().currentCount(), 1000);
}

TEST_F(ControlsTest, HintWithoutTargetsDoesNothing) {
    // Must be cleared before open(), since the room reads it in init(). SetUp() turns it on again
    // for the next test.
    HintRoom::hinted = false;
    open();
    game::HintButton& hint = controls().hintButton();
    tap(hint);
    EXPECT_TRUE(hint.enabled());
    // With no spot to show, the tap costs the player nothing: no cool-down begins.
    EXPECT_FALSE(controls().hintTimer().running());
}

TEST_F(ControlsTest, DestroyStopsTheHintTimer) {
    open();
    // Holds a share of the timer, so it can still be examined after destroy() has dropped the
    // controls.
    auto timer = std::static_pointer_cast<eng::core::Timer>(controls().hintTimer().shared_from_this());
    tap(controls().hintButton());
    // Without this check the test could pass with a timer that had never started.
    ASSERT_TRUE(controls().hintTimer().running());
    level->destroy();
    EXPECT_EQ(level->controls(), nullptr);
    EXPECT_FALSE(timer->running());
    EXPECT_FALSE(timer->hasEventListener(eng::core::Timer::TIMER));
    // Longer than the whole 20-second cool-down, so a timer left running would go through all its
    // remaining ticks.
    advance(21);  // nothing left to tick into
}
