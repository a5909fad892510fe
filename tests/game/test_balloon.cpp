// Balloons: themes, building, typing, right-to-left placement, shafts and flattening, the pulse, and
// sound messages with their play button.
#include <cmath>
#include <numbers>

#include "engine/tween/tween.hpp"
#include "game/levels/dialogue/ChatBalloon.hpp"
#include "game/levels/dialogue/TalkBalloon.hpp"
#include "game/levels/etc/HintSpot.hpp"
#include "game/levels/room/ObjectiveManager.hpp"
#include "game/levels/room/Room.hpp"
#include "test_talk_fixture.hpp"

using game::BalloonTheme;
using game::ChatBalloon;
using game::ChatPlayButton;
using game::SpeechBalloon;
using game::TalkBalloon;

namespace {

// The base fixture supplies the stage, the root, the language loader, the sound moderator and the
// helpers that move time and tap. This class adds nothing and only gives these tests a suite name
// of their own.
class BalloonTest : public talktest::DialogueTest {};

// Runs without the dialogue fixture, since a theme only maps a teller number to a pair of colours.
// The position in each array is the teller, so reordering the TELLER_ constants would break this
// table.
TEST(BalloonTheme, PresetsReadTheirPairByTeller) {
    struct Case {
        std::shared_ptr<BalloonTheme> theme;
        std::uint32_t text[4], bg[4];
    } cases[] = {
        {BalloonTheme::talkDefault(), {0x003388, 0, 0, 0}, {0xD4DCEC, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}},
        {BalloonTheme::messengerDefault(), {0x1A2456, 0, 0, 0}, {0xD4DCEC, 0xF6F9F9, 0xEED9AC, 0x8E98A8}},
        {std::make_shared<game::DefaultBalloonTheme>(),
         {0x0000FF, 0, 0, 0},
         {0xAAAAFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}},
    };
    for (const auto& c : cases)
        for (int t = 0; t < 4; ++t) {
            EXPECT_EQ(c.theme->textColorFor(t), c.text[t]) << t;
            EXPECT_EQ(c.theme->bgColorFor(t), c.bg[t]) << t;
        }
    auto t = BalloonTheme::talkDefault();
    // A setter must reach the entry that the lookup by teller reads, so the colour is set through
    // its named setter and read back through TELLER_ME.
    t->setBgColorMe(0x123456);
    EXPECT_EQ(t->bgColorFor(SpeechBalloon::TELLER_ME), 0x123456u);
}

TEST_F(BalloonTest, BuildsWithTheTellersTextureColoursAndMinimumHeight) {
    auto talk = TalkBalloon::create(260, "a1", SpeechBalloon::TELLER_ME);
    EXPECT_EQ(talk->finalText(), "Line a1");
    EXPECT_EQ(talk->textBox().text(), "Line a1");
    EXPECT_EQ(talk->background().color(), 0xFFFFFFu);
    EXPECT_EQ(talk->textBox().color(), 0x000000u);
    EXPECT_DOUBLE_EQ(talk->balloonWidth(), 260);
    // The margins take 20 on each side: a balloon 260 wide leaves 220 for the text, which
    // therefore starts at x 20.
    EXPECT_DOUBLE_EQ(talk->textBox().boxWidth(), 260 - 40);  // the 200 texture's margins are 40
    EXPECT_DOUBLE_EQ(talk->textBox().x(), 20);
    EXPECT_DOUBLE_EQ(talk->balloonHeight(), std::max(40.0, talk->textBox().boxHeight() + 40));

    auto option = TalkBalloon::create(200, "o1", SpeechBalloon::TELLER_OPTION);
    // Same class and theme as above, but another teller: the option takes the first pair of the
    // talk preset, a pale blue background with dark blue text, where the plain line is black on
    // white.
    EXPECT_EQ(option->background().color(), 0xD4DCECu);
    EXPECT_EQ(option->textBox().color(), 0x003388u);

    // A short line still gets a background 40 high; the touch row stands 5 below it.
    auto chat = ChatBalloon::create(300, "a1", SpeechBalloon::TELLER_AUDITOR, nullptr, 360);
    EXPECT_GE(chat->balloonHeight(), 40);
    // Here the vertical margins add 20, so a text box 15 high would give 35 and be raised to 40,
    // while one 30 high gives 50 with no raising.
    EXPECT_DOUBLE_EQ(chat->balloonHeight(), std::max(40.0, chat->textBox().boxHeight() + 20));
    EXPECT_DOUBLE_EQ(chat->touchRow().height(), chat->balloonHeight() + 5);
    // The touch row takes the last argument, 360, and not the balloon's own 300, so a tap beside a
    // narrow balloon still lands on its row. It is child 0 and so lies beneath whatever the row
    // shows.
    EXPECT_DOUBLE_EQ(chat->touchRow().width(), 360);
    EXPECT_EQ(chat->getChildIndex(&chat->touchRow()), 0);
    EXPECT_EQ(chat->background().color(), 0xEED9ACu);
    EXPECT_DOUBLE_EQ(chat->textBox().boxWidth(), 300 - 28);  // 48 wide texture, 20 centre cell

    // The inner try checks the message and the outer macro checks the type. The handler must throw
    // again: if it swallowed the exception, EXPECT_THROW would see none and fail.
    EXPECT_THROW(
        {
            try {
                TalkBalloon::create(200, "nope", SpeechBalloon::TELLER_ME);
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "String {nope} not found in dictionary ");
                throw;
            }
        },
        std::runtime_error);
    // The text id exists, so it is the teller that is refused here. Tags are built as a
    // ChatBalloon, as the tag test further down does.
    EXPECT_THROW(TalkBalloon::create(200, "a1", SpeechBalloon::TELLER_TAG), std::runtime_error);
}

