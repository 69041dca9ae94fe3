#pragma once

#include "parameters/values/YValueDouble.h"
#include "parameters/values/detail/YValueKind.h"

/// A fraction shown and typed as a percentage (1 = 100 %): "{0.1}%" from 1 %, "{0.2}%" below.
class YValuePercents : public YValueKind<YValueDouble, YCurveIdentity, YTextPercent, YPopupNone>
{
public:
    using YValueKind<YValueDouble, YCurveIdentity, YTextPercent, YPopupNone>::YValueKind;
    /// The GUI-description form; see the source for its start values.
    explicit YValuePercents(YXMLNode& description);
};
