/*
 * Maps a scene name to a newly made scene by exact, case-sensitive comparison, so "menu" gives
 * null; the object comes back only default-constructed, and calling init is left to the caller.
 */
#include "game/scenes/Credits.hpp"
#include "game/scenes/Gallery.hpp"
#include "game/scenes/Level.hpp"
#include "game/scenes/Menu.hpp"
#include "game/scenes/Options.hpp"
#include "game/scenes/Scene.hpp"

namespace game {

std::shared_ptr<eng::display::DisplayObject> createSceneObject(const std::string& sceneName) {
    if (sceneName == "Menu") return std::make_shared<Menu>();
    if (sceneName == "Options") return std::make_shared<Options>();
    if (sceneName == "Credits") return std::make_shared<Credits>();
    if (sceneName == "Gallery") return std::make_shared<Gallery>();
    if (sceneName == "Level") return std::make_shared<Level>();
    return nullptr;
}

}  // namespace game
