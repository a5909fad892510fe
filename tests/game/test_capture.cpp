// The photo capture of a chapter: the crop frame, the photo frame, the capture flow of the Level scene
// (flare, sending back, sharing, room changes), the chapter's photo file and the desktop share sheet.
#include <filesystem>

#include "engine/image/image.hpp"
#include "game/extensions/ShareExtension.hpp"
#include "game/levels/etc/CropFrame.hpp"
#include "game/levels/etc/GalleryPhotoFrame.hpp"
#include "game/levels/etc/LevelCapture.hpp"
#include "game/utils/ColorFilter.hpp"
#include "game/utils/Save.hpp"
#include "test_controls_fixture.hpp"
#include "tests/support/scripted_share.hpp"

using namespace testcontrols;
using game::CropFrame;
using game::LevelCapture;
using Mode = game::LevelCapture::Mode;
namespace fs = std::filesystem;

namespace {

// Plain rectangle for whole-value comparisons, so a failed check prints all four numbers at once.
struct Rect4 {
    double x, y, w, h;
    // Compares exactly, without a tolerance. That works because the crop rectangle is made of
    // whole numbers.
    bool operator==(const Rect4&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Rect4& r) {
    return o << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
}
// Reads the normalised rectangle, which can differ from the raw corners: those may be fractional
// or lie in swapped order after a drag.
Rect4 rectOf(const CropFrame& f) {
    return {f.frameX(), f.frameY(), f.frameWidth(), f.frameHeight()};
}

// Adds the share extension and the photo file to the controls fixture. Tests call open() to build
// the level, reach the capture through capture(), and destroy the level to make it write its
// photo.
class CaptureTest : public ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // The counters are static and outlive a test, so they start again from zero here.
        HintRoom::proceeded = HintRoom::took = 0;
        assets["en"]["share_capture_text"] = "A moment";
        assets["en"]["share_link"] = "https://example.test/get";
        // The language is applied after the share texts are added, so that it picks them up.
        language->changeLanguage("en");
        addTexture("capture_frame0000", 150, 150);
        share = std::make_shared<kest_test::ScriptedShare>();
        game::ShareExtension::use(share);
    }
    void TearDown() override {
        // The scripted share is taken out before the base teardown, so that no later test finds it
        // still registered.
        game::ShareExtension::use(nullptr);
        ControlsTest::TearDown();
    }
    // Needs an open level: the capture is null again once the level has been destroyed.
    LevelCapture& capture() { return *level->capture(); }
    // Opens capture mode and confirms the rectangle as it stands.
    void photograph() {
        tap(capture().captureBtn());
        tap(capture().confirmCaptureBtn());
    }
    // A null pointer counts as not on the level, so objects that were never made can be checked
    // along with the others. Only direct children of the level count.
    bool onLevel(const disp::DisplayObject* o) const { return o && o->parent() == level.get(); }
    std::string photoFile() const { return (root / "storage" / LevelCapture::fileOf("level1")).string(); }
    // Empty when the file is missing or can't be read as a PNG, so tests can check that a photo
    // exists and measure it in one go.
    std::optional<eng::image::Bitmap> writtenPhoto() const { return eng::image::loadPng(photoFile()); }

