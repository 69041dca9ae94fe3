/*
 * Draws an optional border and a fill through the drawer, with both colours passed through the
 * style first.
 */
#include "graphics/stml/YStmlRectangle.h"

#include "graphics/drawer/YDrawer.h"

namespace
{
const YHashedName kColor = YHashedName::FromLiteral("color");
const YHashedName kBorderColor = YHashedName::FromLiteral("bordercolor");
} // namespace

void YStmlRectangle::ParseAttributes(const YStmlAttributes& attributes)
{
    ParseBoxAttributes(attributes);
    for (const YStmlAttribute& a : attributes)
    {
        if (Is(a, kColor))
            color = ParseHexColor(a.value);
        else if (Is(a, kBorderColor))
            borderColor = ParseHexColor(a.value);
    }
}

YSize YStmlRectangle::GetNaturalSize(YStmlPaintContext&)
{
    return YSize{1, 1};
}

void YStmlRectangle::PaintContent(YStmlPaintContext& ctx, const YRect& rect, bool)
{
    if (rect.IsEmpty())
        return;
    YRect r = rect;
    YColor c;
    if (borderColor.Alpha() != 0)
    {
        ctx.drawer->Rectangle(r, *ctx.drawer->AdjustStyleColor(c, borderColor), 1);
        // The fill starts one pixel further in, so a translucent fill does not blend over the
        // border.
        r = YRect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
    // Edges are inclusive, so a bordered rectangle two pixels wide, 0 to 1, shrinks to 1 to 0 and
    // gets no fill.
    if (color.Alpha() != 0 && !r.IsEmpty())
        ctx.drawer->FillRectangle(r, *ctx.drawer->AdjustStyleColor(c, color), 1);
}
