#pragma once

#include "parameters/classes/YParameterInt.h"

/// The integer parameter of list positions: the stored index is shown, typed and listed counted
/// from one ("1" for index 0), for host and editor alike (see `YValueInt::SetOneBased`).
class YParameterIntOneBased : public YParameterInt
{
public:
    /// A value with its own storage over 0..1.
    YParameterIntOneBased() { Value().SetOneBased(true); }
    /// The value bound as source is over min..max.
    YParameterIntOneBased(const YValueReference<int32_t>& source, int32_t min, int32_t max)
        : YParameterInt(source, min, max)
    {
        Value().SetOneBased(true);
    }
};
