/*
 * Runs the falling-tile piano: each frame it spawns the next score row when its time has come,
 * then moves the tiles, reports misses and finally completion. Touches arrive between frames and
 * strike tiles in the same lists that the frame step moves. Struck tiles live in rows, since a
 * chord sounds as a whole, while bound notes live in a separate list and sound under a held
 * finger. Listeners may reset or destroy the manager in the middle of a loop, so each send reports
 * whether the caller may go on. Columns must be set before the first row spawns.
 */
#include "game/levels/music/PianoManager.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "engine/core/core.hpp"
#include "engine/tween/tween.hpp"
#include "game/sound/SoundModerator.hpp"
#include "game/utils/MyEvent.hpp"
#include "game/utils/Shared.hpp"

namespace game {

namespace {

using eng::display::TouchEvent;
using eng::display::TouchPhase;

// C++ keeps the sign of the left operand in %, so -1 % 4 is -1; adding n brings it to 3. n must be
// above zero.
int mod(int a, int n) {
    return ((a % n) + n) % n;
}

// A note's fade-out on its own channel: the channel's volume down to 0 along "easeIn" over the window
// "t" in [0, 0.5]. It holds that channel only, so a later play never hears it.
class NoteFade : public eng::core::PropertyTarget {
  public:
    static constexpr double WINDOW = 0.5;
    NoteFade(std::shared_ptr<eng::audio::Channel> channel, double from, double t)
        : _channel(std::move(channel)), _from(from), _t(t) {}
    bool getProperty(std::string_view name, double& value) const override {
        if (name != "t") return false;
        value = _t;
        return true;
    }
    bool setProperty(std::string_view name, double value) override {
        if (name != "t") return false;
        _t = value;
        // The cube keeps the note nearly full at first and drops it late: at t = 0.25, p is 0.5
        // and the volume still 0.875 of the start.
        const double p = std::clamp(_t / WINDOW, 0.0, 1.0);
        // A sample that ended before its fade is left alone.
        if (_channel->playing()) _channel->setVolume(_from * (1 - p * p * p));
        return true;
    }

