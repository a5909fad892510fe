// The room base: the hidden completion quad, requests and completion, the hint search, tweens to target
// objects, shake, distortion, destroy and the lookups of layout objects.
#include <gtest/gtest.h>

#include "game/levels/etc/HintSpot.hpp"
#include "game/levels/room/ObjectiveManager.hpp"
#include "game/levels/room/Room.hpp"
#include "game/utils/ColorFilter.hpp"
#include "test_room_fixture.hpp"

using namespace testroom;
using game::Room;

namespace {

class RoomBaseTest : public RoomTest {
  protected:
    void SetUp() override {
        RoomTest::SetUp();
        startSaveData();
        parent = std::make_shared<disp::Sprite>();
        stage->addChild(parent);
        for (const char* type : {"roomInitialized", "requestRoom", "requestNextRoom", "requestPrevRoom",
                                 "levelComplete", "requestScene"})
            parent->addEventListener(type, [this](eng::core::Event& e) {
                heard.push_back(e.type() + (e.data().is_null() ? "" : " " + e.data().dump()));
            });
    }
    // A room of level1 built from the given top-level nodes, initialised and on the stage.
    std::shared_ptr<Room> makeRoom(const json& children, const std::string& roomName = "level1_room3") {
        writeLayout(roomName, {{"children", children}});
        auto room = std::make_shared<Room>(480, 768, roomName);
        room->addEventListener("roomInitialized",
                               [this](eng::core::Event&) { heard.push_back("roomInitialized"); });
        room->createRoom();
        room->init();
        parent->addChild(room);
        return room;
    }
    bool completed(const std::string& roomName) {
        const auto& rooms = game::ObjectiveManager::getInstance().completedRooms();
        return std::find(rooms.begin(), rooms.end(), roomName) != rooms.end();
    }
    // A stand-in listener, as a chapter room attaches to what it scripts.
    static void listen(disp::DisplayObject& o, const char* type = "triggered") {
        o.addEventListener(type, [](eng::core::Event&) {});
    }
    std::vector<std::string> markerPlaces(const Room& room) {
        std::vector<std::string> out;
        for (const auto& s : room.hintSpots())
            out.push_back(std::to_string(int(s->x())) + "," + std::to_string(int(s->y())));
        return out;
    }

    std::shared_ptr<disp::Sprite> parent;
    std::vector<std::string> heard;
};

}  // namespace

TEST_F(RoomBaseTest, NamesOfARoom) {
    EXPECT_EQ(Room::levelNameOf("level3_room2"), "level3");
    EXPECT_EQ(Room::roomNumberOf("level3_room2"), 2);
    EXPECT_EQ(Room::roomNumberOf("level10_room12"), 12);
    EXPECT_EQ(Room::roomNumberOf("level10"), 0);
    EXPECT_DOUBLE_EQ(Room::getTweenTime(-50, 100), 2);
    EXPECT_DOUBLE_EQ(Room::getSpeed(2, 100), 50);
}

TEST_F(RoomBaseTest, CheatQuadEndsTheChapterAtTheTenthTap) {
    auto room =
        makeRoom({kitNode("bg", "GameQuad", {{"width", 480}, {"height", 768}}),
                  kitNode("cheat", "GameQuad", {{"width", 40}, {"height", 40}, {"color", 0xFF0000}})});
    EXPECT_EQ(heard, std::vector<std::string>{"roomInitialized"});
    auto& cheat = *room->getChildByName("cheat");
    EXPECT_DOUBLE_EQ(cheat.alpha(), 0);
    EXPECT_FALSE(room->showHint());  // the cheat's own listener makes it no hint target
    heard.clear();
    for (int i = 0; i < 9; ++i) tapAt(20, 20);
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(completed("level1_room3"));
    tapAt(20, 20);
    EXPECT_EQ(heard, (std::vector<std::string>{"levelComplete", R"(requestScene {"scene":"Menu"})"}));
    EXPECT_TRUE(completed("level1_room3"));
    tapAt(20, 20);
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(room->cheatCounter(), 11);
}