    std::shared_ptr<kest_test::ScriptedShare> share;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The crop frame

TEST_F(CaptureTest, CropFrameStartsAtTheMiddleTwoThirds) {
    struct Case {
        int maxW, maxH;
        // The margin is a sixth of the size and the rectangle two thirds, each rounded down. For
        // 100 x 50 that is 16 and 8, then 66 and 33.
        Rect4 rect;
    } cases[] = {{480, 768, {80, 128, 320, 512}}, {100, 50, {16, 8, 66, 33}}};
    for (const Case& c : cases) {
        CropFrame frame(c.maxW, c.maxH);
        EXPECT_EQ(rectOf(frame), c.rect) << c.maxW;
        // corner(k) counts from 0, clockwise from the top left: 1 is the top right and 3 the
        // bottom left. The case names in the next test count the same corners from 1.
        EXPECT_EQ(frame.corner(1).x, c.rect.x + c.rect.w) << c.maxW;
        EXPECT_EQ(frame.corner(3).y, c.rect.y + c.rect.h) << c.maxW;
    }
}

TEST_F(CaptureTest, CropFrameDragsClampAndNormalise) {
    struct Case {
        const char* what;
        // A dragged corner moves against the fixed opposite one. In the first case (-30, 900) is
        // clamped to (0, 768) and the opposite corner stays at (400, 640), so the rectangle
        // becomes x 0, y 640, 400 wide and 128 high. Dragging the middle moves the whole frame
        // without resizing it: a shift of 200 stops at x 160, because 160 + 320 = 480.
        eng::core::Point from, to;
        Rect4 rect;
    } cases[] = {
        {"corner 1 past the bottom left", {80, 128}, {-30, 900}, {0, 640, 400, 128}},
        {"corner 3 past corner 1", {400, 640}, {50, 100}, {50, 100, 30, 28}},
        {"corner 2 to less than a unit wide", {400, 128}, {80.7, 300}, {80, 300, 0, 340}},
        {"corner 4 past the right edge", {80, 640}, {600, 640.5}, {400, 128, 80, 512}},
        {"the frame past the right edge", {240, 384}, {440, 384}, {160, 128, 320, 512}},
        {"the frame past the top", {240, 384}, {240, 200}, {80, 0, 320, 512}},
    };
    for (const Case& c : cases) {
        auto frame = std::make_shared<CropFrame>(480, 768);
        int changes = 0;
        frame->addEventListener(CropFrame::CHANGE, [&](eng::core::Event&) { ++changes; });
        stage->addChild(frame);
        EXPECT_EQ(changes, 1) << c.what;  // on being added
        drag(c.from, c.to);
        EXPECT_EQ(rectOf(*frame), c.rect) << c.what;
        // One event for being added and one for the drag, which must not send more although it
        // also moves the neighbouring corners.
        EXPECT_EQ(changes, 2) << c.what;
        for (int k = 0; k < 4; ++k) {
            EXPECT_GE(frame->corner(k).x, 0) << c.what;
            EXPECT_LE(frame->corner(k).x, 480) << c.what;
            EXPECT_LE(frame->corner(k).y, 768) << c.what;
        }
        // The frame image always spans the rectangle.
        const auto b = frame->frameImage().getBounds(frame.get());
        // Measured against the raw corners, not the rounded rectangle: in the third case the image
        // is 0.7 wide while the rectangle reports 0.
        EXPECT_NEAR(b.width, std::abs(frame->corner(2).x - frame->corner(0).x), 1e-9) << c.what;
        // Still a rectangle: the neighbours followed.
        EXPECT_EQ(frame->corner(0).y, frame->corner(1).y) << c.what;
        // The dragged corner takes the neighbour in its column and the neighbour in its row along;
        // without that the four points would no longer form a rectangle.
        EXPECT_EQ(frame->corner(1).x, frame->corner(2).x) << c.what;
        EXPECT_EQ(frame->corner(3).x, frame->corner(0).x) << c.what;
        // Destroys the frame too, so that the next case's drag meets only its own frame.
        frame->removeFromParent(true);
    }
}

// ---------------------------------------------------------------------------------------------------------
// The photo frame

TEST_F(CaptureTest, PhotoFrameSizes) {
    struct Case {
        // All five borders fit 2 plus the shorter side divided by 50 and rounded: 320 gives 6 + 2
        // = 8, 25 gives 1 + 2 = 3 and 10 gives 0 + 2 = 2.
        double w, h, border;
    } cases[] = {{320, 512, 8}, {100, 25, 3}, {49, 200, 3}, {10, 10, 2}, {1000, 600, 14}};
    for (const Case& c : cases) {
        auto picture = std::make_shared<disp::Quad>(c.w, c.h);
        game::GalleryPhotoFrame frame(picture);
        const std::string what = std::to_string(int(c.w)) + "x" + std::to_string(int(c.h));
        EXPECT_EQ(frame.border(), c.border) << what;
        // The border is centred on the photo's edge, half outside and half over it. For 320 x 512
        // with a border of 8 the outer quad is 328 x 520, the photo sits at 4, and the hole runs
        // from 8 to 320, which leaves 8 on the right as well.
        EXPECT_EQ(frame.outer().quadWidth(), c.w + c.border) << what;
        EXPECT_EQ(frame.outer().quadHeight(), c.h + c.border) << what;
        EXPECT_EQ(picture->x(), c.border / 2) << what;
        EXPECT_EQ(picture->y(), c.border / 2) << what;
        // The border lies above the photo, with a hole that leaves b on every side.
        EXPECT_GT(frame.getChildIndex(&frame.outer()), frame.getChildIndex(picture.get())) << what;
        // An inverted mask cuts its shape out instead of keeping it. This has to hold before the
        // mask is read as the hole.
        ASSERT_TRUE(frame.outer().maskInverted()) << what;
        const auto hole = frame.outer().mask()->getBounds(frame.outer().mask().get());
        EXPECT_EQ(frame.outer().mask()->x(), c.border) << what;
        EXPECT_EQ(hole.width, c.w - c.border) << what;
        EXPECT_EQ(hole.height, c.h - c.border) << what;
        const auto& colors = game::GalleryPhotoFrame::COLORS;
        // The test doesn't fix which colour a frame gets, only that it comes from the list.
        EXPECT_NE(std::find(std::begin(colors), std::end(colors), frame.outer().color()), std::end(colors));
    }
}

TEST_F(CaptureTest, PhotoFrameTriggersOnRelease) {
    auto frame = std::make_shared<game::GalleryPhotoFrame>(std::make_shared<disp::Quad>(100, 100));
    stage->addChild(frame);
    int triggered = 0;
    frame->addEventListener("triggered", [&](eng::core::Event&) { ++triggered; });
    tapAt(50, 50);
    EXPECT_EQ(triggered, 1);
    // The frame is destroyed but not taken off the stage, so the second tap still reaches its
    // place and shows that it no longer triggers.
    frame->destroy();
    tapAt(50, 50);
    EXPECT_EQ(triggered, 1);
}

// ---------------------------------------------------------------------------------------------------------
// Capture mode

TEST_F(CaptureTest, OpeningHidesTheControlsAndCutsTheDim) {
    // With the first room complete the forward arrow is available, so its hiding and its return
    // can both be seen.
    game::ObjectiveManager::getInstance().onRoomComplete("level1_room1");
    open();
    LevelCapture& cap = capture();
    EXPECT_EQ(cap.captureBtn().x(), Level::captureBtnX);
    EXPECT_EQ(cap.captureBtn().upState(), primary->getTexture("capture_vbtn0000"));
    // Counts the sounds started so far. The tap on the capture button must add exactly one, while
    // cancelling further down must add none.
    const int clicks = backend->starts;
    tap(cap.captureBtn());
    EXPECT_EQ(backend->starts, clicks + 1);
    EXPECT_EQ(cap.mode(), Mode::Framing);
    EXPECT_EQ(HintRoom::proceeded, 1);
    for (const disp::DisplayObject* hidden : std::initializer_list<const disp::DisplayObject*>{
             &controls().vMenu(), &cap.captureBtn(), &controls().forwardBtn(), &controls().backwardBtn(),
             &controls().hintButton(), &cap.shareCaptureBtn(), &cap.returnCaptureBtn()})
        EXPECT_FALSE(hidden->visible()) << hidden->name();
    EXPECT_TRUE(cap.cancelCaptureBtn().visible());
    EXPECT_TRUE(cap.confirmCaptureBtn().visible());
    // The dim, then the crop frame, then the four buttons on top.
    const int n = level->numChildren();
    // Counted from the top, as the number of children below depends on the room and the controls.
    // The order matters for touches: the buttons must lie above the crop frame, and the frame
    // above the dim, or the dim would take their taps.
    EXPECT_EQ(level->getChildIndex(&cap.returnCaptureBtn()), n - 1);
    EXPECT_EQ(level->getChildIndex(&cap.cancelCaptureBtn()), n - 4);
    EXPECT_EQ(level->getChildIndex(&cap.cropFrame()), n - 5);
    EXPECT_EQ(level->getChildIndex(&cap.captureQuad()), n - 6);
    // The clear area lies over the rectangle in the dim's own space (the dim reaches 5 past each edge).
    ASSERT_TRUE(cap.captureQuad().maskInverted());
    const disp::DisplayObject& clear = *cap.captureQuad().mask();
    // The dim starts at -5, so the crop rectangle at 80, 128 becomes 85, 133 in its space, with
    // the size unchanged.
    EXPECT_EQ((Rect4{clear.x(), clear.y(), clear.width(), clear.height()}), (Rect4{85, 133, 320, 512}));

    // Cancel: everything back, arrows included, without a sound.
    const int before = backend->starts;
    tap(cap.cancelCaptureBtn());
    EXPECT_EQ(backend->starts, before);
    EXPECT_EQ(cap.mode(), Mode::Off);
    // Both objects have left the level and are not merely invisible, so they can't catch touches
    // meant for the room.
    EXPECT_FALSE(onLevel(&cap.captureQuad()));
    EXPECT_FALSE(onLevel(&cap.cropFrame()));
    EXPECT_TRUE(controls().forwardBtn().visible());
    EXPECT_TRUE(controls().hintButton().visible());
    EXPECT_TRUE(cap.captureBtn().visible());
}

TEST_F(CaptureTest, AnEmptyRectangleDimsEverythingAndTakesNothing) {
    open();
    LevelCapture& cap = capture();
    tap(cap.captureBtn());
    // 80.5 - 80 leaves half a unit, which is rounded down to a width of 0. There is then nothing
    // to clear, so the dim has no mask at all.
    drag({400, 128}, {80.5, 128});  // corner 2 onto corner 1's column: 0 units wide
    EXPECT_EQ(cap.captureQuad().mask(), nullptr);
    tap(cap.confirmCaptureBtn());
    // Confirming an empty rectangle must leave the mode as it was, with the frame still up, so the
    // player can drag it open again.
    EXPECT_EQ(cap.mode(), Mode::Framing);
    EXPECT_FALSE(cap.capturedBitmap());
    EXPECT_EQ(HintRoom::took, 0);
    EXPECT_TRUE(onLevel(&cap.cropFrame()));
}

TEST_F(CaptureTest, ConfirmTakesThePhotoWithAFlare) {
    open();
    LevelCapture& cap = capture();
    photograph();
    EXPECT_EQ(cap.mode(), Mode::Result);
    EXPECT_EQ(HintRoom::took, 1);
    ASSERT_TRUE(cap.capturedBitmap());
    // The photo has one pixel for each unit of the crop rectangle.
    EXPECT_EQ(cap.capturedBitmap()->width, 320);
    EXPECT_EQ(cap.capturedBitmap()->height, 512);
    EXPECT_EQ(cap.captureBtn().upState(), primary->getTexture("capture_tick_vbtn0000"));
    EXPECT_FALSE(onLevel(&cap.cropFrame()));
    EXPECT_TRUE(cap.shareCaptureBtn().visible());
    EXPECT_TRUE(cap.returnCaptureBtn().visible());
    EXPECT_FALSE(cap.confirmCaptureBtn().visible());
    ASSERT_NE(cap.photoFrame(), nullptr);
    EXPECT_EQ(cap.photoFrame()->x(), 80);
    EXPECT_EQ(cap.photoFrame()->y(), 128);
    // The photo's 320 plus a border of 8, as in the frame sizes above.
    EXPECT_EQ(cap.photoFrame()->outer().quadWidth(), 328);
    EXPECT_EQ(level->getChildIndex(&cap.returnCaptureBtn()), level->numChildren() - 1);
    // The white flare lies beneath the photo and the buttons.
    EXPECT_LT(level->getChildIndex(&cap.flashWhite()), level->getChildIndex(cap.photoFrame()));

    // 0.1 s of white, then the black flare over the photo and a second white, both gone in 0.5 s.
    EXPECT_EQ(cap.flashWhite().alpha(), 1);
    EXPECT_EQ(cap.flashBlack(), nullptr);
    // Half of the first 0.1 s: the white fades evenly, so its alpha is 0.5.
    advance(0.05);
    EXPECT_NEAR(cap.flashWhite().alpha(), 0.5, 1e-9);
    advance(0.05);
    // The black flare is made only when the first white has ended, so it must be checked for null
    // before use.
    ASSERT_NE(cap.flashBlack(), nullptr);
    EXPECT_EQ(cap.flashBlack()->getBounds(level.get()), (eng::core::Rect{80, 128, 320, 512}));
    // It covers the photo and is the topmost child, so it must let touches through to the buttons
    // below.
    EXPECT_FALSE(cap.flashBlack()->touchable());
    EXPECT_EQ(level->getChildIndex(cap.flashBlack()), level->numChildren() - 1);
    EXPECT_EQ(cap.flashWhite().alpha(), 1);
    // Half of the 0.5 s that both flares now share; another 0.25 s takes both off the level.
    advance(0.25);
    EXPECT_NEAR(cap.flashBlack()->alpha(), 0.5, 1e-9);
    EXPECT_NEAR(cap.flashWhite().alpha(), 0.5, 1e-9);
    advance(0.25);
    EXPECT_FALSE(onLevel(cap.flashBlack()));
    EXPECT_FALSE(onLevel(&cap.flashWhite()));
}

TEST_F(CaptureTest, ReturnFliesThePhotoIntoTheGalleryIcon) {
    game::ObjectiveManager::getInstance().onRoomComplete("level1_room1");
    open();
    LevelCapture& cap = capture();
    photograph();
    // The flares take 0.1 + 0.5 s, so they are over before the photo is sent back.
    advance(0.6);
    // Keeps the frame alive beyond its flight. The capture drops it on landing, and the test still
    // wants to read where it ended.
    auto frame = std::static_pointer_cast<game::GalleryPhotoFrame>(cap.photoFrame()->shared_from_this());
    tap(cap.returnCaptureBtn());
    EXPECT_EQ(cap.mode(), Mode::Returning);
    // The dim is gone and the menu and capture button are back; the arrows and hint wait for the landing.
    EXPECT_FALSE(onLevel(&cap.captureQuad()));
    EXPECT_TRUE(controls().vMenu().visible());
    EXPECT_TRUE(cap.captureBtn().visible());
    EXPECT_FALSE(controls().forwardBtn().visible());
    EXPECT_FALSE(controls().hintButton().visible());
    EXPECT_FALSE(cap.returnCaptureBtn().visible());
    // The gallery icon sits where the hint button is.
    EXPECT_TRUE(onLevel(&cap.galleryBtn()));
    EXPECT_EQ(cap.galleryBtn().x(), 424);
    EXPECT_EQ(cap.galleryBtn().y(), 8);
    auto* filter = dynamic_cast<const game::ColorFilter*>(frame->filter().get());
    ASSERT_NE(filter, nullptr);
    // The photo starts at brightness 1 and loses it evenly over the flight of 1 s, which is why
    // 0.5 is expected halfway.
    EXPECT_EQ(filter->brightness(), 1);

    // A new photo cannot start while this one is still in the air.
    EXPECT_FALSE(cap.captureBtn().enabled());
    tap(cap.captureBtn());
    EXPECT_EQ(cap.mode(), Mode::Returning);

    advance(0.5);
    EXPECT_NEAR(filter->brightness(), 0.5, 1e-9);
    advance(0.5);
    EXPECT_EQ(cap.photoFrame(), nullptr);
    EXPECT_EQ(frame->parent(), nullptr);
    // The photo lands on the middle of the icon, 24 in from its left edge at 424, shrunk to a
    // tenth.
    EXPECT_NEAR(frame->x(), 424 + 24, 1e-9);
    EXPECT_NEAR(frame->scaleX(), 0.1, 1e-9);
    EXPECT_EQ(cap.galleryBtn().scaleX(), 1);
    // Landing isn't the end: the capture button stays disabled while the icon shrinks for another
    // 0.25 s, and only then is the mode Off.
    EXPECT_FALSE(cap.captureBtn().enabled());
    advance(0.25);
    EXPECT_NEAR(cap.galleryBtn().scaleX(), 0, 1e-9);
    // The icon shrinks about its centre, so at scale 0 its left edge has moved by half its width,
    // to 448.
    EXPECT_NEAR(cap.galleryBtn().x(), 424 + 24, 1e-9);
    EXPECT_EQ(cap.mode(), Mode::Off);
    EXPECT_TRUE(cap.captureBtn().enabled());
    EXPECT_TRUE(controls().forwardBtn().visible());
    EXPECT_TRUE(controls().hintButton().visible());
    // The photo stays the visit's photo.
    EXPECT_TRUE(cap.capturedBitmap());
}

TEST_F(CaptureTest, EveryShareOutcomeEndsCaptureModeTheSameWay) {
    game::ObjectiveManager::getInstance().onRoomComplete("level1_room1");
    // Runs the same flow for each possible answer, since completing, cancelling or failing must
    // leave the level in the same state.
    for (const char* outcome : game::ShareExtension::OUTCOMES) {
        open();
        LevelCapture& cap = capture();
        share->outcome = outcome;
        photograph();
        tap(cap.shareCaptureBtn());
        EXPECT_TRUE(logged("Start sharing...")) << outcome;
        EXPECT_EQ(share->lastText, "A moment\nhttps://example.test/get") << outcome;
        EXPECT_EQ(share->lastBitmap.width, 320) << outcome;
        // The answer comes later, never inside the share.
        EXPECT_EQ(cap.mode(), Mode::Result) << outcome;
        tap(cap.shareCaptureBtn());  // a second tap while waiting shares nothing more
        // One frame is enough for the scripted answer to arrive, as it has no delay set here.
        advance(1.0 / 60);
        EXPECT_EQ(cap.mode(), Mode::Off) << outcome;
        EXPECT_EQ(cap.photoFrame(), nullptr) << outcome;
        EXPECT_FALSE(onLevel(&cap.captureQuad())) << outcome;
        for (const disp::DisplayObject* shown : std::initializer_list<const disp::DisplayObject*>{
                 &controls().vMenu(), &cap.captureBtn(), &controls().forwardBtn(), &controls().hintButton()})
            EXPECT_TRUE(shown->visible()) << outcome << " " << shown->name();
        EXPECT_FALSE(cap.shareCaptureBtn().visible()) << outcome;
        EXPECT_TRUE(cap.capturedBitmap()) << outcome;
        // The listener has to go once the answer is in, or an answer to a later share would reach
        // a capture that has moved on.
        EXPECT_FALSE(share->hasEventListener(outcome)) << outcome;
        // Takes the level down completely, so the next outcome starts from a fresh one in open().
        level->destroy();
        host->removeChildren(true);
        level.reset();
    }
    // One share for each of the four outcomes. The second tap in each round would have made it
    // eight.
    EXPECT_EQ(share->shares, 4);
}

TEST_F(CaptureTest, NoShareSheetLeavesThePhotoUp) {
    share->available = false;
    open();
    LevelCapture& cap = capture();
    photograph();
    tap(cap.shareCaptureBtn());
    advance(0.2);
    EXPECT_TRUE(logged("sharing is not supported"));
    EXPECT_EQ(share->shares, 0);
    // The capture stays in the result state with both buttons, so the photo can still be sent back
    // to the gallery.
    EXPECT_EQ(cap.mode(), Mode::Result);
    EXPECT_TRUE(cap.shareCaptureBtn().visible());
    EXPECT_TRUE(cap.returnCaptureBtn().visible());
    EXPECT_NE(cap.photoFrame(), nullptr);
}

// A room change in the middle of each state takes every capture object away and shows the controls.
TEST_F(CaptureTest, ARoomChangeClearsEveryState) {
    game::ObjectiveManager::getInstance().onRoomComplete("level1_room1");
    struct Case {
        const char* what;
        // Brings the capture into one state and leaves it there. The waits follow from the timings
        // above: 0.2 s is inside the black flare, 0.5 s is halfway through the flight, and 1.1 s
        // is 0.1 s into the shrinking of the icon.
        std::function<void()> reach;
        bool photo;
    } cases[] = {
        {"framing", [this] { tap(capture().captureBtn()); }, false},
        {"during the flare", [this] { photograph(), advance(0.2); }, true},
        {"result", [this] { photograph(), advance(0.7); }, true},
        {"waiting for the share sheet",
         [this] {
             // Holds the answer back for 3 s, so that it is still outstanding when the room
             // changes.
             share->delayMs = 3000;
             photograph(), tap(capture().shareCaptureBtn());
         },
         true},
        {"flying back",
         [this] { photograph(), advance(0.7), tap(capture().returnCaptureBtn()), advance(0.5); }, true},
        {"the icon shrinking",
         [this] { photograph(), advance(0.7), tap(capture().returnCaptureBtn()), advance(1.1); }, true},
    };
    for (const Case& c : cases) {
        // Undoes the delay set by the waiting case, as all cases use the same share object.
        share->delayMs = 0;
        open();
        LevelCapture& cap = capture();
        c.reach();
        level->changeRoomTo(2);
        // Time for the room change to finish, which the next line requires before anything else is
        // checked.
        advance(1.2);
        ASSERT_EQ(level->currentRoomNum(), 2) << c.what;
        EXPECT_EQ(cap.mode(), Mode::Off) << c.what;
        for (const disp::DisplayObject* gone : std::initializer_list<const disp::DisplayObject*>{
                 &cap.captureQuad(), &cap.flashWhite(), cap.flashBlack(), &cap.cropFrame(),
                 &cap.galleryBtn()})
            EXPECT_FALSE(onLevel(gone)) << c.what << " " << (gone ? gone->name() : "");
        EXPECT_EQ(cap.photoFrame(), nullptr) << c.what;
        for (const disp::DisplayObject* b : std::initializer_list<const disp::DisplayObject*>{
                 &cap.cancelCaptureBtn(), &cap.confirmCaptureBtn(), &cap.shareCaptureBtn(),
                 &cap.returnCaptureBtn()})
            EXPECT_FALSE(b->visible()) << c.what << " " << b->name();
        for (const disp::DisplayObject* b : std::initializer_list<const disp::DisplayObject*>{
                 &controls().vMenu(), &cap.captureBtn(), &controls().backwardBtn(), &controls().hintButton()})
            EXPECT_TRUE(b->visible()) << c.what << " " << b->name();
        EXPECT_TRUE(cap.captureBtn().enabled()) << c.what;
        // A photo that was already taken survives the room change; only the objects on the screen
        // are cleared.
        EXPECT_EQ(cap.capturedBitmap().has_value(), c.photo) << c.what;
        // A late share answer does not end a capture started in the new room.
        tap(cap.captureBtn());
        // With the 1.2 s before it this passes the 3 s delay, so the old answer arrives while the
        // new capture is framing and must not end it.
        advance(3);
        EXPECT_EQ(cap.mode(), Mode::Framing) << c.what;
        level->destroy();
        host->removeChildren(true);
        level.reset();
    }
}

TEST_F(CaptureTest, RoomsHideAndShowTheCaptureButton) {
    open();
    LevelCapture& cap = capture();
    // The cases build on each other: each starts with the visibility the one before left. The
    // second and third expect false only because the first hid the button, and the last expects
    // true because the fourth showed it.
    struct Case {
        nlohmann::json data;
        bool visible;
    } cases[] = {
        {{{"captureButtonVisibility", false}}, false},
        {{{"other", 1}}, false},                        // other keys change nothing
        {{{"captureButtonVisibility", "yes"}}, false},  // nor a value that is not a Boolean
        {{{"captureButtonVisibility", true}, {"x", 2}}, true},
        {nullptr, true},
    };
    for (const Case& c : cases) {
        level->currentRoom()->dispatchEventWith("passData", false, c.data);
        EXPECT_EQ(cap.captureBtn().visible(), c.visible) << c.data.dump();
    }
    // Hidden by a room, shown again by the next room's refresh.
    level->currentRoom()->dispatchEventWith("passData", false, {{"captureButtonVisibility", false}});
    // The hiding lasts only for the room that asked for it; the next room starts with the button
    // on show.
    level->changeRoomTo(2);
    advance(1.2);
    EXPECT_TRUE(cap.captureBtn().visible());
}

// ---------------------------------------------------------------------------------------------------------
// The chapter's photo file

TEST_F(CaptureTest, TheLastPhotoOfTheVisitIsWritten) {
    open();
    LevelCapture& cap = capture();
    photograph();
    advance(0.7);
    tap(cap.returnCaptureBtn());
    // Longer than the 1.25 s of flight and shrinking, after which the capture button is enabled
    // again.
    advance(1.3);
    // The second photo: corner 3 dragged to make it 100 x 50.
    tap(cap.captureBtn());
    // The opposite corner stays at (80, 128), so the new size is 180 - 80 = 100 by 178 - 128 = 50.
    // It differs from the first photo, so the file shows which of the two was written.
    drag({400, 640}, {180, 178});
    tap(cap.confirmCaptureBtn());
    EXPECT_FALSE(fs::exists(photoFile()));  // nothing until the scene ends
    level->destroy();
    const auto written = writtenPhoto();
    ASSERT_TRUE(written);
    EXPECT_EQ(written->width, 100);
    EXPECT_EQ(written->height, 50);
    host->removeChildren(true);
    level.reset();

    // The next visit shows the tick; without a photo it leaves the file as it is.
    const auto before = eng::core::readFile(photoFile());
    open();
    // The tick now comes from the file of the visit before, as no photo has been taken in this
    // one.
    EXPECT_EQ(capture().captureBtn().upState(), primary->getTexture("capture_tick_vbtn0000"));
    tap(capture().captureBtn());
    tap(capture().cancelCaptureBtn());
    level->destroy();
    // Compares the whole content, since a file written again at the same size would otherwise go
    // unnoticed.
    EXPECT_EQ(eng::core::readFile(photoFile()), before);
}

TEST_F(CaptureTest, GoingToTheBackgroundKeepsThePhoto) {
    open();
    photograph();
    // Going inactive writes the photo at once, without waiting for the scene to end, so it isn't
    // lost if the game is closed from there.
    eng::core::runtime().setActive(false);
    ASSERT_TRUE(writtenPhoto());
    EXPECT_EQ(writtenPhoto()->width, 320);
    eng::core::runtime().setActive(true);
    // The file is deleted so that a second write would show: if it is still missing after going
    // inactive again, the photo was not written twice.
    fs::remove(photoFile());
    eng::core::runtime().setActive(false);  // the same photo is not written twice
    EXPECT_FALSE(fs::exists(photoFile()));
    eng::core::runtime().setActive(true);
    level->destroy();  // the scene's end still writes it
    EXPECT_TRUE(writtenPhoto());
}

TEST_F(CaptureTest, AFailedWriteIsLoggedAndTheSceneStillEnds) {
    // A file where the photos' folder should be: nothing can be written under it.
    ASSERT_TRUE(eng::core::writeFileAtomic(root / "storage" / "captures", "not a folder"));
    open();
    photograph();
    level->destroy();
    // The failure is reported in the log and not thrown, so the level can go on tearing itself
    // down.
    EXPECT_TRUE(logged("CAPTURE ::: the photo could not be written: captures/level1_capture.png"));
    EXPECT_EQ(level->capture(), nullptr);
    EXPECT_EQ(level->numChildren(), 1);  // only the room is left for the root to release
}

// ---------------------------------------------------------------------------------------------------------
// The desktop share sheet

TEST_F(CaptureTest, DesktopShareNeverOverwrites) {
    const fs::path folder = root / "pictures";
    fs::create_directories(folder);
    // Only a caption has the number 1, with no picture beside it. That is enough to make the
    // number taken, so the next share must use 2 for both of its files.
    ASSERT_TRUE(eng::core::writeFileAtomic(folder / "kestlow-photo-1.txt", "an older caption"));
    auto desktop = std::make_shared<game::DesktopShare>(folder);
    std::vector<std::string> outcomes;
    // Listens for every outcome, so the comparison below proves that exactly one answer came and
    // that it was the right one. The name is captured by value because o changes with each round.
    for (const char* o : game::ShareExtension::OUTCOMES)
        desktop->addEventListener(o, [&, o](eng::core::Event&) { outcomes.push_back(o); });
    const eng::image::Bitmap picture(3, 2, 0xFF336699);
    desktop->share("A moment\nlink", picture);
    EXPECT_TRUE(outcomes.empty());  // answered later
    advance(1.0 / 60);
    EXPECT_EQ(outcomes, std::vector<std::string>{game::ShareExtension::COMPLETED});
    EXPECT_EQ(*eng::core::readFile(folder / "kestlow-photo-1.txt"), "an older caption");
    // The caption file holds the shared text with a line break added at the end.
    EXPECT_EQ(*eng::core::readFile(folder / "kestlow-photo-2.txt"), "A moment\nlink\n");
    const auto png = eng::image::loadPng(folder / "kestlow-photo-2.png");
    ASSERT_TRUE(png);
    // Reads the last pixel of the 3 x 2 picture, which would be wrong or missing if width and
    // height were swapped or a row were lost.
    EXPECT_EQ(png->getPixel32(2, 1), 0xFF336699u);
    desktop->share("again", picture);
    advance(1.0 / 60);
    // The next share goes on to 3, past the files the first one wrote.
    EXPECT_TRUE(fs::exists(folder / "kestlow-photo-3.png"));

    // A folder that cannot be made: "failed", with the reason logged.
    ASSERT_TRUE(eng::core::writeFileAtomic(root / "blocked", "a file"));
    // "blocked" is a file, so no folder can be made inside it.
    auto blocked = std::make_shared<game::DesktopShare>(root / "blocked" / "pictures");
    bool failed = false;
    blocked->addEventListener(game::ShareExtension::FAILED, [&](eng::core::Event&) { failed = true; });
    blocked->share("text", picture);
    // The failure also arrives a frame later and not inside share(), so callers can treat every
    // answer the same way.
    advance(1.0 / 60);
    EXPECT_TRUE(failed);
    EXPECT_TRUE(logged("SHARE ::: cannot make"));
}
