/*
 * Moves single settings between an object's fields and the attributes of an XML node, with one
 * function per kind of value that serves both saving and loading, as the context's flag decides.
 * Most functions leave a default value out when saving and restore it when the attribute is
 * absent, so both directions must be called with the same key and default. The array functions
 * build one numbered key per element and share a lookup that also accepts child elements.
 */
#include "runtime/xml/YStoreFields.h"

#include "foundation/text/YTextCompare.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace YStoreFields
{

namespace
{

// Doubles closer to their default than this count as equal to it and are not written.
constexpr double kTolerance = 1e-10;

// Returns 0 to 15, or -1 for any other character, which the colour parser takes as the end of the
// number.
int32_t HexDigit(char16_t c) noexcept
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Joins prefix and number: "gain" and 3 give the key "gain3".
YXMLAttributeKey NumberedKey(const char* prefix, int32_t number)
{
    YString text = YString::FromLiteral(prefix);
    YString digits;
    digits.FromDouble(number, 0);
    text.Append(digits.Ref());
    return YXMLAttributeKey(text);
}

/// The text of element key: a child's required "value", else the attribute; false when neither.
bool FindNumbered(YXMLNode& node, const YXMLAttributeKey& key, YString& text)
{
    static const YXMLAttributeKey kValue = YXMLAttributeKey::FromLiteral("value");
    // The child element wins when both forms are present. Saving an array produces only the
    // attribute form.
    if (YXMLNode* child = node.FindSubItem(key.Text().Ref()))
    {
        text = child->GetRequiredAttribute(kValue).GetString();
        return true;
    }
    if (node.HasAttribute(key))
    {
        text = node.GetAttribute().GetString();
        return true;
    }
    return false;
}

/// An optional '-' and decimal digits; reading stops at the first other character.
int32_t LeadingInteger(const YString& text) noexcept
{
    int64_t value = 0;
    int32_t i = 0;
    const bool negative = text.Length() > 0 && text[0] == u'-';
    if (negative)
        i = 1;
    // The cap of 2^32 keeps value * 10 far from int64 overflow while staying outside the int32
    // range, so the clamp below still saturates: "5000000000" gives 2147483647. "-12.7" gives -12,
    // and a text without leading digits gives 0.
    for (; i < text.Length() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - u'0'), int64_t{1} << 32);
    value = negative ? -value : value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace

void StoreBool(const YStoreContext& context, const YXMLAttributeKey& key, bool& field, bool defaultValue)
{
    YXMLNode& node = *context.m_node;
    if (context.IsSaving())
    {
        if (field != defaultValue)
            node.SetAttribute(key, YVariant(static_cast<int8_t>(field ? 1 : 0)));
        return;
    }
    // GetAttribute takes no key: it reads the attribute that HasAttribute has just found, so the
    // test must come directly before it. The other loaders here rely on the same order.
    field = node.HasAttribute(key) ? node.GetAttribute().GetBool() : defaultValue;
}

void StoreInt(const YStoreContext& context, const YXMLAttributeKey& key, int32_t& field, int32_t defaultValue)
{
    YXMLNode& node = *context.m_node;
    if (context.IsSaving())
    {
        if (field != defaultValue)
            node.SetAttribute(key, YVariant(field));
        return;
    }
    field = node.HasAttribute(key) ? node.GetAttribute().GetInt() : defaultValue;
}

void StoreDouble(const YStoreContext& context, const YXMLAttributeKey& key, double& field, double defaultValue)
{
    YXMLNode& node = *context.m_node;
    if (context.IsSaving())
    {
        // A NaN field makes this comparison false, so it is not written.
        if (std::fabs(field - defaultValue) >= kTolerance)
            node.SetAttribute(key, YVariant(field));
        return;
    }
    field = defaultValue;
    if (node.HasAttribute(key))
    {
        const double stored = node.GetAttribute().GetDouble();
        // An infinite or NaN value in the document is ignored and the default set above stands.
        if (std::isfinite(stored))
            field = stored;
    }
}

void StoreText(const YStoreContext& context, const YXMLAttributeKey& key, YString& field, bool trim)
{
    YXMLNode& node = *context.m_node;
    if (context.IsSaving())
    {
        // An empty text is left out, and an absent attribute loads as empty, so the two agree.
        if (!field.IsEmpty())
            node.SetAttribute(key, YVariant(field));
    }
    else
    {
        field = node.HasAttribute(key) ? node.GetAttribute().GetString() : YString();
    }
    // Applies in both directions: a load yields trimmed text, and a save trims the field in place
    // after the attribute was set.
    if (trim)
    {
        field.TrimLeft();
        field.TrimRight();
    }
}

// Stores an index as its name from a table of count entries, with index 0 as the default. It is
// left out when saving unless always is set, and an index outside the table is not written at all.
void StoreName(const YStoreContext& context, const YXMLAttributeKey& key, int32_t& field, const char* const* names,
               int32_t count, bool always)
{
    YXMLNode& node = *context.m_node;
    if (context.IsSaving())
    {
        if ((always || field != 0) && field >= 0 && field < count)
            node.SetAttribute(key, YVariant(YString::FromLiteral(names[field])));
        return;
    }
    field = 0;
    if (!node.HasAttribute(key))
        return;
    const YString text = node.GetAttribute().GetString();
    // The comparison ignores case and the first match wins. An empty or unknown text matches
    // nothing and leaves index 0.
    for (int32_t i = 0; i < count && !text.IsEmpty(); ++i)
    {
        const YStringRef name(names[i], static_cast<int32_t>(std::strlen(names[i])), YStringKind::Literal);
        if (CompareNoCase(text.Ref(), name) == 0)
        {
            field = i;
            return;
        }
    }
}

void StoreColor(const YStoreContext& context, const YXMLAttributeKey& key, YColor& field, YColor unset)
{
    YXMLNode& node = *context.m_node;
    if (context.IsSaving())
    {
        // A fully transparent colour counts as unset, whatever its other channels hold. The field
        // itself is changed too, not just what gets stored.
        if (field.Alpha() == 0)
            field = unset;
        if (field == unset)
            return;
        static const char kDigits[] = "0123456789ABCDEF";
        // The value is held as alpha, red, green, blue, and the rotation moves alpha to the end:
        // 0x80FF2010 becomes FF201080, which is also the text written.
        const uint32_t argb = field.Value();
        // Red, green, blue, alpha, two digits each.
        const uint32_t rgba = (argb << 8) | (argb >> 24);
        char text[9];
        // The highest four bits are taken first, so leading zeros are kept and the text has the
        // eight digits that ParseColorText needs to recover alpha.
        for (int32_t i = 0; i < 8; ++i)
            text[i] = kDigits[(rgba >> (28 - 4 * i)) & 0xF];
        text[8] = 0;
        node.SetAttribute(key, YVariant(YString(text)));
        return;
    }
    field = unset;
    if (!node.HasAttribute(key))
        return;
    field = ParseColorText(node.GetAttribute().GetString());
}

// Reads hexadecimal digits up to the first other character and accepts two forms, told apart by
// length. Text without a leading digit, including an empty one, gives opaque black.
YColor ParseColorText(const YString& text)
{
    uint32_t number = 0;
    int32_t digits = 0;
    for (int32_t i = 0; i < text.Length(); ++i)
    {
        const int32_t d = HexDigit(text[i]);
        if (d < 0)
            break;
        number = (number << 4) | static_cast<uint32_t>(d);
        ++digits;
    }
    // Exactly eight digits carry alpha last, so it is rotated back to the top: FF201080 gives
    // 0x80FF2010.
    if (text.Length() == 8 && digits == 8)
        return YColor((number >> 8) | (number << 24));
    // Otherwise the low 24 bits are the colour and alpha is forced to opaque: "FF8000" gives
    // 0xFFFF8000.
    return YColor(0xFF000000u | (number & 0xFFFFFFu));
}

// Works like StoreName but with a default chosen by the caller, so index 0 is written when it is
// not that default.
void StoreNameOr(const YStoreContext& context, const YXMLAttributeKey& key, int32_t& field, const char* const* names,
                 int32_t count, int32_t defaultIndex)
{
    YXMLNode& node = *context.m_node;
    if (context.IsSaving())
    {
        if (field != defaultIndex && field >= 0 && field < count)
            node.SetAttribute(key, YVariant(YString::FromLiteral(names[field])));
        return;
    }
    // Set before the lookup, so an absent, empty or unknown name ends as defaultIndex.
    field = defaultIndex;
    if (!node.HasAttribute(key))
        return;
    const YString text = node.GetAttribute().GetString();
    for (int32_t i = 0; i < count && !text.IsEmpty(); ++i)
    {
        const YStringRef name(names[i], static_cast<int32_t>(std::strlen(names[i])), YStringKind::Literal);
        if (CompareNoCase(text.Ref(), name) == 0)
        {
            field = i;
            return;
        }
    }
}

// Element i belongs to the key number first + i: with first 1 and count 3 the numbers are 1 to 3.
// Elements at the default are skipped one by one, so saved numbers may have gaps, which load as
// the default.
void StoreDoubleArray(const YStoreContext& context, double* values, int32_t count, const char* prefix, int32_t first,
                      double defaultValue)
{
    YXMLNode& node = *context.m_node;
    for (int32_t i = 0; i < count; ++i)
    {
        const YXMLAttributeKey key = NumberedKey(prefix, first + i);
        if (context.IsSaving())
        {
            if (std::fabs(values[i] - defaultValue) >= kTolerance)
                node.SetAttribute(key, YVariant(values[i]));
            continue;
        }
        YString text;
        values[i] = FindNumbered(node, key, text) ? text.ToDouble() : defaultValue;
        // Text that converts to infinity or NaN is treated as absent.
        if (!std::isfinite(values[i]))
            values[i] = defaultValue;
    }
}

void StoreIntArray(const YStoreContext& context, int32_t* values, int32_t count, const char* prefix, int32_t first,
                   int32_t defaultValue)
{
    YXMLNode& node = *context.m_node;
    for (int32_t i = 0; i < count; ++i)
    {
        const YXMLAttributeKey key = NumberedKey(prefix, first + i);
        if (context.IsSaving())
        {
            if (values[i] != defaultValue)
                node.SetAttribute(key, YVariant(values[i]));
            continue;
        }
        YString text;
        // The text goes through LeadingInteger, so a stored "7.9" loads as 7 and oversized numbers
        // saturate.
        values[i] = FindNumbered(node, key, text) ? LeadingInteger(text) : defaultValue;
    }
}

// Has no default to compare with: every element is written, zeros included, and an absent or
// non-finite one loads as 0.
void StoreFloatArray(const YStoreContext& context, float* values, int32_t count, const char* prefix, int32_t first)
{
    YXMLNode& node = *context.m_node;
    for (int32_t i = 0; i < count; ++i)
    {
        const YXMLAttributeKey key = NumberedKey(prefix, first + i);
        if (context.IsSaving())
        {
            node.SetAttribute(key, YVariant(values[i]));
            continue;
        }
        YString text;
        const double value = FindNumbered(node, key, text) ? text.ToDouble() : 0.0;
        values[i] = std::isfinite(value) ? static_cast<float>(value) : 0.0f;
    }
}

} // namespace YStoreFields
