#pragma once

#include "parameters/values/YValueDouble.h"
#include "parameters/values/detail/YValueKind.h"

/// A millisecond time on a linear knob that shows its end text at min ("Off", or "Peak" for an
/// RMS length whose minimum means peak detection).
class YValueTimeMsMinText : public YValueEndText<YValueKind<YValueDouble, YCurveIdentity, YTextTimeMs, YPopupSync>, false>
{
public:
    using YValueEndText<YValueKind<YValueDouble, YCurveIdentity, YTextTimeMs, YPopupSync>, false>::YValueEndText;
};
