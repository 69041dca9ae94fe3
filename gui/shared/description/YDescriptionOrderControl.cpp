/*
 * Fills an order control with items from its description and paints each one, either as text on a
 * coloured rounded rectangle or as a frame of an image strip. Whether m_image has images decides
 * the style, both when reading and when painting. ReadDescription loads the image before it
 * creates items, because that choice determines which attributes are needed. The items, their
 * order and the link to the bound value belong to YOrderControl.
 */
#include "gui/shared/description/YDescriptionOrderControl.h"

#include "foundation/containers/YVariant.h"
#include "foundation/core/YClampedCast.h"
#include "foundation/core/YException.h"
#include "graphics/drawer/YBlendMode.h"
#include "graphics/drawer/YDrawer.h"
#include "graphics/image/YNamedImage.h"
#include "graphics/raster/YBitmap.h"
#include "graphics/raster/YColorAdjustment.h"
#include "gui/captions/YCaption.h"
#include "gui/shared/description/YDescriptionAttributes.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr int32_t kAlphaBlend = static_cast<int32_t>(YBlendMode::AlphaBlend);
constexpr int32_t kMostItems = 12;
constexpr uint8_t kCaptionFlags = 24;

[[noreturn]] void Refuse(const char* message)
{
    throw YException(YString(), YString::FromLiteral(message), 0);
}

YString Text(YXMLNode& element, const char* name)
{
    return element.GetAttributeString(YXMLAttributeKey::FromLiteral(name), YString());
}

// The pieces of the text between its ";" (an empty text has none; empty pieces stay).
std::vector<YString> Split(const YString& text)
{
    std::vector<YString> pieces;
    if (text.IsEmpty())
        return pieces;
    int32_t start = 0;
    // Running up to and including Length lets the end of the text act as a last separator, and
    // testing the length first avoids reading a character there. "a;;b" gives "a", "" and "b",
    // while "a;" gives "a" and "".
    for (int32_t i = 0; i <= text.Length(); ++i)
        if (i == text.Length() || text[i] == u';')
        {
            pieces.push_back(text.Mid(start, i - start));
            start = i + 1;
        }
    return pieces;
}

// Scales alpha to about 80/256, with the added 80 making the top end exact: 255 gives 20480 >> 8 =
// 80, and 0 stays 0.
uint8_t Dimmed(uint32_t alpha)
{
    return static_cast<uint8_t>((alpha * 80 + 80) >> 8);
}
} // namespace

YDescriptionOrderControl::YDescriptionOrderControl(YControl* parent, const YString& id, YValue* value)
    : YOrderControl(parent, id, value)
{
    SetControlType(kTypeNoBackground);
}

YDescriptionOrderControl::~YDescriptionOrderControl() = default;

void YDescriptionOrderControl::ReadDescription(YXMLNode& element, YObjectDictionary<YNamedImage>* images)
{
    const YString vertical = Text(element, "vertical");
    // Only the first character counts: a missing text or one starting with 0 clears the bit,
    // anything else sets it. The other layout flags are kept.
    layoutFlags = static_cast<uint8_t>(!vertical.IsEmpty() && vertical[0] != u'0' ? (layoutFlags | kVertical)
                                                                                   : (layoutFlags & ~kVertical));
    YPoint size{0, 0};
    ReadPointAttribute(element.GetRequiredAttribute(YXMLAttributeKey::FromLiteral("size")).GetString(), size);
    SetSize(size.x, size.y);
    m_disabledAlpha = static_cast<uint8_t>(ReadDisabledAlpha(element));
    itemOpacity[0] = static_cast<uint8_t>(ReadIntAttribute(element, "bgalpha", 160));
    itemOpacity[1] = static_cast<uint8_t>(ReadIntAttribute(element, "bgalphaselected", 160));
    m_image.Load(element, "image", "imagedisabled", images, YColorAdjustment());
    if (!m_image.HasImages())
    {
        m_textStyle.ReadDescription(element);
        m_round = ReadIntAttribute(element, "round", 0);
    }
    else
        spacing = 0;
    // Items are created once; reading again on a filled control updates size, image and style but
    // leaves items, model and value alone.
    if (GetItemCount() > 0)
        return;
    if (!m_image.HasImages())
        ReadNamedItems(element);
    else
    {
        // Image items have no names in the description, so "count" is required. Their captions are
        // just the index as text and their colour is 0, since PaintItem draws them from the strip
        // and uses neither.
        const int32_t count = element.GetRequiredAttribute(YXMLAttributeKey::FromLiteral("count")).GetInt();
        if (count > kMostItems)
            Refuse("Unusable number of items for order control.");
        for (int32_t i = 0; i < count; ++i)
        {
            YString number;
            number.FromInteger(i, 10, 1, u' ');
            AddItem(MakeSharedCaption(number, kCaptionFlags), YColor(0u));
        }
    }
    // Comes after the items are added because the model's count is taken from them.
    GetModel().SetCount(GetItemCount());
    UpdateFromBoundValue();
}

