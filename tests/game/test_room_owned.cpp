// What a room owns: typed lookups, one-shot listeners, and the timers, frame handlers, particle systems,
// engines and sound loops a room starts, all released by the base destroy().
#include <gtest/gtest.h>

#include "engine/particles/particles.hpp"
#include "game/levels/room/Room.hpp"
#include "test_room_sound_fixture.hpp"

using namespace testroom;
using game::LoopEnd;
using game::Room;

namespace {

// An engine stand-in (a talk engine, a chat list): counts destroy() calls.
struct Engine {
    int destroyed = 0;
    void destroy() { ++destroyed; }
};
struct OtherEngine : Engine {};

class RoomOwnedTest : public RoomSoundTest {
  protected:
    void SetUp() override {
        RoomSoundTest::SetUp();
        room = makeRoom(
            {kitNode("door", "GameImage"), kitNode("bg", "GameQuad"), kitNode("hero", "GameDBAnimation")});
    }
    // Loads the ids so later plays start at once.
    void preload(const std::vector<std::string>& ids) {
        auto* m = game::SoundModerator::getInstance();
        for (const auto& id : ids) m->stopAudio(id);
        sounds->finish();
    }
    std::shared_ptr<eng::particles::ParticleSystem> particles() {
        auto ps = std::make_shared<eng::particles::ParticleSystem>(eng::particles::ParticleConfig{}, nullptr);
        room->addChild(ps);
        eng::tween::juggler().add(ps);
        ps->start();
        return ps;
    }
};

}  // namespace

