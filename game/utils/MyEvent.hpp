/*
 * Gives each event type string one named constant and repeats the constants in an array, so that
 * code can walk the whole set. The texts are the real contract: code that compares a literal
 * depends on the exact spelling, so changing a text here means changing those literals too. The
 * braces in the trailing comments show the payload's keys.
 */
#pragma once

// Names of the display-tree events the game's parts talk by. Code may compare the literals too.
namespace game::MyEvent {

// These are plain character pointers: compare them as text, through std::string or
// std::string_view, because == between two pointers tests the address and equal literals need not
// share one.
inline constexpr const char* SELECT = "select";
inline constexpr const char* CHANGE_LANGUAGE = "changeLanguage";
inline constexpr const char* REQUEST_SCENE = "requestScene";  // {scene, levelName}, bubbles
inline constexpr const char* REQUEST_ROOM = "requestRoom";    // {roomNumber}
inline constexpr const char* REQUEST_NEXT_ROOM = "requestNextRoom";
inline constexpr const char* REQUEST_PREV_ROOM = "requestPrevRoom";
inline constexpr const char* CRACK = "crack";
inline constexpr const char* RUIN = "ruin";
inline constexpr const char* REQUEST_DATA = "requestData";
inline constexpr const char* CHAT_SHOWN_OPTIONS = "chatShownOptions";
// The text does not follow the constant's name, so a literal has to be copied from here, not
// derived.
inline constexpr const char* CHAT_ADD_NEW_BALLOON = "chatAddToBottom";
inline constexpr const char* CHAT_WAIT_FOR_RESPONSE = "chatWaitForResponse";
inline constexpr const char* CHAT_WAIT_FOR_INPUT = "chatWaitForInput";
inline constexpr const char* CHAT_IS_TYPING = "chatIsTyping";
// The chat names mix two stems, "talkBreakPoint", "startTalk" and "talk" beside "chatEnd" and
// "chatIsTyping".
inline constexpr const char* CHAT_BREAKPOINT = "talkBreakPoint";
inline constexpr const char* CHAT_END = "chatEnd";
inline constexpr const char* CHAT_START = "startTalk";
// Also the beginning of "talkBreakPoint", so a match has to be on the full text, not on a prefix.
inline constexpr const char* CHAT = "talk";
inline constexpr const char* PLAY_NOTE = "playNote";
inline constexpr const char* PIANO_GLITCH = "pianoGlitch";
inline constexpr const char* ROOM_CREATED = "roomCreated";
inline constexpr const char* LEVEL_COMPLETE = "levelComplete";  // bubbles
inline constexpr const char* LIST_LIMIT_TOP = "listLimitTop";
inline constexpr const char* LIST_LIMIT_BOTTOM = "listLimitBottom";
inline constexpr const char* CHAT_PLAY_SOUND = "chatPlaySound";  // bubbles
inline constexpr const char* CHAT_STOP_SOUND = "chatStopSound";  // bubbles
inline constexpr const char* START_SCENE = "startScene";         // bubbles
inline constexpr const char* ROOM_INITIALIZED = "roomInitialized";
inline constexpr const char* PASS_DATA = "passData";  // {captureButtonVisibility}
inline constexpr const char* CONFIRM = "confirm";
inline constexpr const char* CANCEL = "cancel";
inline constexpr const char* TILE_PASSED = "tilePassed";  // {tile}
inline constexpr const char* START_TOUCH = "startTouch";
inline constexpr const char* END_TOUCH = "endTouch";
// A constant added to this list needs its own entry in ALL, which is filled by hand.
inline constexpr const char* TYPING_COMPLETE = "typingComplete";

// Every name above, in table order (the tests check there are 35 and no duplicates).
inline constexpr const char* ALL[] = {
    SELECT,
    CHANGE_LANGUAGE,
    REQUEST_SCENE,
    REQUEST_ROOM,
    REQUEST_NEXT_ROOM,
    REQUEST_PREV_ROOM,
    CRACK,
    RUIN,
    REQUEST_DATA,
    CHAT_SHOWN_OPTIONS,
    CHAT_ADD_NEW_BALLOON,
    CHAT_WAIT_FOR_RESPONSE,
    CHAT_WAIT_FOR_INPUT,
    CHAT_IS_TYPING,
    CHAT_BREAKPOINT,
    CHAT_END,
    CHAT_START,
    CHAT,
    PLAY_NOTE,
    PIANO_GLITCH,
    ROOM_CREATED,
    LEVEL_COMPLETE,
    LIST_LIMIT_TOP,
    LIST_LIMIT_BOTTOM,
    CHAT_PLAY_SOUND,
    CHAT_STOP_SOUND,
    START_SCENE,
    ROOM_INITIALIZED,
    PASS_DATA,
    CONFIRM,
    CANCEL,
    TILE_PASSED,
    START_TOUCH,
    END_TOUCH,
    TYPING_COMPLETE,
};

}  // namespace game::MyEvent
