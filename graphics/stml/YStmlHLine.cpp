/*
 * Draws a horizontal rule by asking for a height that includes its spacing and then centring a bar
 * in whatever rectangle it is given.
 */
#include "graphics/stml/YStmlHLine.h"

#include "graphics/drawer/YDrawer.h"
#include "graphics/names/YStdNames.h"

#include <algorithm>

namespace
{
const YHashedName kSize = YHashedName::FromLiteral("size");
const YHashedName kHspace = YHashedName::FromLiteral("hspace");
const YHashedName kVspace = YHashedName::FromLiteral("vspace");
const YHashedName kAlpha = YHashedName::FromLiteral("alpha");
const YHashedName kColor = YHashedName::FromLiteral("color");

int32_t Length(const YVariant& value)
{
    // With lengths held to 2^20, the doubled sums in GetNaturalSize stay inside int32.
    return std::clamp(YStmlElement::ParseDecimal(value), 0, YStmlElement::kMaxLength);
}
} // namespace

YStmlHLine::YStmlHLine()
{
    // The width belongs to the base class, so a constructor body has to set its default for rules.
    width = YStmlSize{YStmlSize::kPercent, 100, 0};
}

void YStmlHLine::ParseAttributes(const YStmlAttributes& attributes)
{
    ParseBoxAttributes(attributes);
    for (const YStmlAttribute& a : attributes)
    {
        // The alpha is read as decimal, unlike the hexadecimal "fillalpha": "50" means 50 here and
        // 80 there.
        if (Is(a, kSize))
            size = Length(a.value);
        else if (Is(a, kHspace))
            hspace = Length(a.value);
        else if (Is(a, kVspace))
            vspace = Length(a.value);
        else if (Is(a, kAlpha))
            alpha = static_cast<uint8_t>(ParseDecimal(a.value));
        else if (Is(a, kColor))
        {
            const int32_t found = YStdNames::Colors().Find(a.value.GetString());
            colorIndex = found < 0 ? 1 : found;
        }
    }
}

YSize YStmlHLine::GetNaturalSize(YStmlPaintContext&)
{
    // The defaults give 13 by 13. Painting does not read vspace; it acts through this height
    // alone.
    return YSize{2 * hspace + 1, 2 * vspace + size};
}

void YStmlHLine::PaintContent(YStmlPaintContext& ctx, const YRect& rect, bool selected)
{
    YColor c;
    ctx.drawer->GetStyleColor(c, colorIndex);
    const uint8_t a = MulAlpha(c.Alpha(), alpha);
    if (a == 0 || size <= 0)
        return;
    c = Complemented(YColor((c.Value() & 0x00FFFFFFu) | (uint32_t(a) << 24)), selected);
    // Edges are inclusive, hence the + 1: rows 0 to 14 with size 3 give top 6 and a bar on rows 6
    // to 8.
    const int64_t top = (int64_t(rect.top) + rect.bottom - size + 1) / 2;
    YRect bar{YRect::Held(int64_t(rect.left) + hspace), YRect::Held(top), YRect::Held(int64_t(rect.right) - hspace),
              YRect::Held(top + size - 1)};
    // Side margins wider than the rectangle cross over: columns 0 to 9 with hspace 6 give 6..3,
    // and nothing is drawn.
    if (!bar.IsEmpty())
        ctx.drawer->FillRectangle(bar, c, 1);
}
