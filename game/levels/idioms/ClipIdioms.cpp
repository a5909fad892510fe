/*
 * Builds an untouchable, non-looping clip, adds it to the room and the tween scheduler, and takes
 * it out of both when "complete" fires.
 */
#include "game/levels/idioms/ClipIdioms.hpp"

#include "engine/tween/tween.hpp"
#include "game/obj/GameMovieClip.hpp"

namespace game::idioms {

std::shared_ptr<GameMovieClip> playClipOnce(Room& room, const std::string& sequence, double x, double y,
                                            double fps) {
    auto clip =
        std::make_shared<GameMovieClip>(nlohmann::json{{"prefix", sequence}, {"fps", fps}, {"loop", false}});
    clip->setTouchable(false);
    clip->setPosition(x, y);
    room.addChild(clip);
    // The clip stores this listener, so a strong pointer in it would be a cycle that keeps the
    // clip alive.
    std::weak_ptr<GameMovieClip> weak = clip;
    clip->addEventListener("complete", [weak](eng::core::Event&) {
        auto c = weak.lock();
        if (!c) return;
        eng::tween::juggler().remove(c.get());
        c->removeFromParent(true);
    });
    clip->play();
    eng::tween::juggler().add(clip);
    return clip;
}

}  // namespace game::idioms
