#pragma once

#include "game/levels/idioms/EndingIdioms.hpp"

namespace game {

// Chapter 10 finished second: a tap and the credits roll.
class Level10Room4 : public idioms::CreditsRoom {
  public:
    using CreditsRoom::CreditsRoom;
};

}  // namespace game
