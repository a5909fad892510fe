#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.hpp"
#include "engine/display/display.hpp"
#include "engine/tween/tween.hpp"
#include "game/levels/dialogue/BalloonTheme.hpp"
#include "game/levels/dialogue/ChatBalloon.hpp"
#include "game/levels/dialogue/EngineJobs.hpp"
#include "game/utils/MyEvent.hpp"

namespace game {

struct ChatSystemParams {
    std::shared_ptr<eng::display::DisplayObjectContainer> container;         // the rows (the list's content)
    std::shared_ptr<eng::display::DisplayObjectContainer> optionsContainer;  // the options panel
    std::string speakerName;                                                 // the point-of-view speaker
    std::string treeName;
    std::shared_ptr<BalloonTheme> balloonTheme;  // none: the messenger default
    int screenWidth = 360;
};

// Plays a dialogue tree as a phone messenger: the other's messages after a typing pause, the player's
// options in a panel, header tags, whole trees put in at once below or (as history) above the list.
// Create with std::make_shared. Events (not bubbling): "chatWaitForResponse", "chatIsTyping" {id},
// "chatWaitForInput", "chatAddToBottom" {bottomY}, "talkBreakPoint" {id}, "chatShownOptions" {height},
// "chatEnd".
class ChatSystem : public eng::core::EventDispatcher {
  public:
    static constexpr const char* WAIT_FOR_RESPONSE = MyEvent::CHAT_WAIT_FOR_RESPONSE;
    static constexpr const char* IS_TYPING = MyEvent::CHAT_IS_TYPING;
    static constexpr const char* WAIT_FOR_INPUT = MyEvent::CHAT_WAIT_FOR_INPUT;
    static constexpr const char* ADD_TO_BOTTOM = MyEvent::CHAT_ADD_NEW_BALLOON;
    static constexpr const char* BREAK_POINT = MyEvent::CHAT_BREAKPOINT;
    static constexpr const char* SHOWN_OPTIONS = MyEvent::CHAT_SHOWN_OPTIONS;
    static constexpr const char* CHAT_END = MyEvent::CHAT_END;
    static constexpr const char* TAG = "tag";
    static constexpr int BALLOON_WIDTH = 300;
    static constexpr int TREE_TAG_WIDTH = 120;
    static constexpr double OPTION_DELAY = 0.5;
    static constexpr double TYPING_DELAY = 2;
    static constexpr double OPTION_GAP = 6;

    explicit ChatSystem(ChatSystemParams params);
    ~ChatSystem() override;

    // One walk step; the live chat starts with "startConversation".
    void chat(const std::string& dialogID);
    // The lines after id, at the bottom at once (first option at each choice).
    void addTree(const std::string& tree, const std::string& id);
    // The lines up to id, above the list at once; "endOfConversation" shows the whole tree.
    void addHistoryTree(const std::string& tree, const std::string& id);
    void addBreakPoint(const std::string& talkID);
    void setHeaderGap(double gap) { _headerGap = gap; }
    double headerGap() const { return _headerGap; }
    // Rooms may set these; nothing reads them.
    void setAuditorX(double x) { _auditorX = x; }
    void setPovX(double x) { _povX = x; }

    // Listeners, delayed calls, rows and options (with their listeners) go; the containers stay.
    // Idempotent, safe inside the engine's own events.
    void destroy();
    bool destroyed() const { return _destroyed; }

    const std::vector<std::shared_ptr<ChatBalloon>>& rows() const { return _rows; }
    const std::vector<std::shared_ptr<ChatBalloon>>& historyRows() const { return _history; }
    const std::vector<std::shared_ptr<ChatBalloon>>& shownOptions() const { return _options; }
    ChatBalloon* pendingTag() const { return _pendingTag.get(); }
    // The id of the lowest list row ("" without rows); the walk reached "endOfConversation".
    std::string lastId() const { return _rows.empty() ? std::string() : _rows.back()->textID(); }
    bool ended() const { return _ended; }

  private:
    std::shared_ptr<ChatBalloon> makeRow(const std::string& id, int teller, int width);
    void alignByTeller(ChatBalloon& row);
    int tellerFor(const std::string& answerer) const;
    void later(double seconds, std::function<void()> fn);
    void addAtBottom(const std::shared_ptr<ChatBalloon>& row);
    void addAtTop(const std::shared_ptr<ChatBalloon>& row);
    // Adds the row, reports its break point, and walks on from it.
    void addLive(const std::shared_ptr<ChatBalloon>& row);
    void arrive(const std::string& id);
    void showOptions(const std::vector<std::string>& ids);
    void pick(const std::string& id);
    void clearOptions();
    void playTap();

    ChatSystemParams _p;
    double _headerGap = 0;
    double _auditorX = 10, _povX = 50;
    std::shared_ptr<ChatBalloon> _pendingTag;
    std::vector<std::shared_ptr<ChatBalloon>> _rows;
    std::vector<std::shared_ptr<ChatBalloon>> _history;
    std::vector<std::shared_ptr<ChatBalloon>> _options;
    std::vector<std::string> _breakPoints;
    EngineJobs _jobs;
    int _walkDepth = 0;
    bool _destroyed = false;
    bool _ended = false;
};

}  // namespace game
