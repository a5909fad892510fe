/*
 * Stores the scene's size, then calls the virtual dispatchStartScene, so an override already finds
 * both values set.
 */
#include "game/scenes/Scene.hpp"

#include "game/utils/MyEvent.hpp"

namespace game {

void Scene::init(double width, double height, const nlohmann::json& data) {
    _width = width;
    _height = height;
    dispatchStartScene();
}

void Scene::dispatchStartScene() {
    dispatchEventWith(MyEvent::START_SCENE, true);
}

}  // namespace game
