#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.hpp"
#include "engine/display/display.hpp"
#include "game/scenes/Scene.hpp"

namespace game {

class QuestionPopup;
class TextButton;

// The options screen: a column of eight buttons (music, sound, credits, language, graphic quality,
// sign-in or sign-out, new game, feedback) and a footer of three links. Language and quality open modal
// overlays; a language pick rebuilds the whole screen in the new language. Ready at once.
class Options : public Scene {
  public:
    static constexpr double BUTTON_WIDTH = 240, BUTTON_HEIGHT = 45, BUTTON_GAP = 12, COLUMN_START = 60;
    // Outside addresses, settings of the build (empty: nothing is opened and the log says so).
    struct Links {
        std::string supportMail, festivalMail, chatGroup, facebook, twitter, web;
    };
    static Links& links();

    ~Options() override;
    void init(double width, double height, const nlohmann::json& data = nullptr) override;
    void destroy() override;

    TextButton& button(const std::string& name) const;
    eng::display::Sprite& languageMenu() const { return *_languageMenu; }
    eng::display::Sprite& qualityMenu() const { return *_qualityMenu; }
    QuestionPopup* resetPopup() const { return _resetPopup.get(); }
    // How many builds of the screen so far (a language pick builds it again).
    int builds() const { return _builds; }

  private:
    void setupButtons();
    void addColumn();
    void addFooter();
    std::shared_ptr<TextButton> addColumnButton(const std::string& name, const std::string& label,
                                                void (Options::*onTap)());
    std::shared_ptr<eng::display::Sprite> makeOverlay(const char* name);
    void addLanguageMenu();
    void addQualityMenu();
    void onTapMusic();
    void onTapSound();
    void toggleBank(bool music);
    void onTapCredits();
    void onTapLanguage();
    void onTapQuality();
    void onTapSignIN();
    void onReset();
    void onConfirmReset();
    void onFeedback();
    void changeLang(const std::string& code);
    void changeQuality(int k);
    void showSignInState();
    void openLink(const std::string& url, const char* what);
    void removeSignListeners();

    double _nextY = COLUMN_START;
    std::vector<std::pair<std::string, std::shared_ptr<TextButton>>> _buttons;
    std::shared_ptr<eng::display::Sprite> _languageMenu, _qualityMenu;
    std::shared_ptr<QuestionPopup> _resetPopup;
    eng::core::ListenerId _languageListener = 0;
    std::vector<eng::core::ListenerId> _signListeners;
    int _builds = 0;
    bool _destroyed = false;
};

}  // namespace game
