#pragma once

#include "parameters/values/YValueDouble.h"
#include "parameters/values/detail/YValueKind.h"

/// A real value centred on the middle of its range, spread over the knob by a square-root curve on
/// either side of the centre (fine near the centre, coarse at the ends), as the signal-generator
/// parameters use: position 0.5 + 0.5 sign(2f - 1) sqrt(|2f - 1|) for the linear fraction f. Typed
/// numbers are percent of the half range around the centre (-100 .. 100).
class YValueBipolarSqrt : public YValueKind<YValueDouble, YCurveIdentity, YTextByFormat, YPopupNone>
{
public:
    using YValueKind::YValueKind;

    double CurveToNormalized(double fraction) const override;
    double CurveFromNormalized(double normalized) const override;
    void CurveFromNormalizedDoubles(double* values, int32_t count) const override;
    void CurveFromNormalizedFloats(float* values, int32_t count) const override;
    /// t x 0.005 + 0.5 of the typed number t (the default's position for a text reading as
    /// not-a-number).
    double ParseNormalized(const YString& text) const override;
};
