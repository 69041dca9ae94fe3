#pragma once

#include "modulation/values/detail/YModulationTexts.h"
#include "parameters/values/YValueDouble.h"
#include "parameters/values/detail/YValueKind.h"

/// A phase in turns (0..1 is one cycle), shown as degrees with its percentage; its origin is -0.0.
class YValuePhase : public YValueKind<YValueDouble, YCurveIdentity, YTextPhase, YPopupNone>
{
public:
    using YValueKind::YValueKind;
};
