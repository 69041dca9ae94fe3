#pragma once

#include "parameters/values/YValueFrequencyBase.h"
#include "parameters/values/detail/YValueKind.h"

/// A frequency in Hz spread linearly over the knob, shown in Hz or kHz, with the note popup and tap
/// input.
class YValueFrequencyLinear : public YValueKind<YValueFrequencyBase, YCurveIdentity, YTextFrequency, YPopupNote>
{
public:
    using YValueKind<YValueFrequencyBase, YCurveIdentity, YTextFrequency, YPopupNote>::YValueKind;
    /// The GUI-description form; see the source for its start values.
    explicit YValueFrequencyLinear(YXMLNode& description);
};
