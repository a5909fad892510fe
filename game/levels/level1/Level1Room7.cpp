/*
 * Takes each picture frame through its own cycle: pullDown(), one or more rounds of develop() and
 * checkCover(), then pullUp(). There is no state variable; a frame's state is the one-time tap
 * listener it has at that moment, attached when the tween before it ends, so taps during a move
 * start nothing. Frames run independently and share just _revealed, the count of developed photos.
 */
#include "game/levels/level1/Level1Room7.hpp"

#include "game/levels/level1/BackToHub.hpp"
#include "game/obj/GameScrollingBG.hpp"
#include "game/sound/SoundModerator.hpp"

namespace game {

namespace tw = eng::tween;
using eng::core::Event;

void Level1Room7::init() {
    Room::init();
    for (const char* frame : {"picture_frame1", "picture_frame2", "picture_frame3", "picture_frame4",
                              "picture_frame5", "picture_frame6"}) {
        auto box = lookup<eng::display::DisplayObjectContainer>(frame);
        // The y stored here, before anything moves, is where pullUp() returns the box. _frames is
        // not changed after init(), so the indices and references into it stay valid.
        _frames.push_back({box, lookup<GameCoveredFrame>(std::string(frame) + "/picture"), box->y()});
    }
    for (std::size_t i = 0; i < _frames.size(); ++i)
        once(*_frames[i].picture, "triggered", [this, i](Event&) { pullDown(i); });
    addBackToHub(*this, "tap_knife_picture");
}

void Level1Room7::pullDown(std::size_t i) {
    const Frame& frame = _frames[i];
    _soundModerator->playAudio("Reel3");
    tw::juggler().tween(frame.box, 1, {{"y", 700}}, {.transition = "easeInOutBack", .onComplete = [this, i] {
                                                         once(*_frames[i].picture, "triggered",
                                                              [this, i](Event&) { develop(i); });
                                                     }});
}

void Level1Room7::develop(std::size_t i) {
    const Frame& frame = _frames[i];
    _soundModerator->playAudio("PhotoExposure");
    frame.picture->hideCover();
    // Two runs of 0.5 s, the second reversed, take the box from 700 to 720 and back, so a further
    // round starts from the same height.
    tw::juggler().tween(
        frame.box, 0.5, {{"y", frame.box->y() + 20}},
        {.transition = "easeInElastic", .repeatCount = 2, .repeatReverse = true, .onComplete = [this, i] {
             checkCover(i);
         }});
}

// The cover's fade and the bounce both take 1 s and end in the same frame, in either order: a fade still
// on the scheduler here is at its last step, so it is finished first.
void Level1Room7::checkCover(std::size_t i) {
    const Frame& frame = _frames[i];
    auto& cover = frame.picture->cover();
    if (tw::juggler().containsTweens(&cover)) {
        tw::juggler().removeTweens(&cover);
        cover.setAlpha(0);
    }
    // A cover that still shows puts the frame back to waiting for a tap; it is neither counted nor
    // pulled up until the cover is gone.
    if (frame.picture->coverAlpha() > 0) {
        once(*frame.picture, "triggered", [this, i](Event&) { develop(i); });
        return;
    }
    // The n-th photo developed in a visit, whichever frame it is: "view_frame1" to "view_frame6".
    const std::string objective = "view_frame" + std::to_string(++_revealed);
    objectiveDone(objective);
    pullUp(i);
}

void Level1Room7::pullUp(std::size_t i) {
    const Frame& frame = _frames[i];
    _soundModerator->playRandomAudio({"Reel1", "Reel2"});
    tw::juggler().tween(frame.box, 0.5, {{"y", frame.homeY}},
                        {.transition = "easeInOut", .onComplete = [this, i] {
                             // Just this frame gets a new listener once it is up; the other five
                             // have no further step.
                             if (_frames[i].box->name() != "picture_frame4") return;
                             once(*_frames[i].picture, "triggered", [this](Event&) {
                                 objectiveDone("tap_knife_picture");
                                 requestRoom(1, true);
                             });
                         }});
}

}  // namespace game
