#pragma once

#include "game/obj/menu/MenuItem.hpp"

namespace game {

// The credits screen's door: its figure comes from "db_credits" and a mirrored, tinted animated shadow
// that plays what the figure plays stands in for the still one.
class CreditsItem : public MenuItem {
  public:
    static std::shared_ptr<CreditsItem> create(const std::string& animationName,
                                               const std::string& shadowAnimationName,
                                               std::uint32_t shadowTint);

    void setX(double x) override;
    // onComplete follows the figure only, and replaces its earlier completion callbacks.
    void playAnimationState(const std::string& name, int repeatCount = 1,
                            std::function<void()> onComplete = nullptr);
    void destroy() override;

    GameDBAnimation* animatedShadow() const { return _animatedShadow.get(); }

  protected:
    CreditsItem(std::string animationName, std::string shadowAnimationName, std::uint32_t shadowTint);
    void setAtlasName() override { _atlasName = "db_credits"; }
    void build() override;

  private:
    std::string _shadowAnimationName;
    std::uint32_t _shadowTint;
    std::shared_ptr<ColorFilter> _shadowFilter;
    std::shared_ptr<GameDBAnimation> _animatedShadow;
};

}  // namespace game
