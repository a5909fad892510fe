// The messenger engine: arrival timing, options and picks, tags and the pending slot, prefilled and history
// trees, sound messages, the tree errors, and an engine destroyed mid-chat.
#include "game/levels/dialogue/ChatSystem.hpp"
#include "test_talk_fixture.hpp"

using game::ChatBalloon;
using game::ChatSystem;
using game::SpeechBalloon;

namespace {

// Sets up a chat engine on two bare sprites and records the events it sends. A test builds an
// engine with make(), starts it with chat(), addTree() or addHistoryTree(), moves the clock with
// seconds(), then reads rows(), shownOptions() and the recorder.
class ChatTest : public talktest::DialogueTest {
  protected:
    // The offsets are there so that the tests can tell local from outer coordinates: the rows
    // start at 30, which reappears in the reported bottomY, and a tap on an option has to add the
    // panel's 600.
    void SetUp() override {
        DialogueTest::SetUp();
        rows = std::make_shared<eng::display::Sprite>();
        rows->setY(30);
        panel = std::make_shared<eng::display::Sprite>();
        panel->setY(600);
        root->addChild(rows);
        root->addChild(panel);
    }
    // Listening begins before the engine is handed back, so events sent straight from chat() or
    // addTree() are in the log too. The recorder is shared by the engines of a test; one that
    // makes several has to clear the log if it looks for a first event.
    std::shared_ptr<ChatSystem> make(const std::string& tree) {
        game::ChatSystemParams p;
        p.container = rows;
        p.optionsContainer = panel;
        p.speakerName = "vozoded";
        p.treeName = tree;
        auto s = std::make_shared<ChatSystem>(p);
        rec.listen(*s, {ChatSystem::WAIT_FOR_RESPONSE, ChatSystem::IS_TYPING, ChatSystem::WAIT_FOR_INPUT,
                        ChatSystem::ADD_TO_BOTTOM, ChatSystem::BREAK_POINT, ChatSystem::SHOWN_OPTIONS,
                        ChatSystem::CHAT_END});
        return s;
    }
    // Keeps the order of the list, so one comparison checks both which lines were added and their
    // sequence.
    static std::vector<std::string> ids(const std::vector<std::shared_ptr<ChatBalloon>>& list) {
        std::vector<std::string> out;
        for (const auto& r : list) out.push_back(r->textID());
        return out;
    }
    std::shared_ptr<eng::display::Sprite> rows, panel;
    talktest::Recorder rec;
};

using Ids = std::vector<std::string>;

// Repeats the run with five seeds because the arrival time is drawn at random. The clock start is
// read after the reset, so the times are relative to it, and 7.1 seconds of stepping covers the
// longest wait of 7.
TEST_F(ChatTest, MessagesArriveBetweenThreeAndSevenSecondsAfterTypingAtTwo) {
    for (std::uint64_t seed : {1u, 7u, 42u, 99u, 12345u}) {
        rec.log.clear();
        eng::core::runtime().reset(seed);
        auto s = make("t_line");
        const double t0 = now();
        s->chat("startConversation");
        EXPECT_EQ(rec.types(), Ids{"chatWaitForResponse"});
        seconds(7.1);
        const auto* typing = rec.first("chatIsTyping");
        const auto* input = rec.first("chatWaitForInput");
        ASSERT_TRUE(typing && input) << seed;
        EXPECT_NEAR(typing->time - t0, 2, 0.02);
        EXPECT_EQ(typing->data, (nlohmann::json{{"id", "a1"}}));
        // The lower bound forgives rounding alone; the upper one has 0.02 s more, since an event
        // is noticed at a clock step and may come slightly after its due time.
        EXPECT_GE(input->time - t0, 3 - 1e-9) << seed;
        EXPECT_LT(input->time - t0, 7 + 0.02) << seed;
        ASSERT_EQ(ids(s->rows()), Ids{"a1"});
        EXPECT_DOUBLE_EQ(s->rows()[0]->mainContainer().x(), 10);  // the other's rows stand left
        // The next seed uses the same two containers and recorder, so this engine has to be gone
        // before another is made.
        s->destroy();
    }
}

// The two checks, at 0.4 and 0.5 seconds, enclose the delay before the option shows. Until the tap
// the line is an option and not yet a row; the tap empties the panel and adds the row.
TEST_F(ChatTest, ALoneLineOfMineIsOneOptionWithoutANumberSaidWhenTapped) {
    auto s = make("t_line");
    s->chat("a1");
    seconds(0.4);
    EXPECT_TRUE(s->shownOptions().empty());
    seconds(0.1);
    ASSERT_EQ(s->shownOptions().size(), 1u);
    const auto& opt = *s->shownOptions()[0];
    EXPECT_EQ(opt.textBox().text(), "Line m1");
    EXPECT_TRUE(s->rows().empty());
    tapAt(20, panel->y() + opt.y() + 10);  // anywhere across the row
    EXPECT_TRUE(s->shownOptions().empty());
    EXPECT_EQ(panel->numChildren(), 0);
    ASSERT_EQ(ids(s->rows()), Ids{"m1"});
    const auto& row = *s->rows()[0];
    // Rows of mine are set against the right edge of a 360 wide list with a margin of 10: a
    // container 200 wide stands at 360 - 200 - 10 = 150.
    EXPECT_DOUBLE_EQ(row.mainContainer().x(), 360 - row.mainContainer().width() - 10);
    EXPECT_EQ(rec.types().back(), "chatWaitForResponse");  // the walk went on at once
}

TEST_F(ChatTest, OptionsAreNumberedAndStackedFromSix) {
    auto s = make("t_choice");
    s->chat("m1");
    seconds(0.5);
    const auto& o = s->shownOptions();
    ASSERT_EQ(o.size(), 2u);
    EXPECT_EQ(o[0]->textBox().text(), "1- Line o1");
    EXPECT_EQ(o[1]->textBox().text(), "2- Line o2");
    EXPECT_DOUBLE_EQ(o[0]->y(), 6);
    EXPECT_DOUBLE_EQ(o[1]->y(), 6 + o[0]->balloonHeight() + 5);
    // The literal holds just for balloons 40 high: 6 + 40 + 5 = 51. With other heights the formula
    // above is the check.
    if (o[0]->balloonHeight() == 40 && o[1]->balloonHeight() == 40) {
        EXPECT_DOUBLE_EQ(o[1]->y(), 51);
    }
    EXPECT_EQ(rec.log.back().type, "chatShownOptions");
    // The reported height runs to the end of the last row plus a closing gap of 6, the same as the
    // gap at the top. With the second option at 51 and a row height of 40 that would be 97.
    EXPECT_DOUBLE_EQ(rec.log.back().data["height"].get<double>(), o[1]->y() + o[1]->rowHeight() + 6);
    tap(o[1]->background());
    ASSERT_EQ(ids(s->rows()), Ids{"o2"});
}

// addTree() fills in a conversation that has already taken place, so the five rows appear in one
// call at one clock time, without arrival delays.
TEST_F(ChatTest, RowsStackFromTheHeaderGapFiveApartAndReportTheirBottom) {
    auto s = make("t_five");
    s->setHeaderGap(0);
    s->addTree("t_five", "startConversation");
    ASSERT_EQ(ids(s->rows()), (Ids{"a1", "m1", "g1", "a2", "o1"}));
    EXPECT_EQ(rec.count("chatAddToBottom"), 5);
    EXPECT_EQ(rec.log.front().time, rec.log.back().time);
    double y = 0;
    for (std::size_t i = 0; i < s->rows().size(); ++i) {
        const auto& r = *s->rows()[i];
        EXPECT_DOUBLE_EQ(r.y(), y) << i;
        // bottomY is measured outside the rows container, hence the 30. With balloons 40 high the
        // first row is at 0 and reports 75, the second is at 45 and reports 120.
        EXPECT_DOUBLE_EQ(rec.log[i].data["bottomY"].get<double>(), 30 + y + r.balloonHeight() + 5);
        y += r.balloonHeight() + 5;
    }
    // A prefilled tree must not look like a live chat: no waiting, no break points and no end are
    // announced.
    EXPECT_EQ(rec.count("chatWaitForResponse") + rec.count("talkBreakPoint") + rec.count("chatEnd"), 0);
    // Tellers by answerer; the tag is shrunk to its text (from width 120) and centred.
    const auto& tag = *s->rows()[2];
    EXPECT_EQ(tag.teller(), SpeechBalloon::TELLER_TAG);
    EXPECT_NEAR(tag.balloonWidth(), tag.textBox().boxWidth() + 20, 1e-9);
    EXPECT_DOUBLE_EQ(tag.mainContainer().x(), (360 - tag.mainContainer().width()) / 2);
    EXPECT_EQ(s->rows()[1]->teller(), SpeechBalloon::TELLER_ME);
    EXPECT_EQ(s->rows()[3]->teller(), SpeechBalloon::TELLER_AUDITOR);
}

// History is laid out from the first list row upwards, so historyRows() runs from the lowest row
// to the highest, and a tree added later goes above the ones before it.
TEST_F(ChatTest, HistoryTreesStackUpwardsEachInItsOwnOrder) {
    auto s = make("t_line");
    s->setHeaderGap(12);
    s->addTree("t_hist2", "startConversation");
    s->addHistoryTree("t_hist1", "endOfConversation");
    s->addHistoryTree("t_hist2", "endOfConversation");
    s->addHistoryTree("t_hist3", "endOfConversation");
    // Lowest first: the first tree from its last line up, then the second, then the third.
    EXPECT_EQ(ids(s->historyRows()), (Ids{"g1", "h2", "h1", "a1", "m1"}));
    const auto& h = s->historyRows();
    // The bottom edge of a history row meets the top of the row beneath it. rowHeight() is used
    // here, so no separate gap is added.
    EXPECT_DOUBLE_EQ(h[0]->y() + h[0]->rowHeight(), s->rows()[0]->y());
    for (std::size_t i = 1; i < h.size(); ++i) EXPECT_DOUBLE_EQ(h[i]->y() + h[i]->rowHeight(), h[i - 1]->y());
    EXPECT_EQ(h[0]->teller(), SpeechBalloon::TELLER_TAG);
    EXPECT_EQ(h[1]->teller(), SpeechBalloon::TELLER_ME);
    EXPECT_EQ(h[2]->teller(), SpeechBalloon::TELLER_AUDITOR);
    // The one event comes from addTree(). History grows at the top and leaves the bottom where it
    // was, so it reports nothing.
    EXPECT_EQ(rec.count("chatAddToBottom"), 1);

    // Without list rows the history ends at the header gap.
    auto t = make("t_line");
    t->setHeaderGap(12);
    t->addHistoryTree("t_hist2", "endOfConversation");
    // The lowest row ends at 12, so its own y is 12 less its height: a row 45 high would start at
    // -33.
    EXPECT_DOUBLE_EQ(t->historyRows()[0]->y(), 12 - t->historyRows()[0]->rowHeight());
}

// A tag met on the walk is added as a hidden row, and a single pending slot remembers which one
// the next pick reveals. A tag directly after another does not take the slot, but one that comes
// after a message does.
TEST_F(ChatTest, ATagBeforeTheOptionsShowsAtThePickAndWaitsForInputTwoSecondsLater) {
    auto s = make("t_tags");
    s->chat("startConversation");
    // g1 and g2 in a row: both added hidden, g1 holds the slot.
    ASSERT_EQ(ids(s->rows()), (Ids{"g1", "g2"}));
    EXPECT_FALSE(s->rows()[0]->visible());
    EXPECT_FALSE(s->rows()[1]->visible());
    EXPECT_EQ(s->pendingTag(), s->rows()[0].get());
    seconds(7.1);  // a1 arrives, then tag g3 comes before the options and takes the slot
    ASSERT_EQ(ids(s->rows()), (Ids{"g1", "g2", "a1", "g3"}));
    EXPECT_EQ(s->pendingTag(), s->rows()[3].get());
    seconds(0.5);
    ASSERT_EQ(s->shownOptions().size(), 2u);
    // Cleared so that the first input event found below is the one after the pick, not the one
    // from the arrival of a1.
    rec.log.clear();
    const double picked = now();
    tap(s->shownOptions()[0]->background());
    EXPECT_TRUE(s->rows()[3]->visible());
    EXPECT_FALSE(s->rows()[0]->visible());  // the replaced one stays hidden
    EXPECT_EQ(s->pendingTag(), nullptr);
    ASSERT_EQ(ids(s->rows()).back(), "o1");
    // The tag was added before the pick, so it keeps its place above the picked line.
    EXPECT_LT(s->rows()[3]->y(), s->rows()[4]->y());
    seconds(2.1);
    const auto* input = rec.first("chatWaitForInput");
    ASSERT_NE(input, nullptr);
    EXPECT_NEAR(input->time - picked, 2, 0.02);
}

// Registering the same id twice still gives one event. It directly follows the row's
// chatAddToBottom, so a listener finds the row already in the list.
TEST_F(ChatTest, BreakPointsFollowTheirLiveRowOnce) {
    auto s = make("t_line");
    s->addBreakPoint("a1");
    s->addBreakPoint("a1");
    s->chat("startConversation");
    seconds(7.1);
    EXPECT_EQ(rec.count("talkBreakPoint"), 1);
    const auto* bp = rec.first("talkBreakPoint");
    EXPECT_EQ(bp->data, (nlohmann::json{{"id", "a1"}}));
    const auto t = rec.types();
    const auto at = std::find(t.begin(), t.end(), "talkBreakPoint") - t.begin();
    EXPECT_EQ(t[at - 1], "chatAddToBottom");
}

TEST_F(ChatTest, ASoundMessageFromTheOtherStandsLeftWithItsButtonFirst) {
    auto s = make("t_sound");
    s->chat("startConversation");
    seconds(7.1);
    ASSERT_EQ(s->rows().size(), 1u);
    const auto& row = *s->rows()[0];
    ASSERT_NE(row.playButton(), nullptr);
    EXPECT_DOUBLE_EQ(row.mainContainer().x(), 10);
    // Both bounds are taken in the same space, so their x values can be compared although the two
    // objects have different parents.
    EXPECT_LT(row.playButton()->getBounds(nullptr).x, row.textBox().getBounds(nullptr).x);
    EXPECT_EQ(rec.types().back(), "chatEnd");
    int plays = 0;
    // The listener sits on the container, not on the row, so this also checks that the play event
    // bubbles up to it.
    rows->addEventListener(ChatBalloon::CHAT_PLAY_SOUND, [&](eng::core::Event&) { ++plays; });
    tap(row.playButton()->button());
    EXPECT_EQ(plays, 1);
}

TEST_F(ChatTest, TreeWalksStopWithAnErrorAtALoopOrAMissingLine) {
    struct Case {
        const char* what;
        std::function<void(ChatSystem&)> run;
        const char* error;
    } cases[] = {
        {"addTree loop", [](ChatSystem& s) { s.addTree("t_cycle", "startConversation"); },
         "Tree [t_cycle] loops back to the line [c1]."},
        {"tags in a loop", [](ChatSystem& s) { s.chat("startConversation"); },
         "Tree [t_tagloop] loops back to the line [g1]."},
        {"history without an end", [](ChatSystem& s) { s.addHistoryTree("t_cycle", "endOfConversation"); },
         "Text [endOfConversation] has no line before it in the tree [t_cycle]."},
        {"missing line", [](ChatSystem& s) { s.addTree("t_missing", "startConversation"); },
         "Text [x9] has no answer in the tree [t_missing]."},
        {"missing tree", [](ChatSystem& s) { s.chat("startConversation"); }, "Tree [nope] not found."},
        {"missing history tree", [](ChatSystem& s) { s.addHistoryTree("nope", "endOfConversation"); },
         "Tree [nope] was not found."},
    };
    // Runs parallel to the cases: entry i is the tree the engine of case i is made with. A new
    // case needs its tree at the same position, or the loop reads past the end.
    const char* trees[] = {"t_cycle", "t_tagloop", "t_cycle", "t_missing", "nope", "nope"};
    int i = 0;
    for (const auto& c : cases) {
        // Made outside the try block, so an unknown tree name must not throw here; the error is
        // due when the tree is first walked.
        auto s = make(trees[i++]);
        try {
            c.run(*s);
            ADD_FAILURE() << c.what;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.error) << c.what;
        }
        // An engine whose walk stopped with an error must still be destroyable.
        s->destroy();
    }
}

