#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/assets.hpp"
#include "engine/display/display.hpp"
#include "game/levels/etc/MovieClipPool.hpp"

namespace game {

// What the rain and the splashes share: clips of one sequence from a pool (growth step 20), drawn into
// the caller's container (which stays the caller's), an area, and a count of update() calls. Nothing
// happens without update(); spawn gaps count frames.
class PooledClipEffect {
  public:
    static constexpr unsigned GROWTH = 20;

    PooledClipEffect(const PooledClipEffect&) = delete;
    PooledClipEffect& operator=(const PooledClipEffect&) = delete;
    virtual ~PooledClipEffect();

    // The area, in the container's space.
    void setBounds(int topLimit, int bottomLimit, int leftLimit, int rightLimit);
    // Takes the clips off the container and releases them and the pool. Idempotent.
    void destroy();

    // Oldest first.
    const std::vector<std::shared_ptr<eng::display::MovieClip>>& active() const { return _active; }
    const MovieClipPool& pool() const { return _pool; }
    int frameCounter() const { return _frameCounter; }

  protected:
    PooledClipEffect(std::shared_ptr<eng::display::DisplayObjectContainer> container, unsigned size,
                     const std::string& prefix, eng::assets::AssetManager* assets);
    // A clip from the pool, in the active list, on top of the container, untouchable.
    std::shared_ptr<eng::display::MovieClip> take();
    // Off the active list (by index), the container and the shared clock, back to the pool.
    void giveBack(std::size_t index);
    static int checkedGap(int gap, const char* owner, const char* name);

    std::weak_ptr<eng::display::DisplayObjectContainer> _container;
    MovieClipPool _pool;
    std::vector<std::shared_ptr<eng::display::MovieClip>> _active;
    int _frameCounter = 0;
    double _top = 0, _bottom = 768, _left = 0, _right = 480;
};

// Slanted rain streaks of the "rain_part" frames (still pictures: the frames are streak variants), taken
// every `spawnGap` updates, `intensity` at a time, at the top of the area, moving `speed` units per update
// along the angle and gone at the bottom limit.
class RainParticleSystem : public PooledClipEffect {
  public:
    static constexpr double ANGLE =
        1.7278759594743864;  // radians (99 degrees): the fall and each streak's turn

    explicit RainParticleSystem(std::shared_ptr<eng::display::DisplayObjectContainer> container,
                                unsigned size = 100, eng::assets::AssetManager* assets = nullptr);

    // Fills the area with num streaks at once.
    void init(int num = 40);
    void update();

    double speed = 20;  // design units per update
    int intensity = 2;  // streaks per spawn
    int spawnGap() const { return _spawnGap; }
    // At least 1 (updates between spawns); throws otherwise.
    void setSpawnGap(int gap);

  private:
    std::shared_ptr<eng::display::MovieClip> takeStreak();
    int _spawnGap = 8;
};

// Splashes of the "drop_part" frames at random spots of the area, `intensity` every `appearGap` updates;
// each plays at 30 fps on the shared clock and goes back to the pool when an update finds it on its last
// frame.
class DropParticleSystem : public PooledClipEffect {
  public:
    static constexpr double FPS = 30;

    explicit DropParticleSystem(std::shared_ptr<eng::display::DisplayObjectContainer> container,
                                unsigned size = 100, eng::assets::AssetManager* assets = nullptr);

    void update();

    int intensity = 2;  // splashes per spawn
    int appearGap() const { return _appearGap; }
    // At least 1 (updates between spawns); throws otherwise.
    void setAppearGap(int gap);

  private:
    int _appearGap = 8;
};

}  // namespace game
