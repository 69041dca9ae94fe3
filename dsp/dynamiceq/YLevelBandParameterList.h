#pragma once

#include "dsp/dynamiceq/YLevelBandParameterSet.h"
#include "foundation/containers/YOwnedArray.h"
#include "foundation/text/YString.h"
#include "runtime/events/YEventListener.h"

#include <cstdint>

class YEqGraph;

/// The band parameters of a level-dependent equalizer: one YLevelBandParameterSet per band, in
/// band order. None is host-automatable unless the automatable switch is set; they enter the
/// plug-in's list behind its own parameters, 17 per band, grouped under GroupName.
class YLevelBandParameterList : public YEventListener
{
public:
    YLevelBandParameterList() = default;
    ~YLevelBandParameterList() override;

    /// Records the equalizer, takes the prefix when it is not empty, and makes one set per band of
    /// the equalizer's band count (named, ranged, not yet bound). Main thread; allocates.
    void Create(YEqGraph& equalizer, const YString& prefix);

    /// Points set i at band i of the equalizer's band list (as many as both have). Main thread.
    void BindBands();

    /// The group of band i's parameters: "EQ " and i + 1, after the prefix and " - " when there is one.
    YString GroupName(int32_t band) const;

    int32_t Count() const noexcept { return m_sets.Count(); }
    YLevelBandParameterSet& operator[](int32_t i) noexcept { return *m_sets[i]; }

    YEqGraph* m_equalizer = nullptr;
    YString m_prefix;
    /// Copied into the number of every parameter.
    int32_t m_number = 0;
    /// Copied into the host-visible flag of every parameter.
    bool m_automatable = false;

private:
    YOwnedArray<YLevelBandParameterSet> m_sets;
};
