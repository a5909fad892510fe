// The kit of game/obj as the layouts name it.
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
// Wraps the construction of one kit class as a factory. T has to be constructible from the params
// JSON alone; GameDBAnimation qualifies because its second argument, the asset manager, has a
// default.
template <class T>
RoomKit::Factory make() {
    // The lambda captures nothing, so a factory holds no state and can be called for as many nodes
    // as a layout has. An exception from T's constructor passes through to the caller.
    return [](const nlohmann::json& params) { return std::make_shared<T>(params); };
}
}  // namespace

const RoomKit::ClassTable& RoomKit::kitClasses() {
    // Filled on the first call and shared by later ones, so it does not depend on the order in
    // which other files initialise their statics. A key must equal the layout's class name
    // exactly, prefix included.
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

}  // namespace game
