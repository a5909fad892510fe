/*
 * Story devices that rooms share: balloons, the capture button's arrow, a phone clock, a messenger
 * chat and a joystick-steered map. Most of them set up display objects and then let tweens,
 * timers, events or frame handlers carry the action on after the call returns. Callbacks that can
 * run later mostly hold weak pointers and do nothing once their object is gone. MessengerRoom
 * joins a chat engine to a scrolling list: the engine's events move the list and change the status
 * line.
 */
#include "game/levels/idioms/StoryIdioms.hpp"

#include <cmath>
#include <cstdio>

#include "engine/tween/tween.hpp"
#include "game/lang/TextManager.hpp"
#include "game/levels/dialogue/BalloonTheme.hpp"
#include "game/levels/dialogue/ChatBalloon.hpp"
#include "game/levels/dialogue/ChatSystem.hpp"
#include "game/levels/dialogue/SpeechBalloon.hpp"
#include "game/levels/dialogue/TalkBalloon.hpp"
#include "game/levels/etc/ScrollingList.hpp"
#include "game/obj/GameImage.hpp"
#include "game/obj/GameJoystick.hpp"
#include "game/obj/GameMap.hpp"
#include "game/obj/GameMovieClip.hpp"
#include "game/sound/SoundModerator.hpp"
#include "game/texts/TextBox.hpp"
#include "game/utils/MyEvent.hpp"
#include "game/utils/Shared.hpp"

