#include "scenes/Menu.hpp"

#include "core/NativeStage.hpp"
#include "tween/tween.hpp"
#include "utils/MyEvent.hpp"

namespace game {

void Menu::init(double width, double height, const nlohmann::json& data) {
    Scene::init(width, height, data);
    std::weak_ptr<eng::display::DisplayObject> self = sharedFromThis();
    eng::tween::juggler().delayedCall(0.5, [self] {
        if (auto menu = self.lock()) menu->dispatchEventWith(MyEvent::START_SCENE, true);
    });
}

void Menu::addExitConfirmation() {
    if (_exitQuestion) {
        _exitQuestion->removeFromParent(true);
        _exitQuestion.reset();
        return;
    }
    // A bare question until the menu screen lands: a dark veil with a "yes" square that closes the game.
    auto question = std::make_shared<eng::display::Sprite>();
    question->setName("exitQuestion");
    auto veil = std::make_shared<eng::display::Quad>(_width, _height, 0x000000);
    veil->setAlpha(0.6);
    question->addChild(veil);
    auto yes = std::make_shared<eng::display::Quad>(120, 60, 0xC0392B);
    yes->setName("exitYes");
    yes->setPosition((_width - 120) / 2, (_height - 60) / 2);
    eng::display::DisplayObject* yesButton = yes.get();  // the listener lives no longer than the button
    yes->addTouchListener([yesButton](eng::display::TouchEvent& e) {
        if (e.getTouch(yesButton, eng::display::TouchPhase::Ended) && exitApplication()) exitApplication()();
    });
    question->addChild(yes);
    _exitQuestion = question;
    addChild(_exitQuestion);
}

void Menu::destroy() {
    if (_exitQuestion) _exitQuestion->removeFromParent(true);
    _exitQuestion.reset();
}

}  // namespace game
