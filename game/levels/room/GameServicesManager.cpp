#include "levels/room/GameServicesManager.hpp"

namespace game {

GameServicesManager& GameServicesManager::instance() {
    // Held by a shared_ptr so dispatches on it can hold it alive like any other dispatcher.
    // Never destroyed: the root may drop its listeners during static destruction.
    static auto* manager = new std::shared_ptr<GameServicesManager>(std::make_shared<GameServicesManager>());
    return **manager;
}

void GameServicesManager::initialize() {
    if (_initialized) return;
    _initialized = true;
    eng::core::log("Game Services Are Not Supported");
}

void GameServicesManager::openSavedGame(const SavedGameHandle& handle) {
    if (!handle) eng::core::log("openSavedGame | saved game is NULL");
}

}  // namespace game
