#pragma once

#include "modulation/values/detail/YModulationTexts.h"
#include "parameters/values/YValueDouble.h"
#include "parameters/values/detail/YValueKind.h"

/// An amplitude (0..1 and beyond), shown and typed in decibels ("-6" is 0.501187).
class YValueVolume : public YValueKind<YValueDouble, YCurveIdentity, YTextVolume, YPopupNone>
{
public:
    using YValueKind::YValueKind;
};
