/*
 * Chooses between the normal end of a chapter and the room that rolls the credits, and gives that
 * room its own completion, which requests the Credits scene.
 */
#include "game/levels/idioms/EndingIdioms.hpp"

#include "game/levels/room/GameServicesManager.hpp"
#include "game/levels/room/ObjectiveManager.hpp"
#include "game/obj/GameImage.hpp"
#include "game/utils/MyEvent.hpp"

namespace game::idioms {

void endChapterOrRollCredits(Room& room, const std::string& otherLevel) {
    // Must run before this chapter is recorded as complete. Replaying it with both chapters
    // complete fails the second test and takes the ordinary ending.
    const auto& progress = ObjectiveManager::getInstance();
    if (progress.isLevelCompleted(otherLevel) && !progress.isLevelCompleted(room.levelName()))
        room.requestNextRoom();
    else
        room.onCompleteLevel();
}

void CreditsRoom::init() {
    Room::init();
    _bg = lookup<GameQuad>("bg");
    // Stays armed: from the scene request on, the core's fade quad takes every touch.
    _bg->addEventListener("triggered", [this](eng::core::Event&) { onCompleteLevel(); });
}

void CreditsRoom::onCompleteLevel() {
    addToCompletedRooms();
    dispatchEventWith(MyEvent::LEVEL_COMPLETE, true);
    dispatchEventWith(MyEvent::REQUEST_SCENE, true, {{"scene", "Credits"}});
    GameServicesManager::instance().unlockAchievement(_levelName);
}

}  // namespace game::idioms
