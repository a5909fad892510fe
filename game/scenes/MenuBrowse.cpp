// The menu while it is browsed: swipes between pages, door selection, titles beside the open door,
// the continue and play buttons.
#include <cmath>

#include "engine/tween/tween.hpp"
#include "game/lang/TextManager.hpp"
#include "game/levels/etc/popup/TextButton.hpp"
#include "game/levels/room/ObjectiveManager.hpp"
#include "game/obj/GameImage.hpp"
#include "game/obj/Kit.hpp"
#include "game/obj/menu/MenuItem.hpp"
#include "game/scenes/Menu.hpp"
#include "game/scenes/MenuSection.hpp"
#include "game/sound/SoundModerator.hpp"
#include "game/texts/TextBox.hpp"
#include "game/utils/MyEvent.hpp"
#include "game/utils/Shared.hpp"

namespace game {

namespace tw = eng::tween;
using eng::display::TouchPhase;

namespace {

constexpr double PLAY_Y = 215;
// The drag limits work in steps: above 8 the pages follow the finger, above 10 taps are off, above
// 50 the open door closes, and above SWIPE_THRESHOLD the release turns the page.
constexpr double TAP_SLOP = 10;
constexpr double DESELECT_DRAG = 50;
constexpr double FOLLOW_DRAG = 8;

// Old tweens go first, or two of them would pull at the same alpha. This cancels every tween of
// the object, a running move included, so start a move after the fade and not before.
void fadeTo(const std::shared_ptr<eng::display::DisplayObject>& o, double alpha, double seconds) {
    tw::juggler().removeTweens(o.get());
    tw::juggler().tween(o, seconds, {{"alpha", alpha}});
}

}  // namespace

// Repeated calls with the same value return at once, so no door gets a second listener.
void Menu::enableItems(bool on) {
    if (on == _areItemsEnable) return;
    _areItemsEnable = on;
    if (on) {
        for (const auto& item : _items) {
            // The lambda holds a plain pointer, which stays good as long as the door is in _items.
            MenuItem* raw = item.get();
            _itemListeners.emplace_back(
                raw,
                item->addEventListener("triggered", [this, raw](eng::core::Event&) { onItemTouch(*raw); }));
        }
        _bgListener = _bg->addEventListener("triggered", [this](eng::core::Event&) { onTapBackground(); });
        return;
    }
    for (auto& [object, id] : _itemListeners) object->removeEventListener(id);
    _itemListeners.clear();
    // The background can be missing when the menu is destroyed without init.
    if (_bg && _bgListener) _bg->removeEventListener(_bgListener);
    _bgListener = 0;
}

void Menu::enableSwipe(bool on) {
    if (on && !_touchListener) {
        _touchListener = addTouchListener([this](eng::display::TouchEvent& e) { onTouchMenu(e); });
    } else if (!on && _touchListener) {
        removeEventListener(_touchListener);
        _touchListener = 0;
    }
}

// Points are taken in the menu's own coordinates, which stay still while the pages move under the
// finger.
void Menu::onTouchMenu(eng::display::TouchEvent& e) {
    const eng::display::Touch* touch = e.getTouch(this);
    if (!touch) return;
    const eng::core::Point at = touch->getLocation(this);
    if (touch->phase == TouchPhase::Began) {
        _startPoint = _currentPoint = at;
    } else if (touch->phase == TouchPhase::Moved) {
        _currentPoint = at;
        const double d = std::abs(_currentPoint.x - _startPoint.x);
        // Without this, letting go over a door after a drag would count as a tap on it.
        if (d > TAP_SLOP && _areItemsEnable) enableItems(false);
        if (d > DESELECT_DRAG && !_allItemsDeactivated) deselectAll();
        // Places each page by its distance from the current one plus the drag. With a fill width
        // of 480, page 2 current and a drag of -30, page 1 sits at 480 * (1 - 2) - 30 = -510.
        if (d > FOLLOW_DRAG)
            for (std::size_t k = 0; k < _sections.size(); ++k)
                _sections[k]->setX(Shared::fillWidth() * (static_cast<int>(k) + 1 - _currentSectionNum) +
                                   (_currentPoint.x - _startPoint.x));
    } else if (touch->phase == TouchPhase::Ended) {
        const bool tapsWereOff = !_areItemsEnable;
        // Positive for a drag to the left, which leads to the next page: from 300 to 180 gives
        // 120, over the limit of 90.
        const double s = _startPoint.x - _currentPoint.x;
        if (s > SWIPE_THRESHOLD)
            changeSection(_currentSectionNum + 1);
        else if (s < -SWIPE_THRESHOLD)
            changeSection(_currentSectionNum - 1);
        else
            moveToCurrentSectionPosition();
        // The door's own tap has been heard already: the touch reaches its target before it bubbles here.
        if (tapsWereOff) enableItems(true);
    }
}

// Changing to the same section skips the texts and just slides the pages home. Needs at least one
// page, as clamp requires its upper bound not to be below the lower.
void Menu::changeSection(int section) {
    if (section != _currentSectionNum) {
        // Set before the calls below, which all read it. A swipe past the last page, 7 of 6, is
        // clamped back to 6, and the door still closes.
        _currentSectionNum = std::clamp(section, 1, static_cast<int>(_sections.size()));
        _indicator->select(_currentSectionNum);
        setSectionTitleText();
        deselectAll();
        updateContinueBtnStatus();
    }
    moveToCurrentSectionPosition();
}

void Menu::moveToCurrentSectionPosition() {
    for (std::size_t k = 0; k < _sections.size(); ++k) {
        // A slide still running from an earlier change would otherwise fight the new one.
        tw::juggler().removeTweens(_sections[k].get());
        tw::juggler().tween(_sections[k], 0.25,
                            {{"x", Shared::fillWidth() * (static_cast<int>(k) + 1 - _currentSectionNum)}},
                            {.transition = "easeInOut"});
    }
}

void Menu::setSectionTitleText() {
    _sectionTitle->tweenString(getSectionText());
}

// The new text is put in for a moment to measure it, then the old text returns so that the change
// can be animated. Measuring during the animation would give the height of a half-changed string,
// and the title would be placed wrongly.
void Menu::scrambleMeasured(TextBox& box, const std::string& text, double& height) {
    const std::string shown = box.text();
    box.setText(text);
    height = box.textHeight();
    box.setText(shown);
    box.tweenString(text);
}

void Menu::deselectAll() {
    _allItemsDeactivated = true;
    _currentItem = nullptr;
    _playBtn->setEnabled(false);
    _indicator->setVisible(true);
    for (const auto& item : _items) {
        // The sound belongs to a door that really closes, so a page change with all doors shut is
        // silent.
        if (item->isActive()) {
            SoundModerator::getInstance()->playAudio("DoorClose");
            item->setActive(false);
        }
        item->showStatus();
    }
    const double titleX = _sections[_currentSectionNum - 1]->defaultTitleX;
    double h = 0;
    scrambleMeasured(*_levelTitle, TextManager::getString("default_level_name"), h);
    // The same sum as in addTexts, with the height of the default title.
    const double titleY = PLAY_Y - h + _levelTitleOffsetY;
    _levelTitle->setTextAlign("center");
    tw::juggler().removeTweens(_levelTitle.get());
    tw::juggler().tween(_levelTitle, 0.25,
                        {{"alpha", 1}, {"x", titleX - _levelTitle->width() / 2}, {"y", titleY}},
                        {.transition = "easeOut"});

    // Measures the section title as scrambleMeasured does, but starts no text animation;
    // changeSection has requested that itself.
    const std::string sectionText = getSectionText();
    const std::string shown = _sectionTitle->text();
    _sectionTitle->setText(sectionText);
    const double sh = _sectionTitle->textHeight();
    _sectionTitle->setText(shown);
    _sectionTitle->setTextAlign("center");
    tw::juggler().removeTweens(_sectionTitle.get());
    tw::juggler().tween(
        _sectionTitle, 0.25,
        {{"alpha", 1}, {"x", titleX - _sectionTitle->width() / 2}, {"y", titleY - sh + _sectionTitleOffsetY}},
        {.transition = "easeOut"});
    fadeTo(_playBtn, 0, 0.25);
    fadeTo(_progressText, 0, 0.25);
    tw::juggler().removeTweens(_bg.get());
    tw::juggler().tween(_bg, 0.5, {{"color", double(BG_COLOR)}});
}

void Menu::onTapBackground() {
    deselectAll();
    // Opening a door hid the continue button, so its state has to be worked out again.
    updateContinueBtnStatus();
}

void Menu::onItemTouch(MenuItem& item) {
    _allItemsDeactivated = false;
    // Read before anything changes, because a tap on the open door means close it.
    const bool wasOpen = item.isActive();
    _currentItem = &item;
    // The other doors shut without a sound; the opening sound below covers the switch.
    for (const auto& other : _items)
        if (other.get() != &item) other->setActive(false);
    if (wasOpen) {
        deselectAll();
        updateContinueBtnStatus();
        return;
    }
    item.setActive(true);
    SoundModerator::getInstance()->playAudio("DoorOpen");
    for (const auto& other : _items) other->hideStatus();

    double h = 0;
    scrambleMeasured(*_levelTitle, TextManager::getString(item.title), h);
    const double ratio = ObjectiveManager::getInstance().getLevelRatio(item.targetLevelName());
    if (ratio == 0) {
        _progressText->setText("");
    } else {
        // Rounds to the nearest whole percent: 0.125 gives 12.5 + 0.5 = 13, and two thirds gives
        // 67.
        const int percent = static_cast<int>(std::floor(ratio * 100 + 0.5));
        _progressText->tweenString(std::to_string(percent) + "% " +
                                   TextManager::getString("progress_explanation"));
    }
    tw::juggler().removeTweens(_bg.get());
    tw::juggler().tween(_bg, 0.5, {{"color", double(item.bgTint)}});
    moveTitles(item, PLAY_Y - h + _levelTitleOffsetY);

    // Tests the page, not the door, which works because the tapped door is on the current page.
    // Chapters of the ongoing section and of earlier ones can be played.
    const bool open = _currentSectionNum <= ObjectiveManager::getInstance().ongoingSection();
    _playBtn->setEnabled(open);
    _playBtn->setUpState(kit::texture(kit::sceneAssets(), open ? "play_btn0000" : "lock_btn0000"));
    // Replaces the progress text set above, so a locked chapter shows the lock message instead of
    // a percentage.
    if (!open) _progressText->tweenString(TextManager::getString("locked_level"));
    _indicator->setVisible(false);
    fadeTo(_continueBtn, 0, 0.25);
    _continueBtn->setEnabled(false);
}

void Menu::moveTitles(const MenuItem& item, double titleY) {
    // A door at exactly 240 counts as left, so its texts go to the right.
    const bool left = item.x() > 240;
    const char* align = left ? "right" : "left";
    // Keeps 60 between door and text. A door at 326 with a box 240 wide gives 326 - 240 - 60 = 26,
    // so the box ends at 266; a door at 123 gives a start of 183.
    auto placeX = [&](double width) { return std::round(left ? item.x() - width - 60 : item.x() + 60); };
    // Each widget gets its move and its fade-in in one tween, because clearing old tweens for a
    // second one would cancel the first.
    auto move = [&](const std::shared_ptr<eng::display::DisplayObject>& o, eng::tween::Properties props) {
        props.emplace_back("alpha", 1);
        tw::juggler().removeTweens(o.get());
        tw::juggler().tween(o, 0.25, props, {.transition = "easeOut"});
    };
    for (TextBox* box : {_sectionTitle.get(), _progressText.get(), _levelTitle.get()})
        box->setTextAlign(align);
    move(_playBtn, {{"x", placeX(_playBtn->width())}});
    move(_progressText, {{"x", placeX(_progressText->width())}});
    move(_levelTitle, {{"x", placeX(_levelTitle->width())}, {"y", titleY}});
    const std::string sectionText = _sectionTitle->text();
    move(_sectionTitle, {{"x", placeX(_sectionTitle->width())},
                         {"y", titleY - _sectionTitle->textHeight() + _sectionTitleOffsetY}});
}

// Hidden on the ongoing page, shown on others while chapters remain. When all are completed and
// another page is current, neither branch runs and the button keeps its state.
void Menu::updateContinueBtnStatus() {
    auto& progress = ObjectiveManager::getInstance();
    if (_currentSectionNum == progress.ongoingSection()) {
        fadeTo(_continueBtn, 0, 0.25);
        _continueBtn->setEnabled(false);
    } else if (!progress.allLevelsCompleted()) {
        fadeTo(_continueBtn, 1, 0.5);
        _continueBtn->setEnabled(true);
    }
}

void Menu::onTapContinue() {
    auto& progress = ObjectiveManager::getInstance();
    // The page must change first: this closes any open door, and onItemTouch judges the lock by
    // the current section.
    changeSection(progress.ongoingSection());
    // Sends the event a real tap would send, so the door opens through onItemTouch. Nothing opens
    // when there is no ongoing chapter or no door for it.
    if (const auto level = progress.getOngoingLevelName())
        if (MenuItem* item = itemFor(*level)) item->dispatchEventWith("triggered");
}

void Menu::onTapPlay() {
    // With no door open there is no level to name in the request.
    if (!_currentItem) return;
    SoundModerator::getInstance()->playAudio("Trigger");
    dispatchEventWith(MyEvent::REQUEST_SCENE, true,
                      {{"scene", "Level"}, {"levelName", _currentItem->targetLevelName()}});
}

}  // namespace game
