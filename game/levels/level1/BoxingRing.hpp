// What the boxing rooms of chapter 1 share: the swaying crowd, sounds on the beat of a punch, and the
// wait for the tap that leaves the ring.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "game/levels/room/Room.hpp"

namespace game::boxing {

// "crowd1" and "crowd2" sway for ever; without sideways the rows only bob.
void swayCrowd(Room& room, bool sideways = true);

// Each {seconds, sound id} sounds that long from now; the volume applies to all of them.
void soundsAt(std::initializer_list<std::pair<double, const char*>> cues, double volume = 1);

// The fighters stop taking touches, so a tap on them reaches "bg", whose tap asks for the next room.
void leaveOnTap(Room& room, std::initializer_list<const char*> fighters);

}  // namespace game::boxing
