#pragma once

#include "parameters/classes/YParameterInt.h"
#include "parameters/values/YValueIntOff.h"

/// An integer parameter whose lowest value reads as its off text ("Off"): the parameter of the
/// sections' counts and channels where the minimum switches the feature off. Texts, host
/// positions and randomizing are those of `YParameterInt` over its `YValueIntOff`.
class YParameterIntOff : public YParameterInt
{
public:
    /// Own storage holding 0 over 0..1.
    YParameterIntOff() : YParameterInt(m_offValue) {}
    /// The value bound as source is over min..max.
    YParameterIntOff(const YValueReference<int32_t>& source, int32_t min, int32_t max)
        : YParameterInt(m_offValue), m_offValue(source, min, max)
    {
    }

    /// The embedded value in its own kind.
    YValueIntOff& OffValue() noexcept { return m_offValue; }
    const YValueIntOff& OffValue() const noexcept { return m_offValue; }

private:
    YValueIntOff m_offValue;
};
