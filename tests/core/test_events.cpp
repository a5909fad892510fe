/*
 * Checks the event dispatcher: bubbling from child to parent, the two ways to stop it, and changes
 * to listeners or to the target's ownership in the middle of a dispatch. Node gives the dispatcher
 * its parent link, and handlers count or record their calls so the tests can compare order and
 * number.
 */
#include <gtest/gtest.h>

#include "engine/core/core.hpp"

using namespace eng::core;

namespace {

// A dispatcher with a parent, as display objects have.
struct Node : EventDispatcher {
    // Not owning: the parent must outlive any bubbling dispatch on the child. Null marks the top
    // of the chain.
    Node* parent = nullptr;
    EventDispatcher* bubbleParent() const override { return parent; }
};

}  // namespace

TEST(Events, PayloadArrivesAsSentAndBubblesInOrder) {
    auto root = std::make_shared<Node>();
    auto child = std::make_shared<Node>();
    child->parent = root.get();
    std::vector<std::string> seen;
    child->addEventListener("requestScene", [&](Event& e) {
        EXPECT_EQ(e.data()["scene"], "Menu");
        EXPECT_EQ(e.target(), child.get());
        seen.push_back("child");
    });
    root->addEventListener("requestScene", [&](Event& e) {
        // While the event bubbles, target stays the object that dispatched it and currentTarget is
        // the one whose listeners run.
        EXPECT_EQ(e.target(), child.get());
        EXPECT_EQ(e.currentTarget(), root.get());
        seen.push_back("root");
    });
    child->dispatchEventWith("requestScene", true, {{"scene", "Menu"}});
    child->dispatchEventWith("requestScene", false, {{"scene", "Menu"}});
    // The bubbling dispatch adds child and then root; the second, with bubbling off, adds child
    // alone.
    EXPECT_EQ(seen, (std::vector<std::string>{"child", "root", "child"}));
}

TEST(Events, StopPropagationEndsBubblingAfterCurrentObject) {
    auto root = std::make_shared<Node>();
    auto child = std::make_shared<Node>();
    child->parent = root.get();
    int childCalls = 0, rootCalls = 0;
    child->addEventListener("e", [&](Event& e) { ++childCalls, e.stopPropagation(); });
    child->addEventListener("e", [&](Event&) { ++childCalls; });
    root->addEventListener("e", [&](Event&) { ++rootCalls; });
    child->dispatchEventWith("e", true);
    // stopPropagation lets the other listeners of the same object run, so both child listeners
    // count, but root is not reached.
    EXPECT_EQ(childCalls, 2);
    EXPECT_EQ(rootCalls, 0);

    child->removeEventListeners("e");
    child->addEventListener("e", [&](Event& e) { ++childCalls, e.stopImmediatePropagation(); });
    child->addEventListener("e", [&](Event&) { ++childCalls; });
    child->dispatchEventWith("e", true);
    // The immediate form also skips the child's remaining listeners, so just one call is added to
    // the 2 above.
    EXPECT_EQ(childCalls, 3);
}

TEST(Events, ListenersChangedDuringDispatch) {
    auto d = std::make_shared<Node>();
    int first = 0, second = 0, added = 0;
    ListenerId secondId = 0;
    d->addEventListener("e", [&](Event&) {
        ++first;
        // Captured by reference, because the id is assigned only after this listener has been
        // registered.
        d->removeEventListener(secondId);                    // removed: not called now
        d->addEventListener("e", [&](Event&) { ++added; });  // added: waits for the next dispatch
    });
    secondId = d->addEventListener("e", [&](Event&) { ++second; });
    d->dispatchEventWith("e");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(added, 0);
    d->dispatchEventWith("e");
    // The listener added in the first dispatch runs now. The handler adds another one this time
    // too, which waits again, so the count is 1 and not 2.
    EXPECT_EQ(added, 1);
}

TEST(Events, TargetReleasedInsideItsOwnHandler) {
    auto holder = std::make_shared<Node>();
    std::weak_ptr<Node> weak = holder;
    bool ranAfter = false;
    holder->addEventListener("e", [&](Event& e) {
        holder.reset();  // the last outside owner lets go mid-dispatch
        EXPECT_FALSE(weak.expired()) << "the dispatch keeps its target alive";
        // This also removes the listener that is running. The next line still uses its captures,
        // so the function must stay alive until it returns.
        static_cast<Node*>(e.target())->removeAllEventListeners();
        ranAfter = true;
    });
    // The pointer from lock() lives until the end of this statement, so the node is released after
    // the dispatch has returned.
    weak.lock()->dispatchEventWith("e");
    EXPECT_TRUE(ranAfter);
    EXPECT_TRUE(weak.expired());
}

TEST(Events, ListenerRemovesItselfAndQueriesByType) {
    auto d = std::make_shared<Node>();
    ListenerId self = 0;
    int calls = 0;
    self = d->addEventListener("once", [&](Event&) {
        ++calls;
        // self is captured by reference, since its id is known only once addEventListener has
        // returned.
        EXPECT_TRUE(d->removeEventListener(self));
    });
    EXPECT_TRUE(d->hasEventListener("once"));
    d->dispatchEventWith("once");
    d->dispatchEventWith("once");
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(d->hasEventListener("once"));
    // Removing an id that is already gone returns false and does nothing else.
    EXPECT_FALSE(d->removeEventListener(self));
}