  private:
    std::shared_ptr<eng::audio::Channel> _channel;
    double _from;
    double _t;
};

}  // namespace

TilePassedEvent::TilePassedEvent(std::shared_ptr<Tile> tile)
    : Event(MyEvent::TILE_PASSED), _tile(std::move(tile)) {}

PianoManager::PianoManager(std::shared_ptr<eng::display::DisplayObjectContainer> container,
                           std::shared_ptr<Music> music)
    : _container(std::move(container)), _music(std::move(music)) {
    // A throw here skips the destructor, so destroy never meets a null container.
    if (!_container || !_music) throw std::invalid_argument("PianoManager needs a container and a score");
    // Points at the score's own rows, so tempo changes show up here; _music keeps them alive.
    _noteRowArrs = &_music->noteRows();
    // Sixteen tile heights per beat length, as a distance per frame. At beat length 4 that is one
    // height every quarter second.
    _speed = Tile::HEIGHT * 16 / (_music->beatLength() * FPS);
    const eng::display::Stage* stage = _container->stage();
    _stageHeight = stage ? stage->stageHeight() : Shared::ORIGINAL_HEIGHT;
    // Adds half of the height by which the filled screen exceeds the stage: for a stage of 480 and
    // a fill height of 560 the bottom is 520.
    _bottomY = static_cast<int>(_stageHeight + (Shared::fillHeight() - _stageHeight) / 2);
    _tilePool.initialize(10, 5, [] { return std::make_shared<Tile>(); });
    _particlePool.initialize(20, 5, [] { return std::make_shared<TileParticle>(); });
    // The listener holds a bare this, so destroy has to remove it before the object goes.
    _touchListener = _container->addEventListener("touch", [this](eng::core::Event& e) { onTouch(e); });
}

PianoManager::~PianoManager() {
    destroy();
}

void PianoManager::destroy() {
    if (_destroyed) return;
    _destroyed = true;
    // Makes a send still running further up the stack return false, so its caller leaves the lists
    // cleared below.
    ++_generation;
    _container->removeEventListener(_touchListener);
    _noteRowArrs = nullptr;
    _tileRows.clear();
    _spareRows.clear();
    _nodes.clear();
    _columnsX.clear();
    _lastColumnIndices.clear();
    _lastTile.reset();
}

// False means that a listener reset or destroyed the manager: row references and indexes are stale
// and the caller must return at once. Reading the members after the dispatch needs a living
// object, which update and onTouch secure by holding a shared pointer.
bool PianoManager::send(eng::core::Event& event) {
    const auto generation = _generation;
    dispatchEvent(event);
    return generation == _generation && !_destroyed;
}

bool PianoManager::send(const char* type, nlohmann::json data) {
    eng::core::Event event(type, false, std::move(data));
    return send(event);
}

void PianoManager::setColumnsX(std::vector<int> columnsX) {
    // The column count is a divisor in spawnRow and getNewColumn, so it must not be zero.
    if (columnsX.empty()) throw std::invalid_argument("PianoManager needs at least one column");
    _columnsX = std::move(columnsX);
}

void PianoManager::setTempo(double ratio) {
    // _currentTime is the score time of the last addTiles run, so rows already behind it keep
    // their times.
    _music->setAppearTimeRatio(ratio, _currentTime);
}

// ---------------------------------------------------------------------------------------------------------
// One frame

void PianoManager::update() {
    if (_destroyed || _updating) return;        // a listener's update would change the lists under this one
    const auto keep = weak_from_this().lock();  // a listener may drop the room's last reference
    const auto generation = _generation;
    _updating = true;
    // Spawning comes first, so a new tile already moves in its first frame.
    if (!_trackFinished) addTiles();
    updateTiles();
    _updating = false;
    // A reset from a listener restarts the count at its first frame.
    if (generation == _generation) ++_frameCounter;
}

void PianoManager::addTiles() {
    // Time is counted in frames, not read from a clock, so slow frames hold back score and tiles
    // alike.
    _currentTime = static_cast<double>(_frameCounter) / FPS;
    if (_noteRowArrs->empty()) {
        // With no tiles in play either, updateTiles sends COMPLETE in this same frame.
        _trackFinished = true;
        eng::core::log("WARNING ::: a score without notes");
        return;
    }
    const NoteRow& row = (*_noteRowArrs)[_nextNoteRowIndex];
    // A row whose moment went by unspawned still comes, one a frame, so the score always ends.
    if (row.front().appearTime - _currentTime >= _timeToleranceToAddTile) return;
    spawnRow(row);
    if (_nextNoteRowIndex + 1 >= _noteRowArrs->size()) {
        _trackFinished = true;
        eng::core::log("Track Finished.");
    } else {
        ++_nextNoteRowIndex;
    }
}

// Gives each sounding note a tile and a column. With four columns and a first tile in column 1, a
// row of four goes to 1, 3, 2 and 0, so no two share a column.
void PianoManager::spawnRow(const NoteRow& row) {
    const int n = static_cast<int>(_columnsX.size());
    int c = 0;
    TileRow* tiles = nullptr;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const CPNote& note = row[i];
        if (note.isRest()) continue;
        // A bound note needs a tile below it; without one it is an ordinary tile.
        if (note.bind && _lastTile) {
            auto tile = addTile(note);
            tile->origin = _lastTile;
            // Sits right on top of the tile it is bound to. Since _lastTile then becomes this one,
            // a chain of bound notes stacks upwards.
            tile->setY(_lastTile->y() - Tile::HEIGHT);
            if (!_lastColumnIndices.empty()) c = mod(_lastColumnIndices.front(), n);
            // Kept out of the rows: a tap finds no bound tile, and a chord does not wait for one.
            _nodes.push_back(tile);
            tile->setX(_columnsX[c]);
            _lastPitch = note.notes.front();  // the next single note steps from the held pitch
            _lastTile = std::move(tile);
            continue;
        }
        auto tile = addTile(note);
        // The row is opened at its first ordinary tile, so rows of rests or bound notes leave no
        // empty entry. Spent rows are reused with their storage.
        if (!tiles) {
            if (!_spareRows.empty()) {
                _tileRows.push_back(std::move(_spareRows.back()));
                _spareRows.pop_back();
            } else {
                _tileRows.emplace_back();
            }
            tiles = &_tileRows.back();
        }
        switch (i) {
            case 0:
                c = getNewColumn(row.size(), *tile);
                break;
            case 1:
                c = mod(c + 2, n);
                break;
            case 2:
                c = mod(c - 1, n);
                break;
            case 3:
                c = mod(c - 2, n);
                break;
            default:
                break;
        }
        // Must follow getNewColumn, which still reads the columns of the previous row.
        if (tiles->empty()) _lastColumnIndices.clear();
        _lastColumnIndices.push_back(c);
        tile->setX(_columnsX[c]);
        tiles->push_back(tile);
        _lastPitch = note.notes.front();
        _lastTile = std::move(tile);
    }
}

