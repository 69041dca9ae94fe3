#pragma once

#include "parameters/values/YValueDouble.h"

class YBandLimitParameter;

/// The value of a band limit: log10 of the crossover frequency in Hz, over log10 20 to
/// log10 20000 (default log10 440). Its texts are frequencies, unless the owning parameter has a
/// display override (the crossover types whose limits are levels, pans or percentages), whose
/// texts it then shows and reads at the same normalised position.
class YBandLimitValue : public YValueDouble
{
public:
    explicit YBandLimitValue(YBandLimitParameter& owner);

    YString GetDisplayText() const override;
    YString FormatNormalized(double normalized) const override;
    /// A frequency text ("1k" is 1000 Hz) to its normalised position; no positive frequency gives 0.
    double ParseNormalized(const YString& text) const override;

private:
    YBandLimitParameter& m_owner;
};