TEST_F(BalloonTest, TypingCompletesAtTheFirstTypingCompleteOrAtOnce) {
    struct Case {
        const char* id;
        // The expected time is the tick times 80: "one" completes at 80 ms and "ten" at 560 ms.
        int completeTick;  // ticks of 80 ms
    } cases[] = {{"one", 1}, {"ten", 7}};
    for (const auto& c : cases) {
        auto b = TalkBalloon::create(260, c.id, SpeechBalloon::TELLER_ME);
        // As a guide the balloon must not start pulsing once its text is complete, which the last
        // check of the loop relies on.
        b->setIsGuide(true);
        b->clearMessage();
        EXPECT_EQ(b->textBox().text(), "");
        const double start = eng::core::runtime().nowMs();
        b->startTyping();
        double doneAt = -1;
        // The limit of 1000 ms ends the loop if typing never completes. doneAt then stays at -1
        // and the comparison below fails instead of the test hanging.
        while (eng::core::runtime().nowMs() - start < 1000 && doneAt < 0) {
            // Moves one frame at a time, so the moment of completion is known to within a frame.
            // The tolerance of 17 ms allows for about one frame at 60 a second.
            frames(1);
            if (b->isComplete()) doneAt = eng::core::runtime().nowMs() - start;
        }
        EXPECT_NEAR(doneAt, c.completeTick * 80, 17) << c.id;
        EXPECT_FALSE(b->isPulsing());
    }
    auto b = TalkBalloon::create(260, "ten", SpeechBalloon::TELLER_ME);
    b->startTyping();
    frames(6);
    // Called in the middle of typing, as "ten" needs 560 ms to finish by itself. It must both
    // write the whole text and stop the typing; the 60 frames that follow give a surviving timer
    // the chance to overwrite the text.
    b->completeInstantly();
    EXPECT_TRUE(b->isComplete());
    EXPECT_EQ(b->textBox().text(), b->finalText());
    frames(60);
    EXPECT_EQ(b->textBox().text(), b->finalText());  // the stopped typing writes nothing more
}

TEST_F(BalloonTest, RightToLeftRaisesTheTextAndPutsTheNumberRight) {
    struct Case {
        const char* lang;
        double textY, numberY;
        bool circleRight;
    } cases[] = {{"en", 10, 10, false}, {"fa", 10 - 11.2, 0, true}};
    for (const auto& c : cases) {
        // The language is changed before the balloon is built, so that text, number and circle are
        // all laid out under it.
        loader->changeLanguage(c.lang);
        auto b = TalkBalloon::create(200, "o1", SpeechBalloon::TELLER_OPTION);
        b->previewNumber(2);
        EXPECT_NEAR(b->textBox().y(), c.textY, 1e-9) << c.lang;
        ASSERT_NE(b->numberCircle(), nullptr);
        EXPECT_DOUBLE_EQ(b->numberCircle()->y(), 5);
        // Left to right, a circle 24 wide stands 5 clear of the left edge, at -24 - 5 = -29. Right
        // to left it starts 5 past the right edge, at 205 for this balloon of 200. The number
        // shares the circle's x in both cases and only its y differs.
        EXPECT_DOUBLE_EQ(b->numberCircle()->x(), c.circleRight ? b->balloonWidth() + 5 : -24 - 5) << c.lang;
        EXPECT_DOUBLE_EQ(b->numberText()->x(), b->numberCircle()->x());
        EXPECT_DOUBLE_EQ(b->numberText()->y(), c.numberY);
        EXPECT_EQ(b->numberText()->text(), "2");
        EXPECT_EQ(b->numberCircle()->color(), 0xD4DCECu);
    }
}

