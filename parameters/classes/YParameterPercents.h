#pragma once

#include "parameters/classes/YParameterDoubleKind.h"
#include "parameters/values/YValuePercents.h"

/// A real-valued parameter holding a fraction, shown and typed by the host as a percentage.
class YParameterPercents : public YParameterDoubleKind<YValuePercents>
{
public:
    using YParameterDoubleKind::YParameterDoubleKind;
};
