#pragma once

#include "modulation/values/detail/YModulationTexts.h"
#include "parameters/values/YValueDouble.h"
#include "parameters/values/detail/YValueKind.h"

/// A frequency held as log10 of hertz and shown as the frequency: typed frequencies must be above
/// 0 Hz, a tapped period above 0 s (it sets the period's frequency).
class YValueFrequencyLog : public YValueKind<YValueDouble, YCurveIdentity, YTextFrequencyLog, YPopupNone>
{
public:
    using YValueKind::YValueKind;

    /// The normalised position of a typed frequency; a refused one leaves the value's position.
    double ParseNormalized(const YString& text) const override
    {
        const double decades = YTextFrequencyLog::Parse(text);
        return std::isnan(decades) ? GetNormalized() : ToNormalized(decades);
    }
    /// value := log10(1 / period); refused for a period not above 0.
    bool SetFromInterval(double seconds) override
    {
        if (!(seconds - 1e-10 > 0.0))
            return false;
        WriteChangedClamped(std::log10(1.0 / seconds), Get());
        return true;
    }
};
