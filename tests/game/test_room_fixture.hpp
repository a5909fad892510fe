// Shared set-up of the room tests: stand-ins for the kit classes a layout names, layout files written as
// the game ships them (UTF-16), a language loader with English and Farsi, and a stage to tap on.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/core.hpp"
#include "engine/display/display.hpp"
#include "engine/tween/tween.hpp"
#include "game/lang/LanguageLoader.hpp"
#include "game/lang/TextManager.hpp"
#include "game/levels/room/RoomKit.hpp"
#include "game/levels/room/RoomLayout.hpp"
#include "game/obj/GameImage.hpp"
#include "game/obj/Kit.hpp"
#include "test_core_fixture.hpp"

namespace testroom {

namespace disp = eng::display;
using nlohmann::json;

// Sends "triggered" when a touch that began on it ends, as the kit's tappable objects do, and carries the
// kit's hint fields.
template <class Base>
struct Tappable : Base, game::kit::HintPlaced {
    using Base::Base;
    void armTap() {
        this->addTouchListener([this](disp::TouchEvent& e) {
            if (e.getTouch(this, disp::TouchPhase::Ended)) this->dispatchEventWith("triggered");
        });
    }
};

// The kit's own quad (the room's cheat is one), 20 x 20 unless the params say otherwise.
struct FakeQuad : game::GameQuad {
    explicit FakeQuad(const json& p) : GameQuad(sized(p)) {}
    static json sized(json p) {
        if (!p.contains("width")) p["width"] = 20.0;
        if (!p.contains("height")) p["height"] = 20.0;
        return p;
    }
};
struct FakeImage : Tappable<disp::Quad> {
    explicit FakeImage(const json& p) : Tappable(20, 20, 0xFFFFFF), textureName(p.value("textureName", "")) {
        armTap();
    }
    std::string textureName;
};

// Counts the stand-ins' destroy() calls of a test.
inline int& destroyedCount() {
    static int n = 0;
    return n;
}

// An armature stand-in: a container of one 10 x 10 quad with a tweenable "color" that reads 0 until written.
struct FakeAnimation : Tappable<disp::Sprite>, game::kit::Figure, game::kit::Destroyable {
    explicit FakeAnimation(const json&) {
        addChild(std::make_shared<disp::Quad>(10, 10));
        armTap();
    }
    std::uint32_t rgb = 0;
    bool destroyed = false;
    std::uint32_t color() const override { return rgb; }
    void setColor(std::uint32_t c) override { rgb = c; }
    void destroy() override {
        destroyed = true;
        ++destroyedCount();
    }
    const disp::PropertyTable& propertyTable() const override {
        static const disp::PropertyTable table(
            &disp::DisplayObject::displayObjectProperties(),
            {{"color", eng::core::PropertyKind::Color,
              [](const disp::DisplayObject& o) { return double(static_cast<const FakeAnimation&>(o).rgb); },
              [](disp::DisplayObject& o, double v) {
                  static_cast<FakeAnimation&>(o).rgb = static_cast<std::uint32_t>(v);
              }}});
        return table;
    }
};
struct FakeSimpleInteractive : disp::Sprite, game::kit::ArmatureColored, game::kit::SelfPlaying {
    explicit FakeSimpleInteractive(const json& p) { addChild(std::make_shared<FakeAnimation>(p)); }
    std::uint32_t rgb = 0;
    bool destroyed = false;
    std::uint32_t color() const override { return rgb; }
    void setColor(std::uint32_t c) override { rgb = c; }
    void destroy() override {
        destroyed = true;
        ++destroyedCount();
    }
};
struct FakeClipContainer : disp::Sprite {
    explicit FakeClipContainer(const json& p) : touchArea(p.value("touchArea", json())) {}
    json touchArea;
};

// The stand-ins take the names of the kit classes a test layout uses while it lives; the kit's own come
// back when it goes. `destroyed` counts the stand-ins' destroy() calls since it was made.
class FakeKit {
  public:
    FakeKit() {
        destroyedCount() = 0;
        auto add = [this]<class T>(const char* name) {
            use(name, [](const json& p) { return std::make_shared<T>(p); });
        };
        add.template operator()<FakeQuad>("obj.GameQuad");
        add.template operator()<FakeImage>("obj.GameImage");
        add.template operator()<FakeAnimation>("obj.GameDBAnimation");
        add.template operator()<FakeSimpleInteractive>("obj.GameSimpleInteractive");
        add.template operator()<FakeClipContainer>("obj.GameMovieClipContainer");
        use("obj.GameSprite", [](const json&) { return std::make_shared<disp::Sprite>(); });
        use("obj.Throwing", [](const json&) -> std::shared_ptr<disp::DisplayObject> {
            throw std::runtime_error("GameDBAnimation ::: Texture is null: nothing");
        });
    }
    ~FakeKit() {
        for (const auto& name : _names) game::RoomKit::registerClass(name, nullptr);
    }
    FakeKit(const FakeKit&) = delete;
    FakeKit& operator=(const FakeKit&) = delete;
    void use(const std::string& name, game::RoomKit::Factory factory) {
        game::RoomKit::registerClass(name, std::move(factory));
        _names.push_back(name);
    }
    int destroyed() const { return destroyedCount(); }

