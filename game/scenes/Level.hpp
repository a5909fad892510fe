#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display/display.hpp"
#include "game/levels/etc/LevelCapture.hpp"
#include "game/obj/menu/LevelControls.hpp"
#include "game/scenes/Scene.hpp"
#include "game/utils/Shared.hpp"

namespace game {

class Room;

// The scene that plays one chapter: builds its rooms one at a time from the level registry, shows each
// under the in-level controls and swaps them behind a 0.5 s black fade. Requests that arrive while a change
// runs, or after the scene has asked for another scene, are ignored.
class Level : public Scene, public LevelControlsHost, public LevelCaptureHost {
  public:
    using RoomClass =
        std::function<std::shared_ptr<Room>(double width, double height, const std::string& roomName)>;
    using Registry = std::map<std::string, std::vector<RoomClass>, std::less<>>;

    // The chapters and their room counts, in menu order.
    static const std::vector<std::pair<std::string, int>>& chapterRoomCounts();

    // Fills the run's registry once at start-up: every chapter whose room classes exist, plus what
    // registerLevel added (test levels). A chapter row of the wrong length throws.
    static void initValues();
    static const Registry& levelsDict();
    // Adds (or replaces) a level's row; initValues keeps such rows.
    static void registerLevel(std::string levelName, std::vector<RoomClass> rooms);
    template <class R>
    static RoomClass roomClass() {
        return [](double w, double h, const std::string& name) { return std::make_shared<R>(w, h, name); };
    }

    // The capture button's place, read by the rooms that point at it (kept in Shared for them).
    static inline double& captureBtnX = Shared::captureBtnX;
    static inline double& captureBtnY = Shared::captureBtnY;

    Level();
    ~Level() override;

    void init(double width, double height, const nlohmann::json& data = nullptr) override;
    void destroy() override;
    // Replaces the current room at once (the end of a fade; the root's debug digits).
    void addRoom(int roomNumber) override;
    // The Back key: the previously visited room, or home from room 1.
    void gotoPrevVisitedRoom() override;
    // A change behind the fade; ignored while one runs, for a number without a room, or once leaving.
    void changeRoomTo(int roomNumber);
    void restartRoom() override;
    void gotoHome() override;
    // An arrow of the controls was tapped: "requestRoom" on the current room, when that arrow is enabled.
    void onArrowTapped(bool forward) override;

    // The number of the room on show, 0 before the first room is built.
    int currentRoomNumber() const { return _currentRoom ? _currentRoomNum : 0; }
    const std::string& levelName() const override { return _levelName; }
    Room* currentRoom() const override { return _currentRoom.get(); }
    int currentRoomNum() const { return _currentRoomNum; }
    int previouslyVisitedRoomNum() const { return _previouslyVisitedRoomNum; }
    int roomCount() const { return static_cast<int>(_rooms.size()); }
    bool isChangingRoom() const { return _changing; }
    bool isLeaving() const { return _leaving; }
    eng::display::Quad* fadeQuad() const { return _fadeQuad.get(); }
    bool forwardEnabled() const override { return _forwardEnabled; }
    bool backEnabled() const override { return _backEnabled; }
    bool arrowsVisible() const override { return _arrowsVisible; }
    void setArrowsVisible(bool visible) override;
    // The in-level controls, null before init and after destroy.
    LevelControls* controls() const { return _controls.get(); }
    // The photo capture, null before init and after destroy.
    LevelCapture* capture() const { return _capture.get(); }
    // Changes ignored so far (a room that asks twice, a tap during the fade to black or the build).
    int ignoredRequests() const { return _ignoredRequests; }

  protected:
    void dispatchStartScene() override {}
    void addControl(std::shared_ptr<eng::display::DisplayObject> control) override {
        addChild(std::move(control));
    }
    void setCaptureButtonPlace(double x, double y) override {
        captureBtnX = x;
        captureBtnY = y;
    }
    eng::display::DisplayObjectContainer& captureScene() override { return *this; }
    eng::core::Point captureButtonPlace() const override { return {captureBtnX, captureBtnY}; }
    void showMenu(bool shown) override;
    void showArrowsAndHint(bool shown) override;
    void proceedCapture() override;
    void tookCapture() override;

  private:
    void makeFadeQuad();
    void buildRoom(int roomNumber);
    void wireRoom(int roomNumber);
    void onRoomInitialized();
    void checkNavigationButtons();
    void releaseRoom();
    void failBuild(std::exception_ptr error);
    void onLevelComplete();
    // damaged: the chapter's files could not be played, and the Menu says so.
    void askForMenu(bool damaged = false);
    bool chapterFilesDamaged();

    std::string _levelName;
    std::vector<RoomClass> _rooms;
    std::shared_ptr<Room> _currentRoom;
    int _currentRoomNum = 1;
    int _previouslyVisitedRoomNum = 1;
    bool _addingMainRoom = false;
    bool _opened = false;
    bool _changing = false;  // from the request until the new room has faded in
    bool _building = false;  // from the request until the new room's "roomInitialized"
    int _queuedRoom = 0;     // a request made while the new room fades in, run when it has
    bool _leaving = false;
    bool _forwardEnabled = false, _backEnabled = false, _arrowsVisible = false;
    int _ignoredRequests = 0;
    std::shared_ptr<eng::display::Quad> _fadeQuad;
    std::unique_ptr<LevelControls> _controls;
    std::unique_ptr<LevelCapture> _capture;
    std::vector<eng::core::ListenerId> _roomListeners;
    eng::core::ListenerId _initializedListener = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace game
