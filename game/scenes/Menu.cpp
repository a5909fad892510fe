/*
 * Builds the chapter menu, asks its popup questions and takes it down again; the swiping and door
 * selection that run in between are in MenuBrowse.cpp. init lays out a background, one page per
 * section with doors from the CHAPTERS table, then the texts and buttons, and later slides to the
 * page the player should continue on. Each door is held both by its page, for counting, and by one
 * flat list, for selection. Popups switch swiping off or on as they open and close. Listeners and
 * delayed calls capture the menu itself, so destroy and the destructor have to cut them loose.
 */
#include "game/scenes/Menu.hpp"

#include "engine/text/text.hpp"
#include "engine/tween/tween.hpp"
#include "game/lang/LanguageLoader.hpp"
#include "game/lang/TextManager.hpp"
#include "game/levels/etc/popup/PopupAbstract.hpp"
#include "game/levels/etc/popup/PrimaryTexture.hpp"
#include "game/levels/etc/popup/TextButton.hpp"
#include "game/levels/room/GameServicesManager.hpp"
#include "game/levels/room/ObjectiveManager.hpp"
#include "game/managers/ReviewManager.hpp"
#include "game/obj/GameImage.hpp"
#include "game/obj/Kit.hpp"
#include "game/obj/menu/MenuItem.hpp"
#include "game/scenes/MenuSection.hpp"
#include "game/sound/SoundModerator.hpp"
#include "game/texts/TextBox.hpp"
#include "game/utils/MyEvent.hpp"
#include "game/utils/NativeStage.hpp"
#include "game/utils/Run.hpp"
#include "game/utils/Save.hpp"
#include "game/utils/Shared.hpp"
#include "game/utils/Util.hpp"

