// A score whose notes a test writes, for the piano tests.
#pragma once

#include <functional>

#include "game/levels/music/Music.hpp"

namespace pianotest {

class Score : public game::Music {
  public:
    using Body = std::function<void(Score&)>;
    Score(double beat, Body body) : _body(std::move(body)) { setupMusic(beat); }
    using Music::clearNotes;
    using Music::queueBassNote;
    using Music::queueTrebleNote;
    using Music::syncTrebleAndBass;

  protected:
    void addMusic() override { _body(*this); }

  private:
    Body _body;
};

}  // namespace pianotest