TEST_F(BalloonTest, ShaftRunsThreeQuartersTowardsTheAnchor) {
    struct Case {
        // Anchors are in the balloon's own coordinates. One lies straight below, one to the left
        // and one up to the right, so a wrong sign in the rotation shows in at least one of them.
        double ax, ay;
    } cases[] = {{130, 400}, {-100, 30}, {500, -200}};
    for (const auto& c : cases) {
        auto b = TalkBalloon::create(260, "a1", SpeechBalloon::TELLER_ME);
        const double cx = b->balloonWidth() / 2, cy = b->balloonHeight() / 2;
        b->createShaft({c.ax, c.ay});
        const auto& s = b->shaft();
        EXPECT_DOUBLE_EQ(s.x(), cx);
        EXPECT_DOUBLE_EQ(s.y(), cy);
        const double d = std::hypot(c.ax - cx, c.ay - cy);
        // The shaft is 20 high before scaling, so its scale is the wanted length divided by 20.
        // With the anchor 400 away the length is 300 and the scale 15.
        EXPECT_NEAR(s.scaleY(), 0.75 * d / 20, 1e-9);
        // The shaft's tip (the middle of its bottom edge) lies 3/4 of the way to the anchor.
        const auto tip = s.getTransformationMatrix(b.get()).transform(12, 20);
        EXPECT_NEAR(tip.x, cx + 0.75 * (c.ax - cx), 1e-6);
        EXPECT_NEAR(tip.y, cy + 0.75 * (c.ay - cy), 1e-6);
        EXPECT_EQ(s.color(), 0xFFFFFFu);
        EXPECT_EQ(b->flattened(), nullptr);  // no renderer: drawn live
    }
}

TEST_F(BalloonTest, FlatteningPutsBackgroundAndShaftIntoOneImageBelow) {
    eng::render::NullRenderer renderer;
    // The renderer has to be in place before the balloon and its shaft are made. Without one, as
    // in the test above, flattened() stays null and the parts are drawn live.
    game::dialogueAssets().renderer = &renderer;
    auto b = TalkBalloon::create(260, "a1", SpeechBalloon::TELLER_ME);
    b->previewNumber(1);
    b->createShaft({130, 300});
    // Bounds of the container that holds the live parts, taken in the balloon's space. The
    // flattened image has to land exactly there, or the balloon would jump when the image replaces
    // them.
    const auto area = b->shaft().parent()->getBounds(b.get());
    ASSERT_NE(b->flattened(), nullptr);
    EXPECT_EQ(b->getChildIndex(b->flattened()), 0);
    // The live parts are hidden and not removed: shaft() and its parent can still be reached, but
    // they are not drawn a second time over the image. The text stays live above it.
    EXPECT_FALSE(b->shaft().parent()->visible());
    EXPECT_TRUE(b->textBox().visible());
    EXPECT_DOUBLE_EQ(b->flattened()->x(), area.x);
    EXPECT_DOUBLE_EQ(b->flattened()->y(), area.y);
    // The texture may be larger than the area but never smaller, or the tip of the shaft would be
    // cut off.
    EXPECT_GE(b->flattened()->texture()->width(), area.width);
    b->destroy();
    // The second call checks that destroy() can be repeated on a balloon that has already let go
    // of its image.
    b->destroy();
}

