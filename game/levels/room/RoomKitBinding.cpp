// The game's own binding of the room runtime to the kit classes of game/obj.
#include "game/levels/dialogue/SpeechBalloon.hpp"
#include "game/levels/room/RoomKit.hpp"
#include "game/obj/GameCar.hpp"
#include "game/obj/GameDBAnimation.hpp"
#include "game/obj/GameImage.hpp"
#include "game/obj/GameJoystick.hpp"
#include "game/obj/GameMap.hpp"
#include "game/obj/GameMovieClip.hpp"
#include "game/obj/GameScrollingBG.hpp"
#include "game/obj/GameSimpleInteractive.hpp"
#include "game/obj/GameWindow.hpp"

namespace game {

namespace {

template <class T>
RoomKit::Factory make() {
    return [](const nlohmann::json& params) { return std::make_shared<T>(params); };
}

// Runs f on the object as the first of Ts it is.
template <class... Ts, class O, class F>
bool as(O& object, F&& f) {
    return (([&] {
        using T = std::conditional_t<std::is_const_v<O>, const Ts, Ts>;
        if (auto* t = dynamic_cast<T*>(&object)) return f(*t), true;
        return false;
    }() || ...));
}

class GameKit final : public RoomKit {
  public:
    const ClassTable& classes() const override {
        static const ClassTable table = {
            {"obj.GameImage", make<GameImage>()},
            {"obj.GameDBAnimation", make<GameDBAnimation>()},
            {"obj.GameSimpleInteractive", make<GameSimpleInteractive>()},
            {"obj.GameMovieClip", make<GameMovieClip>()},
            {"obj.GameReversibleMovieClip", make<GameReversibleMovieClip>()},
            {"obj.GameMovieClipContainer", make<GameMovieClipContainer>()},
            {"obj.GameQuad", make<GameQuad>()},
            {"obj.GameButton", make<GameButton>()},
            {"obj.GameLight", make<GameLight>()},
            {"obj.GameSprite", make<GameSprite>()},
            {"obj.GameScrollingBG", make<GameScrollingBG>()},
            {"obj.GameCoveredFrame", make<GameCoveredFrame>()},
            {"obj.GameBrickWindow", make<GameBrickWindow>()},
            {"obj.GameBreakableWindow", make<GameBreakableWindow>()},
            {"obj.GameJoystick", make<GameJoystick>()},
            {"obj.GameMap", make<GameMap>()},
            {"obj.GameMapDot", make<GameMapDot>()},
            {"obj.GameCarTemplate", make<GameCarTemplate>()},
        };
        return table;
    }
    bool isGameQuad(const DisplayObject& o) const override { return dynamic_cast<const GameQuad*>(&o); }
    bool isSimpleInteractive(const DisplayObject& o) const override {
        return dynamic_cast<const GameSimpleInteractive*>(&o);
    }
    bool isDBAnimation(const DisplayObject& o) const override {
        return dynamic_cast<const GameDBAnimation*>(&o);
    }
    std::uint32_t armatureColor(const DisplayObject& o) const override {
        std::uint32_t c = 0;
        as<GameDBAnimation, GameSimpleInteractive>(o, [&](const auto& t) { c = t.color(); });
        return c;
    }
    void setArmatureColor(DisplayObject& o, std::uint32_t c) const override {
        as<GameDBAnimation, GameSimpleInteractive>(o, [&](auto& t) { t.setColor(c); });
    }
    bool dontHint(const DisplayObject& o) const override {
        bool d = false;
        as<GameImage, GameDBAnimation, GameQuad, GameReversibleMovieClip, GameCoveredFrame>(
            o, [&](const auto& t) { d = t.dontHint; });
        return d;
    }
    void setDontHint(DisplayObject& o, bool d) const override {
        as<GameImage, GameDBAnimation, GameQuad, GameReversibleMovieClip, GameCoveredFrame>(
            o, [&](auto& t) { t.dontHint = d; });
    }
    std::optional<eng::core::Point> hintPosRatio(const DisplayObject& o) const override {
        std::optional<eng::core::Point> r;
        as<GameImage, GameDBAnimation, GameQuad>(o, [&](const auto& t) {
            r = eng::core::Point{t.hintPosRatioX, t.hintPosRatioY};
        });
        return r;
    }
    // A balloon's marker goes on the balloon itself, not on its shaft or number circle.
    eng::core::Rect hintBounds(const DisplayObject& o, const DisplayObject* space) const override {
        if (const auto* b = dynamic_cast<const SpeechBalloon*>(&o)) return b->getBalloonBounds(space);
        return o.getBounds(space);
    }
    void destroyObject(DisplayObject& o) const override {
        as<GameSimpleInteractive, GameDBAnimation, GameImage, GameQuad, GameReversibleMovieClip,
           GameMovieClip, GameMovieClipContainer, GameCoveredFrame, GameBrickWindow, GameBreakableWindow,
           GameJoystick, GameMap>(o, [](auto& t) { t.destroy(); });
    }
};

}  // namespace

std::shared_ptr<RoomKit> makeGameKit() {
    return std::make_shared<GameKit>();
}

}  // namespace game
