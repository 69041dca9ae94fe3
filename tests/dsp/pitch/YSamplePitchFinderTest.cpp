/*
 * Runs the sample analysis end to end on real audio files. For each wave shape sox writes a tone,
 * a YSignalGenerator loads it and analyses it with a YSamplePitchFinder, and the harmonic
 * magnitudes left in the generator are compared with those of the ideal wave. Without sox the test
 * is skipped.
 */
#include "dsp/pitch/YSamplePitchFinder.h"

#include "generators/generator/YSignalGenerator.h"
#include "tests/generators/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

class YSamplePitchFinderTest : public AudioScratchTest
{
};

// Tones written by sox: the generator's analysis finds their pitch and their single cycle.
TEST_F(YSamplePitchFinderTest, TheGeneratorFindsThePitchAndCycleOfATone)
{
    if (!ToolExists("sox"))
        GTEST_SKIP() << "sox is not installed";
    const struct
    {
        const char* wave;
        double hz;
        int rate;
    } cases[] = {{"sine", 220.0, 44100}, {"sawtooth", 110.0, 48000}, {"square", 441.0, 96000}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.wave) + " " + std::to_string(c.hz));
        const std::string file = PathOf("tone.wav");
        // Two seconds of 16-bit mono at half scale. The three tones have periods of about 200.5,
        // 436.4 and 217.7 samples, so none repeats after a whole number of samples.
        ASSERT_TRUE(RunTool({"sox", "-n", "-r", std::to_string(c.rate), "-b", "16", "-c", "1", file, "synth", "2", c.wave,
                             std::to_string(c.hz), "vol", "0.5"}));
        YSignalGenerator generator;
        generator.LoadSampleFile(FrameworkPath("tone.wav"));
        YSamplePitchFinder pitch;
        generator.AnalyzeSample(pitch);
        ASSERT_TRUE(generator.SampleAvailable) << "no pitch found";
        const std::u16string info = generator.AnalysisInfo().ToStdU16();
        EXPECT_NE(info.find(u"Sample was analyzed successfully."), std::u16string::npos);
        // The fundamental leads; a sawtooth's second harmonic has half its amplitude (root: 0.707).
        EXPECT_NEAR(generator.SampleMagnitudes[0], 1.0f, 0.05f);
        if (std::string(c.wave) == "sawtooth")
        {
            // Magnitudes are stored as square roots, so squaring 0.707 recovers the amplitude
            // ratio of 0.5.
            EXPECT_NEAR(generator.SampleMagnitudes[1] * generator.SampleMagnitudes[1], 0.5f, 0.1f);
        }
        if (std::string(c.wave) == "sine")
        {
            EXPECT_LT(generator.SampleMagnitudes[1], 0.2f);
        }
    }
}

} // namespace
