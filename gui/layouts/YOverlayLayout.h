#pragma once

#include "gui/layouts/YLayout.h"

/// Puts its controls on top of each other: the first visible one covers the whole rectangle and
/// nothing is left for later layouts.
class YOverlayLayout : public YLayout
{
public:
    /// An overlay appended to owner's layout list (the owner deletes it); with includeHidden,
    /// hidden controls count when measuring, so switching the visible one keeps the minimal size.
    YOverlayLayout(YControl& owner, bool includeHidden);

    YRect Arrange(YControl& owner, const YRect& rect) override;
    void Measure(YControl& owner, Sizes& sizes, Measurer measurer) override;
    int32_t GetResizeMode() override;

private:
    bool m_includeHidden;
};