TEST_F(ChatTest, DestroyMidChatLeavesNothingRunningAndKeepsTheContainers) {
    auto s = make("t_choice");
    s->addTree("t_hist2", "startConversation");
    s->addHistoryTree("t_hist3", "endOfConversation");
    s->chat("m1");
    seconds(0.5);
    ASSERT_EQ(panel->numChildren(), 2);
    // Leaves the engine with work in progress. The assertion after it makes sure there are delays
    // to cancel, otherwise the empty juggler below would prove nothing.
    s->chat("o1");  // the other is typing: delays pending
    ASSERT_GT(eng::tween::juggler().size(), 0u);
    std::weak_ptr<ChatBalloon> option = s->shownOptions()[0];
    s->destroy();
    // A second destroy must do no harm.
    s->destroy();
    EXPECT_EQ(eng::tween::juggler().size(), 0u);
    EXPECT_EQ(rows->numChildren(), 0);
    EXPECT_EQ(panel->numChildren(), 0);
    // The option may already be freed, in which case there is nothing left to check; if something
    // still holds it, it must be marked as destroyed.
    if (auto o = option.lock()) {
        EXPECT_TRUE(o->destroyed());
    }
    EXPECT_EQ(rows->parent(), root.get());
    const auto before = rec.log.size();
    // Longer than the 7 seconds a message can take, so a delay left running would show up in the
    // log.
    seconds(8);
    EXPECT_EQ(rec.log.size(), before);
}

}  // namespace
