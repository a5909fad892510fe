/*
 * Builds a small tree of named quads and logs touches as text, for tests of the engine's test
 * driver and script runner. A Scene wires the tree in its constructor and keeps a shared pointer
 * to each node, so a test can compare a lookup with the exact object, or take a node off the tree
 * and still hold it. The logger turns touches into short strings, which tests compare with a whole
 * expected sequence.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/display/display.hpp"

namespace testing_test {

using namespace eng;

inline std::shared_ptr<display::Quad> quad(const char* name, double x, double y, double w, double h) {
    auto q = std::make_shared<display::Quad>(w, h);
    q->setName(name);
    q->setPosition(x, y);
    return q;
}

// room
//   bg      0,0 480x768
//   door    50,100 100x200
//   box     (container at 300,400)
//     lid   0,0 80x20
//     key   30,-30 20x20
//   door    (a second one, later in display order) 400,700 20x20
struct Scene {
    std::shared_ptr<display::DisplayObjectContainer> room =
        std::make_shared<display::DisplayObjectContainer>();
    std::shared_ptr<display::Quad> bg = quad("bg", 0, 0, 480, 768);
    std::shared_ptr<display::Quad> door = quad("door", 50, 100, 100, 200);
    std::shared_ptr<display::DisplayObjectContainer> box =
        std::make_shared<display::DisplayObjectContainer>();
    std::shared_ptr<display::Quad> lid = quad("lid", 0, 0, 80, 20);
    std::shared_ptr<display::Quad> key = quad("key", 30, -10, 20, 20);
    std::shared_ptr<display::Quad> door2 = quad("door", 400, 700, 20, 20);

    Scene() {
        room->setName("room");
        box->setName("box");
        box->setPosition(300, 400);
        // The order of these calls is the display order: bg lies under the rest, and a name used
        // twice means the door added first.
        room->addChild(bg);
        room->addChild(door);
        box->addChild(lid);
        box->addChild(key);
        room->addChild(box);
        room->addChild(door2);
    }
};

// Records the phases of the touches an object hears as its own target.
inline void record(display::DisplayObject& o, std::vector<std::string>& log) {
    o.addTouchListener([&o, &log](display::TouchEvent& e) {
        // Indexed by the numeric value of the phase, so the order must match display::TouchPhase.
        const char* phases[] = {"began", "moved", "stationary", "ended"};
        for (const display::Touch* t : e.getTouches(&o)) {
            // With no target space the point comes in stage coordinates, not the object's own.
            const core::Point p = t->getLocation(nullptr);
            log.push_back(o.name() + " " + phases[static_cast<int>(t->phase)] + " " +
                          std::to_string(static_cast<int>(p.x)) + "," +
                          std::to_string(static_cast<int>(p.y)));
        }
    });
}

}  // namespace testing_test
