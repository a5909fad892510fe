#pragma once

#include "game/levels/music/Music.hpp"

namespace game {

// The four pieces the piano rooms play. Each is built whole by its constructor.
class Music1 final : public Music {
  public:
    Music1();

  protected:
    void addMusic() override;
};

class Music2 final : public Music {
  public:
    Music2();

  protected:
    void addMusic() override;
};

class Music3 final : public Music {
  public:
    Music3();

  protected:
    void addMusic() override;
};

class Music4 final : public Music {
  public:
    Music4();

  protected:
    void addMusic() override;
};

}  // namespace game
