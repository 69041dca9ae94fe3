#pragma once

#include "parameters/values/YValueDouble.h"
#include "parameters/values/detail/YValueKind.h"

/// The square root of an amplitude factor (the module multiplies by its square), shown and typed in
/// decibels of that factor; "silence" below 1e-10.
class YValueGainSqrt : public YValueKind<YValueDouble, YCurveIdentity, YTextGainSqrt, YPopupNone>
{
public:
    using YValueKind<YValueDouble, YCurveIdentity, YTextGainSqrt, YPopupNone>::YValueKind;
};
