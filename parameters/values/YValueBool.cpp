/*
 * Reduces typed or stored texts to 0 or 1 by their first character, unless a display format is
 * set, in which case parsing goes by that format.
 */
#include "parameters/values/YValueBool.h"

namespace
{
// Only the first character counts, so "0.5" is off while " 0" with a leading space is on.
int8_t OnOff(const YString& text)
{
    return text.IsEmpty() || text[0] == u'0' ? 0 : 1;
}
} // namespace

YValueBool::YValueBool(const YValueReference<int8_t>& source, int8_t min, int8_t max)
    : YIntegerValue<int8_t>(source, min, max)
{
}

void YValueBool::SetText(const YString& text)
{
    m_reference.Set(OnOff(text));
    Clamp();
}

bool YValueBool::IsDefault() const
{
    return (Get() == 0) == (m_default == 0);
}

bool YValueBool::ParseNumber(const YString& text, int8_t& number) const
{
    if (m_format.IsEmpty())
    {
        number = OnOff(text);
        return true;
    }
    return YValueTextRules::ReadSingleChar(YString(m_format), text, number);
}
