/*
 * Keeps the parameters in the order they were added: m_infos and m_values share an index and
 * m_index maps an id to it, so Add and Clear change all three together.
 */
#include "hosts/vst3/YVST3ParameterList.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void YVST3ParameterList::Add(YVst3::ParamID id, const char16_t* title, int32_t stepCount, double defaultValue, int32_t flags)
{
    YVst3::ParameterInfo info{};
    info.id = id;
    // Stops at 127 units; the rest of the title is 0 from the cleared record, so the text stays
    // terminated.
    for (int32_t i = 0; title && i < 127 && title[i] != 0; ++i)
        info.title[i] = title[i];
    info.stepCount = stepCount;
    info.defaultNormalizedValue = defaultValue;
    info.unitId = 0;
    info.flags = flags;
    // Taken before the push_back, while the size is still the new entry's index. An id added twice
    // then leads to the later entry.
    m_index[id] = static_cast<int32_t>(m_infos.size());
    m_infos.push_back(info);
    m_values.emplace_back(defaultValue);
}

void YVST3ParameterList::Clear() noexcept
{
    m_infos.clear();
    m_values.clear();
    m_index.clear();
}

YVst3::ParameterInfo* YVST3ParameterList::At(int32_t index) noexcept
{
    return index >= 0 && index < Count() ? &m_infos[static_cast<std::size_t>(index)] : nullptr;
}

int32_t YVST3ParameterList::IndexOf(YVst3::ParamID id) const noexcept
{
    const auto found = m_index.find(id);
    return found == m_index.end() ? -1 : found->second;
}

bool YVST3ParameterList::SetValue(YVst3::ParamID id, double value) noexcept
{
    const int32_t index = IndexOf(id);
    // NaN is turned away here because std::clamp would pass it through; 1.3 is stored as 1.0.
    if (index < 0 || std::isnan(value))
        return false;
    m_values[static_cast<std::size_t>(index)].store(std::clamp(value, 0.0, 1.0), std::memory_order_relaxed);
    return true;
}

double YVST3ParameterList::GetValue(YVst3::ParamID id) const noexcept
{
    const int32_t index = IndexOf(id);
    return index < 0 ? 0.0 : m_values[static_cast<std::size_t>(index)].load(std::memory_order_relaxed);
}