TEST_F(RoomBaseTest, RequestsAndWhatTheyRecord) {
    struct Case {
        const char* what;
        std::function<void(Room&)> call;
        std::string event;
        bool records;
    };
    const Case cases[] = {
        {"prev", [](Room& r) { r.requestPrevRoom(); }, "requestPrevRoom", false},
        {"room, not completed", [](Room& r) { r.requestRoom(5, false); }, R"(requestRoom {"roomNumber":5})",
         false},
        {"room, completed", [](Room& r) { r.requestRoom(6, true); }, R"(requestRoom {"roomNumber":6})", true},
        {"next", [](Room& r) { r.requestNextRoom(); }, "requestNextRoom", true},
    };
    int n = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "level2_room" + std::to_string(n++);
        auto room = makeRoom(json::array(), name);
        heard.clear();
        c.call(*room);
        // Room events do not bubble: the room itself hears them.
        EXPECT_TRUE(heard.empty());
        std::vector<std::string> own;
        auto probe = std::make_shared<Room>(480, 768, name);
        probe->addEventListener(c.event.substr(0, c.event.find(' ')), [&](eng::core::Event& e) {
            own.push_back(e.type() + (e.data().is_null() ? "" : " " + e.data().dump()));
        });
        c.call(*probe);
        EXPECT_EQ(own, std::vector<std::string>{c.event});
        EXPECT_EQ(completed(name), c.records);
    }
}

TEST_F(RoomBaseTest, ASaveThatCannotBeWrittenNeverStopsTheStory) {
    // A folder where the save file should be: every write fails, none throws out of the room.
    std::filesystem::remove(game::Save::pathOf("saveData.json"));
    std::filesystem::create_directories(game::Save::pathOf("saveData.json"));
    auto room = makeRoom(json::array(), "level1_room4");
    std::vector<std::string> own;
    for (const char* type : {"requestNextRoom", "levelComplete", "requestScene"})
        room->addEventListener(type, [&](eng::core::Event& e) { own.push_back(e.type()); });
    EXPECT_NO_THROW(room->objectiveDone("get_trophy"));
    EXPECT_NO_THROW(room->requestNextRoom());
    EXPECT_NO_THROW(room->onCompleteLevel());
    EXPECT_EQ(own, (std::vector<std::string>{"requestNextRoom", "levelComplete", "requestScene"}));
    EXPECT_TRUE(completed("level1_room4"));
    EXPECT_TRUE(logged("SAVE ::: saveData.json is unreadable (not a file), not written"));
}

