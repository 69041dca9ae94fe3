#include "modulation/parametermodulation/YModulationSourceRegistry.h"

#include "foundation/text/YTextCompare.h"

int32_t YModulationSourceRegistry::AddSource(const YString& name)
{
    m_names.push_back(name);
    return GetSize() - 1;
}

YString YModulationSourceRegistry::GetName(int32_t index) const
{
    if (index < 0 || index >= GetSize())
        return YString();
    return m_names[static_cast<size_t>(index)];
}

int32_t YModulationSourceRegistry::FindSource(YStringRef name) const noexcept
{
    for (int32_t i = 0; i < GetSize(); ++i)
        if (CompareNoCase(name, m_names[static_cast<size_t>(i)].Ref()) == 0)
            return i;
    return -1;
}
