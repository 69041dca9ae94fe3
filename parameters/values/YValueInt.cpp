#include "parameters/values/YValueInt.h"

YValueInt::YValueInt(const YValueReference<int32_t>& source, int32_t min, int32_t max)
    : YIntegerValue<int32_t>(source, min, max)
{
}

YValueInt::YValueInt(YXMLNode& description)
{
    m_flags = 1;
    LoadDescription(description);
}
