/*
 * Reads typed text into the 64-bit value, as a plain decimal or through the display format.
 */
#include "gui/description/YValueInt64.h"

YValueInt64::YValueInt64(YXMLNode& description)
{
    m_flags = 1;
    LoadDescription(description);
}

void YValueInt64::SetText(const YString& text)
{
    m_reference.Set(YValueTextRules::ReadDecimalInteger64(text));
    Clamp();
}

bool YValueInt64::ParseNumber(const YString& text, int64_t& number) const
{
    if (m_format.IsEmpty())
    {
        number = YValueTextRules::ReadDecimalInteger64(text);
        return true;
    }
    uint64_t field = 0;
    if (!YValueTextRules::ReadSingleUInt64(YString(m_format), text, field))
        return false;
    // The field is unsigned, so 9223372036854775808 is held at INT64_MAX instead of turning
    // negative.
    number = field > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(field);
    return true;
}
