#pragma once

#include "graphics/stml/YStmlBox.h"

/// An image inline in text ("img"): a numbered image of the document, a style icon (an alpha mask
/// painted in the text colour) or a style bitmap.
class YStmlImage : public YStmlBox
{
public:
    static constexpr int32_t kNumbered = 0;
    static constexpr int32_t kIcon = 1;
    static constexpr int32_t kBitmap = 2;

    YStmlElement* Clone() const override { return new YStmlImage(*this); }
    /// The raster's size; a raster shown at GUI scale is scaled and divided by its density.
    YSize GetNaturalSize(YStmlPaintContext& ctx) override;
    /// Bitmaps stretched at the shape colour's alpha; masks fitted and painted in the text
    /// colour (its highlight contrast when selected). An absent image paints nothing.
    void PaintContent(YStmlPaintContext& ctx, const YRect& rect, bool selected) override;

    /// The box attributes, then "number", "id", "icon", "bitmap" (the last one wins).
    void ParseAttributes(const YStmlAttributes& attributes);

    int32_t source = kNumbered;
    uint32_t id = 0;
};
