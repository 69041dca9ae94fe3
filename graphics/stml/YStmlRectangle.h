#pragma once

#include "graphics/stml/YStmlBox.h"

/// A filled rectangle with an optional one-pixel border ("rectangle"), in colours adapted by the
/// style; the selection does not change it.
class YStmlRectangle : public YStmlBox
{
public:
    YStmlElement* Clone() const override { return new YStmlRectangle(*this); }
    /// (1, 1).
    YSize GetNaturalSize(YStmlPaintContext& ctx) override;
    /// The border (when its alpha is not 0), then the fill inside it (when its alpha is not 0).
    void PaintContent(YStmlPaintContext& ctx, const YRect& rect, bool selected) override;

    /// The box attributes, then "color" and "bordercolor" (hexadecimal 0xAARRGGBB).
    void ParseAttributes(const YStmlAttributes& attributes);

    YColor color{0xFFFF0000u};
    YColor borderColor{0x00FFFFFFu};
};