std::shared_ptr<Tile> PianoManager::addTile(const CPNote& note) {
    auto tile = _tilePool.getObject();
    // A pooled tile still carries the state of its last use.
    tile->reset();
    // Points at the note but shares ownership of the score, so the note lives as long as the tile
    // refers to it. The rows must not be rebuilt while tiles fall.
    tile->note = std::shared_ptr<const CPNote>(_music, &note);
    tile->setY(SPAWN_Y);
    // Index 0 puts new tiles behind the other children, so sparks, added on top, stay visible.
    _container->addChildAt(tile, 0);
    return tile;
}

// Drops the last character as the octave, so "Eb4" becomes "Eb" and gives 3. Sharps, an empty name
// or a two-digit octave end in the throw.
int PianoManager::orderOfNote(const std::string& pitchName) {
    static constexpr std::array<const char*, 12> classes = {"C",  "Db", "D",  "Eb", "E",  "F",
                                                            "Gb", "G",  "Ab", "A",  "Bb", "B"};
    const std::string_view pitchClass =
        std::string_view(pitchName).substr(0, pitchName.empty() ? 0 : pitchName.size() - 1);
    for (std::size_t i = 0; i < classes.size(); ++i)
        if (pitchClass == classes[i]) return static_cast<int>(i);
    throw std::runtime_error("note name not found");
}

// Picks the column for a row's first tile: random at the start, one further for a chord, otherwise
// by pitch step from the last note.
int PianoManager::getNewColumn(std::size_t notesInRow, const Tile& tile) {
    const int n = static_cast<int>(_columnsX.size());
    if (!_lastTile) return eng::core::runtime().random().nextInt(0, n - 1);
    const int first = _lastColumnIndices.empty() ? 0 : _lastColumnIndices.front();
    if (notesInRow > 1) return mod(first + 1, n);
    // The last tile's pitch as it was spawned: its object may already be back in the pool, reused.
    int d = orderOfNote(_lastPitch) - orderOfNote(tile.note->notes.front());
    // Steps of 2 to 4 semitones are kept; others shrink to one column, and a repeated pitch counts
    // as -1.
    if (std::abs(d) < 2 || std::abs(d) > 4) d = d > 0 ? 1 : -1;
    // The absolute value folds a step past the left edge back in. With four columns, first 1 and C
    // to D, d is -2 and the column |1 - 2| = 1; that was just used, so the next line moves on to
    // 2.
    int column = std::abs(first + d) % n;
    if (std::find(_lastColumnIndices.begin(), _lastColumnIndices.end(), column) != _lastColumnIndices.end())
        column = (column + 1) % n;
    return column;
}

