/*
 * Turns a control's font attributes into a loaded, scaled font and draws text with it.
 * ReadDescription only stores values at scale 1, falling back from the element to a template and
 * then to the value already held. It has to run before the first SetScale, which loads the font
 * from those values. DrawText calls SetScale itself on each draw, so a change of scale is picked
 * up there; TransformText is separate and left to the caller.
 */
#include "gui/shared/description/YTextStyle.h"

#include "foundation/containers/YVariant.h"
#include "foundation/core/YCatchAll.h"
#include "foundation/core/YClampedCast.h"
#include "foundation/core/YException.h"
#include "graphics/drawer/YBlendMode.h"
#include "graphics/drawer/YDrawer.h"
#include "gui/captions/YCaption.h"
#include "gui/shared/description/YDescriptionAttributes.h"
#include "runtime/xml/YXMLNode.h"

#include <cmath>

namespace
{
// An attribute from the element, else from the template: the element's values by their own
// conversions, the template's read as texts.
class StyleAttributes
{
public:
    StyleAttributes(YXMLNode& element, YXMLNode* fontTemplate) noexcept : m_element(element), m_template(fontTemplate) {}

    // Returns whether the attribute was found in either place; if not, value is left alone, which
    // is how defaults survive.
    bool Text(const char* name, YString& value)
    {
        if (const YVariant* v = Find(name))
            value = v->GetString();
        return m_found != nullptr;
    }
    void Number(const char* name, double& value)
    {
        if (const YVariant* v = Find(name))
            value = m_fromTemplate ? v->GetString().ToDouble() : v->GetDouble();
    }
    void Integer(const char* name, int32_t& value)
    {
        if (const YVariant* v = Find(name))
            value = m_fromTemplate ? LeadingInt32(v->GetString()) : v->GetInt();
    }
    // Only the low 8 bits count: 256 is off.
    void Flag(const char* name, bool& value)
    {
        // The current value serves as the default, so an absent attribute changes nothing. Any
        // number whose low byte is not zero turns the flag on, -1 included.
        int32_t number = value ? 1 : 0;
        Integer(name, number);
        value = static_cast<uint8_t>(number) != 0;
    }

private:
    // The element wins over the template. The result and its origin stay in m_found and
    // m_fromTemplate until the next call, and the readers above use them to choose the conversion.
    const YVariant* Find(const char* name)
    {
        const YXMLAttributeKey key = YXMLAttributeKey::FromLiteral(name);
        m_found = nullptr;
        m_fromTemplate = false;
        if (m_element.HasAttribute(key))
            m_found = &m_element.GetAttribute();
        else if (m_template != nullptr && m_template->HasAttribute(key))
        {
            m_found = &m_template->GetAttribute();
            m_fromTemplate = true;
        }
        return m_found;
    }

    YXMLNode& m_element;
    YXMLNode* m_template;
    const YVariant* m_found = nullptr;
    bool m_fromTemplate = false;
};

// The sibling element "font" + the "fonttemplate" value (names without regard to case), if any.
YXMLNode* FindFontTemplate(YXMLNode& element)
{
    static const YXMLAttributeKey kFontTemplate = YXMLAttributeKey::FromLiteral("fonttemplate");
    YXMLNode* parent = element.GetParent();
    if (parent == nullptr || !element.HasAttribute(kFontTemplate))
        return nullptr;
    YString name = YString::FromLiteral("font");
    name.Append(element.GetAttribute().GetString());
    return parent->FindSubItem(name);
}

// An unknown name is treated like an empty one and gives the centred layout.
uint8_t LayoutOf(const YString& name)
{
    if (name.IsEmpty())
        return YTextStyle::kLayoutCenter;
    YString lower = name;
    lower.MakeLower();
    if (lower == "left")
        return YTextStyle::kLayoutLeft;
    if (lower == "right")
        return YTextStyle::kLayoutRight;
    return YTextStyle::kLayoutCenter;
}

// Changes a to z only, one unit for one unit, so the length stays the same: "Größe" becomes
// "GRößE".
void MakeUpperAscii(YString& text)
{
    const int32_t length = text.Length();
    text.SetLength(length);
    char16_t* units = text.WritableUnits();
    for (int32_t i = 0; i < length; ++i)
        if (units[i] >= u'a' && units[i] <= u'z')
            units[i] = static_cast<char16_t>(units[i] - (u'a' - u'A'));
    text.CommitLength(length);
}
} // namespace