  private:
    std::vector<std::string> _names;
};

// A node with the four keys every node carries.
inline json node(const std::string& name, double tx = 0, double ty = 0) {
    return {{"name", name},
            {"alpha", 1},
            {"visible", true},
            {"transformationMatrix", {{"a", 1}, {"b", 0}, {"c", 0}, {"d", 1}, {"tx", tx}, {"ty", ty}}}};
}
inline json kitNode(const std::string& name, const std::string& cls, json params = json::object(),
                    double tx = 0, double ty = 0) {
    json n = node(name, tx, ty);
    params["className"] = "obj." + cls;
    n["params"] = std::move(params);
    return n;
}

class RoomTest : public testcore::CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        eng::tween::juggler().purge();
        kit = std::make_shared<FakeKit>();
        assets["en"] = {{"hello", "Hello"}, {"door_label", "Door"}};
        assets["fa"] = {{"hello", "salam"}, {"door_label", "dar"}};
        assets["trees"] = json::object();
        language = std::make_shared<game::LanguageLoader>([this](std::string_view n) -> const json* {
            auto it = assets.find(std::string(n));
            return it == assets.end() ? nullptr : &it->second;
        });
        language->init(game::LanguageLoader::languagesFor("cafebazaar"), "en");
        stage = std::make_shared<disp::Stage>();
    }
    void TearDown() override {
        eng::tween::juggler().purge();
        stage->dispose();
        kit.reset();
        CoreTest::TearDown();
    }

    // Writes assets/levelJsons/<room>.json in the install folder as the game ships it.
    void writeLayout(const std::string& roomName, const json& layout) {
        std::string error;
        ASSERT_TRUE(eng::core::writeUtf16File(game::RoomLayout::pathOf(roomName), layout.dump(2), &error))
            << error;
    }
    void writeRaw(const std::string& roomName, std::string_view bytes) {
        ASSERT_TRUE(eng::core::writeFileAtomic(game::RoomLayout::pathOf(roomName), bytes));
    }
    void tapAt(double x, double y) {
        stage->processTouches({{++touchId, x, y, disp::TouchPhase::Began}});
        stage->processTouches({{touchId, x, y, disp::TouchPhase::Ended}});
    }
    void advance(double seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i) {
            eng::core::runtime().advance(eng::core::Clock::FRAME_SECONDS);
            eng::tween::juggler().advanceTime(eng::core::Clock::FRAME_SECONDS);
            stage->advanceTime(eng::core::Clock::FRAME_SECONDS);
        }
    }

    std::shared_ptr<FakeKit> kit;
    std::map<std::string, json> assets;
    std::shared_ptr<game::LanguageLoader> language;
    std::shared_ptr<disp::Stage> stage;
    int touchId = 0;
};

}  // namespace testroom
