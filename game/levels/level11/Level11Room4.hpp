#pragma once

#include "game/levels/idioms/EndingIdioms.hpp"

namespace game {

// Chapter 11 finished second: a tap and the credits roll.
class Level11Room4 : public idioms::CreditsRoom {
  public:
    using CreditsRoom::CreditsRoom;
};

}  // namespace game
