#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/display/display.hpp"
#include "engine/tween/tween.hpp"

namespace game {

// The messenger's finger-scrolled list: a content container that follows a drag, flies on after a quick
// release, comes back at its ends, hides rows far outside the band and reports pulls past its ends.
// Create with std::make_shared. Events (not bubbling, no data): "listLimitTop", "listLimitBottom".
// A row is measured and placed in the list's order when it joins the content: rows keep their place and
// size once in (the messenger's do), so a row added to a long list costs what it costs on a short one.
class ScrollingList : public eng::display::Sprite {
  public:
    static constexpr const char* LIST_LIMIT_TOP = "listLimitTop";
    static constexpr const char* LIST_LIMIT_BOTTOM = "listLimitBottom";
    static constexpr double SCROLL_TIME = 0.5;
    static constexpr double CULL_MARGIN = 200;
    static constexpr double FIT_GAP = 20;
    static constexpr std::int64_t MIN_RELEASE_MS = 20;

    ScrollingList(int topLimit, int bottomLimit, int defaultY = 0);
    ~ScrollingList() override;

    // The content container the messenger fills.
    const std::shared_ptr<eng::display::Sprite>& container() const { return _content; }
    void fitToBottom(bool force);
    void setBottomLimit(double limit) { _bottomLimit = limit; }
    double bottomLimit() const { return _bottomLimit; }
    double topLimit() const { return _topLimit; }

    int containerY() const;
    // Scrolls there in 0.5 s.
    void setContainerY(double y);
    void addChildToContainer(std::shared_ptr<eng::display::DisplayObject> child);
    void addChildToContainerAt(std::shared_ptr<eng::display::DisplayObject> child, int index);
    int numChildrenOfContainer() const;

    // The smallest child y in the content (the touch square's 0 included), and the content's height.
    double contentTop();
    double contentHeight();
    // Shows the children inside the band (with its margins) and hides the others. Only the rows that
    // were or are in the band, and those that joined since, are looked at.
    void cull();
    // Detaches others' children, releases the content and its square. Idempotent.
    void destroy();
    void dispose() override;

  private:
    void onTouch(eng::display::TouchEvent& e);
    void began(eng::core::Point p);
    void moved(eng::core::Point p);
    void released();
    void scrollTo(double y, double seconds);
    void joined(eng::display::DisplayObject& child);
    void measure();
    void takeIntoMeasure(const eng::display::DisplayObject& child);
    void index();
    // The rows [from, to) of the index whose tops lie in the band at the content's y now.
    std::pair<std::size_t, std::size_t> band() const;

    std::shared_ptr<eng::display::Sprite> _content;
    std::shared_ptr<eng::display::Quad> _square;
    double _topLimit, _bottomLimit;
    eng::core::Point _start, _current, _previous;
    double _dragDelta = 0;
    std::array<int, 3> _window{0, 0, 0};
    std::int64_t _lastMoveMs = 0;
    std::int64_t _releaseMs = 0;
    double _speed = 0;
    int _sign = 1;
    bool _moved = false;
    bool _destroyed = false;
    eng::core::ListenerId _stageListener = 0, _joinListener = 0, _leaveListener = 0;
    std::weak_ptr<eng::tween::Tween> _scroll;  // the running scroll: a new one ends it

    // The content's measure (smallest child y; top and bottom of the children's bounds), kept up as rows
    // join and worked out again after one leaves.
    bool _measured = false;
    double _minChildY = 0, _boundsTop = 0, _boundsBottom = 0;
    // The content's children by their y, the part of them the last cull showed, and those that joined
    // after it (not culled yet). Built again after a child leaves.
    struct Row {
        eng::display::DisplayObject* object;
        double y;
    };
    std::vector<Row> _rows;
    bool _indexed = false;
    std::size_t _shownFrom = 0, _shownTo = 0;
    std::vector<eng::display::DisplayObject*> _unculled;
};

}  // namespace game