// The room's hint marker sits on the balloon itself, whatever shaft or number circle stands beside it.
TEST_F(BalloonTest, HintBoundsAreTheBalloons) {
    // An empty object as the source leaves the room without objectives, so the one hint spot
    // counted below can come only from the balloon.
    game::ObjectiveManager::setObjectiveSource([] { return nlohmann::json::object(); });
    auto room = std::make_shared<game::Room>(480, 768, "level1_room1");
    root->addChild(room);
    auto b = TalkBalloon::create(260, "a1", SpeechBalloon::TELLER_ME);
    b->setPosition(100, 200);
    room->addChild(b);
    b->previewNumber(1);
    b->createShaft({130, 300});
    b->addEventListener("triggered", [](eng::core::Event&) {});  // a line waiting for its tap
    const auto balloon = b->getBalloonBounds(room.get());
    // The number circle reaches 29 past the left edge, so the full bounds are at least 289 wide
    // against 260 for the balloon. This makes sure the two measures really differ before the hint
    // is checked against the smaller one.
    EXPECT_GT(b->getBounds(room.get()).width, balloon.width + 20);
    EXPECT_DOUBLE_EQ(balloon.x, 100);
    EXPECT_DOUBLE_EQ(balloon.y, 200);
    ASSERT_TRUE(room->showHint());
    ASSERT_EQ(room->hintSpots().size(), 1u);
    // The marker goes to the balloon's centre, here x 100 + 130 = 230. Centred on the full bounds
    // it would be pulled aside by the circle and the shaft.
    EXPECT_DOUBLE_EQ(room->hintSpots()[0]->x(), balloon.x + balloon.width / 2);
    EXPECT_DOUBLE_EQ(room->hintSpots()[0]->y(), balloon.y + balloon.height / 2);
    room->removeHintSpots();
}

TEST_F(BalloonTest, ACompleteUnguidedBalloonPulsesUntilItLeavesTheStage) {
    auto b = TalkBalloon::create(260, "a1", SpeechBalloon::TELLER_ME);
    auto guided = TalkBalloon::create(260, "a1", SpeechBalloon::TELLER_ME);
    guided->setIsGuide(true);
    b->setPosition(100, 200);
    guided->setPosition(100, 200);
    root->addChild(b);
    root->addChild(guided);
    // Size is read before the pulse begins, because width() and height() shrink with the scale and
    // the expected offsets need the full size.
    const double w = b->width(), h = b->height();
    b->completeInstantly();
    guided->completeInstantly();
    // One pulse rests for 5 s, shrinks to 0.85 at 5.25 s and is back at 5.5 s. The next repeats
    // this 5.5 s later, with its low point at 10.75 s.
    struct Probe {
        double at;  // seconds after completing
        double scale;
    } probes[] = {{4.9, 1}, {5.25, 0.85}, {5.5, 1}, {10.4, 1}, {10.75, 0.85}, {11.0, 1}};
    double t = 0;
    // Each wait below is the difference to the probe before, so the times have to rise; a probe
    // out of order would ask for a negative step.
    std::sort(std::begin(probes), std::end(probes), [](auto& l, auto& r) { return l.at < r.at; });
    for (const auto& p : probes) {
        seconds(p.at - t);
        t = p.at;
        EXPECT_NEAR(b->scaleX(), p.scale, 0.01) << p.at;
        if (std::abs(p.scale - 0.85) < 1e-9) {
            // The balloon shrinks about its centre: half of the lost width goes to the left side.
            // At a width of 260 that is 260 * 0.15 / 2 = 19.5, so x moves from 100 to 119.5.
            EXPECT_NEAR(b->x(), 100 + w * 0.15 / 2, 0.5);
            EXPECT_NEAR(b->y(), 200 + h * 0.15 / 2, 0.5);
        }
        EXPECT_DOUBLE_EQ(guided->scaleX(), 1);
        EXPECT_DOUBLE_EQ(guided->x(), 100);
    }
    b->removeFromParent();
    EXPECT_FALSE(eng::tween::juggler().containsTweens(b.get()));
    EXPECT_FALSE(b->isPulsing());
}