TEST_F(RoomBaseTest, HintSearchRules) {
    json hidden = node("hiddenBox");
    hidden["visible"] = false;
    hidden["children"] = {kitNode("inHidden", "GameImage")};
    json open = node("openBox", 100, 0);
    json deep = node("deep");
    deep["children"] = {kitNode("tooDeep", "GameImage")};
    open["children"] = {kitNode("inOpen", "GameImage"), deep};
    json faded = kitNode("faded", "GameQuad", {{"width", 40}, {"height", 40}}, 200, 200);
    faded["alpha"] = 0;
    auto room = makeRoom({hidden, open, kitNode("simple", "GameSimpleInteractive"),
                          kitNode("noHint", "GameImage", {{"dontHint", true}}),
                          kitNode("off", "GameImage", {{"touchable", false}}), faded,
                          kitNode("ratio", "GameQuad", {{"width", 100}, {"height", 50}}, 300, 400),
                          kitNode("selectable", "GameSprite", {}, 0, 600),
                          kitNode("quiet", "GameImage", {}, 400, 0)});
    EXPECT_FALSE(room->showHint());  // nothing listens yet

    for (const char* path : {"hiddenBox/inHidden", "openBox/inOpen", "openBox/deep/tooDeep", "simple",
                             "noHint", "off", "faded", "ratio"})
        listen(room->layoutObject(path));
    listen(room->layoutObject("selectable"), "select");
    auto& ratioQuad = static_cast<FakeQuad&>(room->layoutObject("ratio"));
    ratioQuad.hintPosRatioX = 0.3;
    ratioQuad.hintPosRatioY = 0;

    ASSERT_TRUE(room->showHint());
    // inOpen (20 x 20 at 100, 0), faded, ratio (centre despite 0.3), the empty selectable sprite.
    EXPECT_EQ(markerPlaces(*room), (std::vector<std::string>{"110,10", "220,220", "350,425", "0,600"}));
    for (const auto& s : room->hintSpots()) {
        EXPECT_FALSE(s->touchable());
        EXPECT_EQ(s->parent(), room.get());
    }
    // A new search replaces the markers; they go after 3 s.
    ASSERT_TRUE(room->showHint());
    EXPECT_EQ(room->hintSpots().size(), 4u);
    EXPECT_EQ(room->numChildren(), 9 + 4);
    advance(2.9);
    EXPECT_EQ(room->hintSpots().size(), 4u);
    advance(0.2);
    EXPECT_TRUE(room->hintSpots().empty());
    EXPECT_EQ(room->numChildren(), 9);

    // A tap on any target takes every marker away.
    ASSERT_TRUE(room->showHint());
    tapAt(220, 220);
    EXPECT_TRUE(room->hintSpots().empty());

    // The search's own listener stays: with the room's handler gone the object is still a target,
    // until the room removes every listener of it.
    auto& ratio = room->layoutObject("ratio");
    ASSERT_TRUE(room->showHint());
    EXPECT_EQ(room->hintSpots().size(), 4u);
    ratio.removeEventListeners("triggered");
    room->showHint();
    EXPECT_EQ(room->hintSpots().size(), 3u);
}

// A room that swaps a tappable object for a new one: the new object is a target of its own, even when the
// allocator hands it the old one's address.
TEST_F(RoomBaseTest, HintSearchTellsANewObjectAtAFreedAddress) {
    auto room = makeRoom(json::array());
    // Made apart from its control block, so its memory is free again as soon as the object goes.
    auto make = [] { return std::shared_ptr<FakeQuad>(new FakeQuad(json{{"width", 40}, {"height", 40}})); };
    auto old = make();
    room->addChild(old);
    listen(*old);
    ASSERT_TRUE(room->showHint());
    room->removeHintSpots();
    const void* oldAddress = old.get();
    room->removeChild(old.get());
    old.reset();
    std::vector<std::shared_ptr<FakeQuad>> made;
    for (int i = 0; i < 64 && (made.empty() || made.back().get() != oldAddress); ++i) made.push_back(make());
    if (made.back().get() != oldAddress) GTEST_SKIP() << "the allocator gave no freed address back";
    auto fresh = made.back();
    room->addChild(fresh);
    fresh->addEventListener("triggered", [](eng::core::Event&) {});
    ASSERT_TRUE(room->showHint());
    tapAt(20, 20);
    EXPECT_TRUE(room->hintSpots().empty());  // the search's own listener is on the new object
}

// An object played by touches, not taps, is a target once the room says so, on the same terms as the
// others; a tap on it still takes the spots away.
TEST_F(RoomBaseTest, HintSearchMarksWhatItIsTold) {
    auto room = makeRoom(
        {kitNode("key", "GameQuad", {{"width", 40}, {"height", 40}}),
         kitNode("offKey", "GameQuad", {{"width", 40}, {"height", 40}, {"touchable", false}}, 100, 0)});
    EXPECT_FALSE(room->showHint());
    room->addHintTarget(room->lookup("key"));
    room->addHintTarget(room->lookup("offKey"));
    ASSERT_TRUE(room->showHint());
    EXPECT_EQ(markerPlaces(*room), (std::vector<std::string>{"20,20"}));
    tapAt(20, 20);
    EXPECT_TRUE(room->hintSpots().empty());
    room->lookup("key")->setTouchable(false);
    EXPECT_FALSE(room->showHint());
}

