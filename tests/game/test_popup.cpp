/*
 * Puts question and info popups and a text button on a bare stage and checks their layout, labels,
 * answers, teardown and touch handling. A popup holds only its dim until it joins a stage, so the
 * tests add it there before they read its pane, message or buttons. A tap goes in by position,
 * runs through the stage's touch handling and ends in a confirm or cancel event, which listeners
 * attached beforehand record. Fill size and language are shared state and are set before the popup
 * that depends on them is made.
 */
#include <gtest/gtest.h>

#include "game/levels/etc/popup/PopupAbstract.hpp"
#include "game/levels/etc/popup/TextButton.hpp"
#include "game/scenes/Menu.hpp"
#include "game/utils/MyEvent.hpp"
#include "game/utils/NativeStage.hpp"
#include "test_popup_fixture.hpp"

using game::InfoPopup;
using game::QuestionPopup;
using game::TextButton;
using popuptest::StageTest;

namespace {

class PopupTest : public StageTest {
  protected:
    // Counts the answers a popup sends.
    struct Answers {
        int confirm = 0, cancel = 0;
    };
    // The listeners hold the struct by reference, so it must stay in scope for as long as the
    // popup can still send an answer.
    void count(game::PopupAbstract& popup, Answers& a) {
        popup.addEventListener(game::MyEvent::CONFIRM, [&a](eng::core::Event&) { ++a.confirm; });
        popup.addEventListener(game::MyEvent::CANCEL, [&a](eng::core::Event&) { ++a.cancel; });
    }
    // With no target space the bounds come in the same coordinates that the tap helpers use, so
    // expected places can be written as stage positions.
    static eng::core::Rect bounds(const eng::display::DisplayObject* o) { return o->getBounds(nullptr); }
};

// Non-fatal checks let one run report all four values. The tolerance absorbs rounding from the
// halves and thirds in the expected places, and the text names the failing case.
void expectRect(const eng::core::Rect& r, double x, double y, double w, double h, const std::string& what) {
    EXPECT_NEAR(r.x, x, 1e-6) << what;
    EXPECT_NEAR(r.y, y, 1e-6) << what;
    EXPECT_NEAR(r.width, w, 1e-6) << what;
    EXPECT_NEAR(r.height, h, 1e-6) << what;
}

}  // namespace

