#pragma once

#include "parameters/values/detail/YRealValue.h"

/// The value object of real numbers held in a 32-bit float variable (the signal generator's
/// parameter arrays): range, increments and default in float, quantised positions, an optional
/// display format and the identity curve (see `YRealValue`). The arithmetic runs in double and is
/// stored as float; a number beyond float's range is held to the range.
class YValueFloat : public YRealValue<float>
{
public:
    /// Bound to its own storage holding 0; range 0..1.
    YValueFloat() = default;
    /// Bound as source is (see `YValueReference`), over min..max; the default is the source's
    /// number, which is then clamped into the range.
    YValueFloat(const YValueReference<float>& source, float min, float max);
    /// The GUI-description form: own storage, range 0..1, number 0, then the element.
    explicit YValueFloat(YXMLNode& description);
};