TEST_F(RoomOwnedTest, TypedLookupsAndTheirErrors) {
    std::shared_ptr<FakeQuad> bg = room->lookup<FakeQuad>("bg");
    EXPECT_EQ(bg.get(), room->getChildByName("bg").get());
    EXPECT_EQ(room->lookup("hero").get(), room->getChildByName("hero").get());

    struct Case {
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {[&] { room->lookup<FakeQuad>("nothing"); }, "level2_room1 ::: layout object not found: nothing"},
        {[&] { room->lookup<FakeQuad>("hero"); }, "level2_room1 ::: layout object hero is not a FakeQuad"},
        {[&] { room->layoutObjectAs<FakeAnimation>("door"); },
         "level2_room1 ::: layout object door is not a FakeAnimation"},
        {[&] { room->lookup<FakeQuad>("door", "GameQuad"); },
         "level2_room1 ::: layout object door is not a GameQuad"},
        {[&] { room->lookup<FakeQuad>("bg/inner"); }, "level2_room1 ::: layout object not found: bg/inner"},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << "no error, expected: " << c.message;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST_F(RoomOwnedTest, OnceListenerRunsOnceEvenWhenItsHandlerDispatchesAgain) {
    auto& door = room->layoutObject("door");
    int steps = 0;
    room->once(door, "triggered", [&](eng::core::Event&) {
        ++steps;
        door.dispatchEventWith("triggered");  // a re-entrant tap lands on no listener
    });
    door.dispatchEventWith("triggered");
    door.dispatchEventWith("triggered");
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(door.hasEventListener("triggered"));
}

TEST_F(RoomOwnedTest, DestroyReleasesEverythingTheRoomStarted) {
    int ticks = 0, frames = 0;
    auto timer = room->addTimer(100, 0, [&] { ++ticks; });
    timer->start();
    room->addFrameHandler([&](double) { ++frames; });
    auto ps = room->own(particles());
    auto talk = room->own(std::make_shared<Engine>());
    auto other = room->own(std::make_shared<OtherEngine>());
    auto chat = room->own(std::make_shared<Engine>());
    // Listed by the class they were given as, oldest first.
    EXPECT_EQ(room->owned<Engine>(), (std::vector<std::shared_ptr<Engine>>{talk, chat}));
    EXPECT_EQ(room->owned<OtherEngine>(), (std::vector<std::shared_ptr<OtherEngine>>{other}));
    advance(0.5);
    EXPECT_EQ(ticks, 5);
    EXPECT_EQ(frames, 30);
    EXPECT_GT(ps->numParticles(), 0);

    eng::tween::juggler().purge();  // the scene's purge comes before destroy
    room->destroy();
    EXPECT_EQ(eng::core::runtime().runningTimers(), 0u);
    EXPECT_FALSE(timer->hasEventListener(eng::core::Timer::TIMER));
    EXPECT_FALSE(room->hasEventListener(eng::display::events::ENTER_FRAME));
    EXPECT_EQ(ps->numParticles(), 0);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_EQ(ps->parent(), nullptr);
    EXPECT_EQ(talk->destroyed, 1);
    EXPECT_EQ(chat->destroyed, 1);
    EXPECT_EQ(room->ownedCount(), 0u);
    EXPECT_TRUE(room->owned<Engine>().empty());
    advance(0.5);
    EXPECT_EQ(ticks, 5);
    EXPECT_EQ(frames, 30);

    room->destroy();  // a second destroy finds nothing left
    EXPECT_EQ(talk->destroyed, 1);
}

TEST_F(RoomOwnedTest, ThingsReleasedByHandAreNotReleasedAgain) {
    int ticks = 0, frames = 0;
    std::shared_ptr<eng::core::Timer> timer;
    // A clock that stands after its third tick, from inside its own tick.
    timer = room->addTimer(100, 0, [&] {
        if (++ticks == 3) room->removeTimer(timer);
    });
    timer->start();
    // An exit driven by a frame handler removes it before it requests.
    eng::core::ListenerId handler = 0;
    handler = room->addFrameHandler([&](double) {
        if (++frames == 10) {
            EXPECT_TRUE(room->removeFrameHandler(handler));
        }
    });
    auto talk = room->own(std::make_shared<Engine>());
    room->release(talk.get());
    EXPECT_EQ(talk->destroyed, 1);
    EXPECT_TRUE(room->owned<Engine>().empty());
    advance(1);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(frames, 10);
    EXPECT_FALSE(room->removeFrameHandler(handler));
    EXPECT_EQ(room->ownedCount(), 0u);
    room->destroy();
    EXPECT_EQ(talk->destroyed, 1);
}

TEST_F(RoomOwnedTest, SoundLoopsEndAsTheRoomSays) {
    auto* m = game::SoundModerator::getInstance();
    preload({"Wind"});
    struct Case {
        const char* what;
        bool guard;
        bool alreadyPlaying;  // inherited from the room before
        LoopEnd end;
        int voicesAfterInit;
        bool playingAfterDestroy;
        double volumeTwoSecondsLater;  // -1: stopped by then
        std::vector<int> sharedWith = {};
        int leftFor = 0;  // the room the scene goes to next
    } cases[] = {
        {"plain loop, stopped", false, false, LoopEnd::Stop, 1, false, 0},
        {"guarded, inherited: no second copy", true, true, LoopEnd::Stop, 1, false, 0},
        {"faded over the next room's start, then stopped", true, false, LoopEnd::FadeOut, 1, true, -1},
        {"left for the next room", true, false, LoopEnd::RunOn, 1, true, 1},
        {"shared, left for a room sharing it", true, false, LoopEnd::Shared, 1, true, 1, {2, 3}, 3},
        {"shared, built anew", true, false, LoopEnd::Shared, 1, false, 0, {2, 3}, 1},
        {"shared, the scene ends", true, true, LoopEnd::Shared, 1, false, 0, {2, 3}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = std::make_shared<Room>(480, 768, "level2_room1");
        if (c.alreadyPlaying) m->playAudio("Wind", 1, eng::audio::FOREVER);
        r->playLoop("Wind", {.volume = 1, .guard = c.guard, .end = c.end, .sharedWith = c.sharedWith});
        eng::audio::mixer().update();
        EXPECT_EQ(backend->liveVoices(), c.voicesAfterInit);
        eng::tween::juggler().purge();
        r->leaveFor(c.leftFor);
        r->destroy();
        EXPECT_EQ(m->soundIsPlaying("Wind"), c.playingAfterDestroy);
        advance(2.1);
        if (c.volumeTwoSecondsLater < 0) {
            EXPECT_FALSE(m->soundIsPlaying("Wind"));
        } else if (c.playingAfterDestroy) {
            ASSERT_TRUE(m->channelOf("Wind"));
            EXPECT_NEAR(m->channelOf("Wind")->volume(), c.volumeTwoSecondsLater, 1e-6);
        }
        m->stopAudio("Wind");
        eng::audio::mixer().update();
    }
}

// A loop faded out by the room before is stopped at the end of its fade, but a play of the same id that a
// new visit started meanwhile plays on at full volume.
TEST_F(RoomOwnedTest, AFadedLoopLeavesANewVisitsPlayAlone) {
    auto* m = game::SoundModerator::getInstance();
    preload({"Wind"});
    auto first = std::make_shared<Room>(480, 768, "level2_room1");
    first->playLoop("Wind", {.end = LoopEnd::FadeOut});
    eng::tween::juggler().purge();
    first->destroy();
    advance(1);
    auto again = std::make_shared<Room>(480, 768, "level2_room1");
    again->playLoop("Wind", {.end = LoopEnd::FadeOut});
    advance(1.5);
    ASSERT_TRUE(m->soundIsPlaying("Wind"));
    EXPECT_NEAR(m->channelOf("Wind")->volume(), 1, 1e-6);
    eng::tween::juggler().purge();
    again->destroy();
    advance(2.1);
    EXPECT_FALSE(m->soundIsPlaying("Wind"));
}
