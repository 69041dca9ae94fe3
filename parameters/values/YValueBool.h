#pragma once

#include "parameters/values/detail/YIntegerValue.h"

/// The value object of 8-bit flags read as off (0) or on (any other number): the flags of the
/// description object and of GUI descriptions. A text is off when it is empty or starts with '0'
/// ("0", "0.5"), else on ("1", "2", "-1"); the default test compares off and on only. The range
/// keeps the number numeric.
class YValueBool : public YIntegerValue<int8_t>
{
public:
    /// Own storage holding 0 over 0..1.
    YValueBool() = default;
    /// Bound as source is over min..max; the default is the source's number, then clamped.
    YValueBool(const YValueReference<int8_t>& source, int8_t min, int8_t max);

    void SetText(const YString& text) override;
    bool IsDefault() const override;

    /// True when the number is on (not 0).
    bool IsOn() const noexcept { return Get() != 0; }

protected:
    bool ParseNumber(const YString& text, int8_t& number) const override;
};
