/*
 * Gives the ring rooms their looping crowd tweens, delayed sounds and exit tap. The room passed in
 * must have crowd1, crowd2 and bg in its layout.
 */
#include "game/levels/level1/BoxingRing.hpp"

#include "game/sound/SoundModerator.hpp"

namespace game::boxing {

namespace tw = eng::tween;

void swayCrowd(Room& room, bool sideways) {
    struct Row {
        const char* name;
        double dx, dy, seconds;
    };
    // The offsets count from where each row stands now, and the unequal times of 0.5 s and 0.7 s
    // keep the rows out of step.
    for (const Row& row : {Row{"crowd1", -5, -15, 0.5}, Row{"crowd2", -3, -8, 0.7}}) {
        auto crowd = room.lookup(row.name);
        tw::TweenParams p{.repeatCount = 0, .repeatReverse = true};
        tw::Properties to = {{"y", crowd->y() + row.dy}};
        if (sideways) to.push_back({"x", crowd->x() + row.dx});
        tw::juggler().tween(crowd, row.seconds, to, std::move(p));
    }
}

void soundsAt(std::initializer_list<std::pair<double, const char*>> cues, double volume) {
    // Each id is copied into its lambda, which runs after this function has returned.
    for (const auto& [seconds, id] : cues)
        tw::juggler().delayedCall(seconds, [sound = std::string(id), volume] {
            SoundModerator::getInstance()->playAudio(sound, volume);
        });
}

void leaveOnTap(Room& room, std::initializer_list<const char*> fighters) {
    for (const char* name : fighters) room.layoutObject(name).setTouchable(false);
    room.once(room.layoutObject("bg"), "triggered", [&room](eng::core::Event&) { room.requestNextRoom(); });
}

}  // namespace game::boxing
