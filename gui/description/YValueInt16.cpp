#include "gui/description/YValueInt16.h"

YValueInt16::YValueInt16(YXMLNode& description)
{
    m_flags = 1;
    LoadDescription(description);
}

bool YValueInt16::ParseNumber(const YString& text, int16_t& number) const
{
    if (m_format.IsEmpty())
    {
        number = YValueMath::SaturateInteger<int16_t>(YValueTextRules::ReadDecimalInteger(text));
        return true;
    }
    return YValueTextRules::ReadSingleShort(YString(m_format), text, number);
}
