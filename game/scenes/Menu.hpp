#pragma once

#include "scenes/Scene.hpp"

namespace game {

// The chapter-selection scene. This stand-in keeps the scene contract (ready 0.5 s after init, through
// the shared tween scheduler; Back opens and closes the exit question) until the menu screen lands.
class Menu : public Scene {
  public:
    void init(double width, double height, const nlohmann::json& data = nullptr) override;
    void destroy() override;
    void addExitConfirmation() override;
    bool exitConfirmationShown() const { return _exitQuestion != nullptr; }

  protected:
    void dispatchStartScene() override {}

  private:
    std::shared_ptr<eng::display::DisplayObject> _exitQuestion;
};

}  // namespace game
