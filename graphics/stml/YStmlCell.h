#pragma once

#include "graphics/stml/YStmlContainer.h"

/// A table cell ("td"): a container that stacks its content inside padding and a border, placed
/// vertically by `valign`; its row gives it its width.
class YStmlCell : public YStmlContainer
{
public:
    YStmlCell() = default;
    YStmlCell(const YStmlCell& other) = default;

    YStmlElement* Clone() const override { return new YStmlCell(*this); }
    int32_t Layout(YStmlPaintContext& ctx, YSize available) override;
    int32_t MeasureHeight(YStmlPaintContext& ctx, int32_t width, int32_t& neededWidth) override;
    int32_t GetMinWidth(YStmlPaintContext& ctx) override;
    int32_t GetMinHeight(YStmlPaintContext& ctx) override;
    void Paint(YStmlPaintContext& ctx, const YRect& rect, bool selected) override;

    /// "width", "valign", "padding", "border", "autosize", "borderalpha", then the background
    /// attributes.
    void ParseAttributes(const YStmlAttributes& attributes);

    /// ScaleX(padding) + ScaleX(border): the inset of the content on every side.
    int32_t Inset(YStmlPaintContext& ctx) const;

    /// The width the row gives the cell.
    int32_t computedWidth = 0;
    /// Requested width; 0 percent is an equal share of what the other percentages leave.
    YStmlSize width{YStmlSize::kPercent, 0, 0};
    int16_t padding = 2;
    uint8_t borderAlpha = 255;
    int16_t border = 0;
    int32_t valign = 0;
    bool autosize = false;
};
