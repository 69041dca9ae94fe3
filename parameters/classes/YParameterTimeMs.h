#pragma once

#include "parameters/classes/YParameterDoubleKind.h"
#include "parameters/values/YValueTimeMs.h"

/// A real-valued parameter holding a time in seconds, shown and typed by the host in
/// milliseconds. The curved time kinds without an end text serve as
/// `YParameterDoubleKind<YValueTimeMsSqrt>` and `YParameterDoubleKind<YValueTimeMsFourthRoot>`.
class YParameterTimeMs : public YParameterDoubleKind<YValueTimeMs>
{
public:
    using YParameterDoubleKind::YParameterDoubleKind;
};
