/*
 * Walks a dialogue tree one line at a time and turns the lines into ChatBalloon rows. chat reads
 * the node of a line and, by its answerer, schedules the player's options, schedules an incoming
 * message, or adds a tag and goes straight on. pick and arrive then add the chosen or received row
 * through addLive, which calls chat again, so the conversation drives itself until a node has no
 * further line. addTree and addHistoryTree bypass this cycle and add rows in one go. Listeners may
 * destroy the engine during an event, hence the repeated checks of _destroyed.
 */
#include "game/levels/dialogue/ChatSystem.hpp"

#include <set>
#include <stdexcept>

#include "game/lang/TextManager.hpp"
#include "game/sound/SoundModerator.hpp"

namespace game {

using eng::core::Event;

namespace {

[[noreturn]] void loopError(const std::string& tree, const std::string& id) {
    throw std::runtime_error("Tree [" + tree + "] loops back to the line [" + id + "].");
}

}  // namespace

ChatSystem::ChatSystem(ChatSystemParams params) : _p(std::move(params)) {
    if (!_p.balloonTheme) _p.balloonTheme = BalloonTheme::messengerDefault();
}

ChatSystem::~ChatSystem() {
    // destroy must not call shared_from_this, which would throw here, where no owner is left.
    destroy();
}

// The queued functions capture a plain this. They are handed over with a weak pointer, which does
// not keep the engine alive, and destroy stops the queue.
void ChatSystem::later(double seconds, std::function<void()> fn) {
    // Not owned by a shared pointer (never in the game): the call never runs, as the engine cannot be held.
    std::weak_ptr<ChatSystem> self = std::static_pointer_cast<ChatSystem>(weak_from_this().lock());
    _jobs.later(std::move(self), seconds, std::move(fn));
}

void ChatSystem::playTap() {
    if (auto* audio = SoundModerator::getInstance()) audio->playRandomAudio({"MessageTap1", "MessageTap2"});
}

void ChatSystem::addBreakPoint(const std::string& talkID) {
    _breakPoints.push_back(talkID);
}

int ChatSystem::tellerFor(const std::string& answerer) const {
    if (answerer == _p.speakerName) return SpeechBalloon::TELLER_ME;
    if (answerer == TAG) return SpeechBalloon::TELLER_TAG;
    return SpeechBalloon::TELLER_AUDITOR;
}

// teller indexes kinds directly, so it must lie between 0 and 3.
std::shared_ptr<ChatBalloon> ChatSystem::makeRow(const std::string& id, int teller, int width) {
    auto row = ChatBalloon::create(width, id, teller, _p.balloonTheme, _p.screenWidth);
    static constexpr const char* kinds[] = {"chatOption_", "chatMe_", "chatAuditor_", "chatTag_"};
    row->setName(kinds[teller] + id);
    return row;
}

void ChatSystem::alignByTeller(ChatBalloon& row) {
    switch (row.teller()) {
        case SpeechBalloon::TELLER_TAG:
            // Sizing comes before centring because alignContainer works from the current width.
            row.autoSize();
            row.alignContainer("center");
            break;
        case SpeechBalloon::TELLER_AUDITOR:
            row.alignContainer("left");
            break;
        default:
            row.alignContainer("right");
    }
}

// --- list
// ---------------------------------------------------------------------------------------------------

void ChatSystem::addAtBottom(const std::shared_ptr<ChatBalloon>& row) {
    // Rows stack from the header gap: with a gap of 20 and rows 45 and 60 high, they sit at 20 and
    // 65, and the next one at 125. The positions are not recomputed when the gap changes later.
    const double y = _rows.empty() ? _headerGap : _rows.back()->y() + _rows.back()->rowHeight();
    row->setY(y);
    _rows.push_back(row);
    double containerY = 0;
    if (_p.container) {
        _p.container->addChild(row);
        containerY = _p.container->y();
    }
    // bottomY includes the container's own offset: a container at -100 with a row at 65 that is 60
    // high reports 25. The row is already listed, so a listener sees it in rows(). Callers must
    // check _destroyed afterwards.
    dispatchEventWith(ADD_TO_BOTTOM, false, {{"bottomY", containerY + y + row->rowHeight()}});
}

void ChatSystem::addAtTop(const std::shared_ptr<ChatBalloon>& row) {
    double above = _headerGap;
    // The last history entry is the topmost one, so the list grows upwards into negative y. From a
    // top of 0, rows 45 and 60 high land at -45 and -105.
    if (!_history.empty())
        above = _history.back()->y();
    else if (!_rows.empty())
        above = _rows.front()->y();
    row->setY(above - row->rowHeight());
    _history.push_back(row);
    if (_p.container) _p.container->addChild(row);
}

void ChatSystem::addLive(const std::shared_ptr<ChatBalloon>& row) {
    addAtBottom(row);
    if (_destroyed) return;
    const auto& id = row->textID();
    if (std::find(_breakPoints.begin(), _breakPoints.end(), id) != _breakPoints.end()) {
        dispatchEventWith(BREAK_POINT, false, {{"id", id}});
        if (_destroyed) return;
    }
    // Tags are left out because the loop in chat that added them moves on itself; walking from
    // here as well would process the next line twice.
    if (row->teller() != SpeechBalloon::TELLER_TAG) chat(id);
}

// --- walk
// ---------------------------------------------------------------------------------------------------

void ChatSystem::chat(const std::string& dialogID) {
    if (_destroyed) return;
    auto self = shared_from_this();  // listeners may destroy the engine during the step
    std::vector<std::shared_ptr<ChatBalloon>> tags;
    std::set<std::string> seen;
    std::string id = dialogID;
    // Tags follow one another at once; the walk goes through them in a loop.
    for (;;) {
        auto node = TextManager::getAnswersTo(_p.treeName, id);
        const std::string answerer = node.at(0);
        std::vector<std::string> options(node.begin() + 1, node.end());
        // A missing option list and "endOfConversation" as first option both end the walk.
        _ended = options.empty() || options.front() == TextManager::TREE_END;
        if (_ended) {
            dispatchEventWith(CHAT_END);
            break;
        }
        if (answerer == _p.speakerName) {
            later(OPTION_DELAY, [this, options] { showOptions(options); });
            break;
        }
        if (answerer == TAG) {
            const auto& next = options.front();
            // Tags follow without delay, so a cycle made of tags would spin forever. The set
            // covers one call only, and a conversation may return to an earlier line across timed
            // steps.
            if (!seen.insert(next).second) loopError(_p.treeName, next);
            auto row = makeRow(next, SpeechBalloon::TELLER_TAG, BALLOON_WIDTH);
            alignByTeller(*row);
            addLive(row);
            if (_destroyed) return;
            tags.push_back(row);
            id = next;
            continue;
        }
        dispatchEventWith(WAIT_FOR_RESPONSE);
        if (_destroyed) return;
        const std::string next = options.front();
        const double r = eng::core::runtime().random().next();
        later(TYPING_DELAY, [this, next] { dispatchEventWith(IS_TYPING, false, {{"id", next}}); });
        // With r = 0.5 the message arrives after 5 seconds. Even r = 0 gives 3, which still leaves
        // the typing event at 2 seconds ahead of it.
        later(3 + r * 4, [this, next] { arrive(next); });
        break;
    }
    // The first tag of a run ends up waiting in the slot; the ones it replaced stay hidden.
    for (auto it = tags.rbegin(); it != tags.rend(); ++it) {
        // Hidden tags stay in _rows, so rows added later are still placed below them.
        _pendingTag = *it;
        (*it)->setVisible(false);
    }
}

// Input is announced before the row appears. addLive has already prepared the following step when
// the tap sound plays.
void ChatSystem::arrive(const std::string& id) {
    auto self = shared_from_this();
    dispatchEventWith(WAIT_FOR_INPUT);
    if (_destroyed) return;
    auto row = makeRow(id, SpeechBalloon::TELLER_AUDITOR, BALLOON_WIDTH);
    row->alignContainer("left");
    addLive(row);
    if (!_destroyed) playTap();
}

void ChatSystem::showOptions(const std::vector<std::string>& ids) {
    auto self = shared_from_this();
    clearOptions();
    if (auto* audio = SoundModerator::getInstance()) audio->playAudio("MessageOption");
    double y = OPTION_GAP;
    int number = 1;
    for (const auto& id : ids) {
        auto row = makeRow(id, SpeechBalloon::TELLER_OPTION, BALLOON_WIDTH);
        row->setName("chatOption" + std::to_string(number));
        // id is captured by value, since the handler outlives the list passed in.
        row->addEventListener("triggered", [this, id](Event&) { pick(id); });
        // The prefix is added only when there is a choice, and before rowHeight is read, so that
        // the height used for stacking includes its effect.
        if (ids.size() > 1) row->shiftString(std::to_string(number) + "- ");
        ++number;
        row->alignContainer("right");
        row->setY(y);
        y += row->rowHeight();
        if (_p.optionsContainer) _p.optionsContainer->addChild(row);
        _options.push_back(row);
    }
    // Two rows 45 high sit at 6 and 51, and the reported height is 96 + 6 = 102.
    dispatchEventWith(SHOWN_OPTIONS, false, {{"height", y + OPTION_GAP}});
}

void ChatSystem::clearOptions() {
    removeBalloons(_options);
}

void ChatSystem::pick(const std::string& id) {
    if (_destroyed) return;
    auto self = shared_from_this();
    playTap();
    // The panel is emptied before the walk continues, so the old options are gone when the next
    // ones are scheduled.
    clearOptions();
    // The tag held back by chat becomes visible with the player's answer, and its slot is freed
    // for the next run of tags.
    if (_pendingTag) {
        _pendingTag->setVisible(true);
        _pendingTag.reset();
        later(TYPING_DELAY, [this] { dispatchEventWith(WAIT_FOR_INPUT); });
    }
    auto row = makeRow(id, SpeechBalloon::TELLER_ME, BALLOON_WIDTH);
    row->alignContainer("right");
    addLive(row);
}

// --- whole trees
// --------------------------------------------------------------------------------------------

void ChatSystem::addTree(const std::string& tree, const std::string& id) {
    // The starting id counts as seen, so a tree leading back to it throws instead of looping
    // endlessly. Rows added before the throw stay in the list.
    std::set<std::string> seen{id};
    std::string cur = id;
    for (;;) {
        auto node = TextManager::getAnswersTo(tree, cur);
        if (node.size() < 2 || node[1] == TextManager::TREE_END) return;
        const std::string next = node[1];
        if (!seen.insert(next).second) loopError(tree, next);
        // The answerer of the current node speaks the line that follows, not the current one. The
        // line of the starting id itself gets no row.
        const int teller = tellerFor(node[0]);
        auto row =
            makeRow(next, teller, teller == SpeechBalloon::TELLER_TAG ? TREE_TAG_WIDTH : BALLOON_WIDTH);
        alignByTeller(*row);
        addAtBottom(row);
        if (_destroyed) return;
        cur = next;
    }
}

void ChatSystem::addHistoryTree(const std::string& tree, const std::string& id) {
    std::set<std::string> seen{id};
    std::string cur = id;
    for (;;) {
        // Goes backwards: with startConversation -> a -> b -> endOfConversation, starting at the
        // end adds b, then a above it, and stops at the start, which gets no row. Where several
        // nodes lead to the same line, getQuestionFor settles on one of them.
        auto q = TextManager::getQuestionFor(tree, cur);
        if (!q)
            throw std::runtime_error("Text [" + cur + "] has no line before it in the tree [" + tree + "].");
        if (q->id == TextManager::TREE_START) return;
        if (!seen.insert(q->id).second) loopError(tree, q->id);
        const int teller = tellerFor(q->speaker.value_or(""));
        auto row =
            makeRow(q->id, teller, teller == SpeechBalloon::TELLER_TAG ? TREE_TAG_WIDTH : BALLOON_WIDTH);
        alignByTeller(*row);
        addAtTop(row);
        cur = q->id;
    }
}

void ChatSystem::destroy() {
    if (_destroyed) return;
    // Set first, so a nested call returns at once and code still running further up the stack sees
    // it.
    _destroyed = true;
    removeAllEventListeners();
    // Pending calls use a plain this and must be gone before the engine is.
    _jobs.stopAll();
    for (auto* list : {&_rows, &_history})
        for (auto& row : *list) {
            row->removeFromParent();
            row->destroy();
        }
    _rows.clear();
    _history.clear();
    _pendingTag.reset();
    clearOptions();
    _breakPoints.clear();
    _p.balloonTheme.reset();
    // Only the references are dropped; the containers remain with their other owners.
    _p.container.reset();
    _p.optionsContainer.reset();
}

}  // namespace game
