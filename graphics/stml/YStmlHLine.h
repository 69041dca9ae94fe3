#pragma once

#include "graphics/stml/YStmlBox.h"

/// A horizontal rule ("hline"): a bar of `size` rows in a style colour, centred vertically, with
/// `hspace` pixels left free at both ends.
class YStmlHLine : public YStmlBox
{
public:
    YStmlHLine();

    YStmlElement* Clone() const override { return new YStmlHLine(*this); }
    /// (2 x hspace + 1, 2 x vspace + size).
    YSize GetNaturalSize(YStmlPaintContext& ctx) override;
    /// Nothing when the colour's alpha scaled by `alpha` is 0; complemented when selected.
    void PaintContent(YStmlPaintContext& ctx, const YRect& rect, bool selected) override;

    /// The box attributes, then "size", "hspace", "vspace", "alpha" and "color" (a style colour
    /// name: "text", "shape", "red", "green", "blue"; 1 when unknown). Lengths are held to
    /// [0, `kMaxLength`].
    void ParseAttributes(const YStmlAttributes& attributes);

    int32_t size = 1;
    int32_t colorIndex = 1;
    uint8_t alpha = 200;
    int32_t hspace = 6;
    int32_t vspace = 6;
};
