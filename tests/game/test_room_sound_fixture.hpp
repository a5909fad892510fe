// The room tests' set-up with the audio service on the fake back-end, and a room of level 2 built from
// the given nodes, initialised and on the stage.
#pragma once

#include "game/levels/room/Room.hpp"
#include "test_room_fixture.hpp"
#include "test_sound_fixture.hpp"

namespace testroom {

class RoomSoundTest : public RoomTest {
  protected:
    void SetUp() override {
        RoomTest::SetUp();
        auto fake = std::make_unique<eng::audio::FakeBackend>(64);
        backend = fake.get();
        eng::audio::mixer().setBackend(std::move(fake));
        sounds = std::make_shared<soundtest::FakeAssets>();
        game::SoundModerator::getInstance()->setAssets(sounds);
    }
    void TearDown() override {
        room.reset();
        eng::audio::mixer().setBackend(nullptr);
        RoomTest::TearDown();
    }
    std::shared_ptr<game::Room> makeRoom(const json& nodes, const std::string& roomName = "level2_room1") {
        writeLayout(roomName, {{"children", nodes}});
        auto r = std::make_shared<game::Room>(480, 768, roomName);
        r->createRoom();
        r->init();
        stage->addChild(r);
        return r;
    }

    eng::audio::FakeBackend* backend = nullptr;
    std::shared_ptr<soundtest::FakeAssets> sounds;
    std::shared_ptr<game::Room> room;
};

}  // namespace testroom
