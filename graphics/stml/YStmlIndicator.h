#pragma once

#include "graphics/stml/YStmlBox.h"

/// A horizontal level bar ("indicator") between `min` and `max`, drawn from `middle` to `value`
/// with a border and a middle mark; the selection does not change it. An indicator whose range
/// is empty or not a number draws nothing.
class YStmlIndicator : public YStmlBox
{
public:
    YStmlElement* Clone() const override { return new YStmlIndicator(*this); }
    /// (1, 1).
    YSize GetNaturalSize(YStmlPaintContext& ctx) override;
    void PaintContent(YStmlPaintContext& ctx, const YRect& rect, bool selected) override;

    /// The box attributes, then "color", "bordercolor" (hexadecimal) and "value", "min", "max",
    /// "middle" (decimal numbers, a comma accepted as the decimal point).
    void ParseAttributes(const YStmlAttributes& attributes);

    YColor color{0xFFFF0000u};
    YColor borderColor{0xFF000000u};
    double value = 0;
    double min = 0;
    double max = 1;
    double middle = 0;
};
