#pragma once

#include "graphics/stml/YStmlContainer.h"

class YStmlCell;

/// A table row ("tr", and the list item "li"): lays its cells out from left to right, giving
/// fixed and automatic cells their widths and sharing the rest among percentage cells. Its
/// children are all `YStmlCell`.
class YStmlRow : public YStmlContainer
{
public:
    YStmlRow() = default;
    YStmlRow(const YStmlRow& other) = default;

    YStmlElement* Clone() const override { return new YStmlRow(*this); }
    int32_t Layout(YStmlPaintContext& ctx, YSize available) override;
    int32_t MeasureHeight(YStmlPaintContext& ctx, int32_t width, int32_t& neededWidth) override;
    int32_t GetMinWidth(YStmlPaintContext& ctx) override;
    int32_t GetMinHeight(YStmlPaintContext& ctx) override;
    void Paint(YStmlPaintContext& ctx, const YRect& rect, bool selected) override;

    /// "height", "padding", "cellspaces", "border", "borderalpha".
    void ParseAttributes(const YStmlAttributes& attributes);

    /// Sets the widths of the automatic and fixed cells, gives open cells their share of the
    /// remaining percentage, and returns the sum of the fixed and automatic widths.
    int32_t ComputeColumnWidths(YStmlPaintContext& ctx);

    /// The cell at index.
    YStmlCell& Cell(int32_t index) const;

    YStmlSize height;
    int16_t padding = 0;
    uint8_t borderAlpha = 255;
    int16_t border = 0;
    /// Gap between neighbouring cells in pixels, not scaled to the GUI zoom.
    int16_t cellSpaces = 0;

private:
    int32_t Inset(YStmlPaintContext& ctx) const;
    bool HasFixedHeight() const;
    int32_t FixedHeight(YStmlPaintContext& ctx) const;
    /// Gives the percentage cells that are not automatic base x p / 100.
    void SharePercentages(int64_t base);
};
