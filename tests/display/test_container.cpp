// Containers: order, moves, events, re-entrant removal and release.
#include <gtest/gtest.h>

#include "engine/display/display.hpp"

namespace eng::display {
namespace {

std::shared_ptr<Quad> named(const char* name) {
    auto q = std::make_shared<Quad>(10, 10);
    q->setName(name);
    return q;
}

// Joins the names from the bottom child to the top one. With one-letter names, the position in the
// string is the child index.
std::string order(const DisplayObjectContainer& c) {
    std::string s;
    for (const auto& child : c) s += child->name();
    return s;
}

TEST(Container, OrderOperations) {
    auto c = std::make_shared<DisplayObjectContainer>();
    auto a = named("a"), b = named("b"), d = named("d");
    c->addChild(a);
    c->addChild(b);
    c->addChildAt(d, 0);
    EXPECT_EQ(order(*c), "dab");
    // The index is the place after the move: taking d out of "dab" leaves "ab", and index 2 then
    // puts it at the end.
    c->setChildIndex(d.get(), 2);
    EXPECT_EQ(order(*c), "abd");
    c->swapChildren(a.get(), d.get());
    EXPECT_EQ(order(*c), "dba");
    c->swapChildrenAt(0, 1);
    EXPECT_EQ(order(*c), "bda");
    c->addChild(b);  // already a child: moves to the top
    EXPECT_EQ(order(*c), "dab");
    c->addChildAt(a, 0);
    EXPECT_EQ(order(*c), "adb");
    EXPECT_EQ(c->getChildAt(1), d);
    EXPECT_EQ(c->getChildIndex(b.get()), 2);
    EXPECT_EQ(c->removeChildAt(1), d);
    EXPECT_EQ(d->parent(), nullptr);
    EXPECT_EQ(c->numChildren(), 2);
    // Removing an object that is not a child returns null and does not throw, unlike a bad index.
    EXPECT_EQ(c->removeChild(d.get()), nullptr);

    // First in display order wins.
    auto a2 = named("a");
    // The children are now a, b, a2, so the search by name has two matches to choose from.
    c->addChild(a2);
    EXPECT_EQ(c->getChildByName("a"), a);
    EXPECT_EQ(c->getChildByName("zz"), nullptr);
}

TEST(Container, RejectsBadArguments) {
    auto c = std::make_shared<DisplayObjectContainer>();
    auto inner = std::make_shared<DisplayObjectContainer>();
    c->addChild(inner);
    // A null child, the container itself or one of its ancestors counts as an invalid argument,
    // while an index outside the list is reported as out of range.
    EXPECT_THROW(c->addChild(nullptr), std::invalid_argument);
    EXPECT_THROW(c->addChild(c), std::invalid_argument);
    EXPECT_THROW(inner->addChild(c), std::invalid_argument);  // would make a cycle
    EXPECT_THROW(c->addChildAt(named("x"), 5), std::out_of_range);
    EXPECT_THROW(c->removeChildAt(3), std::out_of_range);
    EXPECT_THROW(c->getChildAt(-1), std::out_of_range);
    // The temporary quad lives until the end of the full expression, so the raw pointer is valid
    // during the call.
    EXPECT_THROW(c->setChildIndex(named("y").get(), 0), std::invalid_argument);
}

TEST(Container, MovingBetweenParentsAndStageEvents) {
    auto stage = std::make_shared<Stage>();
    auto off = std::make_shared<DisplayObjectContainer>();
    auto on = std::make_shared<DisplayObjectContainer>();
    stage->addChild(on);
    auto branch = std::make_shared<DisplayObjectContainer>();
    auto leaf = named("leaf");
    branch->addChild(leaf);

    // The listeners go on after leaf has joined branch, so that first "added" is not in the log.
    std::vector<std::string> log;
    for (auto [obj, tag] :
         {std::pair<DisplayObject*, std::string>{branch.get(), "branch"}, {leaf.get(), "leaf"}})
        for (const char* type :
             {events::ADDED, events::REMOVED, events::ADDED_TO_STAGE, events::REMOVED_FROM_STAGE})
            obj->addEventListener(type, [&log, tag, type](core::Event& e) {
                // Target and current target differ when the event was sent to a descendant and
                // reached this listener on its way up.
                log.push_back(tag + ":" + type + (e.target() == e.currentTarget() ? "" : "(bubbled)"));
            });

    off->addChild(branch);
    EXPECT_EQ(log, (std::vector<std::string>{"branch:added"}));
    log.clear();
    on->addChild(branch);  // leaves off, arrives on stage
    // No removedFromStage appears because off was never on the stage. The stage event goes to the
    // whole branch, parent before child, and each object gets it as its own target.
    EXPECT_EQ(log, (std::vector<std::string>{"branch:removed", "branch:added", "branch:addedToStage",
                                             "leaf:addedToStage"}));
    EXPECT_EQ(off->numChildren(), 0);
    EXPECT_EQ(leaf->stage(), stage.get());
    log.clear();
    leaf->removeFromParent();
    // "removed" is sent while leaf still has its parent, which lets it bubble to branch. The stage
    // event follows and does not bubble.
    EXPECT_EQ(log,
              (std::vector<std::string>{"leaf:removed", "branch:removed(bubbled)", "leaf:removedFromStage"}));
    EXPECT_EQ(leaf->stage(), nullptr);
}

TEST(Container, ChildRemovedInsideItsOwnRemovedHandler) {
    auto c = std::make_shared<DisplayObjectContainer>();
    auto other = std::make_shared<DisplayObjectContainer>();
    auto a = named("a"), b = named("b");
    c->addChild(a);
    c->addChild(b);
    // The handler moves it elsewhere before the container gets to erase it.
    a->addEventListener(events::REMOVED, [&](core::Event&) { other->addChild(a); });
    // By the time the handler returns, a has already left c and b has moved to index 0. Erasing at
    // the index found before the event would take out b, so the container has to check again.
    c->removeChild(a.get());
    EXPECT_EQ(order(*c), "b");
    EXPECT_EQ(a->parent(), other.get());
    EXPECT_EQ(order(*other), "a");
}

TEST(Container, DisposeReleasesTheSubtree) {
    auto c = std::make_shared<DisplayObjectContainer>();
    auto inner = std::make_shared<DisplayObjectContainer>();
    // The lambda ends the local reference to the quad, leaving inner as its only owner. The weak
    // pointer can then tell whether disposing inner lets go of it.
    std::weak_ptr<Quad> leaf = [&] {
        auto q = named("q");
        inner->addChild(q);
        return std::weak_ptr<Quad>(q);
    }();
    c->addChild(inner);
    inner->addEventListener("x", [](core::Event&) {});
    inner->setMask(std::make_shared<Quad>(1, 1));

    // The second argument asks for the removed child to be disposed. The test's own pointer keeps
    // inner alive, so its emptied state can be looked at afterwards.
    c->removeChildAt(0, true);
    EXPECT_TRUE(inner->disposed());
    EXPECT_EQ(inner->numChildren(), 0);
    EXPECT_FALSE(inner->hasEventListener("x"));
    EXPECT_EQ(inner->mask(), nullptr);
    EXPECT_TRUE(leaf.expired());
    inner->dispose();  // again: nothing happens
    EXPECT_TRUE(inner->disposed());
}

}  // namespace
}  // namespace eng::display
