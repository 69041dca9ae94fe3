#pragma once

#include "gui/layouts/YStackLayout.h"

/// Frames the remaining rectangle with a control in each corner and a stack along each edge; a
/// child enters only through its "target".
class YCornerLayout : public YLayout
{
public:
    /// A corner layout appended to owner's layout list (the owner deletes it).
    explicit YCornerLayout(YControl& owner);

    /// Reads the child's "target": "corner0" to "corner3" (top-left, top-right, bottom-left,
    /// bottom-right) or the edge "left", "top", "right", "bottom"; throws "Invalid target for
    /// corner layout." when it is missing or unknown.
    void ReadControlAttributes(YControl& control, YXMLNode& element) override;
    /// A control that leaves is no longer a corner.
    void RemoveControl(YControl& control) noexcept override;
    /// Nothing: controls enter through their target.
    void AddControl(YControl&) override {}
    YRect Arrange(YControl& owner, const YRect& rect) override;
    /// Measures the edge stacks with the minimal measurer whatever measurer is passed.
    void Measure(YControl& owner, Sizes& sizes, Measurer measurer) override;
    int32_t GetResizeMode() override;

    /// Puts control into a corner (0 to 3), replacing the corner's previous control.
    void SetCorner(int32_t corner, YControl& control);
    /// The edge stacks: 0 left, 1 top, 2 right, 3 bottom; controls go in with `InsertControl`.
    YStackLayout& GetEdge(int32_t edge) noexcept { return *m_edges[edge]; }

private:
    struct Extents
    {
        int32_t left = 0, right = 0, top = 0, bottom = 0, innerWidth = 0, innerHeight = 0;
    };
    Extents MeasureExtents(YControl& owner);
    bool Shown(int32_t corner) const noexcept;
    int32_t CornerGap(bool arranging) const;

    YStackLayout m_left{YStackLayout::kVertical};
    YStackLayout m_top{YStackLayout::kHorizontal};
    YStackLayout m_right{YStackLayout::kVertical};
    YStackLayout m_bottom{YStackLayout::kHorizontal};
    YStackLayout* m_edges[4] = {&m_left, &m_top, &m_right, &m_bottom};
    YControl* m_corners[4] = {nullptr, nullptr, nullptr, nullptr};
};
