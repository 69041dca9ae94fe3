#pragma once

#include "parameters/values/YValueDouble.h"

/// Base of the frequency kinds: a real number in Hz whose fine step is 1/4000 of the knob's travel
/// whatever the curve. Its constructor gives whole-Hz increments (inc 1, maxinc 100), or a hundredth
/// and a tenth of the range when the range is narrower than 100 Hz; a later range update applies
/// the range rule instead.
class YValueFrequencyBase : public YValueDouble
{
public:
    /// Own storage holding 0 over 0..1.
    YValueFrequencyBase();
    /// The bound constructor (see `YValueDouble`) with the frequency increments.
    YValueFrequencyBase(const YValueReference<double>& source, double min, double max);

    bool StepFine(int32_t n) override;
};