void PianoManager::updateTiles() {
    const auto generation = _generation;
    const auto stopped = [&] { return generation != _generation || _destroyed; };
    bool missed = false;
    // Runs backwards so that an erase does not shift the entries still to come.
    for (std::size_t r = _tileRows.size(); r-- > 0;) {
        for (std::size_t k = _tileRows[r].size(); k-- > 0;) {
            // A copy, because the tile must outlive its removal from the row and a reset by a
            // listener.
            const std::shared_ptr<Tile> tile = _tileRows[r][k];
            tile->setY(tile->y() + _speed);
            // Autoplay strikes at the height of the player's last accepted tap. Setting the
            // pressed flag before the send keeps the tile from sounding twice.
            if (_autoPlay && tile->y() > _lastHitY && !tile->isPressed()) {
                playSounds(*tile->note);
                tile->setIsPressed(true);
                addParticles(*tile);
                if (!send(MyEvent::PLAY_NOTE)) return;
            }
            if (tile->y() > PASSED_Y && !tile->isPressed() && !tile->isPassed) {
                TilePassedEvent passed(tile);
                const bool go = send(passed);
                // Marked after the send, even after a reset, so one tile reports its passing once.
                tile->isPassed = true;
                if (!go) return;
            }
            if (tile->y() > _bottomY + Tile::HEIGHT) {
                if (!tile->isPressed()) {
                    // Holds COMPLETE back for this frame, in which the glitch was reported.
                    missed = true;
                    if (!send(MyEvent::PIANO_GLITCH)) return;
                }
                retire(tile);
                _tileRows[r].erase(_tileRows[r].begin() + static_cast<std::ptrdiff_t>(k));
            }
        }
        if (_tileRows[r].empty()) {
            _spareRows.push_back(std::move(_tileRows[r]));
            _tileRows.erase(_tileRows.begin() + static_cast<std::ptrdiff_t>(r));
        }
    }
    for (std::size_t k = _nodes.size(); k-- > 0;) {
        const std::shared_ptr<Tile> tile = _nodes[k];
        tile->setY(tile->y() + _speed);
        auto origin = tile->origin.lock();
        // A bound note sounds without a tap of its own: some finger is down, the tile below was
        // struck, and this one has sunk past the touch point.
        if (_touchCount > 0 && origin && origin->isPressed() && !tile->isPressed() &&
            tile->y() > _touchPoint.y) {
            playSounds(*tile->note);
            addParticles(*tile);
            tile->setIsPressed(true);
            if (stopped()) return;
        }
        if (_autoPlay && tile->y() > _lastHitY && !tile->isPressed()) {
            playSounds(*tile->note);
            tile->setIsPressed(true);
            if (!send(MyEvent::PLAY_NOTE)) return;
        }
        // An unplayed bound note leaves without a glitch, unlike a tile in a row.
        if (tile->y() > _stageHeight + Tile::HEIGHT) {
            retire(tile);
            _nodes.erase(_nodes.begin() + static_cast<std::ptrdiff_t>(k));
        }
    }
    if (!_hasReportedFinish && !missed && _trackFinished && _tileRows.empty() && _nodes.empty()) {
        _hasReportedFinish = true;
        send(COMPLETE);
    }
}

void PianoManager::retire(const std::shared_ptr<Tile>& tile) {
    // Leaves the container before it enters the pool, which may hand it out again for the next
    // note.
    _container->removeChild(tile.get());
    _tilePool.disposeObject(tile);
}

// ---------------------------------------------------------------------------------------------------------
// Touches

void PianoManager::onTouch(eng::core::Event& event) {
    auto* touches = dynamic_cast<TouchEvent*>(&event);
    if (!touches || _destroyed) return;
    const auto keep = weak_from_this().lock();
    for (const auto* touch : touches->getTouches(_container.get())) {
        // Updated in every phase, so a moving finger also moves the line at which bound notes
        // sound.
        _touchPoint = touch->getLocation(_container.get());
        if (touch->phase == TouchPhase::Began) {
            ++_touchCount;
            checkTileTap(_touchPoint);
            if (_destroyed) return;
        } else if (touch->phase == TouchPhase::Ended) {  // cancelled ones too
            // An end without a counted beginning must not push the count below zero.
            _touchCount = std::max(0, _touchCount - 1);
        }
    }
}