// Leaving the stage ends every tween of a talk balloon, pulsing or not, also when its container goes.
TEST_F(BalloonTest, LeavingTheStageEndsEveryTween) {
    struct Case {
        const char* what;
        bool complete, guided, viaContainer;
    } cases[] = {
        {"popping in", false, false, false},
        {"guided and complete", true, true, false},
        {"its container leaves", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto box = std::make_shared<eng::display::Sprite>();
        root->addChild(box);
        auto b = TalkBalloon::create(260, "a1", SpeechBalloon::TELLER_ME);
        box->addChild(b);
        // Set before completing, so that the guided case has no pulse of its own and only the
        // tween started below is left to end.
        b->setIsGuide(c.guided);
        if (c.complete) b->completeInstantly();
        b->setScale(0.2);
        // This tween belongs to the test and not to the balloon's pulse. Leaving the stage must
        // end it too, halfway through its second.
        eng::tween::juggler().tween(b, 1, {{"scaleX", 1}, {"scaleY", 1}});
        seconds(0.5);
        if (c.viaContainer)
            box->removeFromParent();
        else
            b->removeFromParent();
        EXPECT_FALSE(eng::tween::juggler().containsTweens(b.get()));
        const double scale = b->scaleX();
        // Waits longer than the half second the tween had left, so a tween that survived would
        // have changed the scale by now.
        seconds(1);
        EXPECT_DOUBLE_EQ(b->scaleX(), scale);
    }
}

TEST_F(BalloonTest, TagShrinksToItsTextAndRowsAlign) {
    auto tag = ChatBalloon::create(300, "g1", SpeechBalloon::TELLER_TAG, nullptr, 360);
    tag->autoSize();
    EXPECT_NEAR(tag->balloonWidth(), tag->textBox().boxWidth() + 20, 1e-9);
    EXPECT_LT(tag->balloonWidth(), 300);
    EXPECT_DOUBLE_EQ(tag->touchRow().height(), tag->balloonHeight() + 5);
    struct Case {
        const char* align;
        double x;
    };
    // Read after autoSize(), since the shrunken width decides the positions. With a width of 100
    // in the row of 360, right gives 250, left 10 and centre 130.
    const double w = tag->mainContainer().width();
    for (const auto& c : {Case{"right", 360 - w - 10}, Case{"left", 10}, Case{"center", (360 - w) / 2}}) {
        tag->alignContainer(c.align);
        EXPECT_DOUBLE_EQ(tag->mainContainer().x(), c.x) << c.align;
    }
}

TEST_F(BalloonTest, SoundMessageShowsItsCaptionBesideThePlayButton) {
    auto row = ChatBalloon::create(300, "snd1", SpeechBalloon::TELLER_AUDITOR, nullptr, 360);
    ASSERT_TRUE(row->isSoundMessage());
    EXPECT_EQ(row->soundId(), "VoiceNote");
    EXPECT_EQ(row->finalText(), "Voice");
    ASSERT_NE(row->playButton(), nullptr);
    EXPECT_DOUBLE_EQ(row->playButton()->x(), 18);
    EXPECT_DOUBLE_EQ(row->playButton()->y(), 5);
    // The caption starts after the button: 18 + 32 wide + a gap of 10 = 60. The same 42 for button
    // and gap come off the text width below, 300 - 28 - 42 = 230.
    EXPECT_DOUBLE_EQ(row->textBox().x(), 18 + 32 + 10);
    EXPECT_DOUBLE_EQ(row->textBox().boxWidth(), 300 - 28 - 42);
    EXPECT_EQ(row->textBox().format()->fontFamily(), "Another Typewriter");
    EXPECT_EQ(row->textBox().format()->textAlign(), "left");
    row->alignContainer("left");
    EXPECT_LT(row->playButton()->getBounds(nullptr).x, row->textBox().getBounds(nullptr).x);
}

TEST_F(BalloonTest, PlayButtonPlaysStopsAndComesBackWhenTheSoundEnds) {
    auto row = ChatBalloon::create(300, "snd1", SpeechBalloon::TELLER_AUDITOR, nullptr, 360);
    root->addChild(row);
    talktest::Recorder rec;
    int rowTaps = 0;
    // The recorder listens on the root and not on the row, so these checks also prove that the
    // sound events bubble up to where a room would hear them.
    rec.listen(*root, {ChatBalloon::CHAT_PLAY_SOUND, ChatBalloon::CHAT_STOP_SOUND});
    row->addEventListener("triggered", [&](eng::core::Event&) { ++rowTaps; });
    auto& button = row->playButton()->button();

    tap(button);
    EXPECT_EQ(row->playButton()->state(), ChatPlayButton::STATE_PLAY);
    EXPECT_TRUE(moderator->soundIsPlaying("VoiceNote"));
    EXPECT_TRUE(row->playButton()->bars().visible());
    tap(button);
    EXPECT_EQ(row->playButton()->state(), ChatPlayButton::STATE_STOP);
    EXPECT_FALSE(moderator->soundIsPlaying("VoiceNote"));
    // Stopping must also take the bars' animation off the juggler, or it would keep running for a
    // sound that has ended.
    EXPECT_FALSE(eng::tween::juggler().contains(&row->playButton()->bars()));
    EXPECT_EQ(rec.types(), (std::vector<std::string>{"chatPlaySound", "chatStopSound"}));

    // Played to its end: back to stopped, and the room hears the stop.
    tap(button);
    seconds(1.6);
    EXPECT_EQ(row->playButton()->state(), ChatPlayButton::STATE_STOP);
    EXPECT_EQ(rec.types(),
              (std::vector<std::string>{"chatPlaySound", "chatStopSound", "chatPlaySound", "chatStopSound"}));
    // A play that gets no channel changes nothing and sends nothing.
    eng::audio::mixer().setBackend(std::make_unique<eng::audio::FakeBackend>(0));
    tap(button);
    EXPECT_EQ(row->playButton()->state(), ChatPlayButton::STATE_STOP);
    // The count is still the four events from the two earlier plays, so the failed play sent
    // neither a play nor a stop.
    EXPECT_EQ(rec.log.size(), 4u);
}

// A tap is a touch that ends on the balloon, wherever on it it began; sliding off takes it back.
TEST_F(BalloonTest, ATapEndsOnTheBalloon) {
    auto talk = TalkBalloon::create(260, "a1", SpeechBalloon::TELLER_ME);
    auto chat = ChatBalloon::create(300, "a1", SpeechBalloon::TELLER_AUDITOR, nullptr, 360);
    root->addChild(talk);
    root->addChild(chat);
    // Moves the row well below the line, so that a touch can start on one balloon and end on the
    // other.
    chat->setY(300);
    int talkTaps = 0, chatTaps = 0;
    talk->addEventListener("triggered", [&](eng::core::Event&) { ++talkTaps; });
    chat->addEventListener("triggered", [&](eng::core::Event&) { ++chatTaps; });
    struct Case {
        const char* what;
        // Start and end of one touch in stage coordinates. Going from the line onto the row counts
        // for neither, as the line did not see the end and the row did not see the beginning. The
        // far end of the row, x 350, lies beyond the 300 wide balloon but within its 360 wide
        // touch row.
        double x0, y0, x1, y1;
        int talk, chat;
    } cases[] = {
        {"still on the line", 20, 20, 20, 20, 1, 0},
        {"across the line", 20, 20, 240, 30, 1, 0},
        {"from the line to the corner", 20, 20, 470, 760, 0, 0},
        {"from the line onto the row", 20, 20, 100, 310, 0, 0},
        {"along the row to its far end", 10, 310, 350, 310, 0, 1},
        {"from the row to below it", 10, 310, 10, 500, 0, 0},
    };
    using P = eng::display::TouchPhase;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        talkTaps = chatTaps = 0;
        stage->processTouches({{.id = 1, .x = c.x0, .y = c.y0, .phase = P::Began}});
        stage->processTouches({{.id = 1, .x = c.x1, .y = c.y1, .phase = P::Moved}});
        stage->processTouches({{.id = 1, .x = c.x1, .y = c.y1, .phase = P::Ended}});
        EXPECT_EQ(talkTaps, c.talk);
        EXPECT_EQ(chatTaps, c.chat);
    }
}

