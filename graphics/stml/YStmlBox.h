#pragma once

#include "graphics/stml/YStmlElement.h"

/// The base of the fixed-size boxes (images, rules, rectangles, indicators): a requested size, a
/// placement in the rectangle it is given, and its own content. Boxes paint no background and
/// never wrap.
class YStmlBox : public YStmlElement
{
public:
    /// The natural height, raised to a requested pixel or metric height; the offered size does
    /// not enter.
    int32_t Layout(YStmlPaintContext& ctx, YSize available) override;
    /// The natural size.
    int32_t MeasureHeight(YStmlPaintContext& ctx, int32_t width, int32_t& neededWidth) override;
    int32_t GetMinWidth(YStmlPaintContext& ctx) override;
    int32_t GetMinHeight(YStmlPaintContext& ctx) override;
    /// Sizes the box from the requested size and the rectangle, places it by `align` and
    /// `valign`, and paints its content there.
    void Paint(YStmlPaintContext& ctx, const YRect& rect, bool selected) override;

    /// The box's own size.
    virtual YSize GetNaturalSize(YStmlPaintContext& ctx);
    /// Paints the content into its final rectangle.
    virtual void PaintContent(YStmlPaintContext& ctx, const YRect& rect, bool selected);

    /// Applies "width", "height", "align", "valign".
    void ParseBoxAttributes(const YStmlAttributes& attributes);

    /// Requested size; 0 pixels means the natural size.
    YStmlSize width;
    YStmlSize height;
    /// 0 left, 1 centre, 2 right; 0 top, 1 centre, 2 bottom.
    int32_t align = 0;
    int32_t valign = 1;
};
