#include "scenes/Menu.hpp"

#include "core/NativeStage.hpp"
#include "lang/TextManager.hpp"
#include "levels/etc/popup/PopupAbstract.hpp"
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
        closeExitQuestion();
        return;
    }
    auto question = std::make_shared<QuestionPopup>(TextManager::getString("exit_confirmation"),
                                                    static_cast<int>(_width), static_cast<int>(_height));
    question->setName("exitQuestion");
    question->addEventListener(MyEvent::CONFIRM, [this](eng::core::Event&) {
        _exitQuestion.reset();
        if (exitApplication()) exitApplication()();
    });
    question->addEventListener(MyEvent::CANCEL, [this](eng::core::Event&) { _exitQuestion.reset(); });
    _exitQuestion = question;
    addChild(_exitQuestion);
}

void Menu::closeExitQuestion() {
    if (!_exitQuestion) return;
    auto question = std::move(_exitQuestion);
    question->removeFromParent();
    question->destroy();
}

void Menu::destroy() {
    closeExitQuestion();
}

}  // namespace game