void PianoManager::checkTileTap(eng::display::Point point) {
    if (_autoPlay) return;
    Tile* hit = Tile::of(_container->hitTest(point));
    if (!hit) return;
    TileRow* row = nullptr;
    std::shared_ptr<Tile> tile;
    // Finds the owning pointer and the row of the tile hit; bound tiles are not in these lists and
    // end the tap here.
    for (auto& r : _tileRows)
        for (auto& t : r)
            if (t.get() == hit) {
                row = &r;
                tile = t;
            }
    if (!tile || tile->isPressed()) return;
    _lastHitY = point.y;
    if (!send(CHANGE, {{"lastHitY", point.y}})) return;
    tile->setIsPressed(true);
    addParticles(*tile);
    // A chord waits for its last tile: the first tap on a pair gives sparks alone, the second
    // sounds both notes and sends PLAY_NOTE twice.
    if (!std::all_of(row->begin(), row->end(), [](const auto& t) { return t->isPressed(); })) return;
    const TileRow struck = *row;  // listeners may change the live rows
    for (const auto& t : struck) {
        playSounds(*t->note);
        if (!send(MyEvent::PLAY_NOTE)) return;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Sound and sparks

void PianoManager::playSounds(const CPNote& note) {
    SoundModerator& moderator = *SoundModerator::getInstance();
    for (const auto& pitch : note.notes) {
        const std::string id = _instrument + note.dynamics + "_" + pitch;
        // A set that failed to load plays silent instead of asking for note files one by one.
        if (!moderator.hasAudio(id)) continue;
        if (auto channel = moderator.playAudio(id, 1, 1, 0)) {
            // Uses the present beat length, so a tempo change also alters the sounding: value 0.25
            // at beat length 4 gives 1 second.
            cutSound(channel, note.value * _music->beatLength());
        } else {
            eng::core::log("Warning: Sound channel is null, possibly maximum number of channels reached.");
        }
    }
}

void PianoManager::cutSound(const std::shared_ptr<eng::audio::Channel>& channel, double length) {
    // The fade window is centred on the note's written end; what would lie before the sounding is skipped.
    const double start = length - NoteFade::WINDOW / 2;
    // A length of 1 starts the fade at 0.75 with nothing skipped. A length of 0.1 would start at
    // -0.15, so the fade begins at once with t = 0.15 and runs 0.35 seconds, ending 0.25 after the
    // written end as before.
    const double skipped = std::min(NoteFade::WINDOW, std::max(0.0, -start));
    auto fade = std::make_shared<NoteFade>(channel, channel->volume(), skipped);
    eng::tween::juggler().tween(fade, NoteFade::WINDOW - skipped, {{"t", NoteFade::WINDOW}},
                                {.delay = std::max(0.0, start)});
}

void PianoManager::addParticles(const Tile& tile) {
    auto& random = eng::core::runtime().random();
    const int count = random.nextInt(1, 2);
    const double value = tile.note ? tile.note->value : 0;
    std::weak_ptr<eng::core::EventDispatcher> weak = weak_from_this();
    for (int i = 0; i < count; ++i) {
        auto spark = _particlePool.getObject();
        // A reused spark ended its last flight at alpha 0.
        spark->setAlpha(1);
        spark->setPosition(tile.x(), tile.y());
        _container->addChild(spark);
        const double time = random.next() + value;
        const double dx = (random.next() - 0.5) * 60;
        // The tween can outlive the manager, so it holds the manager weakly and returns the spark
        // to the pool if the manager still exists.
        eng::tween::juggler().tween(
            spark, time, {{"alpha", 0}, {"x", tile.x() + dx}}, {.onComplete = [weak, spark] {
                if (auto self = weak.lock())
                    static_cast<PianoManager*>(self.get())->_particlePool.disposeObject(spark);
            }});
    }
}

// ---------------------------------------------------------------------------------------------------------
// Reset

void PianoManager::reset() {
    if (_destroyed) return;
    ++_generation;
    std::weak_ptr<eng::core::EventDispatcher> weak = weak_from_this();
    auto fadeOut = [&](const std::shared_ptr<Tile>& tile) {
        eng::tween::juggler().tween(
            tile, 0.25, {{"alpha", 0.5}}, {.onComplete = [weak, tile] {
                // Runs even when the manager is gone, as the container may live on; the pool is
                // touched if the manager still exists.
                tile->removeFromParent();
                if (auto self = weak.lock())
                    static_cast<PianoManager*>(self.get())->_tilePool.disposeObject(tile);
            }});
    };
    for (std::size_t r = _tileRows.size(); r-- > 0;)
        for (std::size_t k = _tileRows[r].size(); k-- > 0;) fadeOut(_tileRows[r][k]);
    for (std::size_t k = _nodes.size(); k-- > 0;) fadeOut(_nodes[k]);
    for (auto& row : _tileRows) {
        row.clear();
        _spareRows.push_back(std::move(row));
    }
    _tileRows.clear();
    _nodes.clear();
    _frameCounter = 0;
    _trackFinished = false;
    _nextNoteRowIndex = 0;
    _lastColumnIndices.clear();
    // Without a last tile the next row gets a random column and a bound note becomes an ordinary
    // one, so the old _lastPitch is not read.
    _lastTile.reset();
}

}  // namespace game
