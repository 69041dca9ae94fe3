#pragma once

#include "parameters/values/YValueDouble.h"
#include "parameters/values/detail/YValueKind.h"

/// Pan position text: "center" near 0, else the percentage left or right; typed numbers are
/// percent (negative to the left).
struct YTextPanorama
{
    static constexpr bool kOwnText = true;
    static YString Format(double v) { return PanToText(v); }
    static double Parse(const YString& t) { return t.ToDouble() / 100.0; }
};

/// A pan position from -1 (left) to +1 (right), shown as pan text.
class YValuePanorama : public YValueKind<YValueDouble, YCurveIdentity, YTextPanorama, YPopupNone>
{
public:
    using YValueKind<YValueDouble, YCurveIdentity, YTextPanorama, YPopupNone>::YValueKind;
};
