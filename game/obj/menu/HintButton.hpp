#pragma once

#include <memory>

#include "engine/display/display.hpp"

namespace game {

// The hint control: the texture faint underneath and, above it, the share of the texture that shows how
// far the cool-down has come (a clockwise sweep from 12 o'clock). Sends "triggered" when a touch that
// began on it ends; disabled it takes no touches.
class HintButton : public eng::display::Sprite {
  public:
    static constexpr double BACK_ALPHA = 0.3;
    static constexpr double COOLING_ALPHA = 0.5;

    explicit HintButton(std::shared_ptr<eng::render::Texture> texture);
    ~HintButton() override;

    // 0 shows nothing of the front texture, 1 all of it.
    void update(double ratio);
    double ratio() const { return _section->ratio(); }
    bool enabled() const { return _enabled; }
    void setEnabled(bool enabled);
    eng::display::SectionImage& section() const { return *_section; }

    void destroy();

  private:
    void onTouch(eng::display::TouchEvent& e);
    std::shared_ptr<eng::display::Image> _back;
    std::shared_ptr<eng::display::SectionImage> _section;
    eng::core::ListenerId _touchListener = 0;
    bool _enabled = true;
};

}  // namespace game
