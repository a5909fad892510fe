/*
 * Plays a chapter as a chain of rooms. initValues and registerLevel fill a registry of room
 * makers; init copies the chapter's row, checks its files and builds room 1. After that, requests
 * from the current room reach changeRoomTo, which fades to black; addRoom then tears the old room
 * down and builds the next, and that room's "roomInitialized" lifts the fade. The flags _opened,
 * _building, _changing and _leaving decide whether a request runs, waits or is dropped. The
 * controls and the photo capture act on the scene through its host methods.
 */
#include "game/scenes/Level.hpp"

#include <filesystem>
#include <stdexcept>
#include <utility>

#include "engine/services/services.hpp"
#include "engine/tween/tween.hpp"
#include "game/levels/room/ObjectiveManager.hpp"
#include "game/levels/room/Room.hpp"
#include "game/levels/room/RoomLayout.hpp"
#include "game/obj/Kit.hpp"
#include "game/scenes/LevelRooms.hpp"
#include "game/sound/SoundModerator.hpp"
#include "game/utils/MyEvent.hpp"
#include "game/utils/Run.hpp"
#include "game/utils/Shared.hpp"

namespace game {

using eng::display::DisplayObject;
namespace tw = eng::tween;

namespace {

constexpr double FADE_SECONDS = 0.5;
constexpr double START_SCENE_DELAY = 0.2;

// The run's level registry, and the rows registerLevel added to it.
struct Registries {
    Level::Registry rows;
    Level::Registry extra;
};

Level::Registry& registry() {
    return Run::instance<Registries>().rows;
}
Level::Registry& extraRows() {
    return Run::instance<Registries>().extra;
}

bool hasCompleted(const std::string& roomName) {
    const auto& rooms = ObjectiveManager::getInstance().completedRooms();
    return std::find(rooms.begin(), rooms.end(), roomName) != rooms.end();
}

// Destroys the kit objects of a released tree so their timers and listeners stop with it.
void destroyTree(DisplayObject& object) {
    // The object itself is destroyed before its children are visited.
    if (auto* kitObject = dynamic_cast<kit::Destroyable*>(&object)) kitObject->destroy();
    if (auto* box = dynamic_cast<eng::display::DisplayObjectContainer*>(&object)) {
        // A copy of the list, so a child that leaves its parent while being destroyed does not
        // disturb the loop.
        const auto kids = box->children();
        for (const auto& child : kids) destroyTree(*child);
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Registry

const std::vector<std::pair<std::string, int>>& Level::chapterRoomCounts() {
    static const std::vector<std::pair<std::string, int>> counts = {
        {"level1", 7}, {"level2", 6}, {"level3", 8}, {"level4", 5},  {"level5", 4},  {"level6", 6},
        {"level7", 5}, {"level8", 4}, {"level9", 5}, {"level10", 4}, {"level11", 4},
    };
    return counts;
}

// Builds the new registry in a local map and installs it only at the end, so a chapter with an
// unknown name or a wrong room count throws and leaves the previous registry in place.
void Level::initValues() {
    Registry rows;
    for (const auto& [name, rooms] : chapterRooms()) {
        const auto it = std::find_if(chapterRoomCounts().begin(), chapterRoomCounts().end(),
                                     [&chapter = name](const auto& c) { return c.first == chapter; });
        if (it == chapterRoomCounts().end()) throw std::logic_error("Level ::: not a chapter: " + name);
        if (static_cast<int>(rooms.size()) != it->second)
            throw std::logic_error("Level ::: " + name + " has " + std::to_string(rooms.size()) +
                                   " rooms, not " + std::to_string(it->second));
        rows[name] = rooms;
    }
    // Added last and without a count check: a registered row replaces a chapter of the same name
    // and may have any length.
    for (const auto& [name, rooms] : extraRows()) rows[name] = rooms;
    registry() = std::move(rows);
}

const Level::Registry& Level::levelsDict() {
    return registry();
}

// Writes the row twice: into the registry, so it can be played at once, and into the extra rows,
// from which initValues restores it when it rebuilds the registry.
void Level::registerLevel(std::string levelName, std::vector<RoomClass> rooms) {
    registry()[levelName] = rooms;
    extraRows()[std::move(levelName)] = std::move(rooms);
}

// ---------------------------------------------------------------------------------------------------------
// Opening and ending

Level::Level() {
    addEventListener(MyEvent::LEVEL_COMPLETE, [this](eng::core::Event&) { onLevelComplete(); });
    // Once a room or the scene has asked for another scene, no room change is started any more.
    addEventListener(MyEvent::REQUEST_SCENE, [this](eng::core::Event&) { _leaving = true; });
    // Covers a scene that joins the stage after init; init sets the same colour for one that is
    // already there.
    addEventListener("addedToStage", [this](eng::core::Event&) {
        if (auto* s = stage()) s->setColor(0x000000);
    });
}

Level::~Level() {
    *_alive = false;
}

// The scene counts as opened only once the chapter is known and its files are present. Before that
// point a failure just asks for the Menu, changeRoomTo drops requests, and destroy has nothing to
// undo.
void Level::init(double width, double height, const nlohmann::json& data) {
    Scene::init(width, height, data);
    if (auto* s = stage()) s->setColor(0x000000);
    _levelName = data.is_object() ? data.value("levelName", "") : "";
    const auto it = levelsDict().find(_levelName);
    if (it == levelsDict().end()) {
        eng::core::log("ERROR ::: no level registered as" + _levelName);
        askForMenu();
        return;
    }
    _rooms = it->second;
    if (chapterFilesDamaged()) return;
    _opened = true;
    _addingMainRoom = true;
    makeFadeQuad();
    _arrowsVisible = false;
    for (const std::string& room : ObjectiveManager::getInstance().completedRooms())
        if (room.substr(0, room.find('_')) == _levelName) _arrowsVisible = true;
    // Controls and capture must exist before addRoom, because wireRoom refreshes both while the
    // room is being built.
    _controls = std::make_unique<LevelControls>(*this);
    _capture = std::make_unique<LevelCapture>(*this);
    addRoom(1);
    if (_leaving) return;  // the first room failed and the scene is going home
    eng::services::Analytics::instance().addProgressionEvent(eng::services::ProgressionStatus::Start,
                                                             _levelName);
}

// A chapter whose files are missing or broken would show rooms without pictures or stop halfway: the
// player is sent home and told.
bool Level::chapterFilesDamaged() {
    std::vector<std::string> damaged = damagedFiles();
    for (int n = 1; n <= roomCount(); ++n) {
        const std::filesystem::path layout = RoomLayout::pathOf(_levelName + "_room" + std::to_string(n));
        // With an error code the check does not throw; a path that cannot be examined counts as
        // missing.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(layout, ec))
            damaged.push_back("missing file: " + layout.string());
    }
    if (damaged.empty()) return false;
    for (const std::string& line : damaged)
        eng::core::log("LEVEL ::: " + _levelName + " cannot be played: " + line);
    // Sets _leaving by way of the constructor's listener and names the chapter for the Menu.
    askForMenu(true);
    return true;
}

// Made once and reused for each change. It is 10 units larger than the visible area and centred by
// its pivot, so it reaches 5 units past each edge. It is not added to the scene here; changeRoomTo
// does that.
void Level::makeFadeQuad() {
    _fadeQuad =
        std::make_shared<eng::display::Quad>(Shared::fillWidth() + 10, Shared::fillHeight() + 10, 0x000000);
    _fadeQuad->setName("levelFade");
    _fadeQuad->setPivotX(_fadeQuad->quadWidth() / 2);
    _fadeQuad->setPivotY(_fadeQuad->quadHeight() / 2);
    _fadeQuad->setPosition(Shared::ORIGINAL_WIDTH / 2, Shared::ORIGINAL_HEIGHT / 2);
}

// The order matters: the capture is saved while the room still exists, the room is destroyed
// before the capture and the controls are released, and its remaining tree follows. Clearing
// _opened first makes a second call return at once and stops new room changes.
void Level::destroy() {
    if (!_opened) return;
    _opened = false;
    if (_capture) _capture->saveCapture();
    if (_currentRoom) _currentRoom->destroy();
    _capture.reset();
    _controls.reset();
    if (_currentRoom) destroyTree(*_currentRoom);
    if (_fadeQuad) _fadeQuad->removeFromParent(true);
}

// ---------------------------------------------------------------------------------------------------------
// Building a room

void Level::addRoom(int roomNumber) {
    if (roomNumber < 1 || roomNumber > roomCount()) {
        eng::core::log("ERROR ::: no room registered for number" + std::to_string(roomNumber));
        return;
    }
    if (_currentRoom) {
        // Drops the tweens and delayed calls of the old room before it is taken down. The fade-in
        // is not lost, as onRoomInitialized starts it later.
        tw::juggler().purge();
        // A change the player or the room asked for; the debug digits and a scene on its way out are not.
        _currentRoom->leaveFor(_changing && !_leaving ? roomNumber : 0);
        _currentRoom->destroy();
        releaseRoom();
    }
    try {
        buildRoom(roomNumber);
    } catch (...) {
        // An exception from the room's maker, createRoom or the wiring ends here, so a failed
        // build leads to the Menu instead of leaving the fade in place.
        failBuild(std::current_exception());
    }
}

void Level::buildRoom(int roomNumber) {
    const std::string roomName = _levelName + "_room" + std::to_string(roomNumber);
    // Room numbers start at 1 and the list at 0, so room 3 is made by _rooms[2]. addRoom has
    // checked the range.
    _currentRoom = _rooms[roomNumber - 1](_width, _height, roomName);
    if (!_currentRoom) throw std::runtime_error("Level ::: room class made nothing for " + roomName);
    bool created = false;
    // The wiring runs inside createRoom, when the room reports itself created. A room that returns
    // without that event would have no listeners and never be shown, so it is treated as a failed
    // build.
    const auto id = _currentRoom->addEventListener(MyEvent::ROOM_CREATED, [&, roomNumber](eng::core::Event&) {
        created = true;
        wireRoom(roomNumber);
    });
    _roomListeners.push_back(id);
    _currentRoom->createRoom();
    if (!created) throw std::runtime_error("Level ::: " + roomName + " was built without \"roomCreated\"");
}

// Connects a freshly created room to the scene. All listeners are in place before room.init, so a
// "roomInitialized" sent during init is heard. Their ids are kept so that releaseRoom can remove
// them.
void Level::wireRoom(int roomNumber) {
    Room& room = *_currentRoom;
    auto request = [this](int n) { changeRoomTo(n); };
    // An event without "roomNumber" gives 0, which changeRoomTo refuses as out of range.
    _roomListeners.push_back(room.addEventListener(
        MyEvent::REQUEST_ROOM, [request](eng::core::Event& e) { request(e.data().value("roomNumber", 0)); }));
    _roomListeners.push_back(room.addEventListener(
        MyEvent::REQUEST_NEXT_ROOM, [this, request](eng::core::Event&) { request(_currentRoomNum + 1); }));
    _roomListeners.push_back(room.addEventListener(
        MyEvent::REQUEST_PREV_ROOM, [this, request](eng::core::Event&) { request(_currentRoomNum - 1); }));
    _initializedListener =
        room.addEventListener(MyEvent::ROOM_INITIALIZED, [this](eng::core::Event&) { onRoomInitialized(); });
    _roomListeners.push_back(_initializedListener);
    _roomListeners.push_back(room.addEventListener(MyEvent::PASS_DATA, [this](eng::core::Event& e) {
        if (_capture) _capture->onReceiveDataFromRoom(e.data());
    }));
    _currentRoomNum = roomNumber;
    // Comes before the arrows are shown below, since it works out the two enabled flags they
    // depend on.
    checkNavigationButtons();
    if (_capture) _capture->checkCaptureAssets();
    if (_controls) _controls->checkHUD();
    if (_forwardEnabled || _backEnabled) setArrowsVisible(true);
    room.init();
    // Index 0 puts the room beneath the fade and the controls. It is added only if it is still the
    // current room after init.
    if (_currentRoom.get() == &room) addChildAt(_currentRoom, 0);
}

// Moving the pointer out leaves _currentRoom null during the teardown, while the local one keeps
// the room alive to the end. The scene's listeners go first, so events sent by the dying room no
// longer start anything.
void Level::releaseRoom() {
    std::shared_ptr<Room> old = std::move(_currentRoom);
    for (const auto id : _roomListeners) old->removeEventListener(id);
    _roomListeners.clear();
    _initializedListener = 0;
    destroyTree(*old);
    old->removeFromParent(true);
    old->dispose();
}

// A room that cannot be built would leave the screen black under the fade: report it and go home.
void Level::failBuild(std::exception_ptr error) {
    eng::core::reportError(error, "level");
    if (_currentRoom) {
        // A half-built room must not report itself ready afterwards and lift the fade.
        _currentRoom->removeEventListeners(MyEvent::ROOM_INITIALIZED);
        releaseRoom();
    }
    askForMenu(true);
}

void Level::onRoomInitialized() {
    // Removed after the first call, so a room that reports itself ready twice does not start a
    // second fade.
    if (_initializedListener && _currentRoom) _currentRoom->removeEventListener(_initializedListener);
    _initializedListener = 0;
    _building = false;
    // The fade is a child only during a room change. The first room has none, so it takes the
    // other branch and is open to changes at once.
    if (_fadeQuad && _fadeQuad->parent() == this) {
        // Back to the top, above whatever was added while the room was being built.
        setChildIndex(_fadeQuad.get(), numChildren() - 1);
        std::weak_ptr<bool> alive = _alive;
        tw::juggler().tween(_fadeQuad, FADE_SECONDS, {{"alpha", 0}},
                            {.transition = "easeIn", .onComplete = [this, alive] {
                                 // The weak pointer expires with the scene, so a callback that
                                 // outlives it returns before touching any member.
                                 if (alive.expired()) return;
                                 _fadeQuad->removeFromParent();
                                 _changing = false;
                                 // _changing is cleared first, otherwise changeRoomTo would only
                                 // queue the request again. The exchange empties the queue before
                                 // the next change begins, leaving room for a new request.
                                 if (const int queued = std::exchange(_queuedRoom, 0)) changeRoomTo(queued);
                             }});
    } else {
        _changing = false;
    }
    if (_addingMainRoom) {
        _addingMainRoom = false;
        std::weak_ptr<bool> alive = _alive;
        tw::juggler().delayedCall(START_SCENE_DELAY, [this, alive] {
            if (!alive.expired()) dispatchEventWith(MyEvent::START_SCENE, true);
        });
    }
}

// ---------------------------------------------------------------------------------------------------------
// Changing rooms

void Level::changeRoomTo(int roomNumber) {
    auto ignore = [this](const std::string& line) {
        ++_ignoredRequests;
        eng::core::log(line);
    };
    const std::string ignored = "LEVEL ::: room change to " + std::to_string(roomNumber) + " ignored";
    // The old room is going and the new one not ready: nobody the player sees asked for this.
    if (!_opened || _building || _leaving) return ignore(ignored);
    if (roomNumber < 1 || roomNumber > roomCount())
        return ignore("ERROR ::: no room registered for number" + std::to_string(roomNumber));
    // The new room is ready and playable while it fades in: its first request waits for the fade.
    if (_changing) {
        if (_queuedRoom) return ignore(ignored);
        _queuedRoom = roomNumber;
        return;
    }
    _changing = true;
    _building = true;
    _previouslyVisitedRoomNum = _currentRoomNum;
    // Already the new number while the old room is still on screen; wireRoom sets it again once
    // the room is created.
    _currentRoomNum = roomNumber;
    addChild(_fadeQuad);
    _fadeQuad->setAlpha(0);
    std::weak_ptr<bool> alive = _alive;
    tw::juggler().tween(_fadeQuad, FADE_SECONDS, {{"alpha", 1}},
                        {.transition = "easeOut", .onComplete = [this, alive, roomNumber] {
                             if (!alive.expired()) addRoom(roomNumber);
                         }});
}

void Level::restartRoom() {
    changeRoomTo(_currentRoomNum);
}

void Level::gotoPrevVisitedRoom() {
    if (!_opened) return;
    if (_currentRoomNum > 1)
        changeRoomTo(_previouslyVisitedRoomNum);
    else
        gotoHome();
}

void Level::gotoHome() {
    if (auto* sound = SoundModerator::getInstance()) sound->playAudio("Click");
    askForMenu();
    // For room 3 of level1 the event reads "LevelAbort:level1:level1room3", without the underscore
    // used in room names.
    eng::services::Analytics::instance().addDesignEvent("LevelAbort:" + _levelName + ":" + _levelName +
                                                        "room" + std::to_string(_currentRoomNum));
}

void Level::askForMenu(bool damaged) {
    nlohmann::json data = {{"scene", "Menu"}};
    if (damaged) data["damagedChapter"] = _levelName;  // the Menu tells the player
    // Dispatched as a bubbling event, and this scene's own listener also hears it and sets
    // _leaving, which blocks further room changes.
    dispatchEventWith(MyEvent::REQUEST_SCENE, true, data);
}

void Level::onLevelComplete() {
    ObjectiveManager::getInstance().onLevelComplete(_levelName);
    eng::services::Analytics::instance().addProgressionEvent(eng::services::ProgressionStatus::Complete,
                                                             _levelName);
}

// ---------------------------------------------------------------------------------------------------------
// Arrows

void Level::checkNavigationButtons() {
    const int c = _currentRoomNum;
    // Going on needs the current room completed, going back needs the one before it. In room 3 of
    // 7, forward depends on room 3 and back on room 2; room 7 has no forward arrow and room 1 no
    // back arrow.
    _forwardEnabled = c < roomCount() && hasCompleted(_levelName + "_room" + std::to_string(c));
    _backEnabled = c > 1 && hasCompleted(_levelName + "_room" + std::to_string(c - 1));
    if (_controls) _controls->checkArrows();
}

void Level::setArrowsVisible(bool visible) {
    if (_arrowsVisible == visible) return;
    _arrowsVisible = visible;
    if (_controls) _controls->checkArrows();
}

void Level::onArrowTapped(bool forward) {
    if (!_currentRoom || !(forward ? _forwardEnabled : _backEnabled)) return;
    // Sent through the room instead of calling changeRoomTo, so a tap takes the same path as a
    // room's own request.
    _currentRoom->dispatchEventWith(MyEvent::REQUEST_ROOM, false,
                                    {{"roomNumber", _currentRoomNum + (forward ? 1 : -1)}});
}

// ---------------------------------------------------------------------------------------------------------
// What the photo capture asks of the scene

void Level::showMenu(bool shown) {
    if (_controls) _controls->vMenu().setVisible(shown);
}

void Level::showArrowsAndHint(bool shown) {
    if (!_controls) return;
    if (shown) {
        if (_forwardEnabled || _backEnabled) setArrowsVisible(true);
        // Needed even when setArrowsVisible(true) has just run: that call returns early if the
        // flag was already true, and the buttons hidden directly in the other branch would stay
        // hidden.
        _controls->checkArrows();
    } else {
        _controls->forwardBtn().setVisible(false);
        _controls->backwardBtn().setVisible(false);
    }
    _controls->hintButton().setVisible(shown);
}

void Level::proceedCapture() {
    if (_currentRoom) _currentRoom->proceedCapture();
}

void Level::tookCapture() {
    if (_currentRoom) _currentRoom->tookCapture();
}

}  // namespace game
