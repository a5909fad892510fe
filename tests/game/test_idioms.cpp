// The chapter-room devices: footsteps, tap quad and tap spot, star sky, drifting clouds, comets, titles,
// the standalone balloon, the capture gate and the phone clock.
#include <gtest/gtest.h>

#include "../skeleton/fixture.hpp"
#include "game/levels/dialogue/ChatSystem.hpp"
#include "game/levels/dialogue/TalkBalloon.hpp"
#include "game/levels/etc/ScrollingList.hpp"
#include "game/levels/idioms/AmbientIdioms.hpp"
#include "game/levels/idioms/StoryIdioms.hpp"
#include "game/levels/idioms/ViewIdioms.hpp"
#include "game/obj/GameDBAnimation.hpp"
#include "game/obj/GameImage.hpp"
#include "game/obj/GameMovieClip.hpp"
#include "game/scenes/Level.hpp"
#include "game/texts/TextBox.hpp"
#include "game/utils/Shared.hpp"
#include "test_room_sound_fixture.hpp"
#include "test_talk_fixture.hpp"

using namespace testroom;
using game::Room;
namespace idioms = game::idioms;

namespace {

class IdiomTest : public RoomSoundTest {
  protected:
    void SetUp() override {
        RoomSoundTest::SetUp();
        // The test keeps its own pointer to the scene assets, so it can add textures later.
        // TearDown clears the shared pointer, or the next test would start with this one's assets.
        scene = std::make_shared<eng::assets::AssetManager>(eng::assets::AssetManagerParams{});
        game::Shared::assetsScene = scene;
        // Both clouds start at x 20, the left end of the drift that the cloud test works out.
        json clouds = json::array();
        for (int i = 1; i <= 2; ++i)
            clouds.push_back(kitNode("cloud_move" + std::to_string(i), "GameImage", {}, 20));
        // The order here is the depth: bg is child 0, sky_top 1, the clouds 2 and 3, and the title
        // comes last. Tests that check child indices count on it.
        json nodes = {kitNode("bg", "GameQuad"), kitNode("sky_top", "GameQuad"), clouds[0], clouds[1]};
        json title = node("title", 40, 100);
        title["params"] = {{"className", "TextBoxContainer"}};
        // One minute before the hour, so the first tick of the phone clock already has to carry
        // into the hours.
        title["text"] = "9:59";
        title["width"] = 200;
        title["height"] = 40;
        nodes.push_back(title);
        room = makeRoom(nodes);
    }
    void TearDown() override {
        game::Shared::assetsScene.reset();
        RoomSoundTest::TearDown();
    }

    std::shared_ptr<eng::assets::AssetManager> scene;
};

}  // namespace

