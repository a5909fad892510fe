/*
 * Runs a whole scene from the events of one talk. A line's "talk" event goes to gesture(), which
 * picks an animation for the speaker, and lines registered as break points also reach
 * onBreakPoint(), which reports objectives and sets the waiter and the gift in motion. Both
 * handlers move the same two figures, so gesture() keeps away from the gift lines. The end of the
 * talk asks for the next room.
 */
#include "game/levels/level4/Level4Room2.hpp"

#include "engine/skeleton/skeleton.hpp"
#include "game/levels/dialogue/TalkSystem.hpp"
#include "game/levels/idioms/AmbientIdioms.hpp"
#include "game/levels/idioms/TalkIdioms.hpp"
#include "game/obj/GameDBAnimation.hpp"
#include "game/sound/SoundModerator.hpp"

namespace game {

using eng::core::Event;

namespace {

// A figure with no armature display, or with no slot of that name, is left as it is, so callers
// need no checks of their own.
void showSlot(GameDBAnimation& figure, std::string_view slot, bool shown) {
    if (auto* display = figure.armatureDisplay())
        if (auto* s = display->armature().slot(slot)) s->setVisible(shown);
}

}  // namespace

void Level4Room2::init() {
    Room::init();
    _rerav = own(lookup<GameDBAnimation>("rerav"));  // the two at the table end with the room
    _vozoded = own(lookup<GameDBAnimation>("vozoded"));
    _garcon = lookup<GameDBAnimation>("garcon");

    // The window frame is drawn over the balloons.
    auto talkLayer = std::make_shared<eng::display::Sprite>();
    talkLayer->setName("talkLayer");
    // Taking the frame's index pushes the frame up by one: if it was at 7, the layer gets 7 and
    // the frame 8, and the higher index is drawn later.
    addChildAt(talkLayer, getChildIndex(&layoutObject("restaurant_window_frame2")));
    _talk = idioms::addTalk(*this, TalkSystemParams{.container = talkLayer,
                                                    .speakerName = "rerav",
                                                    .treeName = "tree12",
                                                    .chatPoint1 = {315, 525},
                                                    .chatPoint2 = {160, 550}});
    _talk->setShaftHeight(100);
    _talk->chat("startConversation");
    // Added after the first line is up: it neither gestures nor breaks.
    for (const char* id : {"shpr3", "shpr11", "shpr32", "shpr38", "shpr40", "shpr48", "shpr49"})
        _talk->addBreakPoint(id);
    once(*_talk, "chatEnd", [this](Event&) { requestNextRoom(); });
    _talk->addEventListener(
        "talk", [this](Event& e) { gesture(e.data().value("teller", 0), e.data().value("id", "")); });
    _talk->addEventListener("talkBreakPoint", [this](Event& e) { onBreakPoint(e.data().value("id", "")); });

    objectiveDone("go_to_restaurant");
    // The opening poses are played by hand, since the listener for gestures came too late for the
    // first line.
    _rerav->play("talk1", 1);
    _vozoded->play("talk1", 1);
    // Hidden until receiveGift() shows them.
    showSlot(*_vozoded, "gift", false);
    showSlot(*_vozoded, "gift_head", false);

    idioms::addStarSky(*this, {.x = 240,
                               .y = 350,
                               .xVariance = 240,
                               .yVariance = 200,
                               .color = 0xFEDD2C,
                               .where = {.above = "bg"}});
    idioms::startCometShower(*this, {.yMin = 150, .yMax = 350, .above = "bg"});
    _soundModerator->playBackgroundMusic("Sefrin2");
    playLoop("CafeEnvironment");
}

void Level4Room2::gesture(int teller, const std::string& id) {
    if (id == "shpr48" || id == "shpr49") return;  // the gift plays instead
    // Both draws below are indices into this array: 4 is the last of the five names, and the bound
    // of 2 keeps _vozoded to the first three. A teller other than 1 or 2, such as the default 0,
    // moves no one unless the line is shpr22.
    static const char* const TALKS[] = {"talk1", "talk2", "talk3", "talk4", "talk5"};
    auto& random = eng::core::runtime().random();
    if (id == "shpr22")
        _rerav->play("sad", 1);  // whoever says it
    else if (teller == 1)
        _rerav->play(TALKS[random.nextInt(0, 4)], 1);
    else if (teller == 2)
        _vozoded->play(TALKS[random.nextInt(0, 2)], 1);
}

// The ids here match the seven given to addBreakPoint() in init(); a new one must be entered in
// both places to have an effect. The last, shpr49, reports no objective.
void Level4Room2::onBreakPoint(const std::string& id) {
    if (id == "shpr3") {
        objectiveDone("talk_branch1");
    } else if (id == "shpr11") {
        objectiveDone("talk_branch2");
    } else if (id == "shpr32") {
        objectiveDone("talk_branch3");
    } else if (id == "shpr38") {
        objectiveDone("talk_branch4");
        tweenToTarget(_garcon, lookup("garcon_target"), 6);
        _garcon->play("walk0", 0);
    } else if (id == "shpr40") {
        objectiveDone("talk_branch5");
    } else if (id == "shpr48") {
        objectiveDone("talk_branch6");
        giveGift();
    } else if (id == "shpr49") {
        receiveGift();
    }
}

// The talk waits for the gift to be held out.
void Level4Room2::giveGift() {
    // The animation must be one that ends, hence the count of 1: its end is what resumes the talk.
    _rerav->play("gift", 1, [this] { _talk->resumeCurrentChat(); });
    _talk->pauseCurrentChat(2);
}

void Level4Room2::receiveGift() {
    showSlot(*_vozoded, "gift", true);
    showSlot(*_vozoded, "gift_head", true);
    _vozoded->play("gift", 1);
    // Hidden in the same call that shows the gift on _vozoded, so no frame shows it with both or
    // with neither.
    showSlot(*_rerav, "gift", false);
    _rerav->play("talk1", 1);
}

}  // namespace game
