/*
 * Plays a street scene in three tapped stages. init hides the three views and arms the tap quad;
 * each tap calls run with the next number, which fades in a view, completes an objective and sends
 * a runner across. The next tap is armed only when that runner has arrived, so a tap during a run
 * starts nothing.
 */
#include "game/levels/level6/Level6Room2.hpp"

#include "game/levels/idioms/AmbientIdioms.hpp"
#include "game/obj/GameDBAnimation.hpp"
#include "game/obj/GameImage.hpp"
#include "game/sound/SoundModerator.hpp"
#include "game/utils/Shared.hpp"

namespace game {

namespace tw = eng::tween;

void Level6Room2::init() {
    Room::init();
    _views = {lookup<GameImage>("city_view1"), lookup<GameImage>("city_view2"),
              lookup<GameImage>("city_view3")};
    for (const auto& view : _views) view->setAlpha(0);
    _runners = {lookup<GameDBAnimation>("rerav1"), lookup<GameDBAnimation>("rerav2"),
                lookup<GameDBAnimation>("rerav3")};
    _quad = idioms::addTapQuad(*this);
    _quad->setColor(0xFFFFFF);
    once(*_quad, "triggered", [this](eng::core::Event&) { run(1); });
    _soundModerator->stopBackgroundMusic();
    _soundModerator->playAudio("WindCreepy");
    adoptLoop("WindCreepy", LoopEnd::FadeOut);
}

void Level6Room2::run(int k) {
    _soundModerator->playAudio("RunningCrossStreet");
    if (k == 3) _soundModerator->playAudio("AutumnWind");
    static const char* const OBJECTIVES[] = {"run_01", "run_02", "run_03"};
    // k counts from 1 and the arrays from 0, so run(1) takes run_01, the first view and the first
    // runner.
    tw::juggler().tween(_views[k - 1], 0.5, {{"alpha", 1}});
    objectiveDone(OBJECTIVES[k - 1]);
    const auto& runner = _runners[k - 1];
    runner->play("run", 0);
    runner->setTimeScale(0.75);
    // Past the right edge of the visible area, or 100 past its left edge.
    const double right = Shared::fillWidth() + 150, left = (_width - Shared::fillWidth()) / 2 - 100;
    // The second runner goes left, the other two right. With a room 640 wide and a fill width of
    // 800, right is 950 and left is (640 - 800) / 2 - 100 = -180.
    tw::juggler().tween(runner, 2, {{"x", k == 2 ? left : right}}, {.onComplete = [this, k] {
                            if (k == 3) return requestNextRoom();
                            once(*_quad, "triggered", [this, k](eng::core::Event&) { run(k + 1); });
                        }});
}

}  // namespace game
