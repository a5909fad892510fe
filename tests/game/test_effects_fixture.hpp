// A stage with hand-made scene textures, the audio service on the fake back-end with the effect sounds
// registered, touches and frames on the virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/display/display.hpp"
#include "engine/tween/tween.hpp"
#include "game/obj/GameWindow.hpp"
#include "test_sound_fixture.hpp"

namespace effectstest {

using eng::display::TouchPhase;
// The step that tests hand to both the stage and the juggler for one frame, so the two stay on the
// same time.
constexpr double FRAME = eng::core::Clock::FRAME_SECONDS;

// Every pixel is 0xFFFFFFFF, so tests can depend on the size of a texture but not on its picture.
inline std::shared_ptr<eng::render::Texture> tex(int w, int h) {
    return eng::render::Texture::fromBitmap(eng::image::Bitmap(w, h, 0xFFFFFFFF));
}

class EffectsTest : public soundtest::SoundTest {
  protected:
    void SetUp() override {
        // The base goes first, because the loops below register their sounds on its moderator.
        SoundTest::SetUp();
        for (const auto& id : game::GameBrickWindow::organNotes())
            moderator->addSound(id, soundtest::silence(50));
        for (const char* id : {"GlassCrack1", "GlassCrack2", "GlassCrack3"})
            moderator->addSound(id, soundtest::silence(50));
    }
    void TearDown() override {
        // The stage goes before the base's teardown, so that what stands on it is let go while the
        // sound set-up is still there.
        stage->dispose();
        SoundTest::TearDown();
    }

    // A sequence name0000 .. of n frames.
    void addFrames(const std::string& prefix, int n, int w, int h) {
        // The index is padded to four digits: 7 gives prefix0007 and 12 gives prefix0012. Keep n
        // at 10000 or less, since a five-digit index would make the unsigned 4 - digits.size()
        // wrap round.
        for (int i = 0; i < n; ++i) {
            std::string digits = std::to_string(i);
            assets.addTexture(prefix + std::string(4 - digits.size(), '0') + digits, tex(w, h));
        }
    }
    // Hands the object back in its own type, so a test can create, place and keep it in one
    // expression.
    template <class T>
    std::shared_ptr<T> add(std::shared_ptr<T> o, double x = 0, double y = 0) {
        o->setPosition(x, y);
        stage->addChild(o);
        return o;
    }
    void touch(double x, double y, TouchPhase phase, int id = 1, bool cancelled = false) {
        stage->processTouches({{.id = id, .x = x, .y = y, .phase = phase, .cancelled = cancelled}});
    }
    // Each tap takes a new id, the first being 101, so it can't be mistaken for a touch() under
    // the default id 1. Both phases are sent with no time passing between them.
    void tap(double x, double y) {
        ++_touchId;
        touch(x, y, TouchPhase::Began, _touchId);
        touch(x, y, TouchPhase::Ended, _touchId);
    }
    // Events of these types on d, in the order sent.
    void record(eng::core::EventDispatcher& d, std::initializer_list<const char*> types) {
        // The listeners hold this fixture and append to the one list, so events of several
        // dispatchers mix in the order they were sent.
        for (const char* type : types)
            d.addEventListener(type, [this](eng::core::Event& e) { sent.push_back(e.type()); });
    }
    int sentCount(const std::string& type) const {
        return static_cast<int>(std::count(sent.begin(), sent.end(), type));
    }
    // The result follows the order of ids, not the order in which the sounds were started.
    std::vector<std::string> playing(const std::vector<std::string>& ids) const {
        std::vector<std::string> out;
        for (const auto& id : ids)
            if (moderator->soundIsPlaying(id)) out.push_back(id);
        return out;
    }

    eng::assets::AssetManager assets;
    std::shared_ptr<eng::display::Stage> stage = std::make_shared<eng::display::Stage>();
    std::vector<std::string> sent;

  private:
    int _touchId = 100;
};

}  // namespace effectstest
