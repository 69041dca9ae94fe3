#pragma once

#include "gui/layouts/YLineLayout.h"

/// Docks a column (left, right) or a row (top, bottom) of controls to one side of the remaining
/// rectangle and hands the rest on.
class YSideLayout : public YLineLayout
{
public:
    static constexpr int32_t kLeft = 0;
    static constexpr int32_t kRight = 1;
    static constexpr int32_t kTop = 2;
    static constexpr int32_t kBottom = 3;

    /// A side layout appended to owner's layout list (the owner deletes it).
    YSideLayout(YControl& owner, int32_t direction);

    YRect Arrange(YControl& owner, const YRect& rect) override;
    void Measure(YControl& owner, Sizes& sizes, Measurer measurer) override;
    /// A single plastic control first takes its extent across the side from the owner's
    /// minimal client size.
    void MeasureMinimalWidth(YControl& owner, Sizes& sizes) override;
    int32_t GetResizeMode() override;

private:
    bool IsColumn() const;
    /// The single visible plastic control, or null.
    YControl* SinglePlastic() const noexcept;
    /// Gives a single plastic control its minimal extent across the side for an extent along it.
    void FitSinglePlastic(YControl& child, int32_t along);
};
