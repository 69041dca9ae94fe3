#pragma once

#include <cstdint>

/// What the signal generator's sample analysis asks of a pitch detector: the fundamental of a
/// stretch of a sample, searched from 20 Hz up. The detectors live in the DSP layer above.
class YGeneratorPitchFinder
{
public:
    /// The frequency in Hz found in count samples at the rate; 10 or less when none was found.
    virtual double FindPitch(const float* samples, int32_t count, double rate) = 0;

protected:
    ~YGeneratorPitchFinder() = default;
};
