#include "tests/modules/product/detail/YProductHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

// "Squash" over its travel as a host moves it: the compressor's output level follows it without
// a jump. Its links lower two of the compressor's thresholds; near the top of the travel the
// first passes the fixed third one.

namespace
{

constexpr int32_t kSquash = 8;

/// The settled RMS level (dBFS) of the left output for a tone, Squash set before the first block.
double LevelAt(double squash, const std::vector<float>& tone)
{
    YProductHost host;
    host.SetMacro(kSquash, squash);
    host.Run(tone);
    const std::size_t from = tone.size() * 2 / 3;
    return Db(Rms(host.outLeft, from, tone.size() - from));
}

/// The largest change of the level between neighbouring Squash values from first to last in
/// steps of step.
double LargestStep(const std::vector<float>& tone, double first, double last, double step)
{
    double largest = 0.0;
    double before = LevelAt(first, tone);
    for (int32_t k = 1; first + k * step <= last + 1e-9; ++k)
    {
        const double level = LevelAt(first + k * step, tone);
        largest = std::max(largest, std::fabs(level - before));
        before = level;
    }
    return largest;
}

} // namespace

TEST(CustomPluginSquashTest, TheOutputLevelFollowsSquashWithoutAJump)
{
    // Sines at -12 and -24 dBFS, 0.6 s each. Over the whole travel in 1 % steps the level moves
    // by under 0.5 dB a step (it dropped by 1.2 dB from 95 % to 96 % where the first threshold
    // passed the third), and in 0.1 % steps around that crossing by about a tenth of it: the
    // change is continuous (a jump would keep its size at any step).
    for (const double amplitude : {0.25, 0.0625})
    {
        SCOPED_TRACE(testing::Message() << "sine of amplitude " << amplitude);
        const std::vector<float> tone = Sine(28800, amplitude, 48000.0 / 997.0);
        EXPECT_LT(LargestStep(tone, 0.0, 1.0, 0.01), 0.5);
        EXPECT_LT(LargestStep(tone, 0.94, 0.97, 0.001), 0.06);
    }
}
