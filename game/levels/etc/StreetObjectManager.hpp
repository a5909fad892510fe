#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/assets.hpp"
#include "engine/core/core.hpp"
#include "engine/display/display.hpp"
#include "game/obj/GameCar.hpp"

namespace game {

// "carAccident": an oncoming car's collision box overlaps the hero's in this update.
class CarAccidentEvent : public eng::core::Event {
  public:
    explicit CarAccidentEvent(std::shared_ptr<GameCar> car) : Event("carAccident"), _car(std::move(car)) {}
    const std::shared_ptr<GameCar>& car() const { return _car; }

  private:
    std::shared_ptr<GameCar> _car;
};

// The oncoming traffic of a three-lane road: waves of bunches of cars laid out from row patterns, faster
// and denser wave by wave, driving down the container towards the hero. The owner calls update() once
// per frame from construction on and kickOff() to start; nothing moves before. Sends "change_wave"
// {waveNumber} when a wave starts and "carAccident" (CarAccidentEvent) for every overlap with the hero.
// Speeds and gaps count frames. Owns its cars: the container only shows them (from display index 5).
class StreetObjectManager : public eng::core::EventDispatcher {
  public:
    static constexpr const char* CAR_ACCIDENT = "carAccident";
    static constexpr const char* CHANGE_WAVE = "change_wave";
    static constexpr int CAR_INDEX = 5;         // display index of every new car in the container
    static constexpr double ROW_SPACING = 350;  // design units between the rows of a bunch
    static constexpr double STALL_SECONDS = 2;  // pause at the start of a wave (not wave 0)
    static const std::vector<int> _waveHardness;
    static const std::vector<int> _waveSpeeds;
    static const std::vector<int> _waveBunches;
    // Row patterns per hardness: rows split by "|", one character per lane, "E" a car.
    static const std::vector<std::vector<std::string>>& patterns();

    StreetObjectManager(std::shared_ptr<eng::display::DisplayObjectContainer> container, double gameWidth,
                        double gameHeight, std::shared_ptr<GameCar> hero,
                        eng::assets::AssetManager* assets = nullptr);
    ~StreetObjectManager() override;

    double getSlotX(int lane) const;
    void setTemplates(std::vector<std::shared_ptr<GameCarTemplate>> templates);
    // Starts wave 0 and sends its first bunch at once. Throws, changing nothing, without templates or
    // with a container of fewer than five children.
    void kickOff();
    void update();

    const std::vector<std::shared_ptr<GameCar>>& enemies() const { return _enemies; }
    const std::shared_ptr<GameCar>& lastCar() const { return _lastCar; }
    int currentWave() const { return _currentWave; }
    int bunchNumber() const { return _bunchNumber; }
    double currentSpeed() const { return _currentSpeed; }
    int currentHardness() const { return _currentHardness; }
    bool stalled() const { return _stalled; }
    bool waiting() const { return _waiting; }

  private:
    void startWave(int wave);
    void emitBunch();
    void createCar(int lane, int row);

    std::weak_ptr<eng::display::DisplayObjectContainer> _container;
    double _width, _height;
    std::shared_ptr<GameCar> _hero;
    eng::assets::AssetManager* _assets;
    std::vector<std::shared_ptr<GameCarTemplate>> _templates;
    std::vector<std::shared_ptr<GameCar>> _enemies;
    std::shared_ptr<GameCar> _lastCar;
    int _currentWave = 0, _bunchNumber = 0, _currentHardness = 0;
    double _currentSpeed = 0;
    bool _stalled = true, _waiting = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace game
