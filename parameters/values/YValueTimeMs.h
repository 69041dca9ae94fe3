#pragma once

#include "parameters/values/YValueDouble.h"
#include "parameters/values/detail/YValueKind.h"

/// A time in seconds shown and typed in milliseconds, with the tempo-sync popup and tap input.
class YValueTimeMs : public YValueKind<YValueDouble, YCurveIdentity, YTextTimeMs, YPopupSync>
{
public:
    using YValueKind<YValueDouble, YCurveIdentity, YTextTimeMs, YPopupSync>::YValueKind;
    /// The GUI-description form; see the source for its start values.
    explicit YValueTimeMs(YXMLNode& description);
};
