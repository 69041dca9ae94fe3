#pragma once

#include "parameters/classes/YParameterDouble.h"

class YParameter;
class YParameterModulation;

/// The "Depth" of a parameter modulation, -1..1 around the middle. Its text tells the depth in
/// percent and what the modulated parameter reaches at full swing: "50.00% , max 8.0 dB"; typing
/// reads the first number as the percentage.
class YModulationDepthParameter : public YParameterDouble
{
public:
    /// owner is the modulated parameter and modulation its modulation (for the wrap), either may be null.
    YModulationDepthParameter(const YParameter* owner, const YParameterModulation* modulation);

    YString GetDisplayText() const override;
    YString FormatNormalized(double normalized) const override;
    double ParseNormalized(const YString& text) const override;

private:
    const YParameter* m_owner;
    const YParameterModulation* m_modulation;
};
