#pragma once

#include "parameters/values/detail/YIntegerValue.h"

/// The 16-bit integer value of GUI descriptions ("int16"): range, increments, default, origin and
/// display format over int16, shown in decimal or by its format. A typed decimal number beyond
/// the 16-bit range is held at its end (then clamped into the value's range), never wrapped; with
/// a format, its one field is read as a 16-bit number.
class YValueInt16 : public YIntegerValue<int16_t>
{
public:
    /// Own storage holding 0 over 0..1, inc 1, maxinc 10.
    YValueInt16() = default;
    /// The description form: the defaults above and the flag byte 1, then the element.
    explicit YValueInt16(YXMLNode& description);

protected:
    bool ParseNumber(const YString& text, int16_t& number) const override;
};