TEST_F(BalloonTest, ABalloonDestroyedInItsOwnTapHandlerIsSafe) {
    auto b = TalkBalloon::create(260, "a1", SpeechBalloon::TELLER_ME);
    root->addChild(b);
    // The handler holds only a weak pointer. A shared one would make the balloon own itself
    // through its listener, and it could never expire.
    std::weak_ptr<TalkBalloon> weak = b;
    int taps = 0;
    b->addEventListener("triggered", [&](eng::core::Event&) {
        ++taps;
        if (auto s = weak.lock()) {
            s->removeFromParent();
            s->destroy();
        }
    });
    b->startTyping();
    // From here the root is the last owner. Removing the balloon in its handler therefore gives up
    // that ownership while the tap is still being dispatched.
    b.reset();
    using P = eng::display::TouchPhase;
    stage->processTouches({{.id = 1, .x = 150, .y = 30, .phase = P::Began}});
    stage->touchProcessor().cancelAll();  // the app lost focus: no tap
    EXPECT_EQ(taps, 0);
    tapAt(150, 30);
    EXPECT_EQ(taps, 1);
    // Shows that neither the stage, the touch processor nor the typing timer still holds the
    // balloon.
    EXPECT_TRUE(weak.expired());
    frames(30);  // its typing timer and tweens are gone
    tapAt(150, 30);
    EXPECT_EQ(taps, 1);
}

}  // namespace
