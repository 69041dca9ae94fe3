#pragma once

#include "parameters/classes/YParameterInt.h"

/// An FFT size held as its exponent n and shown as 2^n ("4096" for 12). A typed size N above 1
/// gives the exponent floor(log2 N) (5000 gives 12); smaller numbers are taken as the exponent.
class YFFTSizeParameter : public YParameterInt
{
public:
    using YParameterInt::YParameterInt;

    YString GetDisplayText() const override;
    YString FormatNormalized(double normalized) const override;
    double ParseNormalized(const YString& text) const override;
    /// The exponent a typed size gives.
    static int32_t ExponentOf(const YString& text);
};
