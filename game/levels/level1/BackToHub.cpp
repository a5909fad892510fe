/*
 * Adds a back button to a room and answers whether an objective of the chapter is done. The
 * button's visibility is read once, when it is added, so an objective finished later in the same
 * visit does not reveal it.
 */
#include "game/levels/level1/BackToHub.hpp"

#include "game/levels/etc/popup/PrimaryTexture.hpp"
#include "game/levels/room/Objective.hpp"
#include "game/levels/room/ObjectiveManager.hpp"

namespace game {

void addBackToHub(Room& room, std::string_view objective) {
    auto button = std::make_shared<eng::display::Button>(
        eng::display::ButtonParams{.upState = primaryTexture("back_vbtn0000")});
    button->setName("backToHub");
    auto box = std::make_shared<eng::display::DisplayObjectContainer>();
    box->addChild(button);
    box->setPosition(480 - button->width(), 768 - button->height());
    room.addChild(box);
    box->setVisible(level1Done(objective));
    room.once(*button, "triggered", [&room](eng::core::Event&) { room.requestRoom(1, false); });
}

bool level1Done(std::string_view objective) {
    const Objective* o = ObjectiveManager::getInstance().getObjective(objective, "level1");
    // An objective the manager does not find counts as not done.
    return o && o->status == Objective::STATUS_DONE;
}

}  // namespace game