void YTextStyle::ReadDescription(YXMLNode& element)
{
    YXMLNode* fontTemplate = FindFontTemplate(element);
    StyleAttributes read(element, fontTemplate);
    read.Text("font", m_family);
    read.Number("fontheight", m_height);
    read.Number("fontwidth", m_width);
    read.Flag("fontbold", m_bold);
    read.Flag("fontitalic", m_italic);
    read.Number("fontspacebetweenchars", m_letterSpacing);
    read.Integer("fontverticalshift", m_verticalShift);
    read.Integer("fontverticalspace", m_verticalSpace);
    YString text;
    if (read.Text("fontshift", text))
    {
        // Cleared first, so that no part of an earlier shift survives if the new text sets only
        // some of it.
        m_shift = YPoint{};
        ReadPointAttribute(text, m_shift);
    }
    read.Flag("uppercase", m_upperCase);
    read.Flag("removeunits", m_removeUnits);
    read.Flag("removedecimals", m_removeDecimals);
    read.Flag("spaceisnewline", m_spaceIsNewline);
    read.Text("spacechars", m_spaceChars);
    // Text leaves its argument untouched when nothing is found, so the "fontshift" text would
    // otherwise be taken for the layout. Unlike the other settings, an absent layout resets to
    // centred.
    text = YString();
    read.Text("fontlayout", text);
    m_layout = LayoutOf(text);
    if (read.Text("color", text))
        m_color = ReadColorAttribute(text);
    // When there is a template, it is the one passed here, and the element itself is not.
    m_disabledAlpha = static_cast<uint8_t>(ReadDisabledAlpha(fontTemplate != nullptr ? *fontTemplate : element));
}

void YTextStyle::SetScale(double x, double y)
{
    // A missing face forces a load whatever the scale, which covers the first call and retries
    // after a failed load.
    if (m_font.GetFace() == nullptr || std::fabs(x - m_fontScaleX) >= 1e-10 || std::fabs(y - m_fontScaleY) >= 1e-10)
    {
        m_fontScaleX = x;
        m_fontScaleY = y;
        // Height follows the vertical scale and width the horizontal one; a width of 0 stays 0 at
        // any scale.
        YFontDescription description{m_family, m_bold, m_italic, true, m_height * y, m_width * x};
        try
        {
            m_font.Set(description);
        }
        catch (const YException&)
        {
            // Painting calls this: a second failure must not escape into the paint pass, which
            // would leave every control after this one unpainted. The style stays without a face
            // and its texts draw nothing.
            description.name = YString::FromLiteral("Roboto");
            YCatchAll::Run("YTextStyle::SetScale", [&] { m_font.Set(description); });
        }
    }
    // Multiplied by 64 before rounding, which keeps fractions: spacing 0.5 at scale 1.25 gives
    // 0.625 x 64 = 40. The vertical values below are rounded to whole numbers.
    m_font.SetLetterSpacing(RoundedInt32(static_cast<double>(static_cast<float>(x * m_letterSpacing)) * 64.0));
    m_font.SetVerticalShift(RoundedInt32(m_verticalShift * y));
    m_font.SetVerticalSpace(RoundedInt32(m_verticalSpace * y));
}

YString YTextStyle::TransformText(YString text) const
{
    text = CollapseHashSeparators(text);
    text.ReplaceAll(u'^', YString::FromLiteral("\n"));
    if (m_upperCase)
        MakeUpperAscii(text);
    // Runs before the cuts below, so a blank turned into a line break no longer marks the start of
    // the units.
    if (m_spaceIsNewline)
        for (int32_t i = 0; i < m_spaceChars.Length(); ++i)
            text.ReplaceAll(m_spaceChars[i], YString::FromLiteral("\n"));
    const YString blank = YString::FromLiteral(" ");
    if (m_removeUnits)
        if (const int32_t at = text.FindNoCase(blank, 0); at >= 0)
            text.Delete(at, text.Length() - at);
    // "12.50 dB" becomes "12 dB", or "12" when the units were already cut. Without a following
    // blank, everything from the point on goes.
    if (m_removeDecimals)
        if (const int32_t point = text.FindNoCase(YString::FromLiteral("."), 0); point >= 0)
        {
            const int32_t space = text.FindNoCase(blank, point + 1);
            text.Delete(point, (space >= 0 ? space : text.Length()) - point);
        }
    return text;
}

void YTextStyle::DrawText(YDrawer& drawer, int32_t width, int32_t height, const YString& text, bool enabled,
                          double scaleX, double scaleY)
{
    DrawText(drawer, YRect{0, 0, width - 1, height - 1}, text, enabled, scaleX, scaleY);
}

void YTextStyle::DrawText(YDrawer& drawer, const YRect& area, const YString& text, bool enabled, double scaleX,
                          double scaleY)
{
    // Must come before the face check below, since this call is what loads the font.
    SetScale(scaleX, scaleY);
    YColor colour = m_color;
    // The colour's own alpha is combined with the factor, not replaced: 127 with a factor of 30
    // gives (128 x 30) >> 8 = 15.
    if (!enabled)
        colour = ColorWithAlpha(colour, CombineAlpha(colour.Alpha(), m_disabledAlpha));
    if (colour.Alpha() == 0 || m_font.GetFace() == nullptr)
        return;
    // Moves the area without resizing it: a shift of 4 at scale 1.5 turns 0..99 into 6..105.
    const int32_t dx = RoundedInt32(m_shift.x * scaleX), dy = RoundedInt32(m_shift.y * scaleY);
    const YRect rect{area.left + dx, area.top + dy, area.right + dx, area.bottom + dy};
    drawer.AlignedTextOut(m_font, rect, text, m_layout, colour, static_cast<int32_t>(YBlendMode::AlphaBlend));
}
