#include "game/scenes/Gallery.hpp"

#include "engine/tween/tween.hpp"
#include "game/utils/MyEvent.hpp"

namespace game {

void Gallery::init(double width, double height, const nlohmann::json& data) {
    Scene::init(width, height, data);
    std::weak_ptr<eng::display::DisplayObject> self = sharedFromThis();
    eng::tween::juggler().delayedCall(0, [self] {
        if (auto gallery = self.lock()) gallery->dispatchEventWith(MyEvent::START_SCENE, true);
    });
}

}  // namespace game
