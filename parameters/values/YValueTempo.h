#pragma once

#include "parameters/values/YValueDouble.h"
#include "parameters/values/detail/YValueKind.h"

#include <algorithm>

/// A tempo in beats per minute, shown by the format "{0} bpm". A tapped interval x sets the number
/// 60 / max(x, 1), so an interval shorter than one second never gives more than 60.
class YValueTempo : public YValueKind<YValueDouble, YCurveIdentity, YTextByFormat, YPopupNone>
{
public:
    /// Bound as source is over min..max; the default is the source's number, then clamped.
    YValueTempo(const YValueReference<double>& source, double min, double max)
        : YValueKind(source, min, max, YString::FromLiteral("{0} bpm"))
    {
    }

    bool SetFromInterval(double seconds) override
    {
        // max() keeps a not-a-number interval at 1, so the number stays finite.
        WriteChangedClamped(60.0 / std::max(1.0, seconds), Get());
        return true;
    }
};

/// A tempo that shows its zero text (the arpeggiator sets "Off") at the lower end of its range.
class YValueTempoZeroText : public YValueEndText<YValueTempo, false>
{
public:
    using YValueEndText<YValueTempo, false>::YValueEndText;
};