// A step's one-shot tap, once used, leaves nothing to hint: the search's own listener went with its spots.
TEST_F(RoomBaseTest, HintSearchLeavesNoListenerBehind) {
    auto room = makeRoom(json::array());
    auto quad = std::make_shared<FakeQuad>(json{{"width", 40}, {"height", 40}});
    room->addChild(quad);
    room->once(*quad, "triggered", [](eng::core::Event&) {});
    ASSERT_TRUE(room->showHint());
    tapAt(20, 20);  // the step: its listener goes, and the spots with the search's
    EXPECT_TRUE(room->hintSpots().empty());
    EXPECT_FALSE(quad->hasEventListener("triggered"));
    EXPECT_FALSE(room->showHint());
    // Spots that time out take the search's listener with them too.
    room->once(*quad, "triggered", [](eng::core::Event&) {});
    ASSERT_TRUE(room->showHint());
    advance(3.1);
    EXPECT_TRUE(room->hintSpots().empty());
    tapAt(20, 20);
    EXPECT_FALSE(room->showHint());
}

TEST_F(RoomBaseTest, TweenToTarget) {
    json target = kitNode("door_target", "GameImage", {}, 200, 100);
    target["transformationMatrix"] = {{"a", 0}, {"b", 2},    {"c", -2},
                                      {"d", 0}, {"tx", 200}, {"ty", 100}};  // 90 deg, x2
    target["color"] = 0x808040;
    target["alpha"] = 0.5;
    json animTarget = kitNode("anim_target", "GameDBAnimation", {}, 50, 50);
    animTarget["color"] = 0x00FF00;
    auto room = makeRoom({kitNode("walker", "GameImage"), kitNode("anim", "GameDBAnimation"),
                          kitNode("plain", "GameImage"), kitNode("anim2", "GameDBAnimation"), target,
                          animTarget, kitNode("spot", "GameImage", {}, 9, 9)});
    auto walker = room->getChildByName("walker");
    walker->setRotation(-3);  // the short way to +pi/2 passes through -pi

    EXPECT_THROW(room->tweenToTarget(walker, nullptr, 1), std::runtime_error);
    int done = 0;
    game::TweenToTargetParams p;
    p.delay = 1;
    p.useAlpha = true;
    p.onComplete = [&] { ++done; };
    auto tweens = room->tweenToTarget(walker, room->getChildByName("door_target"), 2, p);
    ASSERT_TRUE(tweens[1]);
    // An untinted image starts as it looks (the identity matrix), not black, and grows into the tint.
    auto tint = std::dynamic_pointer_cast<const game::ColorFilter>(walker->filter());
    ASSERT_TRUE(tint);
    const std::array<float, 20> identity{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
    EXPECT_EQ(tint->matrix, identity);
    advance(1);
    EXPECT_NEAR(tint->tintAmount().value_or(-1), 0.5, 1e-9);
    EXPECT_EQ(tint->matrix, game::makeTint(0x808040, 0.5)->matrix);  // half way into the tint
    EXPECT_DOUBLE_EQ(walker->x(), 0);                                // the motion waits for its delay
    advance(2.1);
    EXPECT_EQ(game::tintOf(*walker), 0x808040u);
    EXPECT_DOUBLE_EQ(tint->tintAmount().value_or(-1), 1);
    EXPECT_NEAR(walker->x(), 200, 1e-9);
    EXPECT_NEAR(walker->scaleX(), 2, 1e-9);
    EXPECT_NEAR(walker->rotation(), 3.14159265 / 2, 1e-6);
    EXPECT_DOUBLE_EQ(walker->alpha(), 0.5);
    EXPECT_EQ(done, 1);

    // An armature takes the tint as its colour; two armatures tween colour to colour.
    auto anim = std::static_pointer_cast<FakeAnimation>(room->getChildByName("anim"));
    auto t2 = room->tweenToTarget(anim, room->getChildByName("door_target"), 1);
    auto anim2 = std::static_pointer_cast<FakeAnimation>(room->getChildByName("anim2"));
    auto t3 = room->tweenToTarget(anim2, room->getChildByName("anim_target"), 1);
    EXPECT_EQ(anim->rgb, 0xFFFFFFu);  // a figure never coloured starts white, its own colours
    advance(0.5);
    EXPECT_NEAR((anim2->rgb >> 16) & 0xFF, 0x80, 1);  // white to green: red halfway down
    EXPECT_NEAR((anim2->rgb >> 8) & 0xFF, 0xFF, 1);
    advance(0.6);
    EXPECT_EQ(anim->rgb, 0x808040u);
    EXPECT_EQ(anim->filter(), nullptr);
    EXPECT_EQ(anim2->rgb, 0x00FF00u);

    // Without a tint on either side there is no colour tween, and alpha stays.
    auto plain = room->getChildByName("plain");
    auto t4 = room->tweenToTarget(plain, room->getChildByName("spot"), 1);
    EXPECT_EQ(t4[1], nullptr);
    advance(1.1);
    EXPECT_DOUBLE_EQ(plain->x(), 9);
    EXPECT_EQ(plain->filter(), nullptr);
}

TEST_F(RoomBaseTest, ShakeEndsAtZero) {
    auto room = makeRoom(json::array());
    room->setX(100);
    room->shake(*room, 0.5, 8);
    advance(0.1);
    EXPECT_NE(room->x(), 100);
    advance(1.2);
    EXPECT_DOUBLE_EQ(room->x(), 0);
}

TEST_F(RoomBaseTest, DistortionSlidesTheMapAndStops) {
    auto room = makeRoom(json::array({kitNode("water", "GameQuad", {{"width", 60.8}, {"height", 30.5}})}));
    auto& water = room->layoutObject("water");
    auto texture = room->addDistortionTo(water);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->source()->pixelWidth(), 60);
    EXPECT_EQ(texture->source()->pixelHeight(), 60);
    const auto& bm = texture->source()->bitmap();
    EXPECT_EQ(bm.getPixel32(5, 3), bm.getPixel32(5, 33));  // the noise twice, one above the other
    auto filter = std::dynamic_pointer_cast<const eng::render::DisplacementMapFilter>(water.filter());
    ASSERT_TRUE(filter);
    EXPECT_DOUBLE_EQ(filter->scaleX, 20);
    EXPECT_DOUBLE_EQ(filter->scaleY, 5);
    advance(1);
    EXPECT_NEAR(filter->mapPoint.y, 10 - 30, 0.2);
    room->removeDistortionFrom(water, texture);
    EXPECT_FALSE(texture);
    const double stopped = filter->mapPoint.y;
    advance(1);
    EXPECT_DOUBLE_EQ(filter->mapPoint.y, stopped);
}

