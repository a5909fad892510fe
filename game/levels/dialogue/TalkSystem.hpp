#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/core.hpp"
#include "engine/display/display.hpp"
#include "engine/tween/tween.hpp"
#include "game/levels/dialogue/BalloonTheme.hpp"
#include "game/levels/dialogue/EngineJobs.hpp"
#include "game/levels/dialogue/TalkBalloon.hpp"
#include "game/utils/MyEvent.hpp"

namespace game {

struct TalkSystemParams {
    std::shared_ptr<eng::display::DisplayObjectContainer> container;  // the room's; balloons go here
    std::string speakerName;                                          // the point-of-view speaker
    std::string treeName;
    eng::core::Point chatPoint1;                  // me
    eng::core::Point chatPoint2;                  // the other speaker
    std::optional<eng::core::Point> balloonPos1;  // fixed top-left of my balloons; none: computed
    std::optional<eng::core::Point> balloonPos2;
    std::shared_ptr<BalloonTheme> balloonTheme;  // none: the talk default
};

// Plays one dialogue tree as comic balloons: a line at a time near two speaking points, a tap to go on,
// numbered options, break points, pause and resume, and a guided mode following another engine.
// Create with std::make_shared. Events (not bubbling): "startTalk", "chatWaitForResponse", "talk"
// {teller, id}, "talkBreakPoint" {id}, "chatAddToBottom", "chatShownOptions", "chatEnd".
class TalkSystem : public eng::core::EventDispatcher {
  public:
    static constexpr const char* START_TALK = MyEvent::CHAT_START;
    static constexpr const char* WAIT_FOR_RESPONSE = MyEvent::CHAT_WAIT_FOR_RESPONSE;
    static constexpr const char* TALK = MyEvent::CHAT;
    static constexpr const char* BREAK_POINT = MyEvent::CHAT_BREAKPOINT;
    static constexpr const char* ADD_TO_BOTTOM = MyEvent::CHAT_ADD_NEW_BALLOON;
    static constexpr const char* SHOWN_OPTIONS = MyEvent::CHAT_SHOWN_OPTIONS;
    static constexpr const char* CHAT_END = MyEvent::CHAT_END;
    static constexpr double FADE_TIME = 0.25;
    static constexpr double POP_TIME = 0.25;
    static constexpr double AUTO_CONTINUE = 0.5;
    static constexpr double OPTION_GAP = 6;
    static constexpr double MIN_GAP = 50;

    explicit TalkSystem(TalkSystemParams params);
    ~TalkSystem() override;

    // One walk step from the line dialogID; rooms start with "startConversation".
    void chat(const std::string& dialogID);
    void addBreakPoint(const std::string& talkID);
    void pauseCurrentChat(double delay = 2.5);
    // The walk goes on from the last line shown; nothing when none was.
    void resumeCurrentChat();

    void setBalloonWidth(int w) { _balloonWidth = w; }
    int balloonWidth() const { return _balloonWidth; }
    bool bottom() const { return _bottom; }
    void setBottom(bool b) { _bottom = b; }
    void setShaftHeight(int h) { _shaftHeight = h; }
    void setGuide(const std::shared_ptr<TalkSystem>& guide);
    void updateChatPoints(eng::core::Point chatPoint1, eng::core::Point chatPoint2);
    void updateBalloonPoses(std::optional<eng::core::Point> pos1, std::optional<eng::core::Point> pos2);

    // Listeners, delayed calls and tweens of the engine go; its balloons, options included, are removed
    // and released. The container stays. Idempotent, safe inside the engine's own events.
    void destroy();
    bool destroyed() const { return _destroyed; }

    // For rooms, tests and tools.
    TalkBalloon* shownBalloon() const { return _shown.get(); }
    const std::string& lastId() const { return _lastId; }
    const std::vector<std::shared_ptr<TalkBalloon>>& shownOptions() const { return _options; }
    bool isGuided() const { return !_guide.expired(); }
    // The last walk step reached "endOfConversation"; a pause is on (until the next step).
    bool ended() const { return _ended; }
    bool paused() const { return _paused; }
    // The shown line listens for a tap.
    bool awaitingTap() const { return _shown && _shownTap != 0; }
    // Where a balloon of teller (ME or AUDITOR) with that background size stands when nothing is fixed.
    // A line (or option stack) so placed that would reach past the 480 x 768 design box its container is
    // drawn in (the space of the root under the stage) is moved back inside it; its shaft still points at
    // the speaker. Fixed places stand as given.
    eng::core::Point balloonPosition(int teller, double w, double h) const;

  private:
    std::weak_ptr<TalkSystem> weakSelf();
    std::shared_ptr<eng::tween::DelayedCall> later(double seconds, std::function<void()> fn);
    void track(const std::shared_ptr<eng::tween::Job>& job);
    // How far, in the container's units, a placed area must move to stand whole in the design box.
    eng::core::Point insideShift(const eng::core::Rect& area) const;
    void showLine(const std::string& id, int teller, bool autoContinue);
    void popIn(const std::shared_ptr<TalkBalloon>& b);
    void onLineTapped(const std::shared_ptr<TalkBalloon>& b);
    void showOptions(const std::vector<std::string>& ids);
    void pick(const std::string& id);
    void clearOptions();
    void fade(std::shared_ptr<TalkBalloon> b);
    void cancel(std::shared_ptr<eng::tween::DelayedCall>& call);
    void playAudio(const char* id);
    bool isBreakPoint(const std::string& id) const;

    TalkSystemParams _p;
    int _balloonWidth = 260;
    bool _bottom = false;
    int _shaftHeight = 0;
    std::shared_ptr<TalkBalloon> _shown;
    std::string _lastId;
    eng::core::ListenerId _shownTap = 0;
    std::weak_ptr<TalkSystem> _guide;
    eng::core::ListenerId _guideTalk = 0, _guideEnd = 0;
    std::shared_ptr<eng::tween::DelayedCall> _pendingAuto;
    std::shared_ptr<eng::tween::DelayedCall> _pendingPauseFade;
    std::vector<std::shared_ptr<TalkBalloon>> _options;
    std::vector<std::shared_ptr<TalkBalloon>> _fading;
    std::vector<std::string> _breakPoints;
    EngineJobs _jobs;
    bool _destroyed = false;
    bool _ended = false, _paused = false;
};

}  // namespace game
