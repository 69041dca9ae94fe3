/*
 * Carries a style's palette colours and two flags between the style and a preset's XML element,
 * and draws a scheme as a row of coloured squares. Loading and drawing both go through
 * ReadSchemeColors, so a missing colour looks the same in the swatch as it does once applied.
 * Saving and loading need SetStyle first, while the swatch needs only the XML.
 */
#include "gui/styles/YStyleSettings.h"

#include "foundation/text/YHashedName.h"
#include "graphics/raster/YBitmap.h"
#include "gui/captions/YCaption.h"
#include "gui/styles/YBaseStyle.h"
#include "runtime/xml/YXMLNode.h"

#include <memory>

namespace
{

const YHashedName kInvertColors = YHashedName::FromLiteral("InvertColors");
const YHashedName kEnableUpperCase = YHashedName::FromLiteral("EnableUpperCase");

bool FlagOr(YXMLNode& element, const YHashedName& key, bool fallback)
{
    // Any non-zero number counts as on; the fallback applies only when the attribute is missing.
    return element.HasAttribute(key) ? element.GetAttribute().GetInt() != 0 : fallback;
}

} // namespace

YStyleSettings::YStyleSettings()
{
    SetPresetType(this, YString::FromLiteral("StyleSettings"), YString());
}

void YStyleSettings::SetStyleName(const YString& name)
{
    // Built from the bare prefix each time, so a second call replaces the earlier style name
    // instead of adding to it.
    YString type = YString::FromLiteral("StyleSettings_");
    type.Append(name);
    SetPresetType(this, type, YString());
}

void YStyleSettings::GetPreset(int32_t number, YXMLNode& preset)
{
    LoadPresets();
    GetPresetSettings(number, preset);
}

void YStyleSettings::ReadSchemeColors(YXMLNode& preset, YColor (&colours)[5])
{
    // Callers pass arrays of kPalette elements to a parameter of exactly five, so a different
    // kPalette stops compiling until the signature follows.
    for (int32_t i = 0; i < YBaseStyle::kPalette; ++i)
        colours[i] = preset.HasAttribute(YBaseStyle::MainColorKey(i)) ? YColor(preset.GetAttribute().GetString().ToHexValue())
                                                          : YColor(0xFFFFFFFFu);
}

void YStyleSettings::GetSchemeCaption(YXMLNode& preset, YSharedCaption& caption)
{
    YColor colours[YBaseStyle::kPalette];
    ReadSchemeColors(preset, colours);
    auto swatch = std::make_shared<YBitmap>(YSize{kSwatchSize * YBaseStyle::kPalette, kSwatchSize});
    for (int32_t i = 0; i < YBaseStyle::kPalette; ++i)
    {
        // Right and bottom edges are inclusive, hence the - 1: square 1 covers x 24 to 47 and y 0
        // to 23.
        YRect square{kSwatchSize * i, 0, kSwatchSize * i + kSwatchSize - 1, kSwatchSize - 1};
        swatch->FillRect(square, colours[i]);
    }
    caption.Detach().SetOwnedBitmap(std::move(swatch));
}

bool YStyleSettings::SavePreset(YXMLNode& element, const YString& name, const YString& info)
{
    // The style is tested first, so without one the base class never touches the element; colours
    // are added only after the base part succeeded.
    if (m_style == nullptr || !YPresetable::SavePreset(element, name, info))
        return false;
    for (int32_t i = 0; i < YBaseStyle::kPalette; ++i)
        element.SetAttribute(YBaseStyle::MainColorKey(i), YVariant(ColorToHexString(m_style->GetUserMainColor(i))));
    element.SetAttribute(kInvertColors, YVariant(static_cast<int8_t>(m_style->GetInvertColors() ? 1 : 0)));
    element.SetAttribute(kEnableUpperCase, YVariant(static_cast<int8_t>(m_style->GetEnableUpperCase() ? 1 : 0)));
    return true;
}

bool YStyleSettings::LoadPreset(YXMLNode& element)
{
    if (m_style == nullptr)
        return false;
    YColor colours[YBaseStyle::kPalette];
    ReadSchemeColors(element, colours);
    // Colours and flags reach the style in one call, after the whole scheme has been read.
    m_style->SetSchemeColors(colours, FlagOr(element, kInvertColors, false), FlagOr(element, kEnableUpperCase, true));
    return true;
}
