// What the two dialogue engines keep alike: the delayed calls and tweens they start, and the option
// balloons they show and take away.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/tween.hpp"

namespace game {

// The jobs an engine starts on the tween scheduler; stopAll(), from the engine's destroy, removes those
// still pending.
class EngineJobs {
  public:
    // fn after seconds, if the engine still lives and is not destroyed by then; the engine is held while
    // fn runs, so fn may drop the last other reference to it.
    template <class Engine>
    std::shared_ptr<eng::tween::DelayedCall> later(std::weak_ptr<Engine> engine, double seconds,
                                                   std::function<void()> fn) {
        auto call =
            eng::tween::juggler().delayedCall(seconds, [engine = std::move(engine), fn = std::move(fn)] {
                if (auto held = engine.lock(); held && !held->destroyed()) fn();
            });
        track(call);
        return call;
    }
    void track(const std::shared_ptr<eng::tween::Job>& job) {
        std::erase_if(_jobs, [](const auto& j) { return j.expired(); });
        _jobs.push_back(job);
    }
    void stopAll() {
        for (auto& j : _jobs)
            if (auto job = j.lock()) eng::tween::juggler().remove(job.get());
        _jobs.clear();
    }

  private:
    std::vector<std::weak_ptr<eng::tween::Job>> _jobs;
};

// Takes the balloons off the display list and destroys them, the last first; the list is empty before
// any of them goes, so a listener that runs meanwhile sees none.
template <class Balloon>
void removeBalloons(std::vector<std::shared_ptr<Balloon>>& balloons) {
    auto gone = std::move(balloons);
    balloons.clear();
    for (auto it = gone.rbegin(); it != gone.rend(); ++it) {
        (*it)->removeFromParent();
        (*it)->destroy();
    }
}

}  // namespace game
