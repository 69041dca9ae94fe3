#pragma once

#include "gui/layouts/YLayout.h"

/// The common part of the layouts that stack their controls along a line (a column or a row):
/// the sums along the line and the placing of a line into a rectangle. Layout-ignored and hidden
/// controls take no part.
class YLineLayout : public YLayout
{
public:
    /// Reads the child's "space": an extent added after it along the line.
    void ReadControlAttributes(YControl& control, YXMLNode& element) override;

    bool IsReverse() const noexcept { return m_reverse; }
    /// Places the controls from the last to the first, starting at the far edge.
    void SetReverse(bool reverse) noexcept { m_reverse = reverse; }
    int32_t GetDirection() const noexcept { return m_direction; }

protected:
    struct Sums
    {
        int32_t ratio = 0;
        int32_t fixed = 0;
        int32_t plasticRatio = 0;
        int32_t plasticFixed = 0;
        int32_t count = 0;
    };

    explicit YLineLayout(int32_t direction) noexcept : m_direction(direction) {}

    /// A visible control that the layout measures and places.
    static bool Counts(const YControl& child) noexcept;
    /// The largest measured width (or height) of the counting controls; -1 without one.
    int32_t LargestExtent(bool width, Measurer measurer) const;
    /// The sums of a column (or row) of cross extent d; plastic controls take their extent along
    /// the line from d.
    Sums Sum(bool column, int32_t d, Measurer measurer, int32_t gap);
    /// The largest ratio sum x measured extent / ratio of the stretched controls along the line.
    int32_t LargestRatioExtent(bool column, int32_t ratioSum, Measurer measurer) const;
    /// Places the counting controls into rect as a column (or row) of fixed amount F and ratio
    /// sum R.
    void PlaceLine(const YRect& rect, bool column, int32_t fixed, int32_t ratioSum, int32_t gap);

    int32_t m_direction;
    bool m_reverse = false;
};