TEST_F(PopupTest, Layout) {
    // Frame, background and fill size vary separately, so a formula that mixes two of them fails
    // in at least one case.
    struct Case {
        bool question;
        int frameW, frameH, bgW, bgH;
        double fillW, fillH;
    } cases[] = {
        {true, 480, 768, 300, 280, 480, 768},
        {false, 480, 768, 300, 280, 600, 768},
        {true, 480, 768, 401, 199, 480, 900},  // odd sizes: the button line is cut to a whole number
        {false, 320, 500, 200, 150, 480, 768},
    };
    for (const Case& c : cases) {
        const std::string what =
            (c.question ? "question " : "info ") + std::to_string(c.bgW) + "x" + std::to_string(c.bgH);
        // Set before construction, because the dim already exists when the constructor returns.
        game::RootShared::fillWidth() = c.fillW;
        game::RootShared::fillHeight() = c.fillH;
        std::shared_ptr<game::PopupAbstract> popup;
        if (c.question)
            popup = std::make_shared<QuestionPopup>("message", c.frameW, c.frameH, c.bgW, c.bgH);
        else
            popup = std::make_shared<InfoPopup>("message", c.frameW, c.frameH, c.bgW, c.bgH);
        ASSERT_EQ(popup->numChildren(), 1) << what;  // the dim alone until it is on stage
        stage->addChild(popup);

        // The dim is centred on the frame, so a wider fill hangs over both sides: a 480 frame with
        // a 600 fill starts at 240 - 300 = -60. The last case gives x = 160 - 240 = -80 and y =
        // 250 - 384 = -134.
        expectRect(bounds(popup->dim()), c.frameW / 2.0 - c.fillW / 2, c.frameH / 2.0 - c.fillH / 2, c.fillW,
                   c.fillH, what + " dim");
        EXPECT_DOUBLE_EQ(popup->dim()->alpha(), 0.85);
        EXPECT_EQ(popup->dim()->color(), 0x000000u);
        // Index 0 keeps the dim beneath the pane and the buttons.
        EXPECT_EQ(popup->getChildIndex(popup->dim()), 0);

        // The pane keeps fractions: 401 x 199 in 480 x 768 sits at 39.5, 284.5, while 300 x 280
        // sits at 90, 244.
        const double left = (c.frameW - c.bgW) / 2.0, top = (c.frameH - c.bgH) / 2.0;
        expectRect(bounds(popup->pane()), left, top, c.bgW, c.bgH, what + " pane");
        // Fatal, because the next line dereferences the grid. On the 185 x 190 texture it leaves
        // borders of 35 at the sides and 80 above and below, whatever size the pane takes.
        ASSERT_TRUE(popup->pane()->scale9Grid());
        EXPECT_EQ(*popup->pane()->scale9Grid(), (eng::core::Rect{35, 80, 115, 30}));

        const game::TextBox* box = popup->messageBox();
        // Being 40 narrower than the pane and centred on it, the box has a margin of 20 on either
        // side.
        EXPECT_EQ(box->boxWidth(), c.bgW - 40);
        EXPECT_EQ(box->boxHeight(), c.bgH - 20);
        EXPECT_EQ(box->format()->size(), 22);
        EXPECT_EQ(box->format()->color(), 0xFFFFFFu);
        expectRect(bounds(box), c.frameW / 2.0 - (c.bgW - 40) / 2.0, top + 40, c.bgW - 40, c.bgH - 20,
                   what + " message");

        // The buttons' centre line lies 40 above the pane's bottom, rounded down. The odd case
        // gives 284.5 + 199 - 40 = 443.5, so 443; the first gives 484.
        const double line = std::floor(top + c.bgH - 40);
        // Each button is paired with its expected centre x. In a 480 frame, no is at 160 and yes
        // at 320, while a lone OK is at 240. The popup owns the buttons, so these pointers serve
        // only while it lives.
        std::vector<std::pair<TextButton*, double>> buttons;
        if (c.question) {
            // The cast is valid because the same flag chose the class above.
            auto& q = static_cast<QuestionPopup&>(*popup);
            buttons = {{q.noButton(), c.frameW / 3.0}, {q.yesButton(), c.frameW * 2.0 / 3}};
            EXPECT_EQ(q.noButton()->label()->text(), "No");
            EXPECT_EQ(q.yesButton()->label()->text(), "Yes");
        } else {
            auto& i = static_cast<InfoPopup&>(*popup);
            buttons = {{i.okButton(), c.frameW / 2.0}};
            EXPECT_EQ(i.okButton()->label()->text(), "OK");
        }
        for (auto [button, x] : buttons) {
            // The face measures 100 x 40 around its centre, so the first case's no button starts
            // at 110, 464.
            expectRect(bounds(&button->body()), x - 50, line - 20, 100, 40, what + " button");
            EXPECT_EQ(*button->body().scale9Grid(), (eng::core::Rect{17, 14, 67, 3}));
            // The label has the face texture's size, centred on the sized face and lowered 6 units.
            EXPECT_EQ(button->label()->boxWidth(), 101);
            EXPECT_EQ(button->label()->boxHeight(), 32);
            // Half of 101 x 32 is the label's own middle. Mapping it to the stage checks the
            // placement whatever offsets lie between label and button.
            const auto centre = button->label()->localToGlobal({50.5, 16});
            EXPECT_NEAR(centre.x, x, 1e-6) << what;
            EXPECT_NEAR(centre.y, line + 6, 1e-6) << what;
        }
        // Leaves the stage empty, so the next case's popup is again alone on it.
        stage->removeChildren(true);
    }
}

TEST_F(PopupTest, RightToLeftMessageAndLabels) {
    for (const char* code : {"en", "fa"}) {
        // The switch comes before the popup is made, so its format and captions are built in that
        // language.
        loader->changeLanguage(code);
        const bool rtl = std::string(code) == "fa";
        auto popup = std::make_shared<QuestionPopup>("message", 480, 768);
        stage->addChild(popup);
        EXPECT_EQ(popup->messageBox()->format()->textAlign(), rtl ? "right" : "left") << code;
        EXPECT_EQ(popup->messageBox()->format()->bidiLevel(), rtl ? 1 : 0) << code;
        // No stays on the left, yes on the right, in both directions.
        EXPECT_LT(bounds(popup->noButton()).x, bounds(popup->yesButton()).x) << code;
        // No background size is passed, so this relies on a default height of 280: the line is 244
        // + 240 = 484. The label's middle is then at 490 in English and 478 in Farsi, whose offset
        // goes upwards.
        const double line = std::floor((768 - 280) / 2.0 + 280 - 40);
        EXPECT_NEAR(popup->yesButton()->label()->localToGlobal({50.5, 16}).y, line + (rtl ? -6 : 6), 1e-6)
            << code;
        EXPECT_EQ(popup->yesButton()->label()->text(), dictionaries[code]["yes"].get<std::string>());
        popup->destroy();
    }
}

