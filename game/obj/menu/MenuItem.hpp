#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/display/display.hpp"

namespace eng::particles {
class ParticleSystem;
}

namespace game {

class ColorFilter;
class GameDBAnimation;
class GameQuad;
class ReversibleMovieClip;

// One chapter's door on the menu: wall and floor clips played forwards to open and backwards to close, the
// chapter's picture over the door, a tinted skeletal figure, a still shadow, dust while open and a tick once
// the chapter is finished. Sends
// "triggered" when a touch that began on its hit column ends. Plays no sound of its own.
//
// Build it through create(): the figure's atlas comes from a virtual, so the display parts are made in a
// second step once the object is whole.
class MenuItem : public eng::display::Sprite {
  public:
    static constexpr std::uint32_t DEFAULT_COLOR = 0xE6DFCB;

    static std::shared_ptr<MenuItem> create(const std::string& animationName, const std::string& shadowName);
    ~MenuItem() override;

    std::uint32_t bgTint = 0;  // the figure's tint while open (and the menu's background)
    std::string title;         // locale key of the chapter title

    bool isActive() const { return _isActive; }
    void setActive(bool active);

    // Places the item and leans its floor and shadow by (x - 240) * 0.35 degrees.
    virtual void setX(double x);

    void playAnimation();
    // Where the tick's left-bottom corner goes; set it before targetLevelName.
    void setStatusPosition(int x = 0, int y = 0);
    const std::string& targetLevelName() const { return _targetLevelName; }
    void setTargetLevelName(std::string name);
    void updateStatus();
    void showStatus();
    void hideStatus();
    virtual void destroy();

    // Parts, for the menu's tests and the playtest.
    ReversibleMovieClip* wall() const { return _wall.get(); }
    ReversibleMovieClip* floorClip() const { return _floor.get(); }
    GameDBAnimation* figure() const { return _animation.get(); }
    ColorFilter* figureFilter() const { return _filter.get(); }
    eng::display::Image* shadow() const { return _shadow.get(); }
    eng::display::Image* completeIcon() const { return _completeIcon.get(); }
    eng::display::Image* picture() const { return _picture.get(); }
    eng::particles::ParticleSystem* dust() const { return _dust.get(); }
    GameQuad* hitColumn() const { return _hit.get(); }
    const std::string& atlasName() const { return _atlasName; }

  protected:
    MenuItem(std::string animationName, std::string shadowName);
    // The skeletal atlas of the figure; "db_menu" here.
    virtual void setAtlasName() { _atlasName = "db_menu"; }
    // The second construction step; subclasses extend it and call it first.
    virtual void build();
    static double leanAngle(double x);

    std::shared_ptr<GameDBAnimation> _animation;
    std::shared_ptr<eng::display::Image> _shadow;
    std::string _atlasName;
    std::string _animationName, _shadowName;

  private:
    void open();
    void close();
    void playClips(bool forward);
    void showPicture();

    std::string _targetLevelName;
    std::shared_ptr<ReversibleMovieClip> _wall, _floor;
    std::shared_ptr<GameQuad> _hit;
    std::shared_ptr<ColorFilter> _filter;
    bool _isActive = false;
    int _statusX = 30, _statusY = 0;
    std::shared_ptr<eng::display::Image> _completeIcon;
    std::shared_ptr<eng::display::Image> _picture;  // the chapter's picture over the door
    std::shared_ptr<eng::particles::ParticleSystem> _dust;
    eng::core::ListenerId _hitListener = 0;
};

}  // namespace game
