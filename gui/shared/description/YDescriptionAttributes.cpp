/*
 * Turns the attribute text of description elements into colours, points, integers and alphas, and
 * fills control backgrounds with the result. The element readers first look an attribute up by
 * name and then take its value from GetAttribute, so the lookup has to succeed immediately before
 * the read. When the attribute is absent, they return the caller's default or a built-in one.
 */
#include "gui/shared/description/YDescriptionAttributes.h"

#include "foundation/containers/YVariant.h"
#include "foundation/format/YFormatParser.h"
#include "foundation/format/YFormatter.h"
#include "graphics/drawer/YBlendMode.h"
#include "graphics/drawer/YDrawer.h"
#include "runtime/xml/YXMLNode.h"

YColor ReadColorAttribute(const YString& text)
{
    return text.ToHexValue();
}

void ReadPointAttribute(YStringRef text, YPoint& point)
{
    bool comma = false;
    for (int32_t i = 0; i < text.Length() && !comma; ++i)
        comma = text[i] == u',';
    YFormatParser(YString::FromLiteral(comma ? "{0},{1}" : "{0};{1}"), text).GetInt(point.x).GetInt(point.y);
}

YColor& ReadColorAttribute(YXMLNode& element, YColor& out, const char* name, YColor defaultColor)
{
    out = element.HasAttribute(YXMLAttributeKey::FromLiteral(name)) ? ReadColorAttribute(element.GetAttribute().GetString())
                                                                     : defaultColor;
    return out;
}

YPoint& ReadPointAttribute(YXMLNode& element, YPoint& out, const char* name, YPoint defaultPoint)
{
    out = defaultPoint;
    if (element.HasAttribute(YXMLAttributeKey::FromLiteral(name)))
    {
        // Clears the default first, so a partial text does not mix with it: "7" with a default of
        // (5, 5) gives (7, 0).
        out = YPoint{};
        ReadPointAttribute(element.GetAttribute().GetString(), out);
    }
    return out;
}

int32_t ReadDisabledAlpha(YXMLNode& element)
{
    static const YXMLAttributeKey kDisabledAlpha = YXMLAttributeKey::FromLiteral("disabledalpha");
    int32_t alpha = 30;
    // The parent is read first so that the element's own attribute, read last, wins.
    if (YXMLNode* parent = element.GetParent(); parent != nullptr && parent->HasAttribute(kDisabledAlpha))
        alpha = parent->GetAttribute().GetInt();
    if (element.HasAttribute(kDisabledAlpha))
        alpha = element.GetAttribute().GetInt();
    return alpha;
}

int32_t LeadingInt32(YStringRef text) noexcept
{
    int32_t i = 0;
    const bool negative = text.Length() > 0 && text[0] == u'-';
    if (negative)
        ++i;
    // Accumulating unsigned makes overflow wrap instead of being undefined: "4294967297" gives 1,
    // and "-12px" gives -12.
    uint32_t value = 0;
    for (; i < text.Length() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = value * 10 + static_cast<uint32_t>(text[i] - u'0');
    return static_cast<int32_t>(negative ? 0u - value : value);
}

bool HasAttribute(YXMLNode& element, const char* name)
{
    return element.HasAttribute(YXMLAttributeKey::FromLiteral(name));
}

int32_t ReadIntAttribute(YXMLNode& element, const char* name, int32_t fallback)
{
    return HasAttribute(element, name) ? element.GetAttribute().GetInt() : fallback;
}

YFormatter& ArgPoint(YFormatter& formatter, YPoint point)
{
    // The point is formatted on its own first, so it takes up a single argument of the outer
    // message.
    return formatter.Arg(YFormatter(YString::FromLiteral("{0},{1}")).ArgInt(point.x).ArgInt(point.y).GetResult());
}

void PaintBackgroundColor(YDrawer& drawer, int32_t width, int32_t height, YColor colour, uint8_t factor)
{
    if (colour.Alpha() == 0)
        return;
    YRect all{0, 0, width - 1, height - 1};
    // Corners are inclusive, hence the minus 1 above. A colour alpha of 128 with factor 30 gives
    // (129 x 30) >> 8 = 15.
    drawer.FillRectangle(all, ColorWithAlpha(colour, CombineAlpha(colour.Alpha(), factor)),
                         static_cast<int32_t>(YBlendMode::AlphaBlend));
}
