#pragma once

#include "dsp/eq/YEqBandParameter.h"
#include "parameters/classes/YParameterFrequencyDecades.h"

/// The cut-off of the level-dependent equalizer's high-pass side filter: a frequency in decades
/// (log10 Hz) over 20 Hz .. 20 kHz, shown as "Off" at 20 Hz, where the filter is off; a change
/// marks the equalizer for a rebuild.
class YHighPassFrequencyParameter : public YEqBandParameter<YParameterFrequencyDecades>
{
public:
    /// Own storage at the "Off" end.
    YHighPassFrequencyParameter();

    /// "Off" at the off end, else the frequency text.
    YString FormatNormalized(double normalized) const override;
    /// The text of the current value.
    YString GetDisplayText() const override;
};
