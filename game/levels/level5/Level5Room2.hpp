#pragma once

#include <array>
#include <memory>
#include <set>

#include "game/levels/room/Room.hpp"

namespace game {

class GameDBAnimation;
class GameImage;
class GameLight;
class GameMovieClip;
class GameQuad;
class GameReversibleMovieClip;
class TextBox;

// The testament room: six lights and a phone each give a quote while ravud writes; the owl must fly twice
// before the fourth light speaks; the phone's camera icon flies into the capture button, which the room
// withholds until then; a tap anywhere leaves once all seven are read and the camera is in place.
class Level5Room2 : public Room {
  public:
    using Room::Room;

    void init() override;

  private:
    static constexpr int LIGHTS = 6;
    static constexpr std::size_t ALL_READ = LIGHTS + 1;  // the lights and the phone

    void listenLight(int n);
    void armHoot();
    void lightStep(int n);
    void countTap(const void* object);
    void sway(eng::display::DisplayObject& branch);
    void owlFlight();
    void wakeOwl();
    void hoot();
    void phoneStep();
    void setCameraTappable(bool on);
    void cameraTap();
    void openExitIfDone();
    bool allReadBefore() const;

    std::array<std::shared_ptr<GameImage>, LIGHTS> _lights;
    std::shared_ptr<GameReversibleMovieClip> _phone;
    std::shared_ptr<TextBox> _quote;
    std::shared_ptr<GameLight> _balloon;
    std::shared_ptr<GameMovieClip> _camera;
    std::shared_ptr<GameDBAnimation> _ravud, _owl;
    std::shared_ptr<eng::display::DisplayObject> _branch2, _branch3;
    std::shared_ptr<GameQuad> _exit;

    std::set<const void*> _tapped;
    int _flights = 0;
    bool _owlAwake = false;
    bool _cameraCollected = false;
};

}  // namespace game
