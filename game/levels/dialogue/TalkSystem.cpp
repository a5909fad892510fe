/*
 * Walks a dialogue tree one step at a time and shows each step as a line or as a stack of options.
 * chat() looks up what follows an id; tapping a completed line, or the delay after a picked
 * option, passes that line's id to chat() again. The current line is in _shown and moves to
 * _fading while it disappears, so the next one can be prepared meanwhile. Listeners may destroy
 * the engine during an event, which is why _destroyed is tested again after several dispatches.
 * Delayed calls, pop-ins and fades are tracked in _jobs so that destroy() can stop them.
 */
#include "game/levels/dialogue/TalkSystem.hpp"

#include <algorithm>
#include <cmath>

#include "game/lang/TextManager.hpp"
#include "game/sound/SoundModerator.hpp"
#include "game/utils/Shared.hpp"

namespace game {

using eng::core::Event;
using eng::core::Point;
using eng::core::Rect;

namespace {

// A balloon's own picture (background and number circle, not the shaft) in its own space.
Rect pictureOf(const TalkBalloon& b) {
    Rect r = b.background().getBounds(&b);
    if (const auto* circle = b.numberCircle()) r = r.united(circle->getBounds(&b));
    return r;
}

}  // namespace

TalkSystem::TalkSystem(TalkSystemParams params) : _p(std::move(params)) {
    if (!_p.balloonTheme) _p.balloonTheme = BalloonTheme::talkDefault();
}

TalkSystem::~TalkSystem() {
    // By now no shared_ptr owns the engine, so destroy() must not use shared_from_this() or
    // weakSelf(), which would throw.
    destroy();
}

std::weak_ptr<TalkSystem> TalkSystem::weakSelf() {
    // Needs an engine owned by a shared_ptr; otherwise shared_from_this() throws
    // std::bad_weak_ptr.
    return std::static_pointer_cast<TalkSystem>(shared_from_this());
}

void TalkSystem::track(const std::shared_ptr<eng::tween::Job>& job) {
    _jobs.track(job);
}

std::shared_ptr<eng::tween::DelayedCall> TalkSystem::later(double seconds, std::function<void()> fn) {
    return _jobs.later(weakSelf(), seconds, std::move(fn));
}

// Takes the holder by reference and empties it, so cancelling twice, or with nothing pending, does
// no harm.
void TalkSystem::cancel(std::shared_ptr<eng::tween::DelayedCall>& call) {
    if (call) eng::tween::juggler().remove(call.get());
    call.reset();
}

void TalkSystem::playAudio(const char* id) {
    if (auto* audio = SoundModerator::getInstance()) audio->playAudio(id);
}

bool TalkSystem::isBreakPoint(const std::string& id) const {
    return std::find(_breakPoints.begin(), _breakPoints.end(), id) != _breakPoints.end();
}

void TalkSystem::addBreakPoint(const std::string& talkID) {
    _breakPoints.push_back(talkID);
}

void TalkSystem::updateChatPoints(Point chatPoint1, Point chatPoint2) {
    _p.chatPoint1 = chatPoint1;
    _p.chatPoint2 = chatPoint2;
}

void TalkSystem::updateBalloonPoses(std::optional<Point> pos1, std::optional<Point> pos2) {
    _p.balloonPos1 = pos1;
    _p.balloonPos2 = pos2;
}

// --- walk
// ---------------------------------------------------------------------------------------------------

void TalkSystem::chat(const std::string& dialogID) {
    if (_destroyed) return;
    auto self = shared_from_this();  // listeners may destroy the engine; keep it alive for the step
    _paused = false;
    // The first entry names who answers and the rest are the ids that may be said: {"A", "x", "y"}
    // means A has the options x and y. An entirely empty node makes at(0) throw.
    auto node = TextManager::getAnswersTo(_p.treeName, dialogID);
    const std::string answerer = node.at(0);
    std::vector<std::string> options(node.begin() + 1, node.end());
    _ended = options.empty() || options.front() == TextManager::TREE_END;
    if (_ended) {
        // The fade empties _shown before the event goes out, so a listener to CHAT_END finds no
        // current line.
        fade(_shown);
        dispatchEventWith(CHAT_END);
        return;
    }
    // This depends on whether a line is shown, not on the start of the tree, so START_TALK is also
    // sent when a chat goes on after its paused line has faded.
    if (!_shown) {
        dispatchEventWith(START_TALK);
        if (_destroyed) return;
    }
    if (answerer == _p.speakerName) {
        if (options.size() > 1) {
            if (_shown) {
                fade(_shown);
                // The options wait until the old line is gone. The plain this is valid in the call
                // because later() holds the engine while it runs.
                later(FADE_TIME, [this, options] { showOptions(options); });
            } else {
                showOptions(options);
            }
        } else {
            showLine(options.front(), SpeechBalloon::TELLER_ME, false);
        }
        return;
    }
    dispatchEventWith(WAIT_FOR_RESPONSE);
    if (_destroyed) return;
    // The other speaker gets no choice: only the first answer is used.
    showLine(options.front(), SpeechBalloon::TELLER_AUDITOR, false);
}

Point TalkSystem::balloonPosition(int teller, double w, double h) const {
    const bool me = teller != SpeechBalloon::TELLER_AUDITOR;
    const Point own = me ? _p.chatPoint1 : _p.chatPoint2;
    const Point other = me ? _p.chatPoint2 : _p.chatPoint1;
    const auto& fixed = me ? _p.balloonPos1 : _p.balloonPos2;
    // A fixed position wins over the speaker's point, the gap and _bottom.
    if (fixed) return *fixed;
    const double g = std::max<double>(MIN_GAP, _shaftHeight);
    // The balloon leans towards the other speaker. With own.x = 300 and w = 200 it spans 250 to
    // 450 when the other is to the right, and 140 to 340 otherwise.
    const double x = own.x < other.x ? own.x - w / 4 : own.x - w / 1.25;
    // In the upper case the balloon's bottom edge is g above the speaker: own.y = 400, h = 100 and
    // a g of 40 put its top at 260.
    const double y = _bottom ? own.y + g : own.y - h - g;
    return {x, y};
}

// Returns how far to move area, in the container's units, to bring it into the design box; zero
// without a container or when it already fits.
Point TalkSystem::insideShift(const Rect& area) const {
    const auto* c = _p.container.get();
    if (!c) return {};
    // The design box is the space of the root under the stage; off the stage (a room in its init), the
    // space the top of the container's tree will be placed in.
    const eng::display::DisplayObject* top = c;
    while (top->parent() && top->parent() != c->stage()) top = top->parent();
    auto m = c->getTransformationMatrix(top);
    if (!c->stage()) m = m.then(top->transformationMatrix());
    const Rect seen = m.transformRect(area);
    // Works on one axis. With a limit of 800, a span of -20 to 100 gives 20, one of 750 to 830
    // gives -30, and one of 0 to 900 gives 0.
    auto along = [](double from, double to, double limit) {
        if (to - from > limit) return 0.0;  // too big to fit: left as placed
        if (from < 0) return -from;
        return to > limit ? limit - to : 0.0;
    };
    const double dx = along(seen.x, seen.right(), Shared::ORIGINAL_WIDTH);
    const double dy = along(seen.y, seen.bottom(), Shared::ORIGINAL_HEIGHT);
    if (dx == 0 && dy == 0) return {};
    const auto back = m.inverted();
    // The shift is a distance, so the images of two points are subtracted to cancel the matrix's
    // translation. In a container drawn at half size, a shift of 20 becomes 40.
    const Point o = back.transform(0, 0), d = back.transform(dx, dy);
    return {d.x - o.x, d.y - o.y};
}

void TalkSystem::showLine(const std::string& id, int teller, bool autoContinue) {
    auto b = TalkBalloon::create(_balloonWidth, id, teller, _p.balloonTheme);
    b->setName("talkBalloon_" + id);
    const bool guided = isGuided();
    // A guided line gets no pulse and, further down, no tap listener: the guide's own lines move
    // it on.
    if (guided) b->setIsGuide(true);
    Point pos = balloonPosition(teller, b->balloonWidth(), b->balloonHeight());
    // Only a computed position is pulled into view; a fixed one is kept as given.
    if (!(teller == SpeechBalloon::TELLER_AUDITOR ? _p.balloonPos2 : _p.balloonPos1)) {
        Rect area = pictureOf(*b);
        area.x += pos.x;
        area.y += pos.y;
        const Point shift = insideShift(area);
        pos = {pos.x + shift.x, pos.y + shift.y};
    }
    b->setPosition(pos.x, pos.y);
    const Point speaker = teller == SpeechBalloon::TELLER_AUDITOR ? _p.chatPoint2 : _p.chatPoint1;
    // Comes after the last change of pos, because the anchor is relative to the balloon and the
    // shaft may be flattened here for good.
    b->createShaft({speaker.x - pos.x, speaker.y - pos.y});

    double wait = 0;
    if (_shown) {
        cancel(_pendingPauseFade);
        fade(_shown);
        wait = FADE_TIME;
    }
    dispatchEventWith(TALK, false, {{"teller", teller}, {"id", id}});
    // The new balloon is not in _shown yet, so the engine's destroy() could not reach it and it
    // has to be released here.
    if (_destroyed) {
        b->destroy();
        return;
    }
    _shown = b;
    _lastId = id;
    _shownTap = 0;
    if (autoContinue) {
        cancel(_pendingAuto);
        _pendingAuto = later(AUTO_CONTINUE, [this, id] {
            // Emptied before chat(), so that nothing reached from there tries to cancel the call
            // that is running.
            _pendingAuto.reset();
            chat(id);
        });
        // A picked line goes on by itself, so taps are shut out. It appears at once with the full
        // text that build() gave it, without pop-in or typing.
        b->setTouchable(false);
        if (_p.container) _p.container->addChild(b);
    } else {
        if (!guided) {
            std::weak_ptr<TalkBalloon> weak = b;
            _shownTap = b->addEventListener("triggered", [this, weak](Event&) {
                if (auto tapped = weak.lock()) onLineTapped(tapped);
            });
        }
        if (wait > 0) {
            std::weak_ptr<TalkBalloon> weak = b;
            // Lets the old line fade out first. The balloon is held weakly since it may be faded
            // or destroyed during the wait.
            later(wait, [this, weak] {
                if (auto w = weak.lock(); w && !w->destroyed()) popIn(w);
            });
        } else {
            popIn(b);
        }
    }
    // The pop-in sends an event of its own, whose listener may have destroyed the engine.
    if (!_destroyed && isBreakPoint(id)) dispatchEventWith(BREAK_POINT, false, {{"id", id}});
}

void TalkSystem::popIn(const std::shared_ptr<TalkBalloon>& b) {
    const double px = std::floor(b->x()), py = std::floor(b->y());
    // The balloon grows empty; startTyping() restores the text when the tween ends. The background
    // keeps the size measured for the full text.
    b->clearMessage();
    b->setScale(0.1);
    b->setAlpha(0);
    // Starts at the middle of the final width, so the balloon opens to both sides: with px = 100
    // and a width of 200, x runs from 200 to 100.
    b->setPosition(px + b->balloonWidth() / 2, py + b->height());
    std::weak_ptr<TalkBalloon> weak = b;
    track(eng::tween::juggler().tween(b, POP_TIME,
                                      {{"x", px}, {"y", py}, {"scaleX", 1}, {"scaleY", 1}, {"alpha", 1}},
                                      {.onComplete = [this, weak, self = weakSelf()] {
                                          auto s = self.lock();
                                          auto w = weak.lock();
                                          if (!s || _destroyed || !w || w->destroyed()) return;
                                          // A tap during the pop-in may already have completed the
                                          // line, and typing it again would undo that.
                                          if (!w->isComplete()) w->startTyping();
                                      }}));
    if (_p.container) _p.container->addChild(b);
    dispatchEventWith(ADD_TO_BOTTOM);
}

void TalkSystem::onLineTapped(const std::shared_ptr<TalkBalloon>& b) {
    if (_destroyed) return;
    playAudio("TalkTap1");
    // The first tap on an unfinished line shows its whole text; only a tap on a complete line
    // moves the dialogue on.
    if (b->isComplete()) {
        if (b == _shown && _shownTap) {
            // Without its listener, further taps on this balloon cannot request the same step
            // again.
            b->removeEventListener(_shownTap);
            _shownTap = 0;
        }
        chat(b->textID());
    } else {
        b->completeInstantly();
    }
}

// --- options
// ------------------------------------------------------------------------------------------------

void TalkSystem::showOptions(const std::vector<std::string>& ids) {
    if (_destroyed) return;
    clearOptions();
    playAudio("TalkOption");
    double total = 0;
    int number = 1;
    for (const auto& id : ids) {
        auto b = TalkBalloon::create(_balloonWidth, id, SpeechBalloon::TELLER_OPTION, _p.balloonTheme);
        b->setName("talkOption" + std::to_string(number));
        b->addEventListener("triggered", [this, id](Event&) { pick(id); });
        b->previewNumber(number++);
        // Each balloon counts with a gap, the last one too.
        total += b->balloonHeight() + OPTION_GAP;
        _options.push_back(b);
    }
    // Needs at least one id; chat() comes here only with two or more.
    const auto& first = _options.front();
    Point p = balloonPosition(SpeechBalloon::TELLER_ME, first->balloonWidth(), first->balloonHeight());
    // Above the speaker the stack grows upwards from the place of a single balloon. Three balloons
    // 40 high with a gap of 10 make 150, so p.y = 200 gives tops at 90, 140 and 190.
    double y = _bottom ? p.y : p.y + first->balloonHeight() - total;
    if (!_p.balloonPos1) {
        Rect stack;
        double at = y;
        // Steps through the stack just as the placing loop below does; the two must agree for the
        // shift to fit. One shift for the whole stack keeps the spacing.
        for (const auto& b : _options) {
            Rect r = pictureOf(*b);
            r.x += p.x;
            r.y += at;
            stack = stack.united(r);
            at += b->balloonHeight() + OPTION_GAP;
        }
        const Point shift = insideShift(stack);
        p.x += shift.x;
        y += shift.y;
    }
    for (const auto& b : _options) {
        b->setPosition(p.x, y);
        b->createShaft({_p.chatPoint1.x - p.x, _p.chatPoint1.y - y});
        y += b->balloonHeight() + OPTION_GAP;
    }
    if (_p.container) {
        for (std::size_t i = 0; i < _options.size(); ++i) {
            // Above the speaker the last option is the nearest, so plain adding order already puts
            // it on top.
            if (!_bottom || i == 0)
                _p.container->addChild(_options[i]);
            else  // nearest the speaker on top: each further one just under the previous
                _p.container->addChildAt(_options[i], _p.container->getChildIndex(_options[i - 1].get()));
        }
    }
    dispatchEventWith(SHOWN_OPTIONS);
}

void TalkSystem::clearOptions() {
    removeBalloons(_options);
}

void TalkSystem::pick(const std::string& id) {
    if (_destroyed) return;
    auto self = shared_from_this();
    playAudio("TalkTap1");
    // The options go before the chosen line is built, so no second one can be picked.
    clearOptions();
    showLine(id, SpeechBalloon::TELLER_ME, true);
}

// --- fades, pause, guide
// --------------------------------------------------------------------------------------

void TalkSystem::fade(std::shared_ptr<TalkBalloon> b) {
    if (!b || b->destroyed()) return;
    if (b == _shown) {
        cancel(_pendingPauseFade);
        // The balloon stops being the current line at the start of the fade, not at its end. The
        // parameter is a copy of the pointer, so callers can pass _shown itself.
        _shown.reset();
        _shownTap = 0;
    }
    // A balloon already on its way out keeps its running fade.
    if (std::find(_fading.begin(), _fading.end(), b) != _fading.end()) return;
    b->removeAllEventListeners();
    b->setTouchable(false);
    _fading.push_back(b);
    std::weak_ptr<TalkBalloon> weak = b;
    eng::tween::TweenParams p{.transition = "easeInBack", .onComplete = [this, weak, self = weakSelf()] {
                                  auto s = self.lock();
                                  auto w = weak.lock();
                                  if (!s || !w) return;
                                  std::erase(_fading, w);
                                  w->removeFromParent();
                                  w->destroy();
                              }};
    // Ends a pop-in or pulse that would work against the fade. It must precede the new tween,
    // which it would otherwise remove as well.
    eng::tween::juggler().removeTweens(b.get());
    track(eng::tween::juggler().tween(b, FADE_TIME, {{"alpha", 0}}, std::move(p)));
}

void TalkSystem::pauseCurrentChat(double delay) {
    if (_destroyed || !_shown) return;
    _paused = true;
    // The line stays visible for the delay, but neither a tap nor the automatic step can carry the
    // dialogue on.
    if (_shownTap) _shown->removeEventListener(_shownTap);
    _shownTap = 0;
    cancel(_pendingAuto);
    cancel(_pendingPauseFade);
    std::weak_ptr<TalkBalloon> weak = _shown;
    _pendingPauseFade = later(delay, [this, weak] {
        _pendingPauseFade.reset();
        if (auto w = weak.lock()) fade(w);
    });
}

void TalkSystem::resumeCurrentChat() {
    if (_destroyed || _lastId.empty()) return;
    // Asks for what follows the last line, so that line is not repeated. If it is still on screen,
    // chat() fades it and thereby cancels the pending pause fade.
    chat(_lastId);
}

void TalkSystem::setGuide(const std::shared_ptr<TalkSystem>& guide) {
    // The listeners on the former guide are removed first, or both guides would drive this engine.
    if (auto old = _guide.lock()) {
        old->removeEventListener(_guideTalk);
        old->removeEventListener(_guideEnd);
    }
    _guideTalk = _guideEnd = 0;
    _guide = guide;
    if (!guide) return;
    _guideTalk = guide->addEventListener(TALK, [this](Event&) {
        if (_destroyed) return;
        // Each line of the guide moves this engine one step, from the start of the tree when it
        // shows nothing.
        chat(_shown ? _shown->textID() : std::string(TextManager::TREE_START));
    });
    _guideEnd = guide->addEventListener(CHAT_END, [this](Event&) {
        if (_destroyed) return;
        auto self = shared_from_this();
        fade(_shown);
        dispatchEventWith(CHAT_END);
    });
}

void TalkSystem::destroy() {
    if (_destroyed) return;
    _destroyed = true;
    // Listeners go first, so the engine sends them nothing during the teardown.
    removeAllEventListeners();
    if (auto g = _guide.lock()) {
        g->removeEventListener(_guideTalk);
        g->removeEventListener(_guideEnd);
    }
    _guide.reset();
    _jobs.stopAll();
    _pendingAuto.reset();
    _pendingPauseFade.reset();
    auto release = [](const std::shared_ptr<TalkBalloon>& b) {
        if (!b) return;
        // The pulse is started by the balloon itself and is not in _jobs, so stopAll() does not
        // reach it.
        eng::tween::juggler().removeTweens(b.get());
        b->removeFromParent();
        b->destroy();
    };
    release(_shown);
    _shown.reset();
    for (auto& b : _fading) release(b);
    _fading.clear();
    clearOptions();
    _breakPoints.clear();
    _p.balloonTheme.reset();
    _p.container.reset();
}

}  // namespace game
