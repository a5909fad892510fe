#include "scenes/Menu.hpp"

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
    _exitQuestion = std::make_shared<eng::display::Sprite>();
    _exitQuestion->setName("exitQuestion");
    addChild(_exitQuestion);
}

void Menu::destroy() {
    if (_exitQuestion) _exitQuestion->removeFromParent(true);
    _exitQuestion.reset();
}

}  // namespace game
