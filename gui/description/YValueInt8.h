#pragma once

#include "parameters/values/detail/YIntegerValue.h"

/// The 8-bit integer value through which the editor's switches show a byte of their owner: a
/// lock flag shared by several macro controls, the bypass flag. Bound to the owner's byte (or to
/// its own storage), which it clamps into min..max at once.
class YValueInt8 : public YIntegerValue<int8_t>
{
public:
    /// Over min..max, bound to variable (null: its own storage, starting at 0); the byte is clamped
    /// at once, and the increments follow the integer range rule.
    YValueInt8(int8_t min, int8_t max, int8_t* variable)
        : YIntegerValue<int8_t>(YValueReference<int8_t>(variable), min, max)
    {
    }
    /// Whether the range is small enough to be stepped through (at most 32 steps).
    bool IsStepped() const noexcept { return int32_t{GetMax()} - GetMin() <= 32; }
};
