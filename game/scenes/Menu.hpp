/*
 * Declares the chapter menu, whose methods are split between Menu.cpp, for building and leaving,
 * and MenuBrowse.cpp, for swipes and selection. The two halves meet in the members: the current
 * section, the open door, the listener ids and the list of doors. Call init before changeSection
 * or onTapContinue, since these use widgets it creates. The plain-pointer getters lend out objects
 * that the menu owns.
 */
#pragma once

#include <memory>
#include <vector>

#include "engine/core/core.hpp"
#include "game/scenes/Scene.hpp"

namespace game {

// Forward declarations are enough here because shared_ptr members accept incomplete types; the
// source files include the full headers.
class GameQuad;
class InfoPopup;
class MenuIndicator;
class MenuItem;
class MenuSection;
class QuestionPopup;
class TextBox;
class TextButton;

// The chapter-selection scene: eleven doors on six swiped pages, one per section of the progress model.
// A door opens on a tap and shows the chapter's title, its share of done objectives and a play button,
// or a lock when its section is not open yet. Sends "startScene" itself 0.5 s after init.
class Menu : public Scene {
  public:
    static constexpr std::uint32_t BG_COLOR = 0x210B30;
    // Distance a drag must exceed at release to turn the page; exactly 90 slides back.
    static constexpr double SWIPE_THRESHOLD = 90;

    Menu();
    ~Menu() override;
    void init(double width, double height, const nlohmann::json& data = nullptr) override;
    void destroy() override;
    void addExitConfirmation() override;

    bool exitConfirmationShown() const { return _exitPopup != nullptr; }
    QuestionPopup* exitQuestion() const { return _exitPopup.get(); }

    // What the tests and the playtest look at.
    int currentSectionNum() const { return _currentSectionNum; }
    // Null while no door is open.
    MenuItem* currentItem() const { return _currentItem; }
    const std::vector<std::shared_ptr<MenuItem>>& items() const { return _items; }
    MenuItem* itemFor(std::string_view levelName) const;
    const std::vector<std::shared_ptr<MenuSection>>& sections() const { return _sections; }
    TextBox* levelTitle() const { return _levelTitle.get(); }
    TextBox* sectionTitle() const { return _sectionTitle.get(); }
    TextBox* progressText() const { return _progressText.get(); }
    eng::display::Button* playButton() const { return _playBtn.get(); }
    TextButton* continueButton() const { return _continueBtn.get(); }
    eng::display::Button* signInButton() const { return _signInBtn.get(); }
    MenuIndicator* indicator() const { return _indicator.get(); }
    GameQuad* background() const { return _bg.get(); }
    QuestionPopup* ratePopup() const { return _ratePopup.get(); }
    InfoPopup* infoPopup() const { return _infoPopup.get(); }
    // The listener id doubles as the on/off state, so there is no separate flag to keep in step.
    bool swipeEnabled() const { return _touchListener != 0; }
    std::string getSectionText() const;

    void changeSection(int section);
    void onTapContinue();

  protected:
    void dispatchStartScene() override {}

  private:
    void addVersionLabel();
    void addSection(int section);
    void addItems(MenuSection& section, int sectionNum);
    void addTexts();
    void addButtons();
    void addSignInButton(double y);
    void enableItems(bool on);
    void enableSwipe(bool on);
    void onTouchMenu(eng::display::TouchEvent& e);
    void onItemTouch(MenuItem& item);
    void onTapBackground();
    void onTapPlay();
    void deselectAll();
    void moveTitles(const MenuItem& item, double titleY);
    void moveToCurrentSectionPosition();
    void updateContinueBtnStatus();
    void setSectionTitleText();
    // The height comes back through the last parameter, measured for the new text and not for the
    // one still shown.
    void scrambleMeasured(TextBox& box, const std::string& text, double& height);
    void showRatePopup();
    void showInfoPopup(const std::string& message);
    void listenToSignIn(bool on);
    void onSignIn(bool success);
    void closeExitPopup();

    // Borrowed from _items, so it must be cleared whenever that list is.
    MenuItem* _currentItem = nullptr;
    std::shared_ptr<GameQuad> _bg;
    std::shared_ptr<TextBox> _sectionTitle, _levelTitle, _progressText;
    std::shared_ptr<eng::display::Button> _playBtn;
    double _sectionTitleOffsetY = 0, _levelTitleOffsetY = 0;
    // Counts from 1, so it is lowered by one to index _sections.
    int _currentSectionNum = 1;
    // Tells whether the door and background listeners are registered; a drag switches it off for
    // its duration.
    bool _areItemsEnable = false;
    // Lets a long drag close the doors once instead of on each move event. Opening a door resets
    // it.
    bool _allItemsDeactivated = false;
    std::shared_ptr<QuestionPopup> _exitPopup, _ratePopup;
    std::shared_ptr<InfoPopup> _infoPopup;
    std::shared_ptr<MenuIndicator> _indicator;
    std::shared_ptr<TextButton> _continueBtn;
    std::shared_ptr<eng::display::Button> _signInBtn;
    std::vector<std::shared_ptr<MenuItem>> _items;
    std::vector<std::shared_ptr<MenuSection>> _sections;
    eng::core::Point _startPoint, _currentPoint;

    // Plain pointers beside their ids; the objects must still exist when enableItems(false) walks
    // this list.
    std::vector<std::pair<eng::display::DisplayObject*, eng::core::ListenerId>> _itemListeners;
    // For this and the sign-in ids, zero means not registered.
    eng::core::ListenerId _bgListener = 0, _touchListener = 0;
    eng::core::ListenerId _signInSuccess = 0, _signInFailure = 0;
    // Delayed calls keep a weak pointer to it, which expires together with the menu.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace game
