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
#include "game/obj/Kit.hpp"

namespace game {

namespace {

template <class T>
RoomKit::Factory make() {
    return [](const nlohmann::json& params) { return std::make_shared<T>(params); };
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
        const auto* c = dynamic_cast<const kit::ArmatureColored*>(&o);
        return c ? c->color() : 0;
    }
    void setArmatureColor(DisplayObject& o, std::uint32_t rgb) const override {
        if (auto* c = dynamic_cast<kit::ArmatureColored*>(&o)) c->setColor(rgb);
    }
    bool dontHint(const DisplayObject& o) const override {
        const auto* h = dynamic_cast<const kit::Hintable*>(&o);
        return h && h->dontHint;
    }
    void setDontHint(DisplayObject& o, bool d) const override {
        if (auto* h = dynamic_cast<kit::Hintable*>(&o)) h->dontHint = d;
    }
    std::optional<eng::core::Point> hintPosRatio(const DisplayObject& o) const override {
        if (const auto* h = dynamic_cast<const kit::HintPlaced*>(&o))
            return eng::core::Point{h->hintPosRatioX, h->hintPosRatioY};
        return std::nullopt;
    }
    // A balloon's marker goes on the balloon itself, not on its shaft or number circle.
    eng::core::Rect hintBounds(const DisplayObject& o, const DisplayObject* space) const override {
        if (const auto* b = dynamic_cast<const SpeechBalloon*>(&o)) return b->getBalloonBounds(space);
        return o.getBounds(space);
    }
    void destroyObject(DisplayObject& o) const override {
        if (auto* d = dynamic_cast<kit::Destroyable*>(&o)) d->destroy();
    }
};

}  // namespace

std::shared_ptr<RoomKit> makeGameKit() {
    return std::make_shared<GameKit>();
}

}  // namespace game
