#pragma once

#include "scenes/Scene.hpp"

namespace game {

class QuestionPopup;

// The chapter-selection scene. This stand-in keeps the scene contract (ready 0.5 s after init, through
// the shared tween scheduler; Back opens and closes the exit question) until the menu screen lands.
class Menu : public Scene {
  public:
    void init(double width, double height, const nlohmann::json& data = nullptr) override;
    void destroy() override;
    void addExitConfirmation() override;
    bool exitConfirmationShown() const { return _exitQuestion != nullptr; }
    QuestionPopup* exitQuestion() const { return _exitQuestion.get(); }

  protected:
    void dispatchStartScene() override {}

  private:
    void closeExitQuestion();
    std::shared_ptr<QuestionPopup> _exitQuestion;
};

}  // namespace game
