#pragma once

#include "generators/generator/YGeneratorPitchFinder.h"

/// The pitch detector as the signal generator's sample analysis uses it: lowest frequency 20 Hz,
/// an analysis block of the power of two nearest to 85.3 ms of the rate (the lower one on a tie),
/// a fresh detector for every search. Set-up threads only: it allocates.
class YSamplePitchFinder final : public YGeneratorPitchFinder
{
public:
    double FindPitch(const float* samples, int32_t count, double rate) override;
};
