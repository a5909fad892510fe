// The menu's door items: opening and closing the clips, tint and shadow, the lean, and the credits door.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/particles/particles.hpp"
#include "engine/tween/tween.hpp"
#include "game/core/Root.hpp"
#include "game/levels/room/ObjectiveManager.hpp"
#include "game/obj/GameDBAnimation.hpp"
#include "game/obj/GameMovieClip.hpp"
#include "game/obj/menu/CreditsItem.hpp"
#include "game/scenes/Menu.hpp"
#include "game/utils/ColorFilter.hpp"
#include "test_core_boot.hpp"

using namespace game;
using testcore::BootTest;

namespace {

// Boots the game to its menu and checks a door item's whole life there: closed, opening, closing,
// its status tick, its chapter picture, its lean and its credits variant. Each test makes an item
// and adds it to the active scene, so stepping the driver moves the item's clips, figure and dust.
// The checks then read the state the item has come to after a number of frames. Completed levels
// and loaded assets live outside the item, so a test sets those up before the item needs them.
class MenuItemTest : public BootTest {
  protected:
    void SetUp() override {
        BootTest::SetUp();
        bootToMenu();
        driver->advance(2);
    }
    std::shared_ptr<MenuItem> make(double x = 240) {
        auto item = MenuItem::create("ravud_front", "menu_shadow_ravud0000");
        // Given before any opening; the open test expects the figure's filter to end on exactly
        // this colour.
        item->bgTint = 0x264C67;
        item->setX(x);
        item->setY(620);
        root().activeScene()->addChild(item);
        return item;
    }
    void frames(int n) { driver->step(n); }
};

}  // namespace

TEST_F(MenuItemTest, ClosedAtStart) {
    auto item = make();
    EXPECT_EQ(item->atlasName(), "db_menu");
    EXPECT_FALSE(item->isActive());
    EXPECT_EQ(item->wall()->currentFrame(), 0);
    EXPECT_FALSE(eng::tween::juggler().contains(item->wall()));
    EXPECT_EQ(item->figureFilter()->tintColor(), MenuItem::DEFAULT_COLOR);
    EXPECT_EQ(item->figure()->lastAnimationName(), "idle");
    EXPECT_FALSE(item->shadow()->visible());
    EXPECT_FALSE(item->dust()->isEmitting());
    EXPECT_EQ(item->completeIcon(), nullptr);
}

TEST_F(MenuItemTest, OpenOnceThenCloseFromWhereTheClipsStand) {
    auto item = make();
    const int last = item->wall()->numFrames() - 1;
    // Needs a wall clip of at least five frames, so that three frames of opening can be told apart
    // from a finished one.
    ASSERT_GT(last, 3);
    item->setActive(true);
    frames(3);
    const int reached = item->wall()->currentFrame();
    EXPECT_GT(reached, 0);
    item->setActive(true);  // a second open changes nothing
    EXPECT_EQ(item->wall()->currentFrame(), reached);
    frames(30);
    EXPECT_EQ(item->wall()->currentFrame(), last);
    EXPECT_EQ(item->figureFilter()->tintColor(), 0x264C67u);
    EXPECT_EQ(item->figure()->lastAnimationName(), "menu");
    EXPECT_TRUE(item->shadow()->visible());
    EXPECT_DOUBLE_EQ(item->shadow()->alpha(), 1);
    EXPECT_TRUE(item->dust()->isEmitting());

    item->setActive(false);
    // Two frames into the close the clip still has frames to run back, so the reopening below
    // meets it part way.
    frames(2);
    EXPECT_TRUE(item->wall()->isReversed());
    item->setActive(true);  // reopening during the close plays forward from there
    EXPECT_FALSE(item->wall()->isReversed());
    frames(30);
    item->setActive(false);
    frames(40);
    // Closed is checked by picture and not by frame number: once a clip's frames have been
    // reversed, its first picture can sit under another number.
    EXPECT_EQ(item->floorClip()->texture(),
              Root::assetsScene->getTextures("menu_item_floor_third_center").front());
    EXPECT_EQ(item->wall()->texture(), Root::assetsScene->getTextures("menu_item_wall").front());
    EXPECT_EQ(item->figureFilter()->tintColor(), MenuItem::DEFAULT_COLOR);
    EXPECT_FALSE(item->shadow()->visible());
    EXPECT_FALSE(item->dust()->isEmitting());
    // Stopping the emitter alone would let particles already in the air live on; a closed door
    // must have none left.
    EXPECT_EQ(item->dust()->numParticles(), 0);
}

