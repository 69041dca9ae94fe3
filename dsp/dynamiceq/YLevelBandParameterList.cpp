/*
 * Creates one parameter set per equalizer band and later ties each set to the band at the same
 * index. Create has to come first, because it records the equalizer whose band objects BindBands
 * looks up.
 */
#include "dsp/dynamiceq/YLevelBandParameterList.h"

#include "dsp/eq/YEqGraph.h"
#include "dsp/eq/YLevelBand.h"

#include <algorithm>
#include <memory>

YLevelBandParameterList::~YLevelBandParameterList() = default;

void YLevelBandParameterList::Create(YEqGraph& equalizer, const YString& prefix)
{
    m_equalizer = &equalizer;
    if (prefix.Length() > 0)
        m_prefix = prefix;
    const int32_t n = std::max(equalizer.m_bandCount, 0);
    for (int32_t i = 0; i < n; ++i)
    {
        auto set = std::make_unique<YLevelBandParameterSet>();
        set->Create(equalizer, i + 1, n, m_number, m_automatable);
        // The list gets the pointer before the unique_ptr lets go, so the set has an owner at
        // every moment.
        m_sets.Add(set.get());
        set.release();
    }
}

void YLevelBandParameterList::BindBands()
{
    if (m_equalizer == nullptr)
        return;
    const int32_t n = std::min(m_sets.Count(), static_cast<int32_t>(m_equalizer->m_bands.size()));
    // A band that is not a YLevelBand is skipped and its set stays as it was.
    for (int32_t i = 0; i < n; ++i)
        if (auto* band = dynamic_cast<YLevelBand*>(m_equalizer->m_bands[static_cast<std::size_t>(i)].get()))
            m_sets[i]->Bind(*band);
}

YString YLevelBandParameterList::GroupName(int32_t band) const
{
    YString digits;
    digits.FromInteger(band + 1, 10, 1, u' ');
    YString group("EQ ");
    group.Append(digits.Ref());
    return m_prefix.Length() > 0 ? ConcatWithDash(m_prefix, group) : group;
}
