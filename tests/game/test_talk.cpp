// The talk engine: walk events, balloon and option placement, pop-in and taps, picks, pause and resume,
// the guided mode, errors, and an engine destroyed mid-talk.
#include "game/levels/dialogue/TalkSystem.hpp"
#include "test_talk_fixture.hpp"

using eng::core::Point;
using game::SpeechBalloon;
using game::TalkSystem;

namespace {

class TalkTest : public talktest::DialogueTest {
  protected:
    std::shared_ptr<TalkSystem> make(const std::string& tree) {
        game::TalkSystemParams p;
        p.container = root;
        p.speakerName = "vozoded";
        p.treeName = tree;
        p.chatPoint1 = {200, 500};
        p.chatPoint2 = {300, 500};
        auto s = std::make_shared<TalkSystem>(p);
        rec.listen(*s, {TalkSystem::START_TALK, TalkSystem::WAIT_FOR_RESPONSE, TalkSystem::TALK,
                        TalkSystem::BREAK_POINT, TalkSystem::ADD_TO_BOTTOM, TalkSystem::SHOWN_OPTIONS,
                        TalkSystem::CHAT_END});
        return s;
    }
    // Taps the shown line until it goes on (one tap completes, the next continues).
    void goOn(TalkSystem& s) {
        auto* b = s.shownBalloon();
        ASSERT_NE(b, nullptr);
        const std::string id = b->textID();
        for (int i = 0; i < 2 && s.lastId() == id && s.shownOptions().empty(); ++i) tap(*b);
    }
    talktest::Recorder rec;
};

using Types = std::vector<std::string>;

TEST_F(TalkTest, AnEntryThatEndsAtOnceSendsOnlyChatEnd) {
    auto s = make("t_end");
    s->chat("startConversation");
    EXPECT_EQ(rec.types(), Types{"chatEnd"});
    EXPECT_EQ(root->numChildren(), 0);
}

TEST_F(TalkTest, BalloonPositionsFollowThePointsTheGapAndBottom) {
    struct Case {
        int shaft;
        bool bottom;
        int teller;
        Point expected;
    } cases[] = {
        {0, false, SpeechBalloon::TELLER_ME, {135, 410}},
        {0, false, SpeechBalloon::TELLER_AUDITOR, {92, 410}},
        {140, false, SpeechBalloon::TELLER_ME, {135, 320}},
        {140, true, SpeechBalloon::TELLER_ME, {135, 640}},
        {30, true, SpeechBalloon::TELLER_AUDITOR, {92, 550}},
    };
    for (const auto& c : cases) {
        auto s = make("t_line");
        s->setShaftHeight(c.shaft);
        s->setBottom(c.bottom);
        const auto p = s->balloonPosition(c.teller, 260, 40);
        EXPECT_DOUBLE_EQ(p.x, c.expected.x) << c.shaft << c.bottom << c.teller;
        EXPECT_DOUBLE_EQ(p.y, c.expected.y) << c.shaft << c.bottom << c.teller;
    }
    // Equal x reaches away; a fixed position is the top-left corner.
    auto s = make("t_line");
    s->updateChatPoints({200, 500}, {200, 300});
    EXPECT_DOUBLE_EQ(s->balloonPosition(SpeechBalloon::TELLER_ME, 260, 40).x, 200 - 260 / 1.25);
    s->updateBalloonPoses(Point{7, 8}, std::nullopt);
    EXPECT_DOUBLE_EQ(s->balloonPosition(SpeechBalloon::TELLER_ME, 260, 40).y, 8);
}

// Where a shaft points: its axis, drawn three quarters of the way, in the container's space.
Point aimOf(const game::TalkBalloon& b, const eng::display::DisplayObject& space) {
    const auto& shaft = b.shaft();
    const auto m = shaft.getTransformationMatrix(&space);
    const Point from = m.transform(shaft.quadWidth() / 2, 0),
                tip = m.transform(shaft.quadWidth() / 2, shaft.quadHeight());
    return {from.x + (tip.x - from.x) / 0.75, from.y + (tip.y - from.y) / 0.75};
}

TEST_F(TalkTest, APlacedBalloonThatWouldLeaveTheScreenStandsWholeOnItAndStillPoints) {
    // A room zoomed in on the left: the other speaker's line, placed from her point, would reach x 526.
    auto room = std::make_shared<eng::display::Sprite>();
    room->setScale(1.4);
    room->setPosition(50, -120);
    root->addChild(room);
    auto s = std::make_shared<TalkSystem>(game::TalkSystemParams{.container = room,
                                                                 .speakerName = "vozoded",
                                                                 .treeName = "t_line",
                                                                 .chatPoint1 = {112, 497},
                                                                 .chatPoint2 = {300, 497}});
    s->setBalloonWidth(200);
    s->chat("startConversation");
    seconds(0.3);
    auto* a1 = s->shownBalloon();
    ASSERT_NE(a1, nullptr);
    const auto seen = a1->getBalloonBounds(root.get());
    EXPECT_NEAR(seen.right(), 480, 1);
    EXPECT_NEAR(a1->getBalloonBounds(room.get()).y, 497 - a1->balloonHeight() - 50, 1);  // only moved across
    const Point aim = aimOf(*a1, *room);
    EXPECT_NEAR(aim.x, 300, 1);  // the pop-in drops the fractions of its place
    EXPECT_NEAR(aim.y, 497, 1);
    // A room not yet on the stage (its init) counts the place it will be shown at.
    room->removeFromParent();
    s->chat("m1");  // the other's line "a2"
    seconds(0.6);
    ASSERT_NE(s->shownBalloon(), nullptr);
    EXPECT_LE(
        room->transformationMatrix().transformRect(s->shownBalloon()->getBalloonBounds(room.get())).right(),
        480.5);

    // Options of a speaker at the left edge: the stack moves right until the number circles are on it.
    auto t = make("t_choice");
    t->updateChatPoints({20, 500}, {300, 500});
    t->chat("m1");
    const auto& o = t->shownOptions();
    ASSERT_EQ(o.size(), 2u);
    EXPECT_NEAR(o[0]->numberCircle()->getBounds(root.get()).x, 0, 0.01);
    EXPECT_DOUBLE_EQ(o[1]->x(), o[0]->x());
    EXPECT_NEAR(aimOf(*o[1], *root).x, 20, 0.01);

    // A fixed place is the room's own choice and stands as given.
    auto u = make("t_line");
    u->updateBalloonPoses(std::nullopt, Point{-30, 100});
    u->chat("startConversation");
    seconds(0.3);
    ASSERT_NE(u->shownBalloon(), nullptr);
    EXPECT_DOUBLE_EQ(u->shownBalloon()->x(), -30);
}

TEST_F(TalkTest, ALinePopsInTypesAndGoesOnAtTheSecondTap) {
    auto s = make("t_line");
    s->chat("startConversation");
    EXPECT_EQ(rec.types(), (Types{"startTalk", "chatWaitForResponse", "talk", "chatAddToBottom"}));
    EXPECT_EQ(rec.log[2].data, (nlohmann::json{{"teller", 2}, {"id", "a1"}}));
    ASSERT_NE(s->shownBalloon(), nullptr);
    auto a1 = std::static_pointer_cast<game::TalkBalloon>(s->shownBalloon()->sharedFromThis());
    const auto place =
        s->balloonPosition(SpeechBalloon::TELLER_AUDITOR, a1->balloonWidth(), a1->balloonHeight());
    EXPECT_DOUBLE_EQ(a1->scaleX(), 0.1);
    EXPECT_DOUBLE_EQ(a1->alpha(), 0);
    EXPECT_EQ(a1->textBox().text(), "");
    seconds(0.25);
    EXPECT_DOUBLE_EQ(a1->x(), std::floor(place.x));
    EXPECT_DOUBLE_EQ(a1->y(), std::floor(place.y));
    EXPECT_DOUBLE_EQ(a1->scaleX(), 1);
    EXPECT_FALSE(a1->isComplete());
    seconds(0.2);  // typing "Line a1": complete after the second word
    EXPECT_TRUE(a1->isComplete());
    tap(*a1);
    EXPECT_EQ(s->lastId(), "m1");
    EXPECT_EQ(rec.log.back().type, "talk");  // chatAddToBottom waits for the fade
    EXPECT_EQ(rec.count("startTalk"), 1);
    seconds(0.25);
    EXPECT_EQ(a1->parent(), nullptr);
    EXPECT_TRUE(a1->destroyed());
    EXPECT_EQ(rec.log.back().type, "chatAddToBottom");
    // A tap during the pop-in completes the line; typing never starts and the next tap goes on.
    tap(*s->shownBalloon());
    EXPECT_TRUE(s->shownBalloon()->isComplete());
    EXPECT_EQ(s->shownBalloon()->textBox().text(), "Line m1");
    seconds(0.3);
    EXPECT_EQ(s->shownBalloon()->textBox().text(), "Line m1");
    goOn(*s);
    EXPECT_EQ(s->lastId(), "a2");
    seconds(0.6);
    goOn(*s);
    EXPECT_EQ(rec.types().back(), "chatEnd");
    seconds(0.3);
    EXPECT_EQ(root->numChildren(), 0);
    EXPECT_EQ(rec.count("chatWaitForResponse"), 2);
}

TEST_F(TalkTest, ASingleLineOfMineIsSaidAndTwoBecomeNumberedOptions) {
    auto s = make("t_choice");
    s->chat("startConversation");
    EXPECT_EQ(rec.log[1].data, (nlohmann::json{{"teller", 1}, {"id", "m1"}}));
    EXPECT_TRUE(s->shownOptions().empty());
    seconds(0.5);
    goOn(*s);
    EXPECT_EQ(s->shownBalloon(), nullptr);
    EXPECT_TRUE(s->shownOptions().empty());  // after the fade
    seconds(0.25);
    ASSERT_EQ(s->shownOptions().size(), 2u);
    EXPECT_EQ(rec.types().back(), "chatShownOptions");
    const auto& o = s->shownOptions();
    EXPECT_EQ(o[0]->numberText()->text(), "1");
    EXPECT_EQ(o[1]->numberText()->text(), "2");
    // The stack ends 6 above where my line's background would end.
    const double total = o[0]->balloonHeight() + o[1]->balloonHeight() + 12;
    const auto p = s->balloonPosition(SpeechBalloon::TELLER_ME, 260, o[0]->balloonHeight());
    EXPECT_DOUBLE_EQ(o[0]->y(), p.y + o[0]->balloonHeight() - total);
    EXPECT_DOUBLE_EQ(o[1]->y(), o[0]->y() + o[0]->balloonHeight() + 6);
    EXPECT_DOUBLE_EQ(o[1]->y() + o[1]->balloonHeight(), 500 - 50 - 6);
    EXPECT_DOUBLE_EQ(o[0]->x(), 135);
    EXPECT_FALSE(o[0]->isComplete());

    std::weak_ptr<game::TalkBalloon> first = o[0];
    tap(*o[1]);
    EXPECT_TRUE(s->shownOptions().empty());
    if (auto f = first.lock()) {
        EXPECT_TRUE(f->destroyed());
    }
    EXPECT_EQ(rec.log.back().data, (nlohmann::json{{"teller", 1}, {"id", "o2"}}));
    auto* picked = s->shownBalloon();
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(picked->textBox().text(), "Line o2");  // whole, untappable, no pop-in
    EXPECT_FALSE(picked->touchable());
    EXPECT_DOUBLE_EQ(picked->scaleX(), 1);
    seconds(0.45);
    EXPECT_EQ(s->lastId(), "o2");
    seconds(0.1);
    EXPECT_EQ(s->lastId(), "a1");
}

TEST_F(TalkTest, OptionsBelowTheSpeakerStartWhereMyLineWouldAndLieUnderEachOther) {
    auto s = make("t_choice");
    s->setBottom(true);
    s->chat("m1");
    const auto& o = s->shownOptions();
    ASSERT_EQ(o.size(), 2u);
    EXPECT_DOUBLE_EQ(o[0]->y(), 550);
    EXPECT_DOUBLE_EQ(o[1]->y(), 550 + o[0]->balloonHeight() + 6);
    EXPECT_LT(root->getChildIndex(o[1].get()), root->getChildIndex(o[0].get()));
}

TEST_F(TalkTest, PauseAndResumeAtABreakPoint) {
    struct Case {
        double resumeAfter;
        bool startTalkAgain;
        double popWait;  // before the next line pops in
    } cases[] = {{5, true, 0}, {1, false, 0.25}};
    for (const auto& c : cases) {
        rec.log.clear();
        root->removeChildren();
        auto s = make("t_line");
        s->addBreakPoint("a1");
        s->addBreakPoint("a1");
        std::shared_ptr<TalkSystem> keep = s;
        s->addEventListener(TalkSystem::BREAK_POINT,
                            [keep](eng::core::Event&) { keep->pauseCurrentChat(2); });
        s->chat("startConversation");
        EXPECT_EQ(rec.count("talkBreakPoint"), 1);
        ASSERT_NE(s->shownBalloon(), nullptr);
        std::weak_ptr<eng::display::DisplayObject> paused = s->shownBalloon()->sharedFromThis();
        seconds(0.5);
        tap(*s->shownBalloon());  // taps are off while paused
        EXPECT_EQ(s->lastId(), "a1");
        seconds(c.resumeAfter);
        rec.log.clear();
        s->resumeCurrentChat();
        EXPECT_EQ(rec.count("startTalk"), c.startTalkAgain ? 1 : 0);
        EXPECT_EQ(s->lastId(), "m1");
        EXPECT_EQ(rec.count("chatAddToBottom"), c.popWait == 0 ? 1 : 0);
        seconds(0.25);
        EXPECT_EQ(rec.count("chatAddToBottom"), 1);
        if (auto pb = paused.lock()) {
            EXPECT_EQ(pb->parent(), nullptr);
        }
        s->destroy();
        keep.reset();
    }
}

// A room that resumes and pauses at once shows the next line for a while: it must not take a tap, and
// it fades when the pause's delay is over, whether the paused line had faded or still showed.
TEST_F(TalkTest, AResumeFollowedAtOnceByAPauseShowsTheNextLineUntappable) {
    for (const double resumeAfter : {3.0, 1.0}) {
        root->removeChildren();
        auto s = make("t_line");
        s->addBreakPoint("a1");
        s->chat("startConversation");
        s->pauseCurrentChat(2);
        seconds(resumeAfter);
        s->resumeCurrentChat();
        s->pauseCurrentChat(2.5);
        EXPECT_TRUE(s->paused());
        EXPECT_FALSE(s->awaitingTap());
        seconds(1);  // popped in and typed
        ASSERT_NE(s->shownBalloon(), nullptr) << resumeAfter;
        auto m1 = s->shownBalloon()->sharedFromThis();
        EXPECT_NE(m1->parent(), nullptr) << resumeAfter;
        tap(*s->shownBalloon());
        tap(*s->shownBalloon());
        EXPECT_EQ(s->lastId(), "m1") << resumeAfter;
        seconds(1.5 + TalkSystem::FADE_TIME + 0.1);
        EXPECT_EQ(m1->parent(), nullptr) << resumeAfter;
        EXPECT_EQ(s->shownBalloon(), nullptr) << resumeAfter;
        s->resumeCurrentChat();  // the room's next resume goes on after it
        EXPECT_EQ(s->lastId(), "a2") << resumeAfter;
        s->destroy();
    }
}

TEST_F(TalkTest, AGuidedEngineFollowsItsGuideAndStartsAgainAfterItsEnd) {
    auto guide = make("t_line");
    game::TalkSystemParams p;
    p.container = root;
    p.speakerName = "vozoded";
    p.treeName = "t_end";
    p.chatPoint1 = {50, 100};
    p.chatPoint2 = {80, 100};
    auto follower = std::make_shared<TalkSystem>(p);
    talktest::Recorder frec;
    frec.listen(*follower, {TalkSystem::START_TALK, TalkSystem::CHAT_END});
    follower->setGuide(guide);
    guide->chat("startConversation");
    EXPECT_EQ(frec.types(), Types{"chatEnd"});
    // A second engine on a tree with lines: its lines are guided and untappable.
    p.treeName = "t_line";
    auto lines = std::make_shared<TalkSystem>(p);
    lines->setGuide(guide);
    seconds(0.5);
    goOn(*guide);  // guide says m1: the follower starts its tree
    ASSERT_NE(lines->shownBalloon(), nullptr);
    EXPECT_TRUE(lines->shownBalloon()->isGuide());
    EXPECT_EQ(lines->lastId(), "a1");
    seconds(0.6);
    goOn(*guide);  // a2
    EXPECT_EQ(lines->lastId(), "m1");
    seconds(0.6);
    goOn(*guide);                         // the guide's end ends the followers too
    EXPECT_EQ(frec.count("chatEnd"), 4);  // one at each guide line (its tree ends at once), one at the end
    EXPECT_EQ(lines->shownBalloon(), nullptr);
}

TEST_F(TalkTest, MissingTreesAndLinesThrowTheLookupsError) {
    struct Case {
        const char* tree;
        const char* id;
        const char* error;
    } cases[] = {{"nope", "startConversation", "Tree [nope] not found."},
                 {"t_missing", "a1", ""},
                 {"t_line", "zz", "Text [zz] has no answer in the tree [t_line]."}};
    for (const auto& c : cases) {
        auto s = make(c.tree);
        try {
            s->chat(c.id);
            if (*c.error) ADD_FAILURE() << c.tree;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
}

TEST_F(TalkTest, DestroyMidTalkLeavesNothingRunning) {
    auto s = make("t_choice");
    s->chat("startConversation");
    seconds(0.3);
    goOn(*s);
    seconds(0.25);  // the options stand, the m1 balloon has faded
    ASSERT_EQ(s->shownOptions().size(), 2u);
    s->chat("o1");  // a line pops in with options up and a fade on the way
    ASSERT_GT(eng::tween::juggler().size(), 0u);
    s->destroy();
    s->destroy();
    EXPECT_EQ(eng::tween::juggler().size(), 0u);
    EXPECT_EQ(root->numChildren(), 0);
    const auto before = rec.log.size();
    seconds(10);
    EXPECT_EQ(rec.log.size(), before);

    // Destroyed from its own event: the step stops there.
    auto t = make("t_line");
    std::weak_ptr<TalkSystem> weak = t;
    t->addEventListener(TalkSystem::TALK, [weak](eng::core::Event&) {
        if (auto e = weak.lock()) e->destroy();
    });
    t->chat("startConversation");
    EXPECT_EQ(root->numChildren(), 0);
    EXPECT_EQ(eng::tween::juggler().size(), 0u);
}

}  // namespace
