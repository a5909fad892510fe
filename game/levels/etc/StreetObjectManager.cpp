/*
 * Runs waves of oncoming cars down a three-lane road. Each wave looks up a hardness, a speed and a
 * number of bunches in tables, and each bunch turns a randomly picked row pattern into cars above
 * the top edge. After setTemplates and kickOff, update does the work frame by frame: it moves the
 * cars, reports overlaps with the hero, drops cars that have left at the bottom, and decides
 * whether the next bunch or wave is due. The last car created paces the bunches, while _stalled
 * holds them back at a wave's start and _waiting marks its end.
 */
#include "game/levels/etc/StreetObjectManager.hpp"

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "engine/core/log.hpp"
#include "engine/tween/tween.hpp"
#include "game/utils/Util.hpp"

namespace game {

namespace {
// A wave past the end of a table takes its last entry.
int entry(const std::vector<int>& table, int wave) {
    // The ten-entry _waveBunches gives its last value, 4, for wave 12, while the fifteen-entry
    // _waveSpeeds still has its own entry, 15. The table must not be empty, or size() - 1 wraps
    // around.
    return table[std::min<std::size_t>(static_cast<std::size_t>(wave), table.size() - 1)];
}

std::vector<std::string> rowsOf(const std::string& pattern) {
    std::vector<std::string> rows;
    std::stringstream in(pattern);
    for (std::string row; std::getline(in, row, '|');) rows.push_back(row);
    return rows;
}

// Rectangles that only touch do not overlap.
bool overlap(const eng::core::Rect& a, const eng::core::Rect& b) {
    return std::min(a.right(), b.right()) > std::max(a.x, b.x) &&
           std::min(a.bottom(), b.bottom()) > std::max(a.y, b.y);
}
}  // namespace

// Each value is an index into patterns(), which emitBunch uses unchecked, so a value of 5 or more
// needs another group there.
const std::vector<int> StreetObjectManager::_waveHardness = {0, 1, 2, 2, 3, 3, 3, 4, 4, 4};
const std::vector<int> StreetObjectManager::_waveSpeeds = {3,  4,  5,  6,  7,  8,  9, 10,
                                                           11, 12, 13, 14, 15, 16, 17};
const std::vector<int> StreetObjectManager::_waveBunches = {1, 1, 2, 2, 2, 3, 3, 3, 3, 4};

const std::vector<std::vector<std::string>>& StreetObjectManager::patterns() {
    static const std::vector<std::vector<std::string>> groups = {
        {"---|---|E--|---|---|--E|---|---|-E-", "---|---|--E|---|---|-E-|---|---|-EE",
         "---|---|E--|---|---|--E|---|---|-E-", "---|---|--E|---|---|E-E|---|---|-E-"},
        {"---|---|E-E|---|---|-E-|E--|---|-E-", "---|---|E--|-E-|---|--E|---|---|E--",
         "---|---|EE-|---|--E|---|---|EE-"},
        {"---|---|-E-|---|---|E-E|---|-E-|---|--E|E--", "---|--E|E--|---|E--|---|-E-",
         "---|E--|--E|---|E--|-E-|---|-E-"},
        {"---|-EE|---|-E-|---|--E|E--", "---|--E|E--|--E|-E-|E--", "---|-E-|---|-EE|---|-E-"},
        {"---|---|E-E|---|-E-|---|E-E", "---|E-E|---|-EE|---|EE-", "---|EE-|---|-E-|--E|---|EE-",
         "---|---|E-E|---|-E-|E--|---|E-E|---|---|E-E|---|-E-|E--|---|E-E", "---|E-E|---|-E-|---|E-E",
         "---|---|EEE|---|---"},
    };
    return groups;
}

StreetObjectManager::StreetObjectManager(std::shared_ptr<eng::display::DisplayObjectContainer> container,
                                         double gameWidth, double gameHeight, std::shared_ptr<GameCar> hero,
                                         eng::assets::AssetManager* assets)
    : _container(container), _width(gameWidth), _height(gameHeight), _hero(std::move(hero)), _assets(assets) {
    // The parameter is tested because the member is only a weak pointer: the manager does not keep
    // the container alive, but it does keep the hero.
    if (!container) throw std::invalid_argument("StreetObjectManager: no container");
    if (!_hero) throw std::invalid_argument("StreetObjectManager: no hero car");
}

// Clearing the flag stops an update that is still walking the cars and turns the pending stall
// call into a no-op; the cars then leave the container, which may outlive the manager.
StreetObjectManager::~StreetObjectManager() {
    *_alive = false;
    for (const auto& car : _enemies) car->removeFromParent();
}

// A lane outside 0 to 2 is clamped to the nearest one. With a width of 300 the lanes lie at x 60,
// 150 and 240.
double StreetObjectManager::getSlotX(int lane) const {
    static constexpr double share[3] = {0.2, 0.5, 0.8};
    return _width * share[std::clamp(lane, 0, 2)];
}

void StreetObjectManager::setTemplates(std::vector<std::shared_ptr<GameCarTemplate>> templates) {
    // createCar dereferences whichever template it draws, so nulls are dropped here; a list of
    // nothing but nulls ends up empty and makes kickOff throw.
    std::erase(templates, nullptr);
    _templates = std::move(templates);
}

void StreetObjectManager::kickOff() {
    auto container = _container.lock();
    if (_templates.empty()) throw std::logic_error("StreetObjectManager: kickOff without car templates");
    if (!container || container->numChildren() < CAR_INDEX)
        throw std::logic_error("StreetObjectManager: the container holds " +
                               std::to_string(container ? container->numChildren() : 0) +
                               " children; cars go in at display index 5");
    startWave(0);
    emitBunch();
    // This has to follow startWave, which sets the flag; emitBunch itself does not look at it.
    _stalled = false;  // wave 0 starts at once
}

// Hardness and speed are set before the event goes out, so a listener that reads them sees the new
// wave's values.
void StreetObjectManager::startWave(int wave) {
    _currentWave = wave;
    _waiting = false;
    _stalled = true;
    eng::tween::juggler().delayedCall(STALL_SECONDS, [this, alive = std::weak_ptr<bool>(_alive)] {
        if (auto a = alive.lock(); a && *a) _stalled = false;
    });
    _bunchNumber = 0;
    _currentHardness = entry(_waveHardness, wave);
    _currentSpeed = entry(_waveSpeeds, wave);
    dispatchEventWith(CHANGE_WAVE, false, {{"waveNumber", wave}});
    eng::core::log("Change Wave: " + std::to_string(wave) + " hardness: " + std::to_string(_currentHardness) +
                   " speed: " + std::to_string(static_cast<int>(_currentSpeed)));
}

void StreetObjectManager::emitBunch() {
    // A wave with two bunches passes here twice; the third call only raises _waiting, and update
    // starts the next wave once the road is empty.
    if (_bunchNumber >= entry(_waveBunches, _currentWave)) {
        _waiting = true;
        return;
    }
    ++_bunchNumber;
    const auto& group = patterns()[static_cast<std::size_t>(_currentHardness)];
    const std::string& pattern = group[static_cast<std::size_t>(Util::randomInt(0, int(group.size()) - 1))];
    eng::core::log("emitBunch | speed: " + std::to_string(static_cast<int>(_currentSpeed)) + " | " + pattern);
    const auto rows = rowsOf(pattern);
    // Rows are walked in order, so the last car created belongs to the topmost occupied row, which
    // is what lets _lastCar stand for the whole bunch.
    for (std::size_t j = 0; j < rows.size(); ++j)
        for (std::size_t i = 0; i < rows[j].size() && i < 3; ++i)
            if (rows[j][i] == 'E') createCar(static_cast<int>(i), static_cast<int>(j));
}

void StreetObjectManager::createCar(int lane, int row) {
    auto container = _container.lock();
    if (!container) return;
    const auto& model = _templates[static_cast<std::size_t>(Util::randomInt(0, int(_templates.size()) - 1))];
    const double speed = _currentSpeed + (1 - eng::core::runtime().random().next());
    auto car = std::make_shared<GameCar>(*model, speed, _assets);
    // Row 0 starts just above the road at y -50 and row 2 at -50 - 700 = -750, so later rows
    // arrive later.
    car->setPosition(getSlotX(lane), -50 - ROW_SPACING * row);
    _enemies.push_back(car);
    // Checked at kickOff; a container that lost children since gets the car on top of them.
    container->addChildAt(car, std::min(CAR_INDEX, container->numChildren()));
    _lastCar = std::move(car);
}

void StreetObjectManager::update() {
    // A listener of "carAccident" may release the manager with its room: hold on until the walk is over.
    auto self = weak_from_this().lock();
    const std::shared_ptr<bool> alive = _alive;  // false once the manager is gone
    // The cars present now, each once, even as cars leave the road during the walk.
    const auto cars = _enemies;
    for (const auto& car : cars) {
        if (!*alive || std::ranges::find(_enemies, car) == _enemies.end()) continue;
        car->update();
        if (overlap(car->collisionArea(), _hero->collisionArea())) {
            CarAccidentEvent accident(car);
            // This is sent again in every update in which the boxes still overlap, so a listener
            // that wants a single accident has to remember the first.
            dispatchEvent(accident);
            if (!*alive) return;
        }
        if (car->y() > _height + car->height()) {
            std::erase(_enemies, car);
            car->removeFromParent();  // the last car stays held, standing where it left the road
        }
    }
    if (!*alive) return;
    // After the last car has left the road its held position still passes this test, so a new
    // wave's first bunch goes out in the first update after the stall.
    if (!_stalled && (!_lastCar || _lastCar->y() > _lastCar->height())) emitBunch();
    if (_waiting && _enemies.empty()) startWave(_currentWave + 1);
}

}  // namespace game
