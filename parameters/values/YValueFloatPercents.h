#pragma once

#include "parameters/values/YValueFloat.h"
#include "parameters/values/detail/YValueKind.h"

/// A 32-bit float fraction shown and typed as a percentage (1 = 100 %): "{0.1}%" from 1 %,
/// "{0.2}%" below; a typed number (a comma counts as decimal point) is percent.
class YValueFloatPercents : public YValueKind<YValueFloat, YCurveIdentity, YTextPercent, YPopupNone>
{
public:
    using YValueKind<YValueFloat, YCurveIdentity, YTextPercent, YPopupNone>::YValueKind;
};