// The tick of a completed chapter: a show and a hide given in quick turn end as the last one asked.
TEST_F(MenuItemTest, TheLastOfShowAndHideStatusWins) {
    // Must come before setTargetLevelName, which is where the item gets its tick; an item with no
    // target has a null completeIcon.
    ObjectiveManager::getInstance().setCompletedLevels({"level1"});
    struct Case {
        const char* what;
        bool showFirst;
        double alpha;
    } cases[] = {{"shown, then a door is selected", true, 0}, {"hidden, then all deselected", false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto item = make();
        item->setTargetLevelName("level1");
        ASSERT_NE(item->completeIcon(), nullptr);
        // Starts the tick at the far end from the first request, so that request has a way to go:
        // from 0 when showing, from 1 when hiding.
        item->completeIcon()->setAlpha(c.showFirst ? 0 : 1);
        c.showFirst ? item->showStatus() : item->hideStatus();
        frames(6);
        c.showFirst ? item->hideStatus() : item->showStatus();
        // Long enough for both requests to run out. A first fade left alive beside the second
        // could still write its own alpha, and the final value would show it.
        frames(60);
        EXPECT_DOUBLE_EQ(item->completeIcon()->alpha(), c.alpha);
    }
}

TEST_F(MenuItemTest, LeanOfFloorAndShadowByX) {
    struct Case {
        double x, degrees;
    };
    // The expected lean is 0.35 degrees for each unit away from x 240: (100 - 240) * 0.35 = -49
    // and (356 - 240) * 0.35 = 40.6. An item at 240, the default of make(), stands straight.
    for (const Case c : {Case{100, -49}, Case{240, 0}, Case{356, 40.6}}) {
        SCOPED_TRACE(c.x);
        auto item = make(c.x);
        const auto& m = item->floorClip()->transformationMatrix();
        // The lean is a shear: a point moves sideways by its y times the tangent of the angle,
        // about -1.15 at -49 degrees. With a and d at 1, heights and widths stay as they are,
        // which a rotation would not keep.
        EXPECT_NEAR(m.c, std::tan(c.degrees * std::numbers::pi / 180), 1e-9);
        EXPECT_DOUBLE_EQ(m.a, 1);
        EXPECT_DOUBLE_EQ(m.d, 1);
        EXPECT_DOUBLE_EQ(m.tx, 0);
        EXPECT_DOUBLE_EQ(m.ty, 5);
        const auto& s = item->shadow()->transformationMatrix();
        EXPECT_NEAR(s.c, m.c, 1e-9);
        EXPECT_DOUBLE_EQ(s.tx, 0);
        EXPECT_DOUBLE_EQ(s.ty, 5);
    }
}

// The clips and the shadow carry no pivot: their art's frame offsets place it, the wall standing on the
// item's origin and the floor and shadow centred in front of it, as replaced art would.
TEST_F(MenuItemTest, ArtPlacesItselfAroundTheOrigin) {
    auto item = make();
    struct Case {
        const char* what;
        const eng::display::Image* image;
        bool standsOnOrigin;
    } cases[] = {
        {"wall", item->wall(), true}, {"floor", item->floorClip(), false}, {"shadow", item->shadow(), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(c.image->pivotX(), 0);
        EXPECT_DOUBLE_EQ(c.image->pivotY(), 0);
        // With the pivot at zero, these bounds show where the visible part of the art lies around
        // the item's origin.
        const auto picture = c.image->texture()->trimmedBounds();
        EXPECT_NEAR(picture.x + picture.width / 2, 0, 1e-9);
        // y grows downwards, so the wall has its bottom edge on the origin and rises above it,
        // while the floor and shadow have their top edge there and reach down in front.
        EXPECT_NEAR(c.standsOnOrigin ? picture.bottom() : picture.y, 0, 1e-9);
    }
}

// Every door tells its chapter before it opens: the chapter's own picture hangs over the wall, one at a time,
// and a chapter the art has no picture for shows the plain door.
TEST_F(MenuItemTest, EachChapterHangsItsPictureOverItsDoor) {
    auto item = make();
    struct Case {
        const char* level;
        bool hasPicture;
    };
    // One item takes the three levels in turn, so the second case also checks that a picture is
    // replaced and the third that it is taken away.
    for (const Case c : {Case{"level3", true}, Case{"level11", true}, Case{"leveltest", false}}) {
        SCOPED_TRACE(c.level);
        item->setTargetLevelName(c.level);
        int pictures = 0;
        for (int i = 0; i < item->numChildren(); ++i)
            if (item->picture() && item->getChildAt(i).get() == item->picture()) ++pictures;
        if (!c.hasPicture) {
            EXPECT_EQ(item->picture(), nullptr);
            continue;
        }
        ASSERT_NE(item->picture(), nullptr);
        EXPECT_EQ(pictures, 1);
        EXPECT_EQ(item->picture()->texture(),
                  Root::assetsScene->getTexture(std::string("door_picture_") + c.level + "_0000"));
        // Directly after the wall in the child order, so the picture is drawn over the wall but
        // under whatever follows it.
        EXPECT_EQ(item->getChildIndex(item->picture()), item->getChildIndex(item->wall()) + 1);
        EXPECT_FALSE(item->picture()->touchable());
        // Above the door, in the wall's column.
        const auto box = item->picture()->texture()->trimmedBounds();
        const auto wall = item->wall()->texture()->trimmedBounds();
        EXPECT_NEAR(box.x + box.width / 2, 0, 1e-9);
        // A bottom edge above zero height keeps the picture clear of the line the wall stands on,
        // and the next check keeps its top within the wall.
        EXPECT_LT(box.bottom(), 0);
        EXPECT_GE(box.y, wall.y);
    }
}

TEST_F(MenuItemTest, CreditsDoorTakesItsAtlasAndMirrorsItsShadow) {
    // The credits atlas is the credits scene's; bring it in beside the menu's for this test.
    Root::assetsScene->enqueue("assets/sceneCredits/skeletonData");
    bool loaded = false;
    Root::assetsScene->loadQueue({.onComplete = [&](int) { loaded = true; }});
    // Loading goes on while the driver steps, so the test has to run the game until the callback
    // comes; the credits item below needs this atlas.
    ASSERT_TRUE(driver->stepUntil([&] { return loaded; }, 5));
    const std::string figure = "rerav_turn_walk", shadow = "rerav_turn_walk_shadow";
    auto item = CreditsItem::create(figure, shadow, 0x101010);
    item->setX(140);
    root().activeScene()->addChild(item);
    EXPECT_EQ(item->atlasName(), "db_credits");
    EXPECT_EQ(item->figure()->skeletonName, "db_credits");
    // The plain shadow is off the display tree, because an animated shadow that plays along with
    // the figure stands in for it.
    EXPECT_EQ(item->shadow()->parent(), nullptr);
    const auto& m = item->animatedShadow()->transformationMatrix();
    // At x 140 the lean is (140 - 240) * 0.35 = -35 degrees. The values are sin 35 and -cos 35, so
    // the y axis is tilted at unchanged length and the negative d flips the shadow over, unlike
    // the plain door's tangent shear.
    EXPECT_NEAR(m.c, 0.5736, 1e-4);
    EXPECT_NEAR(m.d, -0.8192, 1e-4);
    EXPECT_DOUBLE_EQ(m.ty, 7);

    item->setActive(true);
    int done = 0;
    const std::string anim = "turn";
    item->playAnimationState(anim, 1, [&] { ++done; });
    EXPECT_EQ(item->figure()->lastAnimationName(), anim);
    EXPECT_EQ(item->animatedShadow()->lastAnimationName(), anim);
    driver->advance(5);
    // Figure and shadow both play the animation, yet the callback must come once and not once for
    // each.
    EXPECT_EQ(done, 1);
}