TEST_F(IdiomTest, FootstepsFollowTheWalkCycle) {
    eng::assets::AssetManager figures{eng::assets::AssetManagerParams{}};
    figures.addObject("fig_ske", fixture::skeletonJson());
    figures.addObject("fig_tex", fixture::atlasJson());
    figures.addTexture("fig_tex", fixture::page());
    sounds->lengthMs["Step"] = 60000;  // every step stays audible, so voices count the steps
    game::SoundModerator::getInstance()->stopAudio("Step");
    sounds->finish();
    struct Case {
        const char* what;
        bool firstStepAtOnce;
        int stepsAtOnce, stepsAfterThreeCycles;
    } cases[] = {
        {"with the first call", true, 1, 4},
        {"the step function itself", false, 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto figure =
            std::make_shared<game::GameDBAnimation>(json{{"name", "fig"}, {"armature", "figure"}}, &figures);
        room->addChild(figure);
        // Voices of the earlier case are still sounding, so each case counts from its own starting
        // number.
        const int before = backend->liveVoices();
        idioms::startFootsteps(*figure, "walk", "Step", {.firstStepAtOnce = c.firstStepAtOnce});
        // No frame has passed since the call, so the mixer is updated by hand before the voices
        // are counted.
        eng::audio::mixer().update();
        EXPECT_EQ(backend->liveVoices() - before, c.stepsAtOnce);
        // Three full cycles and a little over, so the third step is surely in. That gives 1 + 3 =
        // 4 steps with the step at once, and 0 + 3 = 3 without it.
        advance(3.05);  // the walk cycle is 1 s
        EXPECT_EQ(backend->liveVoices() - before, c.stepsAfterThreeCycles);
        idioms::stopFootsteps(*figure);
        advance(2);  // the cycle loops on, silent
        EXPECT_EQ(backend->liveVoices() - before, c.stepsAfterThreeCycles);
        figure->removeFromParent();
    }
}

TEST_F(IdiomTest, TapQuadsCoverTheRoomOrTheScreen) {
    // The screen is made wider than the 480 box, so the two areas differ: the fill quad has to
    // start at (480 - 600) / 2 = -60 to stay centred.
    game::Shared::fillWidth() = 600;
    game::Shared::fillHeight() = 768;
    auto roomQuad = idioms::addTapQuad(*room);
    auto fillQuad = idioms::addTapQuad(*room, idioms::TapArea::Fill);
    const auto r = roomQuad->getBounds(room.get()), f = fillQuad->getBounds(room.get());
    // Alpha 0 keeps the quad out of sight, yet the taps further down still have to reach it.
    EXPECT_EQ(roomQuad->alpha(), 0);
    EXPECT_EQ(std::vector<double>({r.x, r.y, r.width, r.height}), std::vector<double>({0, 0, 480, 768}));
    EXPECT_EQ(std::vector<double>({f.x, f.y, f.width, f.height}), std::vector<double>({-60, 0, 600, 768}));
    // The newest quad lies on top of all other children, so nothing in the room can take the tap
    // before it.
    EXPECT_EQ(room->getChildIndex(fillQuad.get()), room->numChildren() - 1);
    // The width is a shared static, so it is put back for the tests that follow.
    game::Shared::fillWidth() = 480;
    int taps = 0;
    // Both taps fall on the fill quad, which spans x -60 to 540, but once() drops the listener
    // after the first, so the count stays at 1.
    room->once(*fillQuad, "triggered", [&](eng::core::Event&) { ++taps; });
    tapAt(-50, 10);  // outside the design box, still on the screen
    tapAt(200, 300);
    EXPECT_EQ(taps, 1);
}

TEST_F(IdiomTest, TapSpotStepsFromPlaceToPlace) {
    auto spot = idioms::TapSpot::pulsing("attack_spot0000");
    std::vector<int> steps;
    // The callback shows the spot again from inside the first tap. The spot must therefore be done
    // with the old tap before it calls back, or it would wipe the new place and callback it was
    // just given.
    spot.showAt(*room, 236, 430, [&] {
        steps.push_back(1);
        spot.showAt(*room, 208, 288, [&] { steps.push_back(2); });
    });
    EXPECT_EQ(spot.marker()->parent(), room.get());
    EXPECT_EQ(spot.marker()->alpha(), 0);
    // The marker starts at alpha 0, so a quarter of a second is enough to see that the tween is
    // raising it.
    advance(0.25);
    EXPECT_GT(spot.marker()->alpha(), 0);  // the pulse runs
    spot.marker()->dispatchEventWith("triggered");
    EXPECT_EQ(steps, std::vector<int>({1}));
    EXPECT_EQ(spot.marker()->x(), 208);
    // The second showing also puts the marker on top of the room again.
    EXPECT_EQ(room->getChildIndex(spot.marker().get()), room->numChildren() - 1);
    spot.marker()->dispatchEventWith("triggered");
    spot.marker()->dispatchEventWith("triggered");  // off the display and listening to nothing
    EXPECT_EQ(steps, std::vector<int>({1, 2}));
    EXPECT_EQ(spot.marker()->parent(), nullptr);
    EXPECT_TRUE(eng::tween::juggler().containsTweens(spot.marker().get()));  // the pulse goes on
}

TEST_F(IdiomTest, AClipTakesTheOldOnesPlaceAndDepth) {
    auto old = room->lookup("cloud_move1");
    // Read before the swap, because afterwards the old object has no parent to ask for its index.
    const int index = room->getChildIndex(old.get());
    auto clip = std::make_shared<disp::Quad>(5, 5);
    idioms::swapInPlace(*old, clip);
    EXPECT_EQ(room->getChildIndex(clip.get()), index);
    EXPECT_EQ(std::vector<double>({clip->x(), clip->y()}), std::vector<double>({old->x(), old->y()}));
    EXPECT_EQ(old->parent(), nullptr);
    EXPECT_THROW(idioms::swapInPlace(*old, clip), std::runtime_error);  // nothing to take the place of
}

TEST_F(IdiomTest, StarSkyIsFullOnTheFirstFrameAndGoesWithTheRoom) {
    // Placed above bg, which is child 0, so the sky becomes child 1 and pushes the rest up by one.
    auto sky = idioms::addStarSky(
        *room,
        {.x = 240, .y = 200, .xVariance = 240, .yVariance = 200, .preset0 = true, .where = {.above = "bg"}});
    EXPECT_EQ(room->getChildIndex(sky.get()), 1);
    EXPECT_EQ(sky->capacity(), 40);
    EXPECT_NEAR(sky->numParticles(), 40, 1);  // advanced 5 s at once
    EXPECT_EQ(sky->emitterXVariance(), 240);
    // By now sky_top is child 2. The new sky takes that index and sky_top moves to 3, so the two
    // stay direct neighbours.
    auto tinted =
        idioms::addStarSky(*room, {.color = 0xFEDD2C, .capacity = 150, .where = {.below = "sky_top"}});
    EXPECT_EQ(room->getChildIndex(tinted.get()),
              room->getChildIndex(room->getChildByName("sky_top").get()) - 1);
    // The expected alpha is taken from the system itself, so only the tint is compared. The end
    // colour is tinted too, or the stars would change hue as they age.
    EXPECT_EQ(tinted->startColor(), eng::particles::Color::fromRgb(0xFEDD2C, tinted->startColor().alpha));
    EXPECT_EQ(tinted->endColor().red, tinted->startColor().red);
    // Tweens are dropped first, so none is left to act on objects of the destroyed room.
    eng::tween::juggler().purge();
    room->destroy();
    EXPECT_EQ(sky->parent(), nullptr);
    EXPECT_EQ(tinted->numParticles(), 0);
}

TEST_F(IdiomTest, CloudsDriftFromTheirPhaseAndStopAtTheEnd) {
    auto& random = eng::core::runtime().random();
    // Seeding twice with 7 lets the test draw the same two numbers that driftClouds draws
    // afterwards. This works only while driftClouds takes one number for each random phase, in the
    // order of the list.
    random.seed(7);
    const double r1 = random.next(), r2 = random.next();
    random.seed(7);
    const double d1 = idioms::CloudDrift::byK(60), d2 = idioms::CloudDrift::byK(90);
    idioms::driftClouds(*room,
                        {{"cloud_move1", d1, {.seconds = 7, .random = true}},
                         {"cloud_move2", d2, {.ofDuration = 1, .random = true}}},
                        580);
    // The first phase is a random part of 7 seconds, the second a random part of the cloud's whole
    // crossing time.
    struct Case {
        const char* name;
        double duration, phase;
    } cases[] = {{"cloud_move1", d1, 7 * r1}, {"cloud_move2", d2, d2 * r2}};
    // The way runs from 20 to 580, which is 560 long. A cloud a quarter into its crossing would
    // stand at 20 + 140 = 160.
    for (const auto& c : cases)
        EXPECT_NEAR(room->getChildByName(c.name)->x(), 20 + 560 * (c.phase / c.duration), 1e-6) << c.name;
    // 9.7 * 99 + 1 is 961.3 s. By then both clouds have used up their passes and must rest at the
    // end of the way, not jump back to 20.
    advance(9.7 * 99 + 1);  // past the 99th pass of the slower cloud
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(room->getChildByName(c.name)->x(), 580) << c.name;
}

TEST_F(IdiomTest, CometsComeEveryThreeSecondsNinetyNineTimes) {
    idioms::startCometShower(*room, {.yMin = -50, .yMax = 200, .above = "bg"});
    auto comets = [&] {
        int n = 0;
        for (const auto& c : room->children()) n += c->name() == "comet";
        return n;
    };
    // The checks at 2.9 s and 3.1 s close in on the first comet, which is due at 3 s. None may
    // come at the very start.
    advance(2.9);
    EXPECT_EQ(comets(), 0);
    advance(0.2);
    EXPECT_EQ(comets(), 1);
    EXPECT_EQ(room->getChildAt(1)->name(), "comet");  // just above the background
    // This brings the time to 303.1 s. The 99th comet is due at 297 s, so a hundredth would have
    // come at 300 s if the shower did not stop, and the timer must be gone too.
    advance(3 * 100);
    EXPECT_EQ(comets(), 99);
    EXPECT_EQ(eng::core::runtime().runningTimers(), 0u);
    // The places are random, so only their ranges are checked: y comes from the yMin and yMax
    // given above, x from the shower's own 50 to 350.
    for (const auto& c : room->children()) {
        if (c->name() != "comet") continue;
        EXPECT_GE(c->x(), 50);
        EXPECT_LE(c->x(), 350);
        EXPECT_GE(c->y(), -50);
        EXPECT_LE(c->y(), 200);
    }
}

TEST_F(IdiomTest, StandaloneBalloonPopsInTypesAndShrinks) {
    // The blank textures go into the shared primary assets, so the real ones are kept here and put
    // back on the last line.
    const auto saved = game::Shared::assetsPrimary;
    talktest::installBlankTextures();
    // The fractions are there on purpose: 100.7 and 200.2 must be cut to 100 and 200.
    auto balloon = idioms::popStandaloneBalloon(*room, "hello", {100.7, 200.2}, {150, 500});
    EXPECT_FALSE(balloon->visible());
    EXPECT_EQ(balloon->scaleX(), 0.1);
    EXPECT_EQ(balloon->x(), 100 + balloon->width() / 2);  // shifted by half its width, from the whole place
    EXPECT_EQ(room->getChildIndex(balloon.get()), room->numChildren() - 1);
    // The balloon is placed hidden and small, and comes into view one frame later.
    advance(1.0 / 60);
    EXPECT_TRUE(balloon->visible());
    // A quarter of a second is enough for the pop: full scale, and x back from its half-width
    // shift to the plain 100.
    advance(0.25);
    EXPECT_EQ(std::vector<double>({balloon->x(), balloon->y(), balloon->scaleX()}),
              std::vector<double>({100, 200, 1}));
    advance(1);
    // The balloon itself makes the first letter a capital, as "hello" was passed in.
    EXPECT_EQ(balloon->finalText(), "Hello");
    bool gone = false;
    idioms::shrinkBalloon(balloon, {100, 200 + balloon->height() / 2}, [&] { gone = true; });
    // Checked at 0.2 s and 0.3 s, so the shrinking must end between the two. The callback runs and
    // the balloon leaves the room at scale 0.1, the same scale it popped in from.
    advance(0.2);
    EXPECT_FALSE(gone);
    advance(0.1);
    EXPECT_TRUE(gone);
    EXPECT_EQ(balloon->parent(), nullptr);
    EXPECT_NEAR(balloon->scaleX(), 0.1, 1e-9);
    game::Shared::assetsPrimary = saved;
}

TEST_F(IdiomTest, CaptureGateHidesTheButtonAndPointsAtIt) {
    std::vector<json> passed;
    room->addEventListener("passData", [&](eng::core::Event& e) { passed.push_back(e.data()); });
    idioms::setCaptureButtonVisible(*room, false);
    // The arrow is placed from these shared values, so they must be set before it is made: x is
    // 400 + 30 = 430 and y is 30 + 70 = 100.
    game::Level::captureBtnX = 400;
    game::Level::captureBtnY = 30;
    auto arrow = idioms::addCaptureArrow(*room);
    EXPECT_EQ(arrow->x(), 430);
    EXPECT_EQ(arrow->y(), 100);
    EXPECT_EQ(arrow->pivotY(), 0);
    // Half a second is one way of the bobbing: 10 units up, from 100 to 90, while the arrow grows
    // to 1.25. The next half second brings it down again.
    advance(0.5);
    EXPECT_NEAR(arrow->y(), 90, 1e-6);
    EXPECT_NEAR(arrow->scaleX(), 1.25, 1e-6);
    advance(0.5);
    EXPECT_NEAR(arrow->y(), 100, 1e-6);  // and back, for ever
    idioms::setCaptureButtonVisible(*room, true);
    // Both requests in the order sent; the arrow adds no event of its own.
    EXPECT_EQ(passed,
              std::vector<json>({{{"captureButtonVisibility", false}}, {{"captureButtonVisibility", true}}}));
}

TEST_F(IdiomTest, PhoneClockAddsTenMinutes) {
    // The cases cover a plain step, the carry into the hour, the carry into the tens of minutes
    // (12:09) and the end of the day, where 23:59 goes to 24:00 and not back to 0:00.
    struct Case {
        const char* from;
        const char* to;
    } cases[] = {
        {"9:58", "9:59"}, {"9:59", "10:00"}, {"23:59", "24:00"}, {"0:05", "0:06"}, {"12:09", "12:10"}};
    for (const auto& c : cases) EXPECT_EQ(idioms::nextPhoneMinute(c.from), c.to) << c.from;

    auto& clock = room->layoutObjectAs<game::TextBox>("title");
    idioms::startPhoneClock(*room, clock);
    // The phone's minute lasts 20 s, so this is just past the first tick, which turns the layout's
    // "9:59" into "10:00".
    advance(20.05);
    EXPECT_EQ(clock.text(), "10:00");
    // Time for twelve more ticks, but only nine are left: the first gave 10:00, so the tenth gives
    // 10:09, and then the timer ends.
    advance(20 * 12);
    EXPECT_EQ(clock.text(), "10:09");  // ten ticks, then it stands
    EXPECT_EQ(eng::core::runtime().runningTimers(), 0u);
}

TEST_F(IdiomTest, TitlesFadeOrSlideAway) {
    idioms::slideTitles(*room, {"title"}, 1024, 8);
    // Read after the call but before any time passes, so this is still the starting place. The
    // slide moves by 1024 from here, not to 1024.
    const double y = room->layoutObject("title").y();
    advance(8);
    EXPECT_NEAR(room->layoutObject("title").y(), y + 1024, 1e-6);
    idioms::fadeTitles(*room, {"title"}, 0.5);
    advance(0.5);
    EXPECT_EQ(room->layoutObject("title").alpha(), 0);
}

// A zoom keeps the design box's centre in place; a pan moves only what it names; a move under way is
// replaced by the next from where it had got to.
TEST_F(IdiomTest, CameraMovesZoomAboutTheCentreAndPan) {
    // Where the centre of the 480 by 768 box lands in the parent's coordinates, with the room's
    // position and scale both applied.
    const auto centre = [this] { return room->getTransformationMatrix(room->parent()).transform(240, 384); };
    idioms::moveView(*room, 1, idioms::View::zoomedAboutCentre(0.8));
    // Looked at halfway, because position and scale must keep step during the whole move. At the
    // end, with scale 0.8, x would be 240 * 0.2 = 48.
    advance(0.5);
    EXPECT_NEAR(centre().x, 240, 1e-9);
    EXPECT_NEAR(centre().y, 384, 1e-9);
    // The first move is only halfway, so this target lies a little below the scale reached and
    // still above 0.8. If the first move ran on beside it, the scale would end at 0.8.
    idioms::moveView(*room, 0.25, idioms::View::zoomedAboutCentre(room->scaleX() - 0.025));
    advance(1);
    EXPECT_NEAR(room->scaleX(), room->scaleY(), 1e-12);
    EXPECT_NEAR(room->x(), 240 * (1 - room->scaleX()), 1e-9);
    EXPECT_GT(room->scaleX(), 0.8);  // the first move went no further
    // Kept to show that a pan naming only y leaves x and the scale exactly as they were.
    const double x = room->x(), scale = room->scaleX();
    bool done = false;
    idioms::moveView(*room, 2, {.y = -300}, {.onComplete = [&done] { done = true; }});
    advance(2);
    EXPECT_TRUE(done);
    EXPECT_EQ(room->y(), -300);
    EXPECT_EQ(room->x(), x);
    EXPECT_EQ(room->scaleX(), scale);
}

namespace {

// A layout node that the room turns into a text box, so that it can be read back as one.
json textNode(const std::string& name, const std::string& text) {
    json n = node(name);
    n["params"] = {{"className", "TextBoxContainer"}};
    n["text"] = text;
    n["width"] = 100;
    n["height"] = 20;
    return n;
}

}  // namespace

TEST_F(IdiomTest, MessengerStatusFollowsTheChatAndSoundMessagesDuckTheMusic) {
    const auto saved = game::Shared::assetsPrimary;
    talktest::installBlankTextures();
    // Four frames, typing0000 to typing0003, for the clip whose prefix is "typing".
    for (int i = 0; i < 4; ++i) scene->addTexture("typing000" + std::to_string(i), talktest::blank(20, 10));
    scene->addTexture("screen_mask0000", talktest::blank(300, 500));
    // The "!sound_transfer:" prefix makes the message "snd" a sound message. The entry is added
    // before changeLanguage, so that the switch loads it.
    assets["en"]["snd"] = "!sound_transfer:VoiceNote:a note";
    language->changeLanguage("en");
    // The background comes first and is 500 high, which matters below: the list goes in right
    // above it, and the options panel is measured from its lower edge.
    json screen = node("screen_of_mobile", 40, 60);
    screen["children"] = {kitNode("background_of_mobile", "GameQuad", {{"width", 300}, {"height", 500}}),
                          kitNode("header_messenger", "GameQuad", {{"width", 300}, {"height", 40}}),
                          kitNode("options_panel_container", "GameSprite", {}, 0, 440),
                          kitNode("typing_stat_mc", "GameMovieClip", {{"prefix", "typing"}}),
                          textNode("status", "online"),
                          textNode("mobile_clock", "9:58")};
    auto phone = makeRoom({kitNode("bg", "GameQuad"), screen}, "level1_room6");

    idioms::MessengerRoom m(*phone, {.speaker = "ravud", .tree = "tree1", .maskTexture = "screen_mask0000"});
    EXPECT_EQ(m.list().parent(), &m.screen());
    EXPECT_EQ(m.list().parent()->getChildIndex(&m.list()), 1);
    // Without a mask there would be no mask parameters to look at, so the test stops here if it is
    // absent.
    ASSERT_TRUE(m.screen().mask());
    EXPECT_EQ(m.screen().maskParams().alphaThreshold, 1);
    auto& typing = phone->layoutObject("screen_of_mobile/typing_stat_mc");
    EXPECT_FALSE(typing.visible());

    // Each typing step is followed by a waiting step, so going back to "online" is checked from
    // both states. A sound message changes the words and the colour but leaves the typing clip
    // hidden.
    struct Step {
        const char* event;
        json data;
        const char* status;
        std::uint32_t color;
        bool typingShown;
    } steps[] = {
        {"chatIsTyping", {{"id", "hello"}}, "typing", 0xFFFF00, true},
        {"chatWaitForInput", nullptr, "online", 0x1EEC8C, false},
        {"chatIsTyping", {{"id", "snd"}}, "sending a file", 0x00FFFF, false},
        {"chatWaitForInput", nullptr, "online", 0x1EEC8C, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.event) + " " + s.data.dump());
        m.chat().dispatchEventWith(s.event, false, s.data);
        EXPECT_EQ(m.status().text(), s.status);
        EXPECT_EQ(m.status().layoutBlock().format().color, s.color);  // as drawn
        EXPECT_EQ(typing.visible(), s.typingShown);
    }
    // The panel rises by the height of the options: 500 - 120 = 380, wherever the layout had put
    // it (440).
    m.chat().dispatchEventWith("chatShownOptions", false, {{"height", 120}});
    EXPECT_EQ(phone->layoutObject("screen_of_mobile/options_panel_container").y(), 380);

    auto* sound = game::SoundModerator::getInstance();
    sound->stopAudio("Sefrin2");
    sounds->finish();
    sound->playBackgroundMusic("Sefrin2");
    auto button = std::make_shared<disp::Sprite>();  // a sound message's play button, deep in the list
    // The button sits well below the list, so its events must bubble, hence the true, to reach the
    // room's handler.
    m.list().container()->addChild(button);
    button->dispatchEventWith("chatPlaySound", true);
    // Half a second covers the whole fade. The music keeps its channel while it is silent, so the
    // stop event can bring it back to full volume.
    advance(0.5);
    EXPECT_NEAR(sound->channelOf("Sefrin2")->volume(), 0, 1e-6);
    button->dispatchEventWith("chatStopSound", true);
    advance(0.5);
    EXPECT_NEAR(sound->channelOf("Sefrin2")->volume(), 1, 1e-6);

    // Running tweens go before the objects they move. Destroying the room must then take the chat
    // with it, although m still exists.
    eng::tween::juggler().purge();
    phone->destroy();
    EXPECT_TRUE(m.chat().destroyed());
    game::Shared::assetsPrimary = saved;
}
