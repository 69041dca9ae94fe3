#pragma once

#include "gui/layouts/YLineLayout.h"

/// Fills the whole remaining rectangle with a row (horizontal) or a column (vertical) of controls;
/// nothing is left for later layouts.
class YStackLayout : public YLineLayout
{
public:
    static constexpr int32_t kHorizontal = 0;
    static constexpr int32_t kVertical = 1;

    /// A stack layout appended to owner's layout list (the owner deletes it).
    YStackLayout(YControl& owner, int32_t direction);
    /// A stack in no control's layout list, embedded in another layout.
    explicit YStackLayout(int32_t direction) noexcept : YLineLayout(direction) {}

    /// When every control is hidden or collapsed, lay them out in the other direction.
    void SetFlipWhenCollapsed(bool flip) noexcept { m_flipWhenCollapsed = flip; }

    YRect Arrange(YControl& owner, const YRect& rect) override;
    void Measure(YControl& owner, Sizes& sizes, Measurer measurer) override;
    int32_t GetResizeMode() override;

private:
    bool IsColumn() const noexcept;

    bool m_flipWhenCollapsed = false;
};
