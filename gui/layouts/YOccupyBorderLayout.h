#pragma once

#include "gui/layouts/YLayout.h"

/// Keeps fixed margins (design units) free at the four sides of the remaining rectangle; places
/// nothing.
class YOccupyBorderLayout : public YLayout
{
public:
    /// A layout appended to owner's layout list (the owner deletes it) with the left, top, right
    /// and bottom margins.
    YOccupyBorderLayout(YControl& owner, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

    /// The base attributes, then the margins "x1", "y1", "x2", "y2".
    void ReadAttributes(YXMLNode& element) override;
    /// Nothing: controls inside keep their own positions.
    void AddControl(YControl&) override {}
    YRect Arrange(YControl& owner, const YRect& rect) override;
    void Measure(YControl& owner, Sizes& sizes, Measurer measurer) override;

    int32_t GetX1() const noexcept { return m_x1; }
    int32_t GetY1() const noexcept { return m_y1; }
    int32_t GetX2() const noexcept { return m_x2; }
    int32_t GetY2() const noexcept { return m_y2; }

private:
    int32_t m_x1, m_y1, m_x2, m_y2;
};
