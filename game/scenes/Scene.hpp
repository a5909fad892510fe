#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/display/display.hpp"

namespace game {

// Base of the five screens. A scene reports the bubbling "startScene" once it is ready to be faded in;
// the base does it at once from init. destroy() releases what the scene made.
class Scene : public eng::display::Sprite {
  public:
    // width and height are always 480 and 768; data is the request {scene, levelName}, unchanged.
    virtual void init(double width, double height, const nlohmann::json& data = nullptr);
    virtual void destroy() {}

    // What the root's Back key asks of particular scenes.
    virtual void addExitConfirmation() {}    // the Menu
    virtual void gotoPrevVisitedRoom() {}    // the Level
    virtual void addRoom(int roomNumber) {}  // the Level (debug digits)

    // The scene kind the root made this as: "Menu", "Level", "Options", "Credits" or "Gallery".
    const std::string& sceneName() const { return _sceneName; }
    void setSceneName(std::string name) { _sceneName = std::move(name); }
    // The scene's own files that failed to load or are missing, one line each; set before init.
    const std::vector<std::string>& damagedFiles() const { return _damagedFiles; }
    void setDamagedFiles(std::vector<std::string> lines) { _damagedFiles = std::move(lines); }

  protected:
    virtual void dispatchStartScene();
    double _width = 0;
    double _height = 0;

  private:
    std::string _sceneName;
    std::vector<std::string> _damagedFiles;
};

// The scene classes by name; null for a name that makes no scene. Level joins when it exists.
std::shared_ptr<eng::display::DisplayObject> createSceneObject(const std::string& sceneName);

}  // namespace game
