#include "game/levels/level1/Level1Room7.hpp"

#include "game/levels/level1/BackToHub.hpp"
#include "game/obj/GameScrollingBG.hpp"
#include "game/sound/SoundModerator.hpp"

namespace game {

namespace tw = eng::tween;
using eng::core::Event;

void Level1Room7::init() {
    Room::init();
    for (const auto& child : children()) {
        auto box = std::dynamic_pointer_cast<eng::display::DisplayObjectContainer>(child);
        if (!box || box->name().find("picture_frame") == std::string::npos) continue;
        _frames.push_back({box, lookup<GameCoveredFrame>(box->name() + "/picture"), box->y()});
    }
    for (const Frame& frame : _frames)
        once(*frame.picture, "triggered", [this, frame](Event&) { pullDown(frame); });
    addBackToHub(*this, "tap_knife_picture");
}

void Level1Room7::pullDown(const Frame& frame) {
    _soundModerator->playAudio("Reel3");
    tw::TweenParams p;
    p.transition = "easeInOutBack";
    p.onComplete = [this, frame] {
        once(*frame.picture, "triggered", [this, frame](Event&) { develop(frame); });
    };
    tw::juggler().tween(frame.box, 1, {{"y", 700}}, std::move(p));
}

void Level1Room7::develop(const Frame& frame) {
    _soundModerator->playAudio("PhotoExposure");
    frame.picture->hideCover();
    tw::TweenParams bounce;
    bounce.transition = "easeInElastic";
    bounce.repeatCount = 2;
    bounce.repeatReverse = true;
    bounce.onComplete = [this, frame] { checkCover(frame); };
    tw::juggler().tween(frame.box, 0.5, {{"y", frame.box->y() + 20}}, std::move(bounce));
}

// The cover's fade and the bounce both take 1 s and end in the same frame, in either order: a fade still
// on the scheduler here is at its last step, so it is finished first.
void Level1Room7::checkCover(const Frame& frame) {
    auto& cover = frame.picture->cover();
    if (tw::juggler().containsTweens(&cover)) {
        tw::juggler().removeTweens(&cover);
        cover.setAlpha(0);
    }
    if (frame.picture->coverAlpha() > 0) {
        once(*frame.picture, "triggered", [this, frame](Event&) { develop(frame); });
        return;
    }
    // The n-th photo developed in a visit, whichever frame it is: "view_frame1" to "view_frame6".
    const std::string objective = "view_frame" + std::to_string(++_revealed);
    objectiveDone(objective);
    pullUp(frame);
}

void Level1Room7::pullUp(const Frame& frame) {
    _soundModerator->playRandomAudio({"Reel1", "Reel2"});
    tw::TweenParams p;
    p.transition = "easeInOut";
    p.onComplete = [this, frame] {
        if (frame.box->name() != "picture_frame4") return;
        once(*frame.picture, "triggered", [this](Event&) {
            objectiveDone("tap_knife_picture");
            requestRoom(1, true);
        });
    };
    tw::juggler().tween(frame.box, 0.5, {{"y", frame.homeY}}, std::move(p));
}

}  // namespace game
