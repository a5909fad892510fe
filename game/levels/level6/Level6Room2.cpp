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
    for (const char* view : {"city_view1", "city_view2", "city_view3"}) lookup<GameImage>(view)->setAlpha(0);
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
    const std::string n = std::to_string(k);
    tw::juggler().tween(lookup<GameImage>("city_view" + n), 0.5, {{"alpha", 1}});
    objectiveDone("run_0" + n);
    auto runner = lookup<GameDBAnimation>("rerav" + n);
    runner->play("run", 0);
    runner->setTimeScale(0.75);
    // Past the right edge of the visible area, or 100 past its left edge.
    const double right = Shared::fillWidth + 150, left = (_width - Shared::fillWidth) / 2 - 100;
    tw::juggler().tween(runner, 2, {{"x", k == 2 ? left : right}}, {.onComplete = [this, k] {
                            if (k == 3) return requestNextRoom();
                            once(*_quad, "triggered", [this, k](eng::core::Event&) { run(k + 1); });
                        }});
}

}  // namespace game
