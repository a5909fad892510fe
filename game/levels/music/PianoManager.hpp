#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/display/display.hpp"
#include "game/levels/music/Music.hpp"
#include "game/levels/music/Pool.hpp"
#include "game/levels/music/Tile.hpp"

namespace game {

// "tilePassed": an unpressed tile crossed y 470; carries the tile.
class TilePassedEvent : public eng::core::Event {
  public:
    explicit TilePassedEvent(std::shared_ptr<Tile> tile);
    const std::shared_ptr<Tile>& tile() const { return _tile; }

  private:
    std::shared_ptr<Tile> _tile;
};

// Plays one score as tiles falling down the columns of a container. Each update() is one frame of score
// time at 60 a second; the room pauses the game by not calling it. Rows sound when all their tiles are
// struck. Sends "change" {lastHitY}, "playNote", "tilePassed", "pianoGlitch" and, once ever, "complete".
// Make it with std::make_shared: fades and sparks reach it weakly.
class PianoManager : public eng::core::EventDispatcher {
  public:
    static constexpr int FPS = 60;
    static constexpr double PASSED_Y = 470;
    static constexpr double SPAWN_Y = -50 - Tile::HEIGHT;
    static constexpr const char* CHANGE = "change";
    static constexpr const char* COMPLETE = "complete";

    PianoManager(std::shared_ptr<eng::display::DisplayObjectContainer> container,
                 std::shared_ptr<Music> music);
    ~PianoManager() override;

    void update();
    void reset();
    // Idempotent; safe from a listener of this manager.
    void destroy();

    // At least one column (throws std::invalid_argument otherwise).
    void setColumnsX(std::vector<int> columnsX);
    void setInstrument(std::string instrument) { _instrument = std::move(instrument); }
    void setAutoPlay(bool value) { _autoPlay = value; }
    void setTempo(double ratio);
    void setLastHitY(double y) { _lastHitY = y; }

    // -- read side (rooms, tools and tests)
    const std::vector<std::vector<std::shared_ptr<Tile>>>& tileRows() const { return _tileRows; }
    const std::vector<std::shared_ptr<Tile>>& holdTiles() const { return _nodes; }
    const std::vector<int>& columnsX() const { return _columnsX; }
    const Music& music() const { return *_music; }
    const eng::display::DisplayObjectContainer* container() const { return _container.get(); }
    double speed() const { return _speed; }
    double bottomY() const { return _bottomY; }
    double lastHitY() const { return _lastHitY; }
    bool autoPlay() const { return _autoPlay; }
    bool trackFinished() const { return _trackFinished; }
    bool hasReportedFinish() const { return _hasReportedFinish; }
    bool destroyed() const { return _destroyed; }
    int frameCounter() const { return _frameCounter; }
    std::size_t tilePoolSize() const { return _tilePool.size(); }

    static int orderOfNote(const std::string& pitchName);

  private:
    using TileRow = std::vector<std::shared_ptr<Tile>>;

    // Which column the first tile of a row takes, after the last tile.
    int getNewColumn(std::size_t notesInRow, const Tile& tile);

    void addTiles();
    void spawnRow(const NoteRow& row);
    std::shared_ptr<Tile> addTile(const CPNote& note);
    void updateTiles();
    void retire(const std::shared_ptr<Tile>& tile);
    void onTouch(eng::core::Event& event);
    void checkTileTap(eng::display::Point point);
    void playSounds(const CPNote& note);
    void cutSound(const std::shared_ptr<eng::audio::Channel>& channel, double length);
    void addParticles(const Tile& tile);
    // Sends an event; false when the listener reset or destroyed the manager, so the loop must stop.
    bool send(eng::core::Event& event);
    bool send(const char* type, nlohmann::json data = nullptr);

    std::shared_ptr<eng::display::DisplayObjectContainer> _container;
    std::shared_ptr<Music> _music;
    std::vector<NoteRow>* _noteRowArrs;
    double _speed;
    double _stageHeight;
    int _bottomY;
    double _lastHitY = 768 + Tile::HEIGHT;
    double _timeToleranceToAddTile = 1.0 / FPS - 0.0001;
    int _frameCounter = 0;
    double _currentTime = 0;
    std::size_t _nextNoteRowIndex = 0;
    bool _trackFinished = false;
    bool _hasReportedFinish = false;
    bool _autoPlay = false;
    bool _destroyed = false;
    bool _updating = false;
    std::string _instrument = "Piano_";
    std::vector<int> _columnsX = {77, 179, 307, 409};
    std::vector<TileRow> _tileRows;
    std::vector<TileRow> _spareRows;
    std::vector<std::shared_ptr<Tile>> _nodes;
    std::shared_ptr<Tile> _lastTile;
    std::string _lastPitch;
    std::vector<int> _lastColumnIndices;
    int _touchCount = 0;
    eng::display::Point _touchPoint{0, 0};
    Pool<Tile> _tilePool;
    Pool<TileParticle> _particlePool;
    eng::core::ListenerId _touchListener = 0;
    std::uint64_t _generation = 0;
};

}  // namespace game
