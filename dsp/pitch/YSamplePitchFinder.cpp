/*
 * Runs a whole sample through a fresh detector and returns the pitch that stands after its last
 * full block, or -1 when none was found.
 */
#include "dsp/pitch/YSamplePitchFinder.h"

#include "dsp/pitch/YPitchDetector.h"
#include "foundation/core/YPowerOfTwo.h"

#include <cmath>

double YSamplePitchFinder::FindPitch(const float* samples, int32_t count, double rate)
{
    if (!(rate >= 1.0) || count <= 0)
        return -1.0;
    // At 44100 Hz this gives 3763, and the nearest power of two is 4096.
    const auto wanted = static_cast<int32_t>(std::lround(rate * 0.08533333333333333));
    const int32_t block = NearestPowerOfTwo(wanted);
    YPitchDetector detector;
    if (detector.BlockSize() != block)
        detector.SetBlockSize(block);
    detector.Analysis().SetSampleRate(rate);
    detector.Analysis().SetMinFrequency(20.0);
    detector.SetSize();
    detector.Reset();
    detector.Process(samples, count);
    return detector.Analysis().Pitch();
}
