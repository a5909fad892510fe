/*
 * Rolls the credits as two matching columns of text, one upright and one leaning at half opacity,
 * beside an open door item. init() places the item and title, then makeColumns() builds the rows
 * around the title's position and starts both tweens. A finger on either column pauses the pair.
 * When the main column has risen, showLogo() fades the item out and a logo in and out, then
 * requests the menu scene; tapping the item or the home button requests it earlier.
 */
#include "game/scenes/Credits.hpp"

#include "game/lang/LanguageLoader.hpp"
#include "game/lang/TextManager.hpp"
#include "game/levels/etc/popup/PrimaryTexture.hpp"
#include "game/obj/menu/CreditsItem.hpp"
#include "game/sound/SoundModerator.hpp"
#include "game/texts/TextBox.hpp"
#include "game/texts/TextBoxFormat.hpp"
#include "game/utils/MyEvent.hpp"
#include "game/utils/Shared.hpp"

namespace game {

namespace tw = eng::tween;
using eng::display::TouchPhase;

namespace {

void play(const char* id) {
    if (auto* s = SoundModerator::getInstance()) s->playAudio(id);
}

std::shared_ptr<TextBoxFormat> rowFormat(double size, std::uint32_t color, const char* style) {
    auto f = std::make_shared<TextBoxFormat>(size, color, "left");
    f->setStyle(style);
    f->setWordWrap(true);
    return f;
}

// Keys of the rows that list one person each, "<prefix>1" to "<prefix><count>".
std::vector<std::string> keys(const std::string& prefix, int count) {
    std::vector<std::string> out;
    for (int n = 1; n <= count; ++n) out.push_back(prefix + std::to_string(n));
    return out;
}

}  // namespace

// Delayed callbacks hold weak copies of _alive and test whether they have expired, which happens
// when the member goes with the scene; they then leave the raw this alone.
Credits::~Credits() {
    *_alive = false;
}

void Credits::init(double width, double height, const nlohmann::json& data) {
    Scene::init(width, height, data);
    auto bg = std::make_shared<eng::display::Quad>(576, 1014, 0x210B30);
    bg->setName("creditsBackground");
    bg->setPivotX(288);
    bg->setPivotY(507);
    bg->setPosition(240, 384);
    addChild(bg);

    _item = CreditsItem::create("rerav_turn_walk", "rerav_turn_walk_shadow", 0x552A72);
    _item->setName("creditsItem");
    _item->setX(140);
    _item->setY(620);
    _item->bgTint = 0x210B30;
    _item->setTargetLevelName("level6");
    // Opening reads bgTint and starts the figure's own animation, so the tint is set before this
    // call and the turn is played after it.
    _item->setActive(true);
    _itemTap = _item->addEventListener("triggered", [this](eng::core::Event&) { closeItem(); });
    addChild(_item);
    std::weak_ptr<bool> alive = _alive;
    _item->playAnimationState("turn", 1, [this, alive] {
        if (!alive.expired() && _item) _item->playAnimationState("breath", 0);
    });

    const bool rtl = LanguageLoader::current().isRightToLeft();
    auto titleFormat = std::make_shared<TextBoxFormat>(36, 0xFFFFFF);
    titleFormat->setStyle("styleTitle");
    titleFormat->setTextAlign("left");  // after the style: left in every language
    _title = std::make_shared<TextBox>(240, 75, TextManager::getString("cr_credits"), titleFormat);
    _title->setName("creditsTitle");
    _title->setX(_item->x() + 60);
    // The text's bottom edge sits at y 235 whatever its height, or at 225 in right-to-left
    // languages: a text 45 high starts at 190 or 180.
    _title->setY(235 - _title->textHeight() - (rtl ? 10 : 0));
    _title->setAlpha(0);
    tw::juggler().tween(_title, 0.25, {{"alpha", 1}}, {.transition = "easeOut", .delay = 0.125});
    addChild(_title);

    makeColumns();

    const double left = (Shared::ORIGINAL_WIDTH - Shared::fillWidth()) / 2;
    const double top = (Shared::ORIGINAL_HEIGHT - Shared::fillHeight()) / 2;
    auto home = std::make_shared<eng::display::Button>(
        eng::display::ButtonParams{.upState = primaryTexture("home_vbtn0000")});
    home->setName("creditsHome");
    home->setPosition(left, top + 8);
    home->addEventListener("triggered", [this](eng::core::Event&) {
        play("Click");
        dispatchEventWith(MyEvent::REQUEST_SCENE, true, {{"scene", "Menu"}});
    });
    addChild(home);
}

// The order of calls is the order on screen. each() gives every key its own row, while a list
// passed straight to addTextBox() becomes one wrapped row: the four team keys make four rows, the
// sixteen thanks keys one.
void Credits::buildRows() {
    const auto heading = rowFormat(18, 0xE5C15F, "styleNormal");
    const auto name = rowFormat(22, 0xFFFFFF, "styleTitle");
    const auto list = rowFormat(18, 0xFFFFFF, "styleTitle");
    auto each = [&](const std::vector<std::string>& ks) {
        for (const auto& k : ks) addTextBox({k}, name);
    };
    addTextBox({"cr_dedication"}, heading);
    addTextBox(keys("cr_dedication_", 6), list);
    addTextBox({"cr_game_by"}, heading);
    each({"cr_tolmarin", "cr_quenbrisk", "cr_kestlow", "cr_empty"});
    each(keys("cr_team_", 4));
    addTextBox({"cr_music"}, heading);
    each(keys("cr_composer_", 1));
    addTextBox({"cr_acknowledgement"}, heading);
    each(keys("cr_ack_", 5));
    addTextBox({"cr_thanks"}, heading);
    addTextBox(keys("cr_thanks_", 16), list);
    addTextBox({"cr_testers"}, heading);
    addTextBox(keys("cr_tester_", 19), list);
    addTextBox({"cr_help_of"}, heading);
    each({"cr_source_sounds", "cr_source_icons", "cr_source_music"});
    addTextBox({"cr_cr_melodies"}, heading);
    each(keys("cr_melody_", 3));
    addTextBox({"cr_powered"}, heading);
    each({"cr_powered_runtime", "cr_powered_display", "cr_powered_ui", "cr_powered_skeleton"});
}

// One row in the roll and the same row at the same place in the copy.
void Credits::addTextBox(const std::vector<std::string>& keyList,
                         const std::shared_ptr<TextBoxFormat>& format) {
    const bool rtl = LanguageLoader::current().isRightToLeft();
    std::string text;
    for (std::size_t i = 0; i < keyList.size(); ++i) {
        if (i) text += rtl ? "\u060C " : ", ";
        text += TextManager::getString(keyList[i]);
    }
    const bool isHeading = format->style() == "styleNormal";
    // The style name tells headings from other rows. After a row at y 100 that is 30 high, a
    // heading goes to 140 and another row to 130; in right-to-left languages they go to 130 and
    // 110.
    const double gap = rtl ? (isHeading ? 0 : -20) : (isHeading ? 10 : 0);
    const double y = _rows.empty() ? 0 : _rows.back()->y() + _rows.back()->height() + gap;
    // Place and number are worked out before the loop, because its first pass already appends to
    // _rows; taken inside, the copy's row would land lower and be numbered one too high.
    const std::string number = std::to_string(_rows.size() + 1);
    for (auto* column : {&_rows, &_copyRows}) {
        auto row = std::make_shared<TextBox>(static_cast<int>(ROW_WIDTH), static_cast<int>(ROW_HEIGHT), text,
                                             format);
        row->setAutoSizeVertically(true);
        row->setName((column == &_rows ? "creditsRow" : "creditsCopyRow") + number);
        row->setY(y);
        (column == &_rows ? _roll : _copy)->addChild(row);
        column->push_back(row);
    }
}

void Credits::makeColumns() {
    _rollHolder = std::make_shared<eng::display::Sprite>();
    _rollHolder->setName("rollHolder");
    _copyHolder = std::make_shared<eng::display::Sprite>();
    _copyHolder->setName("copyHolder");
    _roll = std::make_shared<eng::display::Sprite>();
    _roll->setName("roll");
    _copy = std::make_shared<eng::display::Sprite>();
    _copy->setName("rollCopy");
    _rollHolder->addChild(_roll);
    _copyHolder->addChild(_copy);
    buildRows();

    const double tx = _title->x(), ty = _title->y(), th = _title->height();
    auto window = std::make_shared<eng::display::Quad>(WINDOW_WIDTH, WINDOW_HEIGHT);
    window->setPosition(tx, ty + th);
    // The windows belong to the holders, which stand still while the columns slide inside them.
    // The copy's window begins where this one ends, so a rising row leaves the copy as it enters
    // the main column.
    _rollHolder->setMask(window);
    _copyHolder->setAlpha(0.5);
    // Moves a point at height v sideways by 157 - 0.25 * v: 100 to the right at v = 228, nothing
    // at 628, 50 to the left at 828.
    _copyHolder->setTransformationMatrix({1, 0, -0.25, 1, 157, 0});
    auto copyWindow = std::make_shared<eng::display::Quad>(WINDOW_WIDTH, WINDOW_HEIGHT);
    copyWindow->setPosition(tx, ty + th + WINDOW_HEIGHT);
    _copyHolder->setMask(copyWindow);
    addChild(_copyHolder);
    addChild(_rollHolder);

    const double start = Shared::fillHeight() - 50;
    std::weak_ptr<bool> alive = _alive;
    for (auto* column : {_roll.get(), _copy.get()}) {
        column->setPosition(tx + 5, start);
        column->addTouchListener([this, column](eng::display::TouchEvent& e) { onHold(e, *column); });
    }
    // The rise ends when the column's bottom reaches the title's top: with the title at y 190 and
    // 2000 units of rows, at y -1810. Both tweens share start, duration and linear pace, which
    // keeps the columns in step; only this one reports its end, so showLogo() runs once.
    _rollTween = tw::juggler().tween(_roll, RISE_SECONDS, {{"y", ty - _roll->height()}},
                                     {.transition = "linear", .onComplete = [this, alive] {
                                          if (!alive.expired()) showLogo();
                                      }});
    _copyTween =
        tw::juggler().tween(_copy, RISE_SECONDS, {{"y", ty - _copy->height()}}, {.transition = "linear"});
}

// A finger on the rows holds both columns; lifting it lets them rise on from where they stopped.
void Credits::onHold(eng::display::TouchEvent& e, eng::display::DisplayObject& column) {
    if (!_held && e.getTouch(&column, TouchPhase::Began)) {
        _held = true;
        // The members still own the tweens while they are off the juggler, so the same ones can be
        // added again on release.
        tw::juggler().remove(_rollTween.get());
        tw::juggler().remove(_copyTween.get());
    } else if (_held && e.getTouch(&column, TouchPhase::Ended)) {
        _held = false;
        for (const auto& t : {_rollTween, _copyTween})
            if (!t->isComplete()) tw::juggler().add(t);
    }
}

// Clearing the id makes a repeated call do nothing, as when destroy() follows showLogo() or
// closeItem().
void Credits::removeItemTap() {
    if (_itemTap) _item->removeEventListener(_itemTap);
    _itemTap = 0;
}

void Credits::showLogo() {
    _title->tweenString("");
    play("DoorClose");
    removeItemTap();
    _item->setActive(false);
    tw::juggler().tween(_item, 1, {{"alpha", 0}});
    _logo = std::make_shared<eng::display::Image>(
        Shared::assetsScene ? Shared::assetsScene->getTexture("logo0000") : primaryTexture("logo0000"));
    _logo->setName("creditsLogo");
    _logo->setPivotX(_logo->quadWidth() / 2);
    _logo->setPivotY(_logo->quadHeight() / 2);
    _logo->setPosition(240, Shared::ORIGINAL_HEIGHT / 1.75);
    _logo->setAlpha(0);
    addChild(_logo);
    std::weak_ptr<bool> alive = _alive;
    // Counted from the start of showLogo(), the item is gone at 1 s, the logo is full at 2 s,
    // holds until 3 s and is gone at 5 s, when the menu is requested.
    tw::juggler().tween(_logo, 1, {{"alpha", 1}}, {.delay = 1});
    tw::juggler().tween(_logo, 2, {{"alpha", 0}},
                        {.delay = 3, .onComplete = [this, alive] {
                             if (!alive.expired())
                                 dispatchEventWith(MyEvent::REQUEST_SCENE, true, {{"scene", "Menu"}});
                         }});
}

void Credits::closeItem() {
    play("DoorClose");
    removeItemTap();
    _item->setActive(false);
    dispatchEventWith(MyEvent::REQUEST_SCENE, true, {{"scene", "Menu"}});
}

// The flag lets the teardown run once, however often it is called.
void Credits::destroy() {
    if (_destroyed) return;
    _destroyed = true;
    if (_item) {
        removeItemTap();
        _item->destroy();
    }
    if (_title) _title->destroy();
    for (auto* column : {&_rows, &_copyRows})
        for (const auto& row : *column) row->destroy();
}

}  // namespace game