TEST_F(PopupTest, QuestionAnswersThenEndsItself) {
    for (bool yes : {true, false}) {
        auto popup = std::make_shared<QuestionPopup>("?", 480, 768);
        Answers a;
        count(*popup, a);
        bool onStageWhenSent = false;
        popup->addEventListener(yes ? game::MyEvent::CONFIRM : game::MyEvent::CANCEL,
                                [&](eng::core::Event&) { onStageWhenSent = popup->stage() != nullptr; });
        stage->addChild(popup);
        tap(yes ? *popup->yesButton() : *popup->noButton());
        EXPECT_EQ(a.confirm, yes ? 1 : 0);
        EXPECT_EQ(a.cancel, yes ? 0 : 1);
        EXPECT_TRUE(onStageWhenSent);
        // The tap is handled before it returns, so the end state can be read at once. Destroying
        // also drops the listeners the test added.
        EXPECT_EQ(popup->parent(), nullptr);
        EXPECT_TRUE(popup->destroyed());
        EXPECT_EQ(popup->numChildren(), 0);
        EXPECT_FALSE(popup->hasEventListener(game::MyEvent::CONFIRM));
        EXPECT_FALSE(popup->hasEventListener(game::MyEvent::CANCEL));
    }
}

TEST_F(PopupTest, OwnerDestroysAndReleasesDuringTheAnswer) {
    // The owner destroys the popup and drops its only reference from inside "cancel"; the popup then
    // destroys itself a second time.
    std::shared_ptr<QuestionPopup> owned = std::make_shared<QuestionPopup>("?", 480, 768);
    // A weak pointer watches the popup's lifetime without extending it.
    std::weak_ptr<QuestionPopup> weak = owned;
    int heard = 0;
    owned->addEventListener(game::MyEvent::CANCEL, [&](eng::core::Event&) {
        ++heard;
        // Leaving the stage gives up the stage's reference and the reset gives up the test's, all
        // while the popup is still in the middle of sending its answer.
        owned->removeFromParent();
        owned->destroy();
        owned.reset();
    });
    stage->addChild(owned);
    auto* no = owned->noButton();
    // The helper reads the button's bounds before it sends a touch, so it doesn't need the button
    // once the popup is gone.
    tap(*no);
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(stage->numChildren(), 0);

    // The same for an info popup, released from "confirm".
    std::shared_ptr<InfoPopup> info = std::make_shared<InfoPopup>("!", 480, 768);
    std::weak_ptr<InfoPopup> infoWeak = info;
    info->addEventListener(game::MyEvent::CONFIRM, [&](eng::core::Event&) {
        // This owner doesn't take the popup off the stage, so the empty stage below shows that the
        // popup leaves by itself.
        info->destroy();
        info.reset();
    });
    stage->addChild(info);
    tap(*info->okButton());
    EXPECT_TRUE(infoWeak.expired());
    EXPECT_EQ(stage->numChildren(), 0);
}

TEST_F(PopupTest, NeverShownPopupHasOnlyItsDim) {
    auto popup = std::make_shared<InfoPopup>("!", 480, 768);
    EXPECT_FALSE(popup->built());
    EXPECT_EQ(popup->pane(), nullptr);
    popup->destroy();
    EXPECT_EQ(popup->numChildren(), 0);
    // A repeated destroy must be harmless, as an owner and the popup may both call it.
    popup->destroy();
    // Put on stage after destroy, it builds nothing.
    stage->addChild(popup);
    EXPECT_EQ(popup->numChildren(), 0);
}

