#pragma once

#include "parameters/values/detail/YRealValue.h"

/// The value object of real numbers: a double bound to its variable, with range, increments,
/// default, quantised positions, origin and display format (see `YRealValue`). Its curve is the
/// identity; the kinds of real numbers (percent, time, frequency, gain, ratio) derive from it and
/// replace a few operations.
class YValueDouble : public YRealValue<double>
{
public:
    /// The decibel display format: sign and two decimals.
    static constexpr const char* kDecibelFormat = "{+0.2} dB";

    /// Bound to its own storage holding 0; range 0..1.
    YValueDouble() = default;
    /// Bound as source is (see `YValueReference`), over min..max; the default is the source's
    /// number, which is then clamped into the range.
    YValueDouble(const YValueReference<double>& source, double min, double max);
    /// As the bound constructor, with a display format (for example `kDecibelFormat`).
    YValueDouble(const YValueReference<double>& source, double min, double max, const YString& format);
    /// The GUI-description form ("double"): own storage, range 0..1, number 0, then the element.
    explicit YValueDouble(YXMLNode& description);
};
