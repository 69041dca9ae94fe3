#pragma once

#include "parameters/values/YValueFrequencyBase.h"
#include "parameters/values/detail/YValueKind.h"

/// A frequency in Hz spread over the knob by a fourth-root curve, shown in Hz or kHz.
class YValueFrequencyFourthRoot : public YValueKind<YValueFrequencyBase, YCurveFourthRoot, YTextFrequency, YPopupNote>
{
public:
    using YValueKind<YValueFrequencyBase, YCurveFourthRoot, YTextFrequency, YPopupNote>::YValueKind;
};
