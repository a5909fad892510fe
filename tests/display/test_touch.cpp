// Touch processing: ownership, bubbling, phases, cancellation, re-entrant release; the push button; the
// frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "engine/display/display.hpp"

namespace eng::display {
namespace {

using P = TouchPhase;

// Feeds raw touches to a stage in batches and checks which listeners hear what, in which order.
// The tree is stage, then box, then the quads a and b, which cover x 0 to 100 and x 200 to 300
// with a gap between them, so a touch's x decides its target. Tests attach listeners first, then
// call processTouches once per batch with Began before Moved or Ended for an id, since a touch
// that never began has no owner. Listeners write to the shared log or to local counters.
struct Fixture : testing::Test {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    std::shared_ptr<DisplayObjectContainer> box = std::make_shared<DisplayObjectContainer>();
    std::shared_ptr<Quad> a = std::make_shared<Quad>(100, 100);
    std::shared_ptr<Quad> b = std::make_shared<Quad>(100, 100);
    std::vector<std::string> log;

    void SetUp() override {
        // The runtime is reached through a free function, not owned by the fixture, so it is reset
        // before each test to keep one test from affecting the next.
        core::runtime().reset();
        a->setName("a");
        b->setName("b");
        // The stage gets no name, so its log entries start with a bare colon, as in ":a:began".
        box->setName("box");
        b->setPosition(200, 0);
        box->addChild(a);
        box->addChild(b);
        stage->addChild(box);
    }
    // Logs "<listener>:<target of the touch>:<phase>" for each touch the listener is concerned with.
    void record(DisplayObject& obj) {
        // The listener holds a reference to the object and a pointer to the fixture, so both must
        // outlive any touch it hears.
        obj.addTouchListener([this, &obj](TouchEvent& e) {
            for (const Touch* t : e.getTouches(&obj)) {
                // Indexed by the numeric value of the phase, so this order must match the order of
                // the enum.
                static const char* phases[] = {"began", "moved", "stationary", "ended"};
                // A question mark stands for a touch without a target, and a trailing "!" marks a
                // cancelled one.
                log.push_back(obj.name() + ":" + (t->target() ? t->target()->name() : "?") + ":" +
                              phases[static_cast<int>(t->phase)] + (t->cancelled ? "!" : ""));
            }
        });
    }
};

// The object under the finger at Began keeps the touch until it ends. At x 250 the finger is over
// b, yet b logs nothing.
TEST_F(Fixture, TouchBelongsToWhereItBegan) {
    record(*a);
    record(*b);
    stage->processTouches({{.id = 1, .x = 10, .y = 10, .phase = P::Began}});
    stage->processTouches({{.id = 1, .x = 250, .y = 10, .phase = P::Moved}});  // over b now
    stage->processTouches({{.id = 1, .x = 250, .y = 10, .phase = P::Ended}});
    EXPECT_EQ(log, (std::vector<std::string>{"a:a:began", "a:a:moved", "a:a:ended"}));
    // An ended touch must leave the processor's list once its event has gone out.
    EXPECT_TRUE(stage->touchProcessor().currentTouches().empty());
}

TEST_F(Fixture, BubblesOnceThroughSharedAncestors) {
    // The box and the stage are both ancestors of a and b. With one event per touch the log would
    // alternate box, stage, box, stage; here both box lines come before the stage's.
    record(*box);
    record(*stage);
    stage->processTouches(
        {{.id = 1, .x = 10, .y = 10, .phase = P::Began}, {.id = 2, .x = 210, .y = 10, .phase = P::Began}});
    // One event per object, carrying both touches.
    EXPECT_EQ(log, (std::vector<std::string>{"box:a:began", "box:b:began", ":a:began", ":b:began"}));
    log.clear();
    // Only touch 2 moves; touch 1 is reported stationary alongside it.
    stage->processTouches({{.id = 2, .x = 220, .y = 10, .phase = P::Moved}});
    // The raw batch named touch 2 alone, so the stationary entry for touch 1 comes from the
    // processor's own list of held touches.
    EXPECT_EQ(log,
              (std::vector<std::string>{"box:a:stationary", "box:b:moved", ":a:stationary", ":b:moved"}));
}

TEST_F(Fixture, LocationsAndTouchOnEmptyStage) {
    // The offset makes local and stage coordinates differ, so mixing them up would show in the
    // result.
    box->setPosition(5, 5);
    Point local{}, moved{};
    a->addTouchListener([&](TouchEvent& e) {
        // This listener also hears Began. Filtering by phase returns null then, and the points
        // stay at zero until the move.
        if (const Touch* t = e.getTouch(a.get(), P::Moved)) {
            local = t->getLocation(a.get());
            moved = t->getMovement(nullptr);
        }
    });
    stage->processTouches({{.id = 3, .x = 20, .y = 20, .phase = P::Began}});
    stage->processTouches({{.id = 3, .x = 35, .y = 25, .phase = P::Moved}});
    // The touch at (35, 25) less the box's (5, 5). Movement is measured from the previous
    // position, (20, 20).
    EXPECT_EQ(local, (Point{30, 20}));
    EXPECT_EQ(moved, (Point{15, 5}));

    // Nothing there: the stage owns the touch.
    DisplayObject* owner = nullptr;
    // Touch 3 is still held, so the id and phase are both given to pick out touch 4.
    stage->addTouchListener([&](TouchEvent& e) { owner = e.getTouch(nullptr, P::Began, 4)->target(); });
    stage->processTouches({{.id = 4, .x = 400, .y = 400, .phase = P::Began}});
    EXPECT_EQ(owner, stage.get());
}

TEST_F(Fixture, CancelledTouchesEnd) {
    record(*a);
    stage->processTouches({{.id = 1, .x = 10, .y = 10, .phase = P::Began}});
    // No raw Ended arrives for this touch; the listener is still told it ended, with the cancelled
    // flag set, so it can drop any pressed state.
    stage->touchProcessor().cancelAll();
    stage->processTouches({{.id = 1, .x = 10, .y = 10, .phase = P::Moved}});  // gone: nobody hears it
    EXPECT_EQ(log, (std::vector<std::string>{"a:a:began", "a:a:ended!"}));
}

// Both phases must be heard. Folding the two entries for one id into its last state would lose the
// Began and leave an Ended nobody expects.
TEST_F(Fixture, OneIdTwiceInABatchPlaysInOrder) {
    record(*a);
    stage->processTouches(
        {{.id = 1, .x = 10, .y = 10, .phase = P::Began}, {.id = 1, .x = 12, .y = 10, .phase = P::Ended}});
    EXPECT_EQ(log, (std::vector<std::string>{"a:a:began", "a:a:ended"}));
}

// A handler that releases its own object: the dispatch finishes, the parents still hear the event, later
// touches no longer reach the object, and ASan sees no use after free.
TEST_F(Fixture, ReleasedInItsOwnHandler) {
    // Two ways of letting go of the object: taken off the tree, or taken off and disposed as well.
    struct Case {
        const char* what;
        bool dispose;
    };
    for (const Case c : {Case{"removed", false}, Case{"removed and disposed", true}}) {
        SCOPED_TRACE(c.what);
        auto victim = std::make_shared<Quad>(50, 50);
        victim->setPosition(0, 300);
        box->addChild(victim);
        int boxHeard = 0;
        // This listener refers to a counter local to this pass, while the box lives on. That is
        // why the listeners are removed at the end of the pass; the next one would otherwise call
        // into a dead variable.
        box->addTouchListener([&](TouchEvent&) { ++boxHeard; });
        int calls = 0;
        victim->addTouchListener([&](TouchEvent&) {
            ++calls;
            // Must come before the reset, which leaves the captured pointer null. A second call
            // would dereference that null, so the checks on calls also guard this handler.
            victim->removeFromParent(c.dispose);
            victim.reset();  // the last outside reference
        });
        // The victim covers y 300 to 350, clear of a and b, so this hits it and nothing else in
        // the box.
        stage->processTouches({{.id = 9, .x = 10, .y = 310, .phase = P::Began}});
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(boxHeard, 1);  // the chain was fixed when the dispatch began
        stage->processTouches({{.id = 9, .x = 10, .y = 320, .phase = P::Moved}});
        EXPECT_EQ(calls, 1);
        // Ends touch 9 so that the second case can begin it anew.
        stage->processTouches({{.id = 9, .x = 10, .y = 320, .phase = P::Ended}});
        box->removeAllEventListeners();
    }
}

TEST_F(Fixture, SiblingRemovedByAnotherHandlerStillOwnsItsTouch) {
    // Touch 1 on a removes b; b's touch (2) in the same batch still goes to b, which is now off the tree.
    int bHeard = 0;
    a->addTouchListener([&](TouchEvent&) { b->removeFromParent(); });
    b->addTouchListener([&](TouchEvent&) { ++bHeard; });
    // Both targets have to be found before any listener runs. Looked up after a's handler, the
    // point at x 210 would no longer find b.
    stage->processTouches(
        {{.id = 1, .x = 10, .y = 10, .phase = P::Began}, {.id = 2, .x = 210, .y = 10, .phase = P::Began}});
    EXPECT_EQ(bHeard, 1);
}

// Sets the up texture alone and leaves the other parameters at their defaults, so each test
// changes just what it is about.
std::shared_ptr<Button> makeButton(std::shared_ptr<render::Texture> up) {
    ButtonParams p;
    p.upState = std::move(up);
    return std::make_shared<Button>(p);
}

// Each call makes a new texture object, so two of equal size can still be told apart by pointer.
std::shared_ptr<render::Texture> texture(double w, double h) {
    return std::make_shared<render::Texture>(
        std::make_shared<render::TextureSource>(static_cast<int>(w), static_cast<int>(h), 1.0),
        Rect{0, 0, w, h}, Rect{}, false);
}

// The button covers x 100 to 180 and y 400 to 440. Releasing at x 190, 10 units outside, still
// triggers, while x 400 is too far. What counts is where the finger is at the end, so going away
// and coming back triggers too.
TEST_F(Fixture, ButtonTriggersOnReleaseOverIt) {
    struct Case {
        const char* what;
        // Filled in by position: id, x, y, phase, then the optional cancelled flag.
        std::vector<RawTouch> steps;
        int triggered;
    };
    const Case cases[] = {
        {"tap", {{1, 110, 410, P::Began}, {1, 110, 410, P::Ended}}, 1},
        {"release within the margin",
         {{1, 110, 410, P::Began}, {1, 190, 410, P::Moved}, {1, 190, 410, P::Ended}},
         1},
        {"dragged away", {{1, 110, 410, P::Began}, {1, 400, 410, P::Moved}, {1, 400, 410, P::Ended}}, 0},
        {"dragged away and back",
         {{1, 110, 410, P::Began}, {1, 400, 410, P::Moved}, {1, 120, 410, P::Moved}, {1, 120, 410, P::Ended}},
         1},
        {"cancelled", {{1, 110, 410, P::Began}, {1, 110, 410, P::Ended, true}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto button = makeButton(texture(80, 40));
        button->setPosition(100, 400);
        stage->addChild(button);
        int triggered = 0;
        button->addEventListener(events::TRIGGERED, [&](core::Event& e) {
            // The event is for the button's own listeners and does not travel up to its parents.
            EXPECT_FALSE(e.bubbles());
            ++triggered;
        });
        // One batch per step, as successive frames would deliver them.
        for (const RawTouch& t : c.steps) stage->processTouches({t});
        EXPECT_EQ(triggered, c.triggered);
        // The pressed state must be gone however the touch ended, including when it was dragged
        // away or cancelled.
        EXPECT_FALSE(button->isDown());
        button->removeFromParent(true);
    }
}

TEST_F(Fixture, ButtonDownLookAndDisabled) {
    auto up = texture(80, 40), down = texture(80, 40);
    auto button = makeButton(up);
    // Added after the box, so it lies above a, which also covers the point (40, 20) touched below.
    stage->addChild(button);
    stage->processTouches({{1, 40, 20, P::Began}});
    EXPECT_TRUE(button->isDown());
    // Shrunk around its centre.
    const Rect shrunk = button->body().getBounds(button.get());
    EXPECT_NEAR(shrunk.x, 4, 1e-9);
    // Without a down texture the body shrinks to 0.9: 80 becomes 72, and half of the missing 8
    // shows as the left offset of 4.
    EXPECT_NEAR(shrunk.width, 72, 1e-9);
    stage->processTouches({{1, 40, 20, P::Ended}});
    EXPECT_EQ(button->body().getBounds(button.get()), (Rect{0, 0, 80, 40}));

    button->setDownState(down);
    stage->processTouches({{1, 40, 20, P::Began}});
    // With a down texture the picture changes instead and the size stays. Both textures are 80 x
    // 40, so it is the pointer that tells them apart.
    EXPECT_EQ(button->body().texture(), down);
    EXPECT_EQ(button->body().getBounds(button.get()), (Rect{0, 0, 80, 40}));
    stage->processTouches({{1, 40, 20, P::Ended}});
    EXPECT_EQ(button->body().texture(), up);

    int triggered = 0;
    // Attached after two full taps, which therefore do not count.
    button->addEventListener(events::TRIGGERED, [&](core::Event&) { ++triggered; });
    button->setEnabled(false);
    // The dimming is read from the button's first child rather than from the button.
    EXPECT_DOUBLE_EQ(button->getChildAt(0)->alpha(), 0.5);
    stage->processTouches({{1, 40, 20, P::Began}});
    stage->processTouches({{1, 40, 20, P::Ended}});
    EXPECT_EQ(triggered, 0);
    button->setEnabled(true);
    // With a scale of 1 there is no visible shrinking, but the press must still trigger.
    button->setScaleWhenDown(1);
    stage->processTouches({{1, 40, 20, P::Began}});
    stage->processTouches({{1, 40, 20, P::Ended}});
    EXPECT_EQ(triggered, 1);
}

// The quad called off has a listener but is never added to the stage, so it must hear nothing. The
// expected names are the stage's empty one and then a.
TEST_F(Fixture, EnterFrameReachesListenersOnStage) {
    std::vector<std::string> heard;
    auto off = std::make_shared<Quad>(1, 1);
    // The casts give the list one element type. The loop pointer is captured by value, because it
    // changes with each pass.
    for (auto* o : {static_cast<DisplayObject*>(stage.get()), static_cast<DisplayObject*>(b.get()),
                    static_cast<DisplayObject*>(off.get())})
        o->addEnterFrameListener([&heard, o](EnterFrameEvent& e) {
            EXPECT_DOUBLE_EQ(e.passedTime(), 0.25);
            heard.push_back(o->name());
        });
    // a takes b off the stage before b's turn: b is skipped.
    a->addEnterFrameListener([&](EnterFrameEvent&) {
        // Children are visited in order, so a runs before b and can remove it in time.
        heard.push_back("a");
        b->removeFromParent();
    });
    stage->advanceTime(0.25);
    EXPECT_EQ(heard, (std::vector<std::string>{"", "a"}));
}

// The frame goes only into subtrees with a frame listener, so each object keeps count of those below it:
// through random adds, moves, removals and releases of objects and listeners the count stays true, and
// the frame reaches exactly the listeners a walk of the whole tree finds, in its order.
TEST(EnterFrame, CountsOfListenersBelowStayTrue) {
    // A fixed seed gives the generator the same sequence on each run, so a failing step can be
    // reproduced.
    std::mt19937 random(7);
    auto stage = std::make_shared<Stage>();
    // Holds each object for the whole run, so the raw pointers and references kept below stay
    // valid even after an object is removed or disposed.
    std::vector<std::shared_ptr<DisplayObject>> objects;
    // The stage can receive children but is not among the objects, so no step moves it, disposes
    // it or gives it a listener. Its count is checked separately for that reason.
    std::vector<std::shared_ptr<DisplayObjectContainer>> containers{stage};
    for (int i = 0; i < 24; ++i) {
        std::shared_ptr<DisplayObject> o;
        // Odd numbers become containers and even ones leaves, 12 of each.
        if (i % 2) {
            auto c = std::make_shared<Sprite>();
            containers.push_back(c);
            o = c;
        } else {
            o = std::make_shared<Quad>(1, 1);
        }
        o->setName(std::to_string(i));
        objects.push_back(o);
    }
    // Entries are never taken out, so a later step may remove a listener that is already gone.
    // Such a removal must not lower the count a second time.
    std::vector<std::pair<DisplayObject*, core::ListenerId>> ids;
    std::vector<std::string> heard;
    // The vector must not be empty, since the index is taken modulo its size.
    auto pick = [&](auto& v) -> auto& {
        return v[random() % v.size()];
    };
    auto listens = [](const DisplayObject& o) { return o.hasEventListener(events::ENTER_FRAME); };
    // The slow but plain answer the counts are compared with. It includes the object itself, and a
    // disposed object that was given a listener afterwards.
    std::function<bool(const DisplayObject&)> anyBelow = [&](const DisplayObject& o) {
        if (listens(o)) return true;
        if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&o))
            for (const auto& child : *c)
                if (anyBelow(*child)) return true;
        return false;
    };
    std::function<void(const DisplayObject&, std::vector<std::string>&)> walk = [&](const DisplayObject& o,
                                                                                    auto& out) {
        // Parent first, then children in order, which is the order the frame must follow.
        if (listens(o) && !o.disposed()) out.push_back(o.name());  // a released object hears nothing
        if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&o))
            for (const auto& child : *c) walk(*child, out);
    };
    for (int step = 0; step < 3000; ++step) {
        DisplayObject& o = *pick(objects);
        switch (random() % 8) {
            case 0:
                ids.emplace_back(&o, o.addEnterFrameListener(
                                         [&heard, &o](EnterFrameEvent&) { heard.push_back(o.name()); }));
                break;
            case 1:
                // Registering through the general method must count just like the dedicated one.
                ids.emplace_back(&o, o.addEventListener(events::ENTER_FRAME, [&heard, &o](core::Event&) {
                    heard.push_back(o.name());
                }));
                o.addEventListener(events::TOUCH, [](core::Event&) {});  // other types do not count
                break;
            case 2:
                if (!ids.empty()) {
                    auto& [owner, id] = pick(ids);
                    owner->removeEventListener(id);
                }
                break;
            case 3:
                (random() % 2 ? o.removeEventListeners(events::ENTER_FRAME) : o.removeAllEventListeners());
                break;
            case 4:
            // Two of the eight choices add a child, so the tree gains links more often than a
            // single choice would give.
            case 5:
                try {
                    auto& parent = pick(containers);
                    // An index equal to the child count appends. The object may already have a
                    // parent, even this one, in which case it moves and the counts must follow it.
                    // No parent grows past 6 children through this step.
                    if (auto shared = o.sharedFromThis(); parent->numChildren() < 6 && shared)
                        parent->addChildAt(shared, static_cast<int>(random() % (parent->numChildren() + 1)));
                } catch (const std::invalid_argument&) {  // an ancestor into its own subtree
                }
                break;
            case 6:
                o.removeFromParent();
                break;
            case 7:
                // About one step in 80 disposes an object.
                if (random() % 10 == 0) o.dispose();  // leaves its parent's children, listeners go
                break;
        }
        // Compares whether there are listeners below, not how many. It runs after each step, so
        // the step that breaks a count is the one reported.
        for (const auto& c : objects) ASSERT_EQ(c->enterFrameListenersInTree() > 0, anyBelow(*c)) << step;
        ASSERT_EQ(stage->enterFrameListenersInTree() > 0, anyBelow(*stage)) << step;
        if (step % 50 == 0) {
            std::vector<std::string> want;
            walk(*stage, want);
            heard.clear();
            stage->advanceTime(0.01);
            // An object's listeners run one after the other: one name for each object reached.
            heard.erase(std::unique(heard.begin(), heard.end()), heard.end());
            // Names are unique, so equal lists mean the same objects were reached in the same
            // order.
            ASSERT_EQ(heard, want) << step;
        }
    }
}

}  // namespace
}  // namespace eng::display
