#pragma once

#include "parameters/values/detail/YIntegerValue.h"

/// The value object of 32-bit integers (counts, indices, sizes): range, increments, default, origin
/// and display format over int32, shown in decimal or by its format. Normalised positions round to
/// whole numbers (min + integer part of (range x position + 0.5)); the range rule gives inc =
/// 0.00025 of the range truncated, at least 1, and maxinc = 10 x inc.
class YValueInt : public YIntegerValue<int32_t>
{
public:
    /// Own storage holding 0 over 0..1, inc 1, maxinc 10.
    YValueInt() = default;
    /// Bound as source is over min..max; the default is the source's number, then clamped.
    YValueInt(const YValueReference<int32_t>& source, int32_t min, int32_t max);
    /// The GUI-description form ("int", "int32"): the defaults above and the flag byte 1, then the
    /// element.
    explicit YValueInt(YXMLNode& description);

    /// Shows and reads the stored index as index + 1 (a list position counted from one): the
    /// texts show index + 1, a typed text's leading decimal number minus one is the index, and a
    /// position's text is rint(min + (max - min) x position) + 1. Off by default.
    void SetOneBased(bool oneBased) noexcept { m_oneBased = oneBased; }
    bool IsOneBased() const noexcept { return m_oneBased; }

    YString FormatNormalized(double normalized) const override;

protected:
    YString FormatNumber(int32_t number) const override;
    bool ParseNumber(const YString& text, int32_t& number) const override;

private:
    bool m_oneBased = false;
};