TEST_F(PopupTest, InfoPopupStickyAndNot) {
    auto popup = std::make_shared<InfoPopup>("!", 480, 768);
    EXPECT_FALSE(popup->sticky());
    Answers a;
    count(*popup, a);
    stage->addChild(popup);
    auto* pane = popup->pane();
    tap(*popup->okButton());
    EXPECT_EQ(a.confirm, 1);
    EXPECT_EQ(popup->parent(), nullptr);
    // Unlike a question popup, an info popup only leaves the stage on OK, so its owner can show it
    // again.
    EXPECT_FALSE(popup->destroyed());

    // Shown again: the same pane, and now it stays at every OK.
    popup->setSticky(true);
    stage->addChild(popup);
    EXPECT_EQ(popup->pane(), pane);
    tap(*popup->okButton());
    tap(*popup->okButton());
    // One answer from the first showing and two from the sticky one.
    EXPECT_EQ(a.confirm, 3);
    EXPECT_EQ(popup->parent(), stage.get());

    auto* ok = popup->okButton();
    popup->destroy();
    EXPECT_FALSE(ok->hasEventListener(eng::display::events::TRIGGERED));
    EXPECT_FALSE(popup->hasEventListener(game::MyEvent::CONFIRM));
}

TEST_F(PopupTest, DimSwallowsTouchesBehind) {
    auto behind = std::make_shared<eng::display::Button>(
        eng::display::ButtonParams{.upState = primary->getTexture("button_bg0000")});
    // The button's centre is 60.5, 26, outside the pane, which begins at 90, 244. Only the dim can
    // stop the tap.
    behind->setPosition(10, 10);
    int triggered = 0;
    behind->addEventListener(eng::display::events::TRIGGERED, [&](eng::core::Event&) { ++triggered; });
    stage->addChild(behind);
    // A 600 fill on a 480 frame makes the dim reach from -60 to 540, so the tap at x = -50 still
    // lands on it.
    game::RootShared::fillWidth() = 600;
    auto popup = std::make_shared<InfoPopup>("!", 480, 768);
    stage->addChild(popup);
    // Touches still bubble to the owner.
    int stageTouches = 0;
    stage->addTouchListener([&](eng::display::TouchEvent&) { ++stageTouches; });
    tap(*behind);
    tapAt(-50, 700);  // the wide screen's margin
    EXPECT_EQ(triggered, 0);
    // Two taps with a began and an ended touch each make four.
    EXPECT_EQ(stageTouches, 4);
    EXPECT_EQ(stage->hitTest({-50, 700}), popup->dim());
    popup->removeFromParent();
    // The same tap works once the popup is gone, so it was the popup that blocked it.
    tap(*behind);
    EXPECT_EQ(triggered, 1);
}

TEST_F(PopupTest, TextButtonLabel) {
    auto button = std::make_shared<TextButton>(primary->getTexture("button_bg0000"));
    // The label is made by the first text, so until then there is none and the caption is empty.
    EXPECT_EQ(button->label(), nullptr);
    EXPECT_EQ(button->caption(), "");
    button->setText("first");
    const auto* label = button->label();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->format()->size(), 18);
    EXPECT_EQ(label->format()->color(), 0x000000u);
    EXPECT_EQ(label->format()->textAlign(), "center");
    // An untouchable label lets the tap fall through to the button beneath it.
    EXPECT_FALSE(label->touchable());
    EXPECT_EQ(button->getChildIndex(label), button->numChildren() - 1);  // above the face

    // A second call changes the text only.
    auto other = std::make_shared<game::TextBoxFormat>(30, 0xFF0000, "left");
    button->setText("second", other);
    EXPECT_EQ(button->label(), label);
    EXPECT_EQ(label->text(), "second");
    EXPECT_EQ(label->format()->size(), 18);

    // Taps on the label press the button.
    int triggered = 0;
    button->addEventListener(eng::display::events::TRIGGERED, [&](eng::core::Event&) { ++triggered; });
    stage->addChild(button);
    // The face is 101 x 32 and the label is lowered by 6, so 50, 22 is close to the label's middle
    // (16 + 6 = 22).
    tapAt(50, 22);
    EXPECT_EQ(triggered, 1);
    button->destroy();
    button->destroy();
}

TEST_F(PopupTest, MissingTextureIsLoggedNotFatal) {
    // Empties the manager that the game also reads, so every texture lookup of the popup fails.
    primary->purge();
    auto popup = std::make_shared<QuestionPopup>("?", 480, 768);
    stage->addChild(popup);
    EXPECT_TRUE(logged("missing primary texture pane_bg0000"));
    EXPECT_TRUE(logged("missing primary texture button_bg0000"));
    // The button must exist without its texture, or the question could not be answered.
    EXPECT_NE(popup->yesButton(), nullptr);
}
