/*
 * Plays a phone's story from cracked to lit and back to cracked, driven by taps, tween ends and
 * the messenger's break points. The taps on the cracks are counted in _healed, and the third
 * starts the fade of _dark, whose end starts the chat. From then on onBreakPoint() steers by line
 * id: it reports objectives, moves the view and, at "d28", arms the background tap that ends the
 * room. The same _dark and _cracks are used again for the way back, so healing hides them and does
 * not remove them.
 */
#include "game/levels/level1/Level1Room6.hpp"

#include "game/levels/dialogue/ChatSystem.hpp"
#include "game/levels/etc/HintSpot.hpp"
#include "game/levels/idioms/ViewIdioms.hpp"
#include "game/levels/level1/BackToHub.hpp"
#include "game/obj/GameImage.hpp"
#include "game/obj/GameMovieClip.hpp"
#include "game/sound/SoundModerator.hpp"
#include "game/texts/TextBox.hpp"

namespace game {

namespace tw = eng::tween;
using eng::core::Event;

namespace {

constexpr std::uint32_t BLOCKED_COLOR = 0xFF5555;
constexpr double ZOOM_STEP = 0.025;

// The juggler is given a shared pointer, so this one shares ownership with the clip's present
// owner. The cast is unchecked and relies on mc() being a MovieClip.
std::shared_ptr<eng::display::MovieClip> clipOf(GameMovieClipContainer& crack) {
    return std::static_pointer_cast<eng::display::MovieClip>(crack.mc().sharedFromThis());
}

}  // namespace

void Level1Room6::init() {
    Room::init();
    _dark = lookup<GameImage>("dark_screen_of_mobile");
    _bg = lookup<GameQuad>("bg");
    // The final tap is taken beside the phone: the hint marks it there, not on the screen in the middle.
    _bg->hintPosRatioX = 0.95;
    _bg->hintPosRatioY = 0.95;
    for (const char* name : {"crack_mobile_01", "crack_mobile_02", "crack_mobile_03"}) {
        auto crack = lookup<GameMovieClipContainer>(name);
        crack->mc().setCurrentFrame(1);
        // The listener lives on the crack itself, so it takes a raw pointer: a shared one would be
        // a cycle. _cracks keeps the object alive.
        once(*crack, "triggered", [this, c = crack.get()](Event&) { heal(*c); });
        _cracks.push_back(crack);
    }
    _messenger.emplace(*this, idioms::MessengerParams{.speaker = "ravud",
                                                      .tree = "tree1",
                                                      .prefill = {"tree5"},
                                                      .history = {"tree2", "tree3", "tree4"},
                                                      .breakPoints = {"d28", "d3", "d11", "d14", "d24",
                                                                      "d25b", "d25", "d26", "d27"},
                                                      .maskTexture = "screen_of_mobile0000"});
    _messenger->chat().addEventListener("talkBreakPoint",
                                        [this](Event& e) { onBreakPoint(e.data().value("id", "")); });
    addBackToHub(*this, "chat_complete");
}

// -- the cracks heal, the screen lights up

void Level1Room6::heal(GameMovieClipContainer& crack) {
    _soundModerator->playRandomAudio({"GlassCrackReverse1", "GlassCrackReverse2", "GlassCrackReverse3"});
    auto clip = clipOf(crack);
    clip->setLoop(false);
    // It has to be a one-time listener: crackAgain() plays the same clip again, and a lasting one
    // would hide the crack at the end of that run.
    once(crack, "complete", [c = &crack](Event&) { c->setVisible(false); });
    clip->play();
    tw::juggler().add(clip);
    // Counts taps, not finished clips, so the last crack may still be closing when lightUp() is
    // called. Each crack's listener fires once and cannot count twice.
    if (++_healed == 3) lightUp();
}

void Level1Room6::lightUp() {
    // The chat starts when the fade ends, 0.75 + 1 = 1.75 s after the third tap; the background's
    // change of colour starts at once and takes 1.5 s.
    tw::juggler().tween(_dark, 1, {{"alpha", 0}}, {.delay = 0.75, .onComplete = [this] {
                                                       _dark->setVisible(false);
                                                       _messenger->startClock();
                                                       _messenger->startChat();
                                                   }});
    tw::juggler().tween(_bg, 1.5, {{"color", 0xFEB954}});
}

// -- the conversation

void Level1Room6::onBreakPoint(const std::string& id) {
    if (id == "d3") objectiveDone("chat_branch1");
    if (id == "d11") objectiveDone("chat_branch2");
    if (id == "d14") objectiveDone("chat_branch3");
    if (id == "d24") objectiveDone("chat_branch4");
    if (id == "d25b" || id == "d25" || id == "d26" || id == "d27") zoomStep();
    if (id == "d28") {
        // This goes before the objective: drawBack() asks level1Done("chat_complete") to tell a
        // replay from a first visit, and reporting first could make the two look alike.
        drawBack();
        objectiveDone("chat_complete");
    }
}

// The view jolts back a step from wherever an earlier step has got to, about the room's centre.
void Level1Room6::zoomStep() {
    _soundModerator->playAudio("DramaticHit");
    // If each step finishes before the next, a scale of 1 goes to 0.975, 0.95, 0.925 and 0.9.
    // drawBack() then heads for a fixed 0.8, however many steps there were.
    idioms::moveView(*this, 0.25, idioms::View::zoomedAboutCentre(scaleX() - ZOOM_STEP),
                     {.transition = "easeInOutBack"});
}

void Level1Room6::drawBack() {
    idioms::moveView(*this, 4, idioms::View::zoomedAboutCentre(0.8), {.transition = "easeInOut"});
    once(*_bg, "triggered", [this](Event&) { darken(); });
    once(_messenger->chat(), "chatAddToBottom", [this](Event&) {
        auto& typing = layoutObjectAs<GameMovieClip>("screen_of_mobile/typing_stat_mc");
        typing.setVisible(false);
        typing.stop();
        _messenger->status().setText("blocked");
        _messenger->status().setColor(BLOCKED_COLOR);
    });
    _soundModerator->playAudio("ChatDespair");
    if (level1Done("chat_complete")) return;  // a replay needs no pointer to the way out
    _spot = std::make_shared<HintSpot>();
    _spot->setPosition(480, 768);
    _spot->setTouchable(false);
    _spot->heartbeat();
    addChild(_spot);
}

// -- the phone goes dark and cracks again

void Level1Room6::darken() {
    // lightUp() left the screen hidden at alpha 0, so it can be shown here without a jump before
    // it fades in.
    _dark->setVisible(true);
    tw::juggler().tween(_dark, 1, {{"alpha", 1}}, {.onComplete = [this] { crackAgain(); }});
    // Null on a replay, where drawBack() returns before making the spot.
    if (_spot) _spot->removeFromParent(true);
    _spot.reset();
    tw::juggler().tween(_bg, 1.5, {{"color", 0x0F0B25}});
}

void Level1Room6::crackAgain() {
    for (const auto& crack : _cracks) {
        crack->setVisible(true);
        auto clip = clipOf(*crack);
        clip->reverseFrames();
        clip->play();
        tw::juggler().add(clip);
    }
    // The exit runs on a fixed 2 s delay and does not wait for the clips to complete.
    tw::juggler().delayedCall(2, [this] { requestRoom(1, true); });
}

}  // namespace game
