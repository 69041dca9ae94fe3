/*
 * Saves, loads and summarises one colour adjustment. Store runs in both directions: saving writes
 * to the node just the fields that differ from their defaults, and loading resets a field whose
 * attribute is absent, so both directions must agree on the same defaults. GetKey turns the record
 * into a text that tells adjusted copies apart, and it shares with saving the tolerance that
 * decides whether a number counts as unchanged.
 */
#include "graphics/raster/YColorAdjustment.h"

#include "foundation/core/YStringSwitch.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <charconv>
#include <cmath>

namespace
{
// The index is the algorithm's value: Store writes the name at m_algorithm and loads the index it
// finds, so the order must follow the constants and the spellings must match stored documents.
const char* const kAlgorithmNames[] = {"Full brightness", "Linear brightness", "Brightness only saturate"};
const YStringSwitch<3> kAlgorithmSwitch(kAlgorithmNames);

YXMLAttributeKey Key(const char* name)
{
    return YXMLAttributeKey::FromLiteral(name);
}

// NaN fails the comparison and so counts as not neutral.
bool IsNeutralValue(double value, double defaultValue) noexcept
{
    return std::fabs(value - defaultValue) < YColorAdjustment::kNeutralTolerance;
}

void StoreFlag(YXMLNode& node, bool saving, const char* key, bool& field)
{
    if (saving)
    {
        // False is saved as no attribute at all, which loading reads back as false.
        if (field)
            node.SetAttribute(Key(key), YVariant(static_cast<int8_t>(1)));
        return;
    }
    // HasAttribute must come first: GetAttribute takes no key and reads the attribute that the
    // lookup found.
    field = node.HasAttribute(Key(key)) && node.GetAttribute().GetBool();
}

void StoreNumber(YXMLNode& node, bool saving, const char* key, double& field, double defaultValue)
{
    if (saving)
    {
        if (!IsNeutralValue(field, defaultValue))
            node.SetAttribute(Key(key), YVariant(field));
        return;
    }
    // Set first, so that an absent attribute or a non-finite number leaves the default.
    field = defaultValue;
    if (node.HasAttribute(Key(key)))
    {
        const double read = node.GetAttribute().GetDouble();
        // A damaged document must not carry a value no pixel arithmetic can use.
        if (std::isfinite(read))
            field = read;
    }
}

// The colour of a hexadecimal text: eight digits are red, green, blue, alpha; any other count is
// red, green, blue (the low 24 bits) with alpha 255.
YColor ParseColour(const YString& text)
{
    uint64_t value = 0;
    int32_t digits = 0;
    for (int32_t i = 0; i < text.Length(); ++i)
    {
        const char16_t c = text[i];
        int32_t digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        // The first character that is no hexadecimal digit ends the number; a text without digits
        // gives opaque black.
        if (digit < 0)
            break;
        value = (value << 4 | uint64_t(digit)) & 0xFFFFFFFFu;
        ++digits;
    }
    // 800000FF gives 128, 0, 0 with alpha 255; FF8000 has six digits and gives 255, 128, 0 with
    // alpha 255.
    if (digits == 8)
        return YColor::FromRGBA(uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value));
    return YColor::FromRGBA(uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value), 255);
}

void AppendFixed4(YString& text, double value)
{
    char digits[64];
    // to_chars ignores the locale, so a value gives the same key text everywhere: 0.5 becomes
    // 0.5000.
    const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 4);
    *(result.ec == std::errc() ? result.ptr : digits) = 0;
    text.Append(YString(digits));
}
} // namespace

void YColorAdjustment::Store(const YStoreContext& context)
{
    YXMLNode& node = *context.m_node;
    const bool saving = context.IsSaving();
    StoreFlag(node, saving, "ColorizeEnable", m_enable);
    const YColor defaultColour = YColorAdjustment().m_colour;
    if (saving)
    {
        if (m_colour != defaultColour)
            node.SetAttribute(Key("Colorize"), YVariant(ColorToHexString(m_colour)));
    }
    else
    {
        m_colour = node.HasAttribute(Key("Colorize")) ? ParseColour(node.GetAttribute().GetString()) : defaultColour;
    }
    StoreFlag(node, saving, "ColorizeSaturation", m_colorizeSaturation);
    StoreFlag(node, saving, "ColorizeBrightness", m_colorizeBrightness);
    StoreNumber(node, saving, "AdjustBrightness", m_brightness, 0.0);
    StoreNumber(node, saving, "AdjustContrast", m_contrast, 1.0);
    StoreNumber(node, saving, "AdjustSaturation", m_saturation, 0.0);
    StoreNumber(node, saving, "AdjustHue", m_hue, 0.0);
    if (saving)
    {
        // Algorithm 0 is the default and is left out; the range check also guards the array index.
        if (m_algorithm > 0 && m_algorithm < 3)
            node.SetAttribute(Key("ColorizeAlgorithm"), YVariant(YString::FromLiteral(kAlgorithmNames[m_algorithm])));
        return;
    }
    m_algorithm = kFullBrightness;
    if (node.HasAttribute(Key("ColorizeAlgorithm")))
    {
        const int32_t found = kAlgorithmSwitch.Find(node.GetAttribute().GetString());
        m_algorithm = found > 0 ? found : kFullBrightness;
    }
}

YString YColorAdjustment::GetKey() const
{
    YString key = ColorToHexString(m_colour);
    if (!m_enable)
        return key;
    // One number that is not neutral brings in all four, in fixed order: brightness 0.5 alone
    // appends 0.5000, 1.0000, 0.0000 and 0.0000 without separators.
    if (!IsNeutral())
        for (double value : {m_brightness, m_contrast, m_saturation, m_hue})
            AppendFixed4(key, value);
    if (m_colorizeSaturation || m_colorizeBrightness)
        key.Append(YString::FromLiteral(m_colorizeSaturation ? (m_colorizeBrightness ? "11" : "10")
                                                             : (m_colorizeBrightness ? "01" : "00")));
    if (m_algorithm != 0)
    {
        char digits[16];
        *std::to_chars(digits, digits + sizeof digits - 1, m_algorithm).ptr = 0;
        key.Append(YString(digits));
    }
    return key;
}

bool YColorAdjustment::IsNeutral() const noexcept
{
    return IsNeutralValue(m_brightness, 0.0) && IsNeutralValue(m_contrast, 1.0) && IsNeutralValue(m_saturation, 0.0) &&
           IsNeutralValue(m_hue, 0.0);
}

bool YColorAdjustment::HasEffect() const noexcept
{
    // The two flags and the algorithm do not count here, as they only shape a colourising that
    // alpha 0 switches off.
    return m_enable && (m_colour.Alpha() != 0 || !IsNeutral());
}
