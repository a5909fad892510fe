// The Level scene with its in-level controls on stand-in rooms and textures, a counting sound back-end
// and a host that records scene requests; the controls and capture tests share it.
#pragma once

#include <gtest/gtest.h>

#include "engine/audio/audio.hpp"
#include "engine/image/image.hpp"
#include "game/core/Root.hpp"
#include "game/levels/room/ObjectiveManager.hpp"
#include "game/levels/room/Room.hpp"
#include "game/obj/menu/LevelControls.hpp"
#include "game/scenes/Level.hpp"
#include "game/sound/SoundModerator.hpp"
#include "test_room_fixture.hpp"
#include "test_sound_fixture.hpp"

namespace testcontrols {

using namespace testroom;
using game::Level;
using game::LevelControls;

// Counts every voice started: one per sound played.
struct CountingBackend : eng::audio::FakeBackend {
    using FakeBackend::FakeBackend;
    // Counts first and then lets the fake start the voice, so the mixer still gets a usable voice
    // id.
    eng::audio::VoiceId start(const std::shared_ptr<eng::audio::Sound>& sound,
                              const eng::audio::PlayParams& params) override {
        ++starts;
        return FakeBackend::start(sound, params);
    }
    int starts = 0;
};

// A room whose "target" object listens for taps when hinted is set, so the hint search finds it.
struct HintRoom : game::Room {
    using Room::Room;
    // Static because the level creates its rooms from their class, so a test has no instance to
    // configure. It takes effect at the next init().
    static inline bool hinted = true;
    // Not reset by SetUp(), so it keeps growing from test to test; compare differences.
    static inline int built = 0;
    static inline int proceeded = 0, took = 0;  // the capture hooks
    // The base init() runs first, because "target" has to exist before a listener can be added to
    // it. The listener does nothing: its presence alone makes the object a hint target.
    void init() override {
        ++built;
        Room::init();
        if (hinted) layoutObject("target").addEventListener("triggered", [](eng::core::Event&) {});
    }
    // The capture hooks only count and do not call the base room.
    void proceedCapture() override { ++proceeded; }
    void tookCapture() override { ++took; }
};

// Prepares everything a level needs but opens none. Each test calls open() itself, so it can first
// set the fill size, completed rooms or hint flag.
class ControlsTest : public RoomTest {
  protected:
    void SetUp() override {
        RoomTest::SetUp();
        startSaveData();
        HintRoom::hinted = true;
        auto fake = std::make_unique<CountingBackend>(32);
        // The mixer takes ownership on the next line, so the plain pointer is taken before the
        // move. It is valid until TearDown() replaces the back-end.
        backend = fake.get();
        eng::audio::mixer().setBackend(std::move(fake));
        sounds = std::make_shared<soundtest::FakeAssets>();
        game::SoundModerator::getInstance()->setAssets(sounds);
        game::SoundModerator::getInstance()->stopAudio("Click");  // registers and loads it
        // Completes the pending load, so the click is ready before the first tap.
        sounds->finish();

        primary = std::make_shared<eng::assets::AssetManager>();
        for (const char* name :
             {"open_menu_vbtn0000", "close_menu_vbtn0000", "music_on_vbtn0000", "sound_on_vbtn0000",
              "sound_off_vbtn0000", "restart_vbtn0000", "home_vbtn0000", "hint_vbtn0000", "forward_vbtn0000",
              "back_vbtn0000", "capture_vbtn0000", "capture_tick_vbtn0000", "confirm_vbtn0000",
              "share_capture_vbtn0000", "cancel_vbtn0000", "return_capture_vbtn0000", "inventory_vbtn0000"})
            addTexture(name, 48, 48);
        addTexture("music_off_vbtn0000", 40, 44);  // another size: the toggle follows its face
        game::Root::assetsPrimary = primary;

        // Three rooms share one class. The third gives room 2 a next room, so its forward arrow is
        // visible though disabled.
        Level::registerLevel("level1", std::vector<Level::RoomClass>(3, Level::roomClass<HintRoom>()));
        for (int n = 1; n <= 3; ++n)
            writeLayout(
                "level1_room" + std::to_string(n),
                {{"children",
                  json::array({kitNode("target", "GameQuad", {{"width", 40}, {"height", 40}}, 200, 300)})}});
        host = std::make_shared<disp::Sprite>();
        stage->addChild(host);
        // Stands where the root would be: requests bubble up from the level and are stored in
        // order, without being acted on.
        host->addEventListener("requestScene", [this](eng::core::Event& e) { requests.push_back(e.data()); });
    }
    void TearDown() override {
        // The level goes first, while its textures and the sound back-end still exist. It may be
        // null if the test released it, or already destroyed if the test did only that, so
        // destroy() can run twice on one level.
        if (level) level->destroy();
        level.reset();
        game::Root::assetsPrimary.reset();
        eng::audio::mixer().setBackend(nullptr);
        RoomTest::TearDown();
    }
    void addTexture(const std::string& name, int w, int h) {
        // The pixels are all alike; the tests look only at a texture's size and at which one is
        // shown.
        primary->addTexture(name, eng::render::Texture::fromBitmap(eng::image::Bitmap(w, h, 0xFFFFFFFF)));
    }
    void open() {
        level = std::make_shared<Level>();
        // The level joins the host before init(), so events sent during set-up can already bubble
        // up to it.
        host->addChild(level);
        level->init(480, 768, {{"scene", "Level"}, {"levelName", "level1"}});
        advance(0.5);
    }
    // Valid only between open() and destroy(), after which the pointer behind it is null.
    LevelControls& controls() { return *level->controls(); }
    // One drag of a single step from a to b, in stage points.
    void drag(eng::core::Point a, eng::core::Point b) {
        // A new id for each drag keeps it from being taken for a continuation of an earlier touch.
        const int id = ++touchId;
        stage->processTouches({{id, a.x, a.y, disp::TouchPhase::Began}});
        stage->processTouches({{id, b.x, b.y, disp::TouchPhase::Moved}});
        stage->processTouches({{id, b.x, b.y, disp::TouchPhase::Ended}});
    }
    void tap(const disp::DisplayObject& o) {
        // Taps the centre of the object's bounds through the stage, not the object itself, so a
        // disabled or untouchable button is tested as a player would meet it. A 48x48 button at
        // (424, 8) is tapped at (448, 32).
        const auto b = o.getBounds(nullptr);
        tapAt(b.x + b.width / 2, b.y + b.height / 2);
    }
    // A key not yet saved gives a JSON null, which equals neither true nor false.
    nlohmann::json saved(const char* key) { return readSave().value(key, nlohmann::json()); }

    CountingBackend* backend = nullptr;
    std::shared_ptr<soundtest::FakeAssets> sounds;
    std::shared_ptr<eng::assets::AssetManager> primary;
    std::shared_ptr<disp::Sprite> host;
    std::shared_ptr<Level> level;
    std::vector<nlohmann::json> requests;
};

}  // namespace testcontrols