void YDescriptionOrderControl::ReadNamedItems(YXMLNode& element)
{
    YString text = Text(element, "items");
    // Line breaks are put in before the text is split, so they end up inside the names:
    // "Low^Pass;Delay" gives two items, the first on two lines.
    if (ReadIntAttribute(element, "spaceisnewline", 0) != 0)
        text.ReplaceChar(u' ', u'\n');
    text.ReplaceChar(u'^', u'\n');
    const std::vector<YString> names = Split(text);
    const int32_t n = static_cast<int32_t>(names.size());
    if (n < 2 || n > kMostItems)
        Refuse("Unusable number of items for order control.");
    const std::vector<YString> colours = Split(Text(element, "itemcolors"));
    // Colours are all or nothing: without any, each item gets a generated one; otherwise there
    // must be one per item.
    if (!colours.empty() && static_cast<int32_t>(colours.size()) != n)
        Refuse("Incorrect number of item colors for order control.");
    for (int32_t i = 0; i < n; ++i)
    {
        YColor colour;
        if (!colours.empty())
            colour = ReadColorAttribute(colours[static_cast<size_t>(i)]);
        else
        {
            colour = YColor(0xFF000000u);
            // Steps the hue by 47 modulo 256 and inverts it: items 0, 1 and 2 get 255, 208 and
            // 161. As 47 is odd, the hues do not repeat within the permitted number of items.
            colour.FromHSV(static_cast<uint8_t>(((i * 47) % 256) ^ 255), 128, 128);
        }
        AddItem(MakeSharedCaption(names[static_cast<size_t>(i)], kCaptionFlags), colour);
    }
}

void YDescriptionOrderControl::Paint(YDrawer& drawer)
{
    // The scale has to be set before painting starts, because PaintItem takes its font from
    // m_textStyle.
    if (!m_image.HasImages())
        m_textStyle.SetScale(m_scaleX, m_scaleY);
    YOrderControl::Paint(drawer);
}

// position is the place in the order and answers whether the item is enabled; index identifies the
// item itself and picks its caption, colour or frame, so an item keeps its look when it moves.
void YDescriptionOrderControl::PaintItem(YDrawer& drawer, int32_t position, int32_t index, YRect rect, bool selected)
{
    const Item& item = GetItem(index);
    if (m_image.HasImages())
    {
        uint8_t alpha = 255;
        YImageSet& set = m_image.Choose(IsEnabledInTree() && IsItemEnabled(position), m_disabledAlpha, alpha);
        const YBitmap& b = *set.GetForSize(RoundedInt32(m_image.Largest().GetWidth() * m_scaleX), true);
        // The strip holds one frame per item, stacked downwards: 120 rows for 4 items give 30
        // each, and index 2 covers rows 60 to 89. The max keeps the divisor above zero.
        const int32_t fh = b.GetHeight() / std::max(GetItemCount(), 1);
        drawer.StretchBlt(rect, b, YRect{0, index * fh, b.GetWidth() - 1, (index + 1) * fh - 1}, alpha, kAlphaBlend);
        return;
    }
    const bool on = IsItemEnabled(position);
    const uint32_t a2 = on ? item.colour.Alpha() : Dimmed(item.colour.Alpha());
    // Two reductions combine here: dimming for a disabled item, already in a2, and the opacity
    // chosen by whether the item is selected.
    drawer.FillRoundRectangle(rect, m_round, ColorWithAlpha(item.colour, CombineAlpha(a2, itemOpacity[selected ? 1 : 0])),
                              kAlphaBlend);
    const YString name = m_textStyle.TransformText(item.caption ? YString(item.caption->GetText()) : YString());
    const int32_t dx = RoundedInt32(m_textStyle.GetShift().x * m_scaleX), dy = RoundedInt32(m_textStyle.GetShift().y * m_scaleY);
    // Both edges move by the scaled shift, so the text area keeps the item's size and alignment
    // works as it would unshifted.
    const YRect r{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
    const YColor style = m_textStyle.GetColor();
    drawer.AlignedTextOut(m_textStyle.GetFont(), r, name, m_textStyle.GetLayout(),
                          on ? style : ColorWithAlpha(style, Dimmed(style.Alpha())), kAlphaBlend);
}
