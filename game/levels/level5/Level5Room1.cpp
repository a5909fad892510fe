#include "game/levels/level5/Level5Room1.hpp"

#include "game/levels/idioms/AmbientIdioms.hpp"
#include "game/levels/idioms/ClipIdioms.hpp"
#include "game/obj/GameMovieClip.hpp"
#include "game/sound/SoundModerator.hpp"

namespace game {

namespace {
// The smash picture's hot spot sits this far right and down of its corner.
constexpr double SMASH_DX = 12, SMASH_DY = 16;
}  // namespace

void Level5Room1::init() {
    Room::init();
    _window = lookup<GameMovieClip>("window_from_outside");
    _window->addEventListener("triggered", [this](eng::core::Event& e) { smash(e); });
    idioms::addStarSky(*this, {.x = _width / 2,
                               .y = 200,
                               .xVariance = _width / 2,
                               .yVariance = 200,
                               .color = 0xFEC25E,
                               .where = {.above = "bg_home_outside"}});
    _soundModerator->playBackgroundMusic("Sefrin1");
}

// The window is stepped by taps, never played: its frames are the stages of the break.
void Level5Room1::smash(eng::core::Event& tap) {
    _window->setCurrentFrame(_window->currentFrame() + 1);
    static const char* const breaks[] = {"WindowBreakStreet1", "WindowBreakStreet2", "WindowBreakStreet3"};
    _soundModerator->playAudio(breaks[eng::core::runtime().random().nextInt(0, 2)]);
    const auto& at = tap.data()["localPos"];
    const auto p = globalToLocal(_window->localToGlobal({at["x"].get<double>(), at["y"].get<double>()}));
    idioms::playClipOnce(*this, "smashed_window", p.x - SMASH_DX, p.y - SMASH_DY);
    if (_window->currentFrame() < _window->numFrames() - 1) return;
    _window->removeEventListeners("triggered");
    objectiveDone("break_the_window");
    requestNextRoom();
}

}  // namespace game
