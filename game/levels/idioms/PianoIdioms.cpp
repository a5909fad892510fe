/*
 * Gets a room's piano samples loaded and runs its piano parts. The sample wait reports
 * "roomInitialized" on the room, at once or after loading. PianoGame then builds a manager for
 * each part and drives them all from one frame handler, whose listener id also serves as the
 * playing flag.
 */
#include "game/levels/idioms/PianoIdioms.hpp"

#include <cmath>

#include "engine/assets/assets.hpp"
#include "engine/tween/tween.hpp"
#include "game/sound/SoundAdder.hpp"
#include "game/utils/MyEvent.hpp"
#include "game/utils/Shared.hpp"

namespace game::idioms {

void pianoSampleWait(Room& room, bool withViolin) {
    const auto& assets = Shared::assetsPrimary;
    // One marker sound stands for its whole folder. If either needed marker is absent, each
    // requested folder is queued.
    const auto has = [&](const char* id) { return assets && assets->getSound(id) != nullptr; };
    if (has(SoundAdder::PIANO_MARKER) && (!withViolin || has(SoundAdder::VIOLIN_MARKER))) {
        room.dispatchEventWith(MyEvent::ROOM_INITIALIZED);
        return;
    }
    std::weak_ptr<eng::core::EventDispatcher> weakRoom = room.weak_from_this();
    if (!assets) {
        eng::core::log("error while loading sound: no primary assets");
        room.dispatchEventWith(MyEvent::ROOM_INITIALIZED);
        return;
    }
    // The room is held weakly during the load, and the sounds are registered before the room
    // reports, so they are ready when it starts.
    assets->enqueue(SoundAdder::PIANO_FOLDER);
    if (withViolin) assets->enqueue(SoundAdder::VIOLIN_FOLDER);
    assets->loadQueue(
        {.onComplete =
             [weakRoom, withViolin](int) {
                 SoundAdder::addPianoSounds();
                 if (withViolin) SoundAdder::addViolinSounds();
                 // The level may have left the room while the notes loaded.
                 if (auto r = weakRoom.lock()) r->dispatchEventWith(MyEvent::ROOM_INITIALIZED);
             },
         .onError =
             [](const std::string& message) { eng::core::log("error while loading sound: " + message); }});
}

PianoGame::PianoGame(Room& room, std::vector<PianoPart> parts) : _room(room) {
    const auto container = room.lookup<eng::display::DisplayObjectContainer>(CONTAINER, "container");
    for (auto& part : parts) {
        auto manager = std::make_shared<PianoManager>(container, std::move(part.score));
        std::vector<int> xs;
        for (const auto& name : part.columns)
            xs.push_back(static_cast<int>(std::trunc(room.layoutObject(name).x())));
        // Marker positions are cut, not rounded: x = 103.9 gives column 103.
        manager->setColumnsX(std::move(xs));
        if (part.instrument != "Piano_") manager->setInstrument(part.instrument);
        _managers.push_back(std::move(manager));
    }
}

PianoGame::~PianoGame() {
    destroy();
}

void PianoGame::showColumns(const std::vector<ColumnFade>& fades, std::function<void()> onDone) {
    for (const auto& f : fades) _room.layoutObject(f.marker).setAlpha(0);
    fade(fades, 1, std::move(onDone));
}

void PianoGame::hideColumns(const std::vector<ColumnFade>& fades, std::function<void()> onDone) {
    fade(fades, 0, std::move(onDone));
}

void PianoGame::fade(const std::vector<ColumnFade>& fades, double to, std::function<void()> onDone) {
    // Finds the fade that ends last, since all last equally long. Starting at -1 lets a delay of 0
    // count, and >= gives a tie to the later entry: delays 0, 0.5, 0.5 pick index 2, so onDone
    // runs at 1.5 s. An empty list starts no tween and never calls onDone.
    double last = -1;
    std::size_t lastIndex = 0;
    for (std::size_t i = 0; i < fades.size(); ++i)
        if (fades[i].delay >= last) {
            last = fades[i].delay;
            lastIndex = i;
        }
    for (std::size_t i = 0; i < fades.size(); ++i) {
        eng::tween::juggler().tween(
            _room.lookup(fades[i].marker), FADE_SECONDS, {{"alpha", to}},
            {.delay = fades[i].delay, .onComplete = i == lastIndex ? onDone : nullptr});
    }
}

void PianoGame::play() {
    if (_frameListener || _managers.empty()) return;
    // The handler captures this, so pause() has to remove it before the game dies; the destructor
    // does so through destroy().
    _frameListener = _room.addFrameHandler([this](double) { onFrame(); });
}

void PianoGame::pause() {
    if (!_frameListener) return;
    _room.removeFrameHandler(_frameListener);
    _frameListener = 0;
}

void PianoGame::onFrame() {
    const auto managers = _managers;  // a listener may destroy the game
    for (const auto& m : managers) m->update();
}

void PianoGame::restart() {
    for (const auto& m : _managers) m->reset();
    // Does nothing if already playing, so a restart never adds a second handler.
    play();
}

void PianoGame::destroy() {
    // The frame handler goes first, so no later frame updates a destroyed manager.
    pause();
    for (const auto& m : _managers) m->destroy();
}

std::shared_ptr<PianoGame> pianoRoom(Room& room, std::vector<PianoPart> parts) {
    return room.own(std::make_shared<PianoGame>(room, std::move(parts)));
}

}  // namespace game::idioms
