#pragma once

#include "parameters/values/YValueInt.h"

/// An integer value that holds an exponent and shows 2 to its power (a block size chosen among
/// powers of two). A typed number n gives the exponent floor(log2 n) for n >= 2, else 0 (1024
/// gives 10, 1000 gives 9). Shown exponents are held to 0..62.
class YValuePowerOfTwo : public YValueInt
{
public:
    using YValueInt::YValueInt;

    YString FormatNormalized(double normalized) const override;

    /// The exponent of a typed number: halvings (rounded down) until it is below 2.
    static int32_t ExponentOf(int64_t number) noexcept;

protected:
    YString FormatNumber(int32_t exponent) const override;
    bool ParseNumber(const YString& text, int32_t& exponent) const override;
};
