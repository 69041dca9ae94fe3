#pragma once

#include "parameters/values/detail/YIntegerValue.h"

/// The 64-bit integer value of GUI descriptions ("int64"): range, increments, default, origin and
/// display format over int64, shown in decimal or by its format. Typed decimal numbers are read in
/// 64 bits and held to the 64-bit range; with a format, its one field is read as an unsigned
/// 64-bit number held to the signed range. All arithmetic stays within the 64-bit range.
class YValueInt64 : public YIntegerValue<int64_t>
{
public:
    /// Own storage holding 0 over 0..1, inc 1, maxinc 10.
    YValueInt64() = default;
    /// The description form: the defaults above and the flag byte 1, then the element.
    explicit YValueInt64(YXMLNode& description);

    void SetText(const YString& text) override;

protected:
    bool ParseNumber(const YString& text, int64_t& number) const override;
};
