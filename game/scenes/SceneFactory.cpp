#include "scenes/Credits.hpp"
#include "scenes/Gallery.hpp"
#include "scenes/Menu.hpp"
#include "scenes/Options.hpp"
#include "scenes/Scene.hpp"
#if __has_include("scenes/Level.hpp")
#include "scenes/Level.hpp"
#define KEST_HAS_LEVEL 1
#endif

namespace game {

std::shared_ptr<eng::display::DisplayObject> createSceneObject(const std::string& sceneName) {
    if (sceneName == "Menu") return std::make_shared<Menu>();
    if (sceneName == "Options") return std::make_shared<Options>();
    if (sceneName == "Credits") return std::make_shared<Credits>();
    if (sceneName == "Gallery") return std::make_shared<Gallery>();
#ifdef KEST_HAS_LEVEL
    if (sceneName == "Level") return std::make_shared<Level>();
#endif
    return nullptr;
}

}  // namespace game