namespace game {

namespace tw = eng::tween;
using eng::display::DisplayObject;

namespace {

// One door of the menu. addItems copies a row into a MenuItem; the rows of one section need not be
// in chapter order, because x alone decides where a door stands.
struct Chapter {
    // Page number counted from 1, compared with the number passed to addItems.
    int section;
    // Serves as the item's display name and as its target level name, which itemFor searches and
    // the play button sends.
    const char* level;
    const char* armature;
    const char* shadow;
    // Also decides the side of the titles when the door opens: above 240 they go to its left,
    // otherwise to its right.
    double x;
    int statusX, statusY;
    // The background fades to this colour while the door is open and back to BG_COLOR when it
    // closes.
    std::uint32_t bgTint;
    // A TextManager key, not the text itself; it is looked up when the door opens.
    const char* title;
};

// Section 4 shows chapter 8 on the left of chapter 7.
constexpr Chapter CHAPTERS[] = {
    {1, "level1", "ravud_front", "menu_shadow_ravud0000", 123, 24, 0, 0x264C67, "personage1"},
    {1, "level2", "vozoded_front", "menu_shadow_vozoded0000", 240, 19, 0, 0x623C7C, "personage3"},
    {1, "level3", "rerav_front", "menu_shadow_rerav0000", 356, 18, 0, 0xB7932F, "personage2"},
    {2, "level4", "flower_menu", "menu_shadow_flower0000", 153, 34, 0, 0x8F0D26, "level_title4"},
    {2, "level5", "knife_menu", "menu_shadow_knife0000", 326, 20, 0, 0x8C8EA6, "level_title5"},
    {3, "level6", "broken_window_menu", "broken_window_shadow0000", 240, 2, -100, 0x353E6C, "level_title6"},
    {4, "level8", "tree_front", "menu_shadow_tree0000", 100, 32, 0, 0x17172D, "level_title8"},
    {4, "level7", "diviz_front", "menu_shadow_diviz0000", 240, 16, 0, 0x8B1C3C, "personage4"},
    {5, "level9", "boat_menu", "menu_shadow_boat0000", 200, 2, -80, 0x020E15, "level_title9"},
    {6, "level10", "violoncello_menu", "menu_shadow_violoncello0000", 153, 36, 0, 0xC04096, "level_title10"},
    {6, "level11", "hand_menu", "menu_shadow_hand0000", 326, 54, 0, 0x2A0F21, "level_title11"},
};

// The player said "no" to the rate request during this run.
struct RateAnswer {
    bool rejected = false;
};
// Returns a reference so that the popup's cancel handler can set the answer through the same call
// that showRatePopup reads.
bool& rejectedRate() {
    return Run::instance<RateAnswer>().rejected;
}

constexpr double ITEM_Y = 620;
// MenuBrowse.cpp has a constant of the same name and value. They must stay equal, or the titles
// placed here would jump when a door first opens or closes.
constexpr double PLAY_Y = 215;

// Makes a new object on each call, so a caller may change its format, as the level title does with
// the leading, without touching the other boxes.
std::shared_ptr<TextBoxFormat> format(double size, const char* style, const char* align = "center") {
    auto f = std::make_shared<TextBoxFormat>(size, 0xFFFFFF, align);
    f->setStyle(style);
    f->setTextAlign(align);
    return f;
}

// With no language loaded the text counts as left to right.
bool rightToLeft() {
    return Shared::language && Shared::language->currentLanguage().direction() == "rtl";
}

SoundModerator* sound() {
    return SoundModerator::getInstance();
}

}  // namespace

Menu::Menu() {
    // What shows where nothing is drawn.
    addEventListener("addedToStage", [this](eng::core::Event&) {
        // The stage can be missing or can arrive later than init, so the colour is set in both
        // places, each behind a null check.
        if (auto* s = stage()) s->setColor(BG_COLOR);
    });
}

// The game-service events come from a singleton that outlives the scene.
Menu::~Menu() {
    *_alive = false;
    // After destroy the ids are already zero and this removes nothing; it matters when the menu is
    // deleted without destroy.
    listenToSignIn(false);
}

// The result is not owned by the caller. It is null for an unknown name, and for every name before
// init and after destroy, when the list is empty.
MenuItem* Menu::itemFor(std::string_view levelName) const {
    for (const auto& item : _items)
        if (item->targetLevelName() == levelName) return item.get();
    return nullptr;
}

// The order matters. The background goes in first so that the rest lies above it, the pages must
// exist before the texts count their doors, and the rate question comes after swiping is switched
// on because it switches it off again.
void Menu::init(double width, double height, const nlohmann::json& data) {
    Scene::init(width, height, data);
    if (auto* s = stage()) s->setColor(BG_COLOR);
    auto& progress = ObjectiveManager::getInstance();

    _bg = std::make_shared<GameQuad>(nlohmann::json{
        {"width", Shared::fillWidth()}, {"height", Shared::fillHeight()}, {"color", BG_COLOR}});
    _bg->setName("menuBg");
    // With the pivot in the middle, the quad spreads evenly around (240, 384) whatever the fill
    // size is.
    _bg->setPivotX(Shared::fillWidth() / 2);
    _bg->setPivotY(Shared::fillHeight() / 2);
    _bg->setPosition(240, 384);
    addChild(_bg);
    addVersionLabel();

    // Pages are created in ascending order because the code finds section n at index n - 1 of
    // _sections.
    for (int k = 1; k <= progress.totalSections(); ++k) addSection(k);
    // Needs both the background and the filled item list, since it hangs a listener on each of
    // them.
    enableItems(true);
    for (const auto& item : _items) {
        item->setAlpha(0);
        tw::juggler().tween(item, 0.5, {{"alpha", 1}}, {.transition = "easeOut", .delay = 0.25});
    }
    addTexts();

    // When all is done there is no chapter to resume, so the menu stays on the first page.
    const int start = progress.allLevelsCompleted() ? 1 : progress.ongoingSection();
    // The menu holds the one shared owner of this flag, so the weak pointer expires with the menu
    // and a call that fires afterwards returns without touching it.
    std::weak_ptr<bool> alive = _alive;
    tw::juggler().delayedCall(1.5, [this, alive, start] {
        if (!alive.expired()) changeSection(start);
    });
    enableSwipe(true);
    sound()->playBackgroundMusic("Sefrin6", 1);

    _indicator = std::make_shared<MenuIndicator>(progress.totalSections());
    _indicator->setName("menuIndicator");
    _indicator->setTouchable(false);
    // Measured in the indicator's own coordinates, so the pivot lands on its middle however many
    // sections it shows.
    const auto bounds = _indicator->getBounds(_indicator.get());
    _indicator->setPivotX(bounds.x + bounds.width / 2);
    _indicator->setPivotY(bounds.y + bounds.height / 2);
    _indicator->setPosition(240, Shared::ORIGINAL_HEIGHT - 30);
    // Matches the initial value of _currentSectionNum; later changes go through changeSection.
    _indicator->select(1);
    addChild(_indicator);

    addButtons();
    showRatePopup();
    // The presence of the key is what counts; its value is not read.
    if (data.is_object() && data.contains("damagedChapter"))
        showInfoPopup(TextManager::getString("chapter_files_damaged"));
    tw::juggler().delayedCall(0.5, [this, alive] {
        if (!alive.expired()) dispatchEventWith(MyEvent::START_SCENE, true);
    });
}

void Menu::addVersionLabel() {
    auto label = std::make_shared<eng::text::TextField>(
        100, 20, "v" + Util::appVersion(),
        eng::text::TextFormat{.font = "Verdana", .size = 10, .color = 0xFFFFFF});
    label->setName("menuVersion");
    label->setAlpha(0.5);
    label->setTouchable(false);
    // Works from the edge of the filled area, not of the original one. If the fill width is 40
    // more than the original width, x becomes 20 - 20 = 0, and the label moves left with the
    // screen edge.
    label->setPosition(20 + (Shared::ORIGINAL_WIDTH - Shared::fillWidth()) / 2,
                       Shared::ORIGINAL_HEIGHT + (Shared::fillHeight() - Shared::ORIGINAL_HEIGHT) / 2 - 10 -
                           label->height());
    addChild(label);
}

void Menu::addSection(int sectionNum) {
    auto section = std::make_shared<MenuSection>();
    section->setName("section" + std::to_string(sectionNum));
    // Pages stand side by side one fill width apart: section 1 at 0, section 3 at two widths.
    section->setPosition(Shared::fillWidth() * (sectionNum - 1), 0);
    addChild(section);
    _sections.push_back(section);
    addItems(*section, sectionNum);
    // The doors of section 4 stand at x 100 and 240, and its titles rest at five sevenths of the
    // width. deselectAll reads this value as the centre of both titles.
    section->defaultTitleX = sectionNum == 4 ? Shared::ORIGINAL_WIDTH * 5 / 7 : 240;
}

void Menu::addItems(MenuSection& section, int sectionNum) {
    bool any = false;
    for (const Chapter& c : CHAPTERS) {
        if (c.section != sectionNum) continue;
        any = true;
        auto item = MenuItem::create(c.armature, c.shadow);
        item->setName(c.level);
        // Just the first chapter's door starts its animation here.
        if (std::string_view(c.level) == "level1") item->playAnimation();
        item->setX(c.x);
        item->setY(ITEM_Y);
        item->setStatusPosition(c.statusX, c.statusY);
        item->bgTint = c.bgTint;
        item->setTargetLevelName(c.level);
        item->title = c.title;
        // The page needs the door for display and for the done count, while _items lets one door
        // close the others across all pages.
        section.addItem(item);
        _items.push_back(item);
    }
    // Happens when the progress model has more sections than the table covers; the page is still
    // added, but empty.
    if (!any) eng::core::log("Warning ::: No Menu Item For The Target Chapter.");
}

// The play button is created first because the progress text is placed by its height, and added
// last so that it is drawn above the texts.
void Menu::addTexts() {
    // A locked chapter shows its lock on this button while it is disabled, so the disabled state
    // must not dim it.
    _playBtn = std::make_shared<eng::display::Button>(eng::display::ButtonParams{
        .upState = kit::texture(kit::sceneAssets(), "play_btn0000"), .alphaWhenDisabled = 1});
    _playBtn->setName("menuPlay");
    _playBtn->setAlpha(0);
    // Invisible and disabled until onItemTouch opens a door that may be played.
    _playBtn->setEnabled(false);
    _playBtn->setPosition(240, PLAY_Y);
    _playBtn->addEventListener("triggered", [this](eng::core::Event&) { onTapPlay(); });

    _continueBtn = std::make_shared<TextButton>(primaryTexture("button_bg0000"));
    _continueBtn->setName("menuContinue");
    _continueBtn->setFaceSize(120, 32);
    _continueBtn->setText(TextManager::getString("continue"), [] {
        auto f = std::make_shared<TextBoxFormat>(14, 0x000000, "center");
        f->setStyle(TextBoxFormat::FONT_STYLE_NORMAL);
        f->setTextAlign("center");
        return f;
    }());
    // Half of the 120 by 32 face, so the position below is the button's centre.
    _continueBtn->setPivotX(60);
    _continueBtn->setPivotY(16);
    _continueBtn->setPosition(240, Shared::ORIGINAL_HEIGHT - 70);
    _continueBtn->setAlpha(0);
    // updateContinueBtnStatus decides later when it may be used.
    _continueBtn->setEnabled(false);
    _continueBtn->addEventListener("triggered", [this](eng::core::Event&) { onTapContinue(); });
    addChild(_continueBtn);

    auto titleFormat = format(36, TextBoxFormat::FONT_STYLE_TITLE);
    titleFormat->setLeading(-5);
    _levelTitle =
        std::make_shared<TextBox>(240, 75, TextManager::getString("default_level_name"), titleFormat);
    _levelTitle->setName("menuLevelTitle");
    _levelTitle->setTouchable(false);
    // Half of the 240 wide box to the left of 240, which centres it. The other two boxes follow
    // the same sum: 140 + 100 and 165 + 75.
    _levelTitle->setX(120);
    // Kept in a member because the title is placed again each time a door opens or closes.
    _levelTitleOffsetY = rightToLeft() ? -10 : -5;
    // The text grows upwards from the play button. A height of 40 with left-to-right text gives
    // 215 - 40 - 5 = 170, and a taller title starts higher.
    _levelTitle->setY(PLAY_Y - _levelTitle->textHeight() + _levelTitleOffsetY);
    _levelTitle->setAlpha(0);
    tw::juggler().tween(_levelTitle, 0.5, {{"alpha", 1}}, {.transition = "easeOut", .delay = 0.125});
    addChild(_levelTitle);

    _sectionTitle = std::make_shared<TextBox>(200, 35, " ", format(18, TextBoxFormat::FONT_STYLE_NORMAL));
    _sectionTitle->setName("menuSectionTitle");
    _sectionTitle->setTouchable(false);
    _sectionTitle->setX(140);
    _sectionTitleOffsetY = rightToLeft() ? 35.0 / 2 : 0;
    // Stacked on top of the level title, so that one must already have its y.
    _sectionTitle->setY(_levelTitle->y() - _sectionTitle->textHeight() + _sectionTitleOffsetY);
    _sectionTitle->tweenString(getSectionText());
    _sectionTitle->setAlpha(0);
    tw::juggler().tween(_sectionTitle, 0.5, {{"alpha", 1}}, {.transition = "easeOut"});
    addChild(_sectionTitle);

    _progressText = std::make_shared<TextBox>(150, 35, "", format(18, TextBoxFormat::FONT_STYLE_NORMAL));
    _progressText->setName("menuProgress");
    _progressText->setTouchable(false);
    _progressText->setX(165);
    _progressText->textHeight();
    _progressText->setY(PLAY_Y + _playBtn->height());
    _progressText->setAlpha(0);
    addChild(_progressText);

    addChild(_playBtn);
}

// Counts completed doors, not rooms: with two of three chapters done on the page the suffix is "
// [2/3]". A section number without a page gives " [0/0]" instead of reading outside the vector.
std::string Menu::getSectionText() const {
    int done = 0, count = 0;
    if (_currentSectionNum >= 1 && _currentSectionNum <= static_cast<int>(_sections.size())) {
        for (const auto& item : _sections[_currentSectionNum - 1]->items()) {
            ++count;
            if (ObjectiveManager::getInstance().isLevelCompleted(item->targetLevelName())) ++done;
        }
    }
    return TextManager::getString("section_title" + std::to_string(_currentSectionNum)) + " [" +
           std::to_string(done) + "/" + std::to_string(count) + "]";
}

// ---------------------------------------------------------------------------------------------------------
// Top buttons and sign-in

void Menu::addButtons() {
    // Half the difference between original and fill height is negative on a taller screen, which
    // lifts the buttons to 8 below the filled area's top edge.
    const double y = 8 + (Shared::ORIGINAL_HEIGHT - Shared::fillHeight()) / 2;
    auto button = [this](const char* texture, const char* name) {
        auto b = std::make_shared<eng::display::Button>(
            eng::display::ButtonParams{.upState = primaryTexture(texture)});
        b->setName(name);
        addChild(b);
        return b;
    };
    auto options = button("options_vbtn0000", "menuOptions");
    options->setPosition(8 + (Shared::ORIGINAL_WIDTH - Shared::fillWidth()) / 2, y);
    options->addEventListener("triggered", [this](eng::core::Event&) {
        sound()->playAudio("Click");
        dispatchEventWith(MyEvent::REQUEST_SCENE, true, {{"scene", "Options"}});
    });
    auto gallery = button("inventory_vbtn0000", "menuGallery");
    gallery->setPosition(
        Shared::ORIGINAL_WIDTH + (Shared::fillWidth() - Shared::ORIGINAL_WIDTH) / 2 - gallery->width() - 8,
        y);
    gallery->addEventListener("triggered", [this](eng::core::Event&) {
        sound()->playAudio("Click");
        dispatchEventWith(MyEvent::REQUEST_SCENE, true, {{"scene", "Gallery"}});
    });
    // Every platform other than Android gets the Game Center picture.
    _signInBtn =
        button(Util::platform() == Util::PLATFORM_ANDROID ? "google_play_vbtn0000" : "game_center_vbtn0000",
               "menuSignIn");
    // Placed by the gallery button's width, so the gap is 8 when both buttons are equally wide.
    _signInBtn->setPosition(gallery->x() - gallery->width() - 8, y);
    // A player who is signed in already gets neither the button nor the listeners.
    if (GameServicesManager::instance().isUserAuthenticated()) {
        _signInBtn->removeFromParent();
        return;
    }
    // Listening starts before any tap, so a sign-in begun elsewhere also removes the button.
    listenToSignIn(true);
    _signInBtn->addEventListener("triggered", [this](eng::core::Event&) {
        // onSignIn drops the listeners after a failure, so a new attempt has to register them
        // again. If they are still there, the call does nothing.
        listenToSignIn(true);
        GameServicesManager::instance().authenticate();
    });
}

// Both ids are set and cleared together, which is why testing the success id alone is enough when
// switching on. Switching off skips ids that are zero and may be repeated freely.
void Menu::listenToSignIn(bool on) {
    auto& services = GameServicesManager::instance();
    if (on) {
        if (_signInSuccess) return;  // never twice
        _signInSuccess =
            services.addEventListener("signInSuccess", [this](eng::core::Event&) { onSignIn(true); });
        _signInFailure =
            services.addEventListener("signInFailure", [this](eng::core::Event&) { onSignIn(false); });
        return;
    }
    if (_signInSuccess) services.removeEventListener(_signInSuccess);
    if (_signInFailure) services.removeEventListener(_signInFailure);
    _signInSuccess = _signInFailure = 0;
}

// Stops listening at the first answer, so one failure shows one message. The button stays after a
// failure and can be tapped again.
void Menu::onSignIn(bool success) {
    listenToSignIn(false);
    if (success) {
        if (_signInBtn) _signInBtn->removeFromParent();
        return;
    }
    showInfoPopup(TextManager::getString("game_service_fail"));
}

void Menu::showInfoPopup(const std::string& message) {
    // One message at a time: a new one takes the place of the old one, even if that was not
    // confirmed.
    if (_infoPopup) {
        _infoPopup->removeFromParent();
        _infoPopup->destroy();
    }
    _infoPopup = std::make_shared<InfoPopup>(message, Shared::ORIGINAL_WIDTH, Shared::ORIGINAL_HEIGHT);
    _infoPopup->setName("menuInfo");
    _infoPopup->setAlpha(0);
    addChild(_infoPopup);
    // Waits half a second and then fades for one second, so the message is fully visible 1.5 s
    // after the call.
    tw::juggler().tween(_infoPopup, 1, {{"alpha", 1}}, {.transition = "easeOut", .delay = 0.5});
    _infoPopup->addEventListener(MyEvent::CONFIRM, [this](eng::core::Event&) { enableSwipe(true); });
}

// ---------------------------------------------------------------------------------------------------------
// Rate request and exit question

void Menu::showRatePopup() {
    // The question comes at exactly 4 or 6 completed chapters. With 5 nothing is asked, and a "no"
    // at 4 keeps it away for the rest of the run.
    const auto completed = ObjectiveManager::getInstance().completedLevels().size();
    if (Shared::hasVoted() || (completed != 4 && completed != 6) || rejectedRate() ||
        Util::descriptor().isFestival())
        return;
    // Pages stay put until the question is answered; both handlers switch swiping on again.
    enableSwipe(false);
    _ratePopup = std::make_shared<QuestionPopup>(TextManager::getString("rate_req"), Shared::ORIGINAL_WIDTH,
                                                 Shared::ORIGINAL_HEIGHT);
    _ratePopup->setName("rateQuestion");
    _ratePopup->addEventListener(MyEvent::CONFIRM, [this](eng::core::Event&) {
        enableSwipe(true);
        ReviewManager::instance().rate();
        // Set in memory before saving, so a failed write does not bring the question back while
        // this value lives.
        Shared::hasVoted() = true;
        try {
            Save::saveValue("hasVoted", true, ObjectiveManager::SAVE_FILE);
        } catch (const std::exception& e) {
            // A failed save is logged and swallowed, and the menu carries on.
            eng::core::log(e.what());
        }
        _ratePopup.reset();
    });
    _ratePopup->addEventListener(MyEvent::CANCEL, [this](eng::core::Event&) {
        rejectedRate() = true;
        enableSwipe(true);
        _ratePopup.reset();
    });
    addChild(_ratePopup);
}

// Works as a toggle: a second call while the question is on screen closes it and gives swiping
// back.
void Menu::addExitConfirmation() {
    enableSwipe(false);
    // The parent check tells a question on display from one that was merely kept in the pointer.
    if (_exitPopup && _exitPopup->parent()) {
        closeExitPopup();
        enableSwipe(true);
        return;
    }
    _exitPopup = std::make_shared<QuestionPopup>(TextManager::getString("exit_confirmation"),
                                                 Shared::ORIGINAL_WIDTH, Shared::ORIGINAL_HEIGHT);
    _exitPopup->setName("exitQuestion");
    _exitPopup->addEventListener(MyEvent::CONFIRM, [this](eng::core::Event&) {
        _exitPopup.reset();
        // The exit callback may be empty, in which case the answer just closes the question.
        if (exitApplication()) exitApplication()();
    });
    _exitPopup->addEventListener(MyEvent::CANCEL, [this](eng::core::Event&) {
        _exitPopup.reset();
        enableSwipe(true);
    });
    addChild(_exitPopup);
}

void Menu::closeExitPopup() {
    if (!_exitPopup) return;
    // Moving the pointer out first makes _exitPopup null before the popup is removed and
    // destroyed, so code that runs during those calls sees no question.
    auto popup = std::move(_exitPopup);
    popup->removeFromParent();
    popup->destroy();
}

// ---------------------------------------------------------------------------------------------------------
// Leaving

void Menu::destroy() {
    *_alive = false;
    closeExitPopup();
    if (_ratePopup) _ratePopup->destroy();
    if (_infoPopup) _infoPopup->destroy();
    _ratePopup.reset();
    _infoPopup.reset();
    // Must come before the doors are cleared, because the listener list holds plain pointers to
    // them.
    enableItems(false);
    enableSwipe(false);
    for (const auto& item : _items) item->destroy();
    _items.clear();
    // Pointed into the list that was just cleared.
    _currentItem = nullptr;
    // The boxes are null if init did not run, hence the test in the loop.
    for (auto* box : {_levelTitle.get(), _sectionTitle.get(), _progressText.get()})
        if (box) box->destroy();
    if (_continueBtn) _continueBtn->destroy();
    if (_bg) _bg->destroy();
    listenToSignIn(false);
}

}  // namespace game
