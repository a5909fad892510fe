// The story devices of more than one chapter room: the standalone balloon, the frame hint balloon, the
// memory balloon, the capture-button gate, the messenger room with its phone clock, and the map room.
// What they start is owned by the room and ended by its base destroy().
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/core.hpp"
#include "engine/display/display.hpp"
#include "game/levels/dialogue/TalkBalloon.hpp"
#include "game/levels/room/Room.hpp"

namespace game {

class BalloonTheme;
class ChatBalloon;
class ChatSystem;
class GameImage;
class GameJoystick;
class GameMap;
class GameMovieClip;
class GameReversibleMovieClip;
class ScrollingList;
class TextBox;

namespace idioms {

// -- standalone balloon: one line without a dialogue tree.
constexpr int STANDALONE_BALLOON_WIDTH = 200;
// Builds the balloon (teller 1, the default theme), its shaft towards anchor (room coordinates), pops it in
// on top at topLeft over 0.25 s and types the line when it has arrived.
std::shared_ptr<TalkBalloon> popStandaloneBalloon(Room& room, const std::string& lineId,
                                                  eng::core::Point topLeft, eng::core::Point anchor);
// Shrinks it away to the point (the room's shrink point) over 0.25 s; then it leaves the display.
void shrinkBalloon(const std::shared_ptr<TalkBalloon>& balloon, eng::core::Point to,
                   std::function<void()> onGone = {});

// -- frame hint balloon: a caption over a tapped photo frame, fading after 1 s.
// The messenger's default colours, tag teller.
std::shared_ptr<BalloonTheme> frameHintTheme();
std::shared_ptr<ChatBalloon> addFrameHintBalloon(eng::display::DisplayObject& frame,
                                                 eng::display::DisplayObjectContainer& container,
                                                 double margin, const std::string& prefix);

// -- memory balloon: the cloud puff plays, then the balloon flies to its target.
struct MemoryBalloon {
    std::shared_ptr<GameReversibleMovieClip> clouds;      // "memory_clouds"
    std::shared_ptr<GameImage> balloon;                   // "balloon_big_memory"
    std::shared_ptr<eng::display::DisplayObject> target;  // "balloon_target"

    static MemoryBalloon lookUp(Room& room);
    // Both hidden (in init).
    void hide();
    // The clouds play; at their end the balloon shows and moves to the target in 0.75 s ("easeOut").
    void open(Room& room, std::function<void()> onArrived);
    // The clouds fold back: frames reversed, 60 frames a second, played again.
    void foldClouds();
};

// -- capture-button gate.
// "passData" {captureButtonVisibility} to the Level.
void setCaptureButtonVisible(Room& room, bool visible);
// The bouncing arrow of the scene texture "hint_arrow0000" pointing at the capture button, on top.
std::shared_ptr<GameImage> addCaptureArrow(Room& room);

// -- phone clock: ten phone minutes over 200 s.
constexpr double PHONE_CLOCK_TICK_MS = 20000;
constexpr int PHONE_CLOCK_TICKS = 10;
// "9:59" -> "10:00", "23:59" -> "24:00" (the hour is not wrapped).
std::string nextPhoneMinute(const std::string& clock);
std::shared_ptr<eng::core::Timer> startPhoneClock(Room& room, TextBox& clock);

// -- messenger room: a chat engine on a scrolling list inside "screen_of_mobile".
struct MessengerParams {
    std::string speaker;
    std::string tree;                     // the live tree
    std::shared_ptr<BalloonTheme> theme;  // none: the messenger's default
    std::vector<std::string> prefill;     // addTree(tree, "startConversation"), in order
    std::vector<std::string> history;     // addHistoryTree(tree, "endOfConversation"), in call order
    std::vector<std::string> breakPoints;
    std::optional<double> headerGap;  // none: 0
    std::string maskTexture;          // scene texture masking the phone screen
    bool interactive = true;          // status line, typing indicator and music reactions
};
// Status texts and colours.
inline constexpr const char* STATUS_TYPING = "typing";
inline constexpr const char* STATUS_SENDING_FILE = "sending a file";
inline constexpr const char* STATUS_ONLINE = "online";
constexpr std::uint32_t STATUS_TYPING_COLOR = 0xFFFF00;
constexpr std::uint32_t STATUS_SENDING_FILE_COLOR = 0x00FFFF;
constexpr std::uint32_t STATUS_ONLINE_COLOR = 0x1EEC8C;

class MessengerRoom {
  public:
    // Builds the list, the mask and the engine and fills the screen (steps 1 to 4).
    MessengerRoom(Room& room, MessengerParams params);
    // The live conversation starts.
    void startChat();
    std::shared_ptr<eng::core::Timer> startClock();

    ChatSystem& chat() const { return *_chat; }
    ScrollingList& list() const { return *_list; }
    TextBox& status() const { return *_status; }
    TextBox& clock() const { return *_clock; }
    eng::display::DisplayObject& screen() const { return *_screen; }

  private:
    void react();
    Room& _room;
    MessengerParams _params;
    std::shared_ptr<eng::display::DisplayObjectContainer> _screen;
    std::shared_ptr<eng::display::DisplayObject> _background, _options;
    std::shared_ptr<GameMovieClip> _typing;
    std::shared_ptr<TextBox> _status, _clock;
    std::shared_ptr<ScrollingList> _list;
    std::shared_ptr<ChatSystem> _chat;
};

// -- map room: the joystick steers the walker; the first frame at the destination asks for the exit, once.
void steerMap(Room& room, GameMap& map, GameJoystick& joystick, std::function<void()> onArrived);

}  // namespace idioms
}  // namespace game
