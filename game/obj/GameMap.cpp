/*
 * Builds a graph of dots from JSON and walks a picture along it one dot at a time. The constructor
 * links close dots, draws the links, snaps the walker to its nearest dot and adds the hidden probe
 * and arrow. From then on update() drives everything: it places the probe ahead of the walker,
 * picks the next dot from the angle when no step is running, and tests for arrival. A step is a
 * tween on the shared juggler whose completion clears the stepping flag, which lets a later
 * update() choose again.
 */
#include "game/obj/GameMap.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/core/log.hpp"
#include "engine/tween/tween.hpp"
#include "game/obj/Kit.hpp"
#include "game/utils/Util.hpp"

namespace game {

namespace {
// A missing key or a value that is not an object yields a default point; a missing coordinate
// inside an object counts as 0.
eng::core::Point pointOf(const nlohmann::json& params, const char* key) {
    auto it = params.find(key);
    if (it == params.end() || !it->is_object()) return {};
    return {kit::number(*it, "x", 0), kit::number(*it, "y", 0)};
}

void centre(eng::display::Image& image) {
    image.setPivotX(image.texture()->width() / 2);
    image.setPivotY(image.texture()->height() / 2);
}

// Sector bounds in radians, both ends included.
bool within(double a, double lo, double hi) {
    return a >= lo && a <= hi;
}
}  // namespace

GameMapDot::GameMapDot(const nlohmann::json& params, eng::assets::AssetManager* assets)
    : Image(kit::texture(kit::assetsOr(assets), kit::text(params, "textureName"))) {
    centre(*this);
    setTouchable(false);
}

GameMap::GameMap(const nlohmann::json& params, eng::assets::AssetManager* assetsIn) {
    auto& assets = kit::assetsOr(assetsIn);
    auto positions = params.find("dotPositions");
    if (positions != params.end() && positions->is_array()) {
        for (const auto& p : *positions) {
            // Skipped entries take no index, so a dot's index is its place in _dots, which differs
            // from its place in the JSON once an entry has been skipped.
            if (!p.is_object()) continue;
            auto dot = std::make_shared<GameMapDot>(nlohmann::json{{"textureName", "map_dot0000"}}, &assets);
            dot->setPosition(kit::number(p, "x", 0), kit::number(p, "y", 0));
            dot->index = static_cast<int>(_dots.size());
            _dots.push_back(std::move(dot));
        }
    }
    // The nearest-dot search further down needs at least one dot to give _target a value.
    if (_dots.empty()) throw std::invalid_argument("GameMap: \"dotPositions\" holds no dot");

    // Each pair is tested in both directions, so neighbours list each other, in index order. The
    // comparison is strict: a measured distance of exactly 11 makes no link.
    for (const auto& a : _dots)
        for (const auto& b : _dots)
            if (a != b && Util::getDistanceOf(*a, *b) < _VALID_DIST) a->connectingDots.push_back(b);

    // One line per pair of neighbours, drawn from the lower index; the dots themselves are not shown.
    _lines = std::make_shared<eng::display::DisplayObjectContainer>();
    addChild(_lines);
    const auto lineTexture = kit::texture(assets, "map_line0000");
    const double half = lineTexture->height() / 2;
    for (const auto& from : _dots) {
        for (const auto& to : from->connectingDots) {
            // Dot 0 draws to dot 1 and leaves a 0 in dot 1's list; when dot 1 later reaches dot 0,
            // it finds that 0 and skips the second line.
            if (std::ranges::find(from->drawnIndexes, to->index) != from->drawnIndexes.end()) continue;
            to->drawnIndexes.push_back(from->index);
            auto line = std::make_shared<eng::display::Image>(lineTexture);
            line->setScale9Grid(eng::core::Rect{half, half, 10, 0});
            // The pivot lies half a texture height in from the left edge and halfway down, so the
            // line turns about a point inside its left end, and that point is placed on the dot it
            // starts from.
            line->setPivotX(half);
            line->setPivotY(half);
            line->setWidth(Util::getDistance(from->x(), from->y(), static_cast<int>(to->x()),
                                             static_cast<int>(to->y())) +
                           5);
            line->setRotation(std::atan2(to->y() - from->y(), to->x() - from->x()));
            line->setPosition(from->x(), from->y());
            _lines->addChild(line);
        }
    }

    _walker = std::make_shared<eng::display::Image>(kit::texture(assets, kit::text(params, "movingTexture")));
    centre(*_walker);
    const eng::core::Point start = pointOf(params, "startPosition");
    // The walker must stand at the requested start first, because the search measures from the
    // image's own position; afterwards it is moved onto the dot found.
    _walker->setPosition(start.x, start.y);
    addChild(_walker);
    double best = std::numeric_limits<double>::infinity();
    for (const auto& dot : _dots) {
        const double d = Util::getDistanceOf(*_walker, *dot);
        if (d < best) best = d, _target = dot;  // ties keep the earlier dot
    }
    _walker->setPosition(_target->x(), _target->y());

    _probe =
        std::make_shared<eng::display::Image>(kit::texture(assets, kit::text(params, "directionTexture")));
    centre(*_probe);
    _probe->setVisible(false);
    addChild(_probe);
    _arrow = std::make_shared<eng::display::Image>(kit::texture(assets, "arrrow_icon0000"));
    // Only the vertical pivot is set, so the arrow swings about the middle of its left edge and
    // points away from the walker.
    _arrow->setPivotY(_arrow->texture()->height() / 2);
    _arrow->setVisible(false);
    addChild(_arrow);
    _destination = pointOf(params, "destinationPosition");
}

// The juggler may still hold a walker tween when the map goes. Clearing the shared flag turns its
// callbacks into no-ops, and destroy() then breaks the ownership cycles between neighbouring dots.
GameMap::~GameMap() {
    *_alive = false;
    destroy();
}

// Going idle does not interrupt a step: the walker still reaches its dot, and update() then picks
// no further one.
void GameMap::setIsIdle(bool idle) {
    _isIdle = idle;
    _arrow->setVisible(!idle);
}

void GameMap::setAngle(double radians) {
    _angle = radians;
    _arrow->setRotation(radians);
}

// With the walker at (100, 50) and an angle of 0, the probe goes to (111, 50). While idle it sits
// on the walker, and while walking without an angle it stays where it was.
void GameMap::follow() {
    _arrow->setPosition(_walker->x(), _walker->y());
    if (_isIdle)
        _probe->setPosition(_walker->x(), _walker->y());
    else if (_angle)
        _probe->setPosition(_walker->x() + _VALID_DIST * std::cos(*_angle),
                            _walker->y() + _VALID_DIST * std::sin(*_angle));
}

// The probe has to be placed before a dot is chosen, since nextDot() may measure from it. Arrival
// is tested on the walker's current position, so it can be noticed in the middle of a step.
void GameMap::update() {
    follow();
    if (!_isIdle && !_stepping && _target) chooseNextDot();
    if (Util::getDistance(_walker->x(), _walker->y(), static_cast<int>(_destination.x),
                          static_cast<int>(_destination.y)) < _VALID_DIST)
        _hasReachedDestination = true;
}

// Chooses by quarter-turn sectors first and by distance from the probe second. From a target at
// (0, 0) with neighbours (10, 0) and (0, 10), an angle of 0.2 leaves only (10, 0), which is
// returned at once. The sectors share their ends: at 0.78 a neighbour both right of and below the
// target enters twice, so the count is 2 and the probe decides.
std::shared_ptr<GameMapDot> GameMap::nextDot() const {
    if (!_angle) return nullptr;  // no direction before the first "change"
    const double a = *_angle;
    std::vector<std::shared_ptr<GameMapDot>> candidates;
    for (const auto& n : _target->connectingDots) {
        // A neighbour enters once for every sector that holds the angle and in which it lies.
        if (within(a, -2.35, -0.78) && n->y() < _target->y()) candidates.push_back(n);
        if (within(a, 0.78, 2.35) && n->y() > _target->y()) candidates.push_back(n);
        if (within(a, -0.78, 0.78) && n->x() > _target->x()) candidates.push_back(n);
        if ((within(a, 2.35, 3.14) || within(a, -3.14, -2.35)) && n->x() < _target->x())
            candidates.push_back(n);
    }
    if (candidates.size() == 1) return candidates.front();
    // None, or a choice: the neighbour nearest the probe, if one is close enough.
    std::shared_ptr<GameMapDot> best;
    double bestDistance = std::numeric_limits<double>::infinity();
    // This searches all neighbours, not just the candidates. For neighbours (10, 0) and (8, 6) of
    // a target at (0, 0) and an angle of 0, the probe at (11, 0) is 1 and about 6.7 away, so (10,
    // 0) wins.
    for (const auto& n : _target->connectingDots) {
        const double d = Util::getDistanceOf(*_probe, *n);
        if (d <= _VALID_DIST && d < bestDistance) best = n, bestDistance = d;
    }
    return best;
}

void GameMap::chooseNextDot() {
    auto next = nextDot();
    // The walker stays on its dot and the next update() tries again.
    if (!next) {
        eng::core::log("not found new dot");
        return;
    }
    // The target becomes the dot being walked to as soon as the step starts, not on arrival.
    _target = next;
    _stepping = true;
    // The update callback carries the arrow and probe along with the walker. Both callbacks check
    // the shared flag before touching the map, because the juggler can outlive it.
    eng::tween::juggler().tween(_walker, STEP_SECONDS, {{"x", next->x()}, {"y", next->y()}},
                                {.onUpdate =
                                     [this, alive = std::weak_ptr<bool>(_alive)] {
                                         if (auto a = alive.lock(); a && *a) follow();
                                     },
                                 .onComplete =
                                     [this, alive = std::weak_ptr<bool>(_alive)] {
                                         if (auto a = alive.lock(); a && *a) _stepping = false;
                                     }});
}

// Afterwards update() may still be called: without a target it chooses no dot, but it goes on
// placing the arrow and probe.
void GameMap::destroy() {
    for (const auto& dot : _dots) dot->connectingDots.clear();  // neighbours hold each other
    _dots.clear();
    _target.reset();
}

}  // namespace game