TEST_F(RoomBaseTest, DestroyAndLookups) {
    json box = node("box");
    box["children"] = {kitNode("lamp", "GameImage")};
    auto room = makeRoom({kitNode("a", "GameSimpleInteractive"), box, kitNode("b", "GameSimpleInteractive"),
                          kitNode("lamp", "GameQuad")});
    EXPECT_EQ(&room->layoutObject("box/lamp"),
              static_cast<disp::Sprite&>(room->layoutObject("box")).getChildAt(0).get());
    EXPECT_TRUE(dynamic_cast<FakeQuad*>(&room->layoutObject("lamp")));
    EXPECT_EQ(room->findLayoutObject("box/none"), nullptr);
    try {
        room->layoutObject("box/none");
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "level1_room3 ::: layout object not found: box/none");
    }
    EXPECT_THROW(room->layoutObjectAs<FakeQuad>("box"), std::runtime_error);

    auto a = std::static_pointer_cast<FakeSimpleInteractive>(room->getChildByName("a"));
    listen(room->layoutObject("lamp"));
    ASSERT_TRUE(room->showHint());
    room->destroy();
    EXPECT_TRUE(a->destroyed);
    EXPECT_EQ(kit->destroyed(), 2);
    EXPECT_EQ(room->numChildren(), 3);  // box, lamp and its marker: the list goes, the tree stays for Level
    EXPECT_TRUE(room->hintSpots().empty());
}
