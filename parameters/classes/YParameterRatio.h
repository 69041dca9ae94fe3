#pragma once

#include "parameters/classes/YParameterDoubleKind.h"
#include "parameters/values/YValueRatio.h"

/// A real-valued parameter holding a ratio number, shown by the host as "4.00 : 1", "1 : 1.50" or
/// "Infinity" (see `YValueRatio`).
class YParameterRatio : public YParameterDoubleKind<YValueRatio>
{
public:
    using YParameterDoubleKind::YParameterDoubleKind;
};
