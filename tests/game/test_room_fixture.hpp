// Shared set-up of the room tests: stand-ins for the kit classes a layout names, layout files written as
// the game ships them (UTF-16), a language loader with English and Farsi, and a stage to tap on.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/core.hpp"
#include "engine/display/display.hpp"
#include "engine/tween/tween.hpp"
#include "game/lang/LanguageLoader.hpp"
#include "game/lang/TextManager.hpp"
#include "game/levels/room/RoomKit.hpp"
#include "game/levels/room/RoomLayout.hpp"
#include "test_core_fixture.hpp"

namespace testroom {

namespace disp = eng::display;
using nlohmann::json;

// Sends "triggered" when a touch that began on it ends, as the kit's tappable objects do.
template <class Base>
struct Tappable : Base {
    using Base::Base;
    bool dontHint = false;
    std::optional<eng::core::Point> hintRatio;
    void armTap() {
        this->addTouchListener([this](disp::TouchEvent& e) {
            if (e.getTouch(this, disp::TouchPhase::Ended)) this->dispatchEventWith("triggered");
        });
    }
};

struct FakeQuad : Tappable<disp::Quad> {
    explicit FakeQuad(const json& p)
        : Tappable(p.value("width", 20.0), p.value("height", 20.0), p.value("color", 0u)) {
        armTap();
    }
};
struct FakeImage : Tappable<disp::Quad> {
    explicit FakeImage(const json& p) : Tappable(20, 20, 0xFFFFFF), textureName(p.value("textureName", "")) {
        armTap();
    }
    std::string textureName;
};

// An armature stand-in: a container of one 10 x 10 quad with a tweenable "color" that reads 0 until written.
struct FakeAnimation : Tappable<disp::Sprite> {
    explicit FakeAnimation(const json&) {
        addChild(std::make_shared<disp::Quad>(10, 10));
        armTap();
    }
    std::uint32_t color = 0;
    bool destroyed = false;
    const disp::PropertyTable& propertyTable() const override {
        static const disp::PropertyTable table(
            &disp::DisplayObject::displayObjectProperties(),
            {{"color", eng::core::PropertyKind::Color,
              [](const disp::DisplayObject& o) { return double(static_cast<const FakeAnimation&>(o).color); },
              [](disp::DisplayObject& o, double v) {
                  static_cast<FakeAnimation&>(o).color = static_cast<std::uint32_t>(v);
              }}});
        return table;
    }
};
struct FakeSimpleInteractive : disp::Sprite {
    explicit FakeSimpleInteractive(const json& p) { addChild(std::make_shared<FakeAnimation>(p)); }
    std::uint32_t color = 0;
    bool destroyed = false;
};
struct FakeClipContainer : disp::Sprite {
    explicit FakeClipContainer(const json& p) : touchArea(p.value("touchArea", json())) {}
    json touchArea;
};

// The stand-in binding; counts destroy() calls.
class FakeKit : public game::RoomKit {
  public:
    FakeKit() {
        auto add = [this]<class T>(const char* name) {
            _classes[name] = [](const json& p) { return std::make_shared<T>(p); };
        };
        add.template operator()<FakeQuad>("obj.GameQuad");
        add.template operator()<FakeImage>("obj.GameImage");
        add.template operator()<FakeAnimation>("obj.GameDBAnimation");
        add.template operator()<FakeSimpleInteractive>("obj.GameSimpleInteractive");
        add.template operator()<FakeClipContainer>("obj.GameMovieClipContainer");
        _classes["obj.GameSprite"] = [](const json&) { return std::make_shared<disp::Sprite>(); };
        _classes["obj.Throwing"] = [](const json&) -> std::shared_ptr<disp::DisplayObject> {
            throw std::runtime_error("GameDBAnimation ::: Texture is null: nothing");
        };
    }
    const ClassTable& classes() const override { return _classes; }
    bool isGameQuad(const DisplayObject& o) const override { return dynamic_cast<const FakeQuad*>(&o); }
    bool isSimpleInteractive(const DisplayObject& o) const override {
        return dynamic_cast<const FakeSimpleInteractive*>(&o);
    }
    bool isDBAnimation(const DisplayObject& o) const override {
        return dynamic_cast<const FakeAnimation*>(&o);
    }
    std::uint32_t armatureColor(const DisplayObject& o) const override {
        if (auto* a = dynamic_cast<const FakeAnimation*>(&o)) return a->color;
        if (auto* s = dynamic_cast<const FakeSimpleInteractive*>(&o)) return s->color;
        return 0;
    }
    void setArmatureColor(DisplayObject& o, std::uint32_t c) const override {
        if (auto* a = dynamic_cast<FakeAnimation*>(&o)) a->color = c;
        if (auto* s = dynamic_cast<FakeSimpleInteractive*>(&o)) s->color = c;
    }
    template <class F>
    static bool onTappable(const DisplayObject& o, F&& f) {
        if (auto* q = dynamic_cast<const Tappable<disp::Quad>*>(&o)) return f(*q), true;
        if (auto* a = dynamic_cast<const Tappable<disp::Sprite>*>(&o)) return f(*a), true;
        return false;
    }
    bool dontHint(const DisplayObject& o) const override {
        bool d = false;
        onTappable(o, [&](const auto& t) { d = t.dontHint; });
        return d;
    }
    void setDontHint(DisplayObject& o, bool d) const override {
        onTappable(o, [&](const auto& t) { const_cast<std::remove_cvref_t<decltype(t)>&>(t).dontHint = d; });
    }
    std::optional<eng::core::Point> hintPosRatio(const DisplayObject& o) const override {
        std::optional<eng::core::Point> r;
        onTappable(o, [&](const auto& t) { r = t.hintRatio.value_or(eng::core::Point{0.5, 0.5}); });
        return r;
    }
    void destroyObject(DisplayObject& o) const override {
        ++destroyed;
        if (auto* s = dynamic_cast<FakeSimpleInteractive*>(&o)) s->destroyed = true;
        if (auto* a = dynamic_cast<FakeAnimation*>(&o)) a->destroyed = true;
    }
    mutable int destroyed = 0;

  private:
    ClassTable _classes;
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
        game::RoomKit::install(kit);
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
        language->changeLanguage("en");
        game::TextManager::reset();
        game::RoomKit::install(nullptr);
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