namespace game::idioms {

namespace tw = eng::tween;
using eng::core::Event;
using eng::core::Point;
using eng::display::DisplayObject;
using eng::display::DisplayObjectContainer;

namespace {
// For callbacks that may run after the room has gone. The room must already be held by a shared
// pointer.
std::weak_ptr<Room> weakOf(Room& room) {
    return std::static_pointer_cast<Room>(room.sharedFromThis());
}
}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Standalone balloon

std::shared_ptr<TalkBalloon> popStandaloneBalloon(Room& room, const std::string& lineId, Point topLeft,
                                                  Point anchor) {
    auto balloon = TalkBalloon::create(STANDALONE_BALLOON_WIDTH, lineId, SpeechBalloon::TELLER_ME,
                                       std::make_shared<DefaultBalloonTheme>());
    balloon->setPosition(topLeft.x, topLeft.y);
    // The shaft's tip is given relative to the balloon, at full scale: with topLeft (100, 200) and
    // anchor (150, 320) it is (50, 120). The balloon shrinks only after this.
    balloon->createShaft({anchor.x - topLeft.x, anchor.y - topLeft.y});
    const double x = std::trunc(topLeft.x), y = std::trunc(topLeft.y);
    // Emptied now so that no text shows while the balloon grows; startTyping() begins the message
    // when the tween is complete.
    balloon->clearMessage();
    balloon->setVisible(false);
    balloon->setScale(0.1);
    // Starts to the right of and below its final place, so the tween draws it up and left while it
    // grows.
    balloon->setPosition(x + balloon->width() / 2, y + balloon->height());
    room.addChild(balloon);
    std::weak_ptr<TalkBalloon> weak = balloon;
    tw::juggler().tween(balloon, 0.25, {{"x", x}, {"y", y}, {"scaleX", 1}, {"scaleY", 1}},
                        {.onStart =
                             [weak] {
                                 if (auto b = weak.lock()) b->setVisible(true);
                             },
                         .onComplete =
                             [weak] {
                                 if (auto b = weak.lock()) b->startTyping();
                             }});
    return balloon;
}

// onGone runs even if the balloon has already been freed, so a story step waiting on it still goes
// on.
void shrinkBalloon(const std::shared_ptr<TalkBalloon>& balloon, Point to, std::function<void()> onGone) {
    std::weak_ptr<TalkBalloon> weak = balloon;
    tw::juggler().tween(balloon, 0.25, {{"scaleX", 0.1}, {"scaleY", 0.1}, {"x", to.x}, {"y", to.y}},
                        {.transition = "easeInBack", .onComplete = [weak, onGone = std::move(onGone)] {
                             if (auto b = weak.lock()) b->removeFromParent();
                             if (onGone) onGone();
                         }});
}

// ---------------------------------------------------------------------------------------------------------
// Frame hint balloon

std::shared_ptr<BalloonTheme> frameHintTheme() {
    return std::make_shared<BalloonTheme>(0x1A2456, 0, 0, 0, 0xD4DCEC, 0xF6F9F9, 0xEED9AC, 0x8E98A8);
}

std::shared_ptr<ChatBalloon> addFrameHintBalloon(DisplayObject& frame, DisplayObjectContainer& container,
                                                 double margin, const std::string& prefix) {
    // The margin is taken off both sides: a frame 300 wide with margin 20 gives a balloon 260
    // wide. The frame's name completes the text id, so each frame needs a line under prefix +
    // name.
    const int width = static_cast<int>(frame.width() - 2 * margin);
    auto balloon =
        ChatBalloon::create(width, prefix + frame.name(), SpeechBalloon::TELLER_TAG, frameHintTheme());
    balloon->setName("frameHintBalloon");
    balloon->setTouchable(false);
    balloon->setPosition(frame.x() + margin, frame.y() + margin);
    container.addChild(balloon);
    // Stays full for 1 s and fades over the next. At 2 s it is at alpha 0 but still a child of the
    // container.
    tw::juggler().tween(balloon, 1, {{"alpha", 0}}, {.delay = 1});
    return balloon;
}

// ---------------------------------------------------------------------------------------------------------
// Memory balloon

MemoryBalloon MemoryBalloon::lookUp(Room& room) {
    return {room.lookup<GameReversibleMovieClip>("memory_clouds"),
            room.lookup<GameImage>("balloon_big_memory"), room.lookup("balloon_target")};
}

void MemoryBalloon::hide() {
    clouds->setVisible(false);
    balloon->setVisible(false);
}

void MemoryBalloon::open(Room& room, std::function<void()> onArrived) {
    clouds->setVisible(true);
    // Registered before play(), so the end of the clip cannot be missed. The lambda copies the
    // balloon and target pointers, so this MemoryBalloon need not outlive the animation.
    room.once(*clouds, "complete",
              [weak = weakOf(room), balloon = balloon, target = target, onArrived](Event&) {
                  auto r = weak.lock();
                  if (!r) return;
                  balloon->setVisible(true);
                  r->tweenToTarget(balloon, target, 0.75, {.onComplete = onArrived, .transition = "easeOut"});
              });
    clouds->play();
    tw::juggler().add(clouds);
}

// Plays the clouds backwards at 60 fps from the first frame of the reversed order, the picture the
// opening ended on. Call it after the opening has completed: until then the listener from open()
// is still waiting and would bring the balloon out when the fold ends.
void MemoryBalloon::foldClouds() {
    clouds->reverseFrames();
    clouds->setFps(60);
    clouds->setCurrentFrame(0);
    clouds->play();
    tw::juggler().add(clouds);
}

// ---------------------------------------------------------------------------------------------------------
// Capture-button gate

void setCaptureButtonVisible(Room& room, bool visible) {
    room.dispatchEventWith(MyEvent::PASS_DATA, false, {{"captureButtonVisibility", visible}});
}

std::shared_ptr<GameImage> addCaptureArrow(Room& room) {
    auto arrow = std::make_shared<GameImage>(nlohmann::json{{"textureName", "hint_arrow0000"}});
    arrow->setName("captureArrow");
    arrow->setTouchable(false);
    arrow->setPivotX(arrow->width() / 2);  // centre-top
    arrow->setPosition(Shared::captureBtnX + 30, Shared::captureBtnY + 70);
    room.addChild(arrow);
    // Squashes and widens the arrow while lifting it 10, then reverses. The centred pivot keeps
    // the widening even on both sides.
    tw::juggler().tween(arrow, 0.5, {{"scaleY", 0.75}, {"scaleX", 1.25}, {"y", arrow->y() - 10}},
                        {.transition = "easeOut", .repeatCount = 0, .repeatReverse = true});
    return arrow;
}

// ---------------------------------------------------------------------------------------------------------
// Phone clock

std::string nextPhoneMinute(const std::string& clock) {
    const auto colon = clock.find(':');
    if (colon == std::string::npos) return clock;  // not a clock: left as it stands
    int hour = std::atoi(clock.substr(0, colon).c_str());
    // Adds the minute before the carry test: "9:59" becomes 60, so minute 0 of hour 10, written
    // "10:00". Minutes are padded to two digits and the hour is not, so "09:05" becomes "9:06".
    int minute = std::atoi(clock.substr(colon + 1).c_str()) + 1;
    if (minute > 59) {
        minute = 0;
        ++hour;
    }
    char out[32];
    std::snprintf(out, sizeof out, "%d:%02d", hour, minute);
    return out;
}

std::shared_ptr<eng::core::Timer> startPhoneClock(Room& room, TextBox& clock) {
    auto weakClock = std::weak_ptr<TextBox>(std::static_pointer_cast<TextBox>(clock.sharedFromThis()));
    // The text box is the clock's only state: each tick reads the time shown and writes the next
    // minute. A room that sets another time makes the clock go on from there.
    auto timer = room.addTimer(PHONE_CLOCK_TICK_MS, PHONE_CLOCK_TICKS, [weakClock] {
        if (auto c = weakClock.lock()) c->setText(nextPhoneMinute(c->text()));
    });
    timer->start();
    return timer;
}

// ---------------------------------------------------------------------------------------------------------
// Messenger room

MessengerRoom::MessengerRoom(Room& room, MessengerParams params) : _room(room), _params(std::move(params)) {
    _screen = room.lookup<DisplayObjectContainer>("screen_of_mobile");
    _background = room.lookup("screen_of_mobile/background_of_mobile");
    auto header = room.lookup("screen_of_mobile/header_messenger");
    _options = room.lookup("screen_of_mobile/options_panel_container");
    _typing = room.lookup<GameMovieClip>("screen_of_mobile/typing_stat_mc");
    _status = room.lookup<TextBox>("screen_of_mobile/status");
    _clock = room.lookup<TextBox>("screen_of_mobile/mobile_clock");
    _typing->setVisible(false);

    // The list spans from the bottom of the header to the top of the options panel. The lower
    // limit moves later, when react() handles a shown panel.
    _list = room.own(std::make_shared<ScrollingList>(static_cast<int>(header->height()),
                                                     static_cast<int>(_options->y()), 0));
    // Index 1 puts the list above the screen's bottom child and below the others, so these draw
    // over the messages.
    _screen->addChildAt(_list, 1);
    auto mask = std::make_shared<GameImage>(nlohmann::json{{"textureName", _params.maskTexture}});
    eng::render::MaskParams opaque;
    opaque.alphaThreshold = 1;
    // The mask is on the whole screen container, so it cuts the scrolling list along with the
    // rest.
    _screen->setMask(mask, opaque);

    _chat = room.own(std::make_shared<ChatSystem>(
        ChatSystemParams{.container = _list->container(),
                         .optionsContainer = std::dynamic_pointer_cast<DisplayObjectContainer>(_options),
                         .speakerName = _params.speaker,
                         .treeName = _params.tree,
                         .balloonTheme = _params.theme,
                         .screenWidth = static_cast<int>(_background->width())}));
    // Set before any tree is added; without a value the chat keeps its own gap.
    if (_params.headerGap) _chat->setHeaderGap(*_params.headerGap);
    for (const auto& tree : _params.prefill) _chat->addTree(tree, "startConversation");
    for (const auto& tree : _params.history) _chat->addHistoryTree(tree, "endOfConversation");
    for (const auto& id : _params.breakPoints) _chat->addBreakPoint(id);
    // Comes last, so events sent while the earlier conversation is being filled in reach none of
    // these listeners.
    if (_params.interactive) react();
}

void MessengerRoom::startChat() {
    _chat->chat("startConversation");
}

std::shared_ptr<eng::core::Timer> MessengerRoom::startClock() {
    return startPhoneClock(_room, *_clock);
}

void MessengerRoom::react() {
    // The engine and the list live as long as the room holds them; the listeners hold only weak ends.
    std::weak_ptr<ScrollingList> list = _list;
    auto background = _background;
    auto options = _options;
    _chat->addEventListener(MyEvent::CHAT_SHOWN_OPTIONS, [list, background, options](Event& e) {
        auto l = list.lock();
        if (!l) return;
        // The panel's top is the background height less the panel height: 700 and 180 put it at
        // 520. Without a "height" the panel moves to the bottom edge.
        const double y = background->height() - e.data().value("height", 0.0);
        options->setY(y);
        l->setBottomLimit(y);
        // Fitted after the new limit is set, so that the newest messages end above the panel and
        // not behind it.
        l->fitToBottom(false);
    });
    _chat->addEventListener(MyEvent::CHAT_ADD_NEW_BALLOON, [list](Event&) {
        if (auto l = list.lock()) l->fitToBottom(false);
    });
    std::weak_ptr<TextBox> status = _status;
    std::weak_ptr<GameMovieClip> typing = _typing;
    _chat->addEventListener(MyEvent::CHAT_IS_TYPING, [status, typing](Event& e) {
        auto s = status.lock();
        auto t = typing.lock();
        if (!s || !t) return;
        const std::string id = e.data().value("id", "");
        // The marker is looked for in the line's text, not its id. Such a line shows the file
        // status and returns before the typing clip starts.
        if (TextManager::getString(id).find("!sound_transfer:") != std::string::npos) {
            s->setText(STATUS_SENDING_FILE);
            s->setColor(STATUS_SENDING_FILE_COLOR);
            return;
        }
        t->setVisible(true);
        t->play();
        // The clip has to be on the scheduler to advance; the listener for CHAT_WAIT_FOR_INPUT
        // takes it off again.
        tw::juggler().add(t);
        s->setText(STATUS_TYPING);
        s->setColor(STATUS_TYPING_COLOR);
    });
    _chat->addEventListener(MyEvent::CHAT_WAIT_FOR_INPUT, [status, typing](Event&) {
        auto s = status.lock();
        auto t = typing.lock();
        if (!s || !t) return;
        t->setVisible(false);
        t->stop();
        tw::juggler().remove(t.get());
        s->setText(STATUS_ONLINE);
        s->setColor(STATUS_ONLINE_COLOR);
    });
    // A sound message ducks the music while it plays.
    _screen->addEventListener(MyEvent::CHAT_PLAY_SOUND, [](Event&) {
        auto* m = SoundModerator::getInstance();
        m->tweenVolume(m->backgroundMusicID(), 0, 0.5);
    });
    // Returns the music to volume 1, not to the level it had before the message. Both sound events
    // are listened for on the screen container, not on the chat engine.
    _screen->addEventListener(MyEvent::CHAT_STOP_SOUND, [](Event&) {
        auto* m = SoundModerator::getInstance();
        m->tweenVolume(m->backgroundMusicID(), 1, 0.5);
    });
}

// ---------------------------------------------------------------------------------------------------------
// Map room

void steerMap(Room& room, GameMap& map, GameJoystick& joystick, std::function<void()> onArrived) {
    auto weakMap = std::weak_ptr<GameMap>(std::static_pointer_cast<GameMap>(map.sharedFromThis()));
    joystick.addEventListener(MyEvent::START_TOUCH, [weakMap](Event&) {
        if (auto m = weakMap.lock()) m->setIsIdle(false);
    });
    joystick.addEventListener(MyEvent::END_TOUCH, [weakMap](Event&) {
        if (auto m = weakMap.lock()) m->setIsIdle(true);
    });
    joystick.addEventListener("change", [weakMap](Event& e) {
        if (auto m = weakMap.lock()) m->setAngle(e.data().value("angle", 0.0));
    });
    // The id is known only after the handler is registered, but the handler needs it to remove
    // itself. Sharing the cell lets the lambda see the value written afterwards; a plain copy
    // would stay 0.
    auto handler = std::make_shared<eng::core::ListenerId>(0);
    *handler = room.addFrameHandler([weak = weakOf(room), weakMap, handler, onArrived](double) {
        // These strong pointers keep the room and map alive until the call ends, even if onArrived
        // lets go of them.
        auto r = weak.lock();
        auto m = weakMap.lock();
        if (!r || !m) return;
        // Moves first and tests afterwards, so an arrival is noticed in the frame it happens.
        m->update();
        if (!m->hasReachedDestination()) return;
        // The map goes on reporting its arrival: the handler goes first, so the exit is asked once.
        r->removeFrameHandler(*handler);
        if (onArrived) onArrived();
    });
}

}  // namespace game::idioms
